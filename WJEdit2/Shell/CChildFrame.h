// The window of one document: a page of the main window's notebook that
// shows the document's single view (camera 5). The 2x2 split of the four
// other views joins with the layout commands.
#pragma once

#include <wx/panel.h>

class CWJEditDoc;

class CChildFrame : public wxPanel {
public:
    CChildFrame(wxWindow* pParent, CWJEditDoc* pDoc);

    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // Places a view's window to fill the page.
    void SetViewWindow(wxWindow* pWindow);

private:
    CWJEditDoc* m_pDocument;
};
