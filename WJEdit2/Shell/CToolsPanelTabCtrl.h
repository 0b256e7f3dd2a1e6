// The tab control of the Tools Panel pages. Its pages, their buttons and the
// routing of view and key events to the selected page come with the tab
// control's own work; here: the document it holds and the calls the frame
// and the application make.
#pragma once

#include <wx/notebook.h>

class CWJEditDoc;

class CToolsPanelTabCtrl : public wxNotebook {
public:
    explicit CToolsPanelTabCtrl(wxWindow* pParent);

    // Makes the pages; nothing to make yet.
    void InsertTabs() {}
    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // The idle pass's refresh of the current page.
    void OnIdleUpdate() {}
    void OnFrameKeyDown(unsigned nChar) { (void)nChar; }
    void OnFrameKeyUp(unsigned nChar) { (void)nChar; }

private:
    CWJEditDoc* m_pDocument = nullptr;
};
