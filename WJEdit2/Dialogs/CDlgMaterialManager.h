// The material manager: a floating window of the main frame.
// Made hidden when the main frame is built; holds the active document (null
// when none).
#pragma once

#include "platform/ui/Dialog.h"

class CWJEditDoc;

class CDlgMaterialManager : public ui::Dialog {
public:
    // pParent: the main frame; the window stays above it.
    explicit CDlgMaterialManager(wxWindow* pParent);

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // Shows or hides the window.
    void ShowFloating(bool bShow) { Show(bShow); }

private:
    CWJEditDoc* m_pDocument = nullptr;
};
