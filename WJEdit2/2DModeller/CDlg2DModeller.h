// The 2D modeller's window: a floating window of the main frame.
// Made hidden when the main frame is built; holds the active document (null
// when none).
#pragma once

#include "platform/ui/Dialog.h"

class CWJEditDoc;

class CDlg2DModeller : public ui::Dialog {
public:
    // pParent: the main frame; the window stays above it.
    explicit CDlg2DModeller(wxWindow* pParent);

    // Makes the window, hidden; false on failure.
    bool CreateModeless();
    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    void ShowModeller(bool bShow) { Show(bShow); }
    // Repaints the window while it is shown.
    void RedrawIfVisible();
    // Keys the application sees first; nothing to do with them yet.
    void ProcessKey(unsigned nChar) { (void)nChar; }

    // 1 Default, 2 HeightMap, 3 Polygons3D. Set from outside before
    // ShowModeller: the "2D Modeller" command, the HeightMap and Mountain
    // panels.
    int m_nMode = 1;

private:
    CWJEditDoc* m_pDocument = nullptr;
};
