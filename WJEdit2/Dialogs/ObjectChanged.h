// What a page of the object properties dialog does once it wrote a change
// into its object: the document is marked modified and every shown pane
// draws the object as it now is, while the dialog is still open.
#pragma once

#include "WJEdit2/Shell/CWJEditDoc.h"

inline void ObjectChanged(CWJEditDoc* doc) {
    if (doc == nullptr) return;
    doc->Modify(true);
    doc->InvalidateAllViews();
}
