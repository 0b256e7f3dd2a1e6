// What a window does after it wrote a change into an element of the
// document's world (a light, a marker, an object): the document counts as
// modified and its views redraw. Nothing without a document.
#pragma once

#include "WJEdit2/Shell/CWJEditDoc.h"

inline void NoteElementEdited(CWJEditDoc* pDoc) {
    if (pDoc == nullptr) return;
    pDoc->Modify(true);
    pDoc->InvalidateAllViews();
}
