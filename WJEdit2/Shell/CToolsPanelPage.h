// Base of the seven Tools Panel pages: the page operations the tab control
// calls (the document, the idle refresh, releasing every button, the view and
// key events), the document and tab control every page records, and the
// page's picture buttons with their state words (bit 0 pressed, bit 1
// disabled; the rules in ButtonState.h, offered here under the pages' names).
//
// The defaults fit a plain row of latching buttons: SetDocument loads the
// page's words stored in the document, ReleaseAllButtons clears every word,
// RefreshButtons draws each button from its word, the events do nothing.
#pragma once

#include "WJEdit2/Shell/ButtonLayout.h"
#include "WJEdit2/Shell/ButtonState.h"

#include <wx/panel.h>

#include <cstdint>
#include <vector>

class wxEvent;
class wxCommandEvent;
class CWJEditDoc;
class CToolsPanelTabCtrl;
class CToolPanelContainer;
namespace ui {
class BitmapButton;
}

class CToolsPanelPage : public wxPanel {
public:
    // One picture button (ButtonLayout.h).
    using ButtonLayout = ::ButtonLayout;

    CToolsPanelPage(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc);

    // The tab control writes m_pDoc first; a non-null document then gives the
    // page its stored words (no redraw); null changes nothing.
    virtual void SetDocument(CWJEditDoc* pDoc);
    virtual void OnIdleUpdate() {}
    // Each button enabled exactly when its disabled bit is clear and drawn
    // pressed exactly when its pressed bit is set; unchanged ones do not repaint.
    virtual void RefreshButtons();
    // Every word 0, then RefreshButtons.
    virtual void ReleaseAllButtons();

    virtual void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) {
        (void)flags, (void)x, (void)y, (void)dx, (void)dy;
    }
    virtual void OnViewLButtonDown(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewRButtonDown(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewLButtonUp(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewRButtonUp(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewLButtonDblClk(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewRButtonDblClk(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewMouseWheel(unsigned flags, int delta, int x, int y) {
        (void)flags, (void)delta, (void)x, (void)y;
    }
    virtual void OnFrameKeyDown(unsigned nChar) { (void)nChar; }
    virtual void OnFrameKeyUp(unsigned nChar) { (void)nChar; }

    // The state-word rules under the pages' names: each takes a word and
    // returns the new word (IsPressed: bit 0).
    static std::int32_t IsPressed(std::int32_t state) { return button_state::IsPressed(state); }
    static std::int32_t SetPressed(std::int32_t state) { return button_state::SetPressed(state); }
    static std::int32_t ClearPressed(std::int32_t state) { return button_state::ClearPressed(state); }
    static std::int32_t TogglePressed(std::int32_t state) { return button_state::TogglePressed(state); }
    static std::int32_t SetDisabled(std::int32_t state) { return button_state::SetDisabled(state); }
    static std::int32_t ClearDisabled(std::int32_t state) { return button_state::ClearDisabled(state); }

    // The page's tab index, -1 for a page without stored words.
    int GetPageIndex() const { return m_nPageIndex; }
    int GetStateCount() const { return static_cast<int>(m_nStates.size()); }
    std::int32_t GetState(int index) const;
    // Writes a word without redrawing (the router's road word); out of range: nothing.
    void SetState(int index, std::int32_t state);
    int GetButtonCount() const { return static_cast<int>(m_pButtons.size()); }
    ui::BitmapButton* GetButton(int index) const;
    // The index of the button with this control number, or -1.
    int FindButtonIndex(int control) const;
    // Copies every word of the page into the document's stored words.
    void StoreStates(CWJEditDoc* pDoc) const;
    // Presses the buttons that choose the tool and releases the page's other
    // tool buttons (0: every tool button released); redrawn.
    void ShowChosenTool(int tool);
    // Whether a button of the page chooses the tool.
    bool HasToolButton(int tool) const;

    CToolsPanelTabCtrl* m_pTabCtrl;
    CWJEditDoc* m_pDoc;

protected:
    // The page's tab index, its number of words (all 0) and how many of them
    // SetDocument loads (the rest are stored but never loaded).
    void InitStates(int pageIndex, int stateCount, int loadedCount);
    // Makes the button of a layout as this page's next button (button i draws
    // word i) without placing it; its clicks reach OnButtonClicked.
    ui::BitmapButton* MakeButton(const ButtonLayout& layout);
    // Makes the buttons of the layouts in order and lays them out in one row.
    void CreateButtonRow(const ButtonLayout* layouts, int count);
    // The tool whose panel each button shows when pressed (0: none), in
    // button order; the table outlives the page.
    void SetButtonTools(const int* tools, int count) {
        m_pButtonTools = tools;
        m_nButtonTools = count;
    }
    // A click on the button of the index (an enabled button's release over it).
    virtual void OnButtonClicked(int index) { (void)index; }
    // The main window's tool-panel container; null without a main window.
    static CToolPanelContainer* MainContainer();
    static bool HasMainWindow();

    std::vector<std::int32_t> m_nStates;

private:
    void OnButton(wxCommandEvent& event);

    int m_nPageIndex = -1;
    int m_nLoadedStates = 0;
    std::vector<ui::BitmapButton*> m_pButtons;
    const int* m_pButtonTools = nullptr;
    int m_nButtonTools = 0;
};
