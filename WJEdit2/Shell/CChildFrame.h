// The window of one document: a page of the main window's notebook showing
// either the document's single view (camera 5) or the 2x2 split of its four
// other views (cameras 1 to 4). The split is made by the first Split View and
// kept; only one layout is shown at a time.
#pragma once

#include <wx/panel.h>

class CWJEditDoc;
namespace ui {
class QuadSplitter;
}

class CChildFrame : public wxPanel {
public:
    CChildFrame(wxWindow* pParent, CWJEditDoc* pDoc);

    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // The single layout: the view's window fills the page.
    void SetViewWindow(wxWindow* pWindow);
    // The split of the four views, made on first use.
    ui::QuadSplitter* GetSplitter(bool make);
    // Shows one layout and hides the other.
    void ShowSplit(bool split);
    // Lays out the layout not shown (split or single) over the area of the
    // one shown, as ShowSplit will show it, and leaves it hidden: its views
    // can make their devices at their sizes before they are shown.
    void LayOutHidden(bool split);
    bool IsSplitShown() const { return m_bSplit; }

private:
    CWJEditDoc* m_pDocument;
    wxWindow* m_pSingle = nullptr;
    ui::QuadSplitter* m_pSplitter = nullptr;
    bool m_bSplit = false;
};
