// The tab control of the Tools Panel: seven tabs, each with its own host
// window, whose pages are made on the first idle pass with an active
// document. It hands the pages the document, drives the current page's idle
// refresh, gives the view and key events to the current page only, and
// releases the other pages' buttons when one page presses one.
#pragma once

#include <wx/notebook.h>

#include <functional>

class wxEvent;
class CWJEditDoc;
class CToolsPanelPage;
class CDlgCommonToolBar;

class CToolsPanelTabCtrl : public wxNotebook {
public:
    static constexpr int kPages = 7;
    static const char* const kTabTexts[kPages];
    using PageFactory = std::function<CToolsPanelPage*(int index, wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl,
                                                       CWJEditDoc* pDoc)>;

    explicit CToolsPanelTabCtrl(wxWindow* pParent);

    // Adds the seven tabs, each with an empty host; always true.
    bool InsertTabs();
    // Makes the missing pages inside their hosts with the document, page 0
    // shown; nothing without a document.
    void CreatePages(CWJEditDoc* pActiveDoc);
    // Replaces the page classes (tests); null restores them.
    void SetPageFactory(PageFactory factory) { m_pageFactory = std::move(factory); }
    bool ArePagesCreated() const;
    CToolsPanelPage* GetPage(int index) const { return index >= 0 && index < kPages ? m_pPages[index] : nullptr; }
    // The host window of a tab (its page's parent), or null.
    wxWindow* GetHost(int index) const { return index >= 0 && index < kPages ? m_pHosts[index] : nullptr; }
    int GetCurrentTab() const { return m_nCurrentTab; }

    void SetDocument(CWJEditDoc* pDoc);
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // The current page's idle update, then its button refresh.
    void OnIdleUpdate();
    // ReleaseAllButtons on every other existing page, in tab order.
    void ReleaseOtherPages(CToolsPanelPage* pPage);
    // The tool buttons follow the panel shown as chosen: the buttons of the
    // tool pressed and every other tool button released, when some page has
    // a button for it; otherwise (no tool, a tool without a button) the
    // buttons stay as they are.
    void ShowChosenTool(int tool);

    // The Common page's buttons, as the router asks them; false (0) before
    // the pages exist. "select object" with a region button pressed:
    bool IsRegionSelectionPressed() const;
    // The edit level: 3 vertex, 2 polygon, 1 object, else 0.
    int GetEditMode() const;
    // "move object", "rotate object" or "scale object" pressed.
    bool IsTransformPressed() const;
    bool IsCreatePolyLinePressed() const;
    bool IsCreatePreWorldPressed() const;
    CDlgCommonToolBar* GetCommonPage() const;

    // To the current page only, when it exists; commands go nowhere.
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy);
    void OnViewLButtonDown(unsigned flags, int x, int y);
    void OnViewLButtonUp(unsigned flags, int x, int y);
    void OnViewLButtonDblClk(unsigned flags, int x, int y);
    void OnViewMouseWheel(unsigned flags, int delta, int x, int y);
    void OnViewCmdMsg(unsigned nID, int nCode, wxEvent* pEvent, void* pHandlerInfo) {
        (void)nID, (void)nCode, (void)pEvent, (void)pHandlerInfo;
    }
    void OnFrameKeyDown(unsigned nChar);
    void OnFrameKeyUp(unsigned nChar);

private:
    CToolsPanelPage* CurrentPage() const { return GetPage(m_nCurrentTab); }
    void OnPageChanged(wxBookCtrlEvent& event);

    int m_nCurrentTab = -1;
    CWJEditDoc* m_pDocument = nullptr;
    wxWindow* m_pHosts[kPages] = {};
    CToolsPanelPage* m_pPages[kPages] = {};
    PageFactory m_pageFactory;
};
