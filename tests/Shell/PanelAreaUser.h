// The docked panels' area in the "Dialogs Panel" of a shown main frame,
// driven as a user drives it: a tool chosen with its Tools Panel button, the
// area scrolled with the wheel, a control looked for in the area's visible
// part.
#pragma once

#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"
#include "WJEdit2/Panels/CDlgPatchToolBar.h"
#include "WJEdit2/Panels/CDlgStandardObjectToolBar.h"
#include "WJEdit2/Shell/CDlgAdditionalEditToolBar.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "platform/ui/BitmapButton.h"
#include "tests/support/ui/ModalDriver.h"
#include "tests/support/ui/WheelInput.h"

#include <gtest/gtest.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace panel_area {

// A tool and the Tools Panel button that shows its panel.
struct ToolButton {
    int tool;
    int page;
    int index;
};

// Every docked tool a Tools Panel button shows, once: the Common page's two
// create buttons first, its selection and transform buttons last.
inline std::vector<ToolButton> ToolButtons() {
    std::vector<ToolButton> buttons = {{1, CDlgCommonToolBar::kPageIndex, CDlgCommonToolBar::kCreatePolyLine},
                                       {2, CDlgCommonToolBar::kPageIndex, CDlgCommonToolBar::kCreatePreWorld}};
    auto add = [&](int page, const int* tools, int count) {
        for (int index = 0; index < count; ++index) {
            const bool known = std::any_of(buttons.begin(), buttons.end(),
                                           [&](const ToolButton& b) { return b.tool == tools[index]; });
            if (tools[index] != 0 && !known) buttons.push_back({tools[index], page, index});
        }
    };
    add(CDlgPatchToolBar::kPageIndex, CDlgPatchToolBar::kTools, CDlgPatchToolBar::kStates);
    add(CDlgFastEditPatchToolBar::kPageIndex, CDlgFastEditPatchToolBar::kTools, CDlgFastEditPatchToolBar::kStates);
    add(CDlgStandardObjectToolBar::kPageIndex, CDlgStandardObjectToolBar::kTools, CDlgStandardObjectToolBar::kStates);
    add(CDlgAdditionalEditToolBar::kPageIndex, CDlgAdditionalEditToolBar::kTools,
        CDlgAdditionalEditToolBar::kButtonCount);
    for (const auto& [tool, index] : {std::pair{51, int{CDlgCommonToolBar::kSelectObject}},
                                      std::pair{48, int{CDlgCommonToolBar::kMoveObject}},
                                      std::pair{49, int{CDlgCommonToolBar::kRotateObject}},
                                      std::pair{50, int{CDlgCommonToolBar::kScaleObject}}})
        buttons.push_back({tool, CDlgCommonToolBar::kPageIndex, index});
    return buttons;
}

// The Tools Panel button of the tool, or null when none shows it.
inline const ToolButton* ButtonOf(const std::vector<ToolButton>& buttons, int tool) {
    for (const ToolButton& button : buttons)
        if (button.tool == tool) return &button;
    return nullptr;
}

inline const char* ClassOfTool(int tool) {
    for (const CToolPanelContainer::ToolEntry& entry : CToolPanelContainer::kTools)
        if (entry.tool == tool) return entry.className;
    return "?";
}

// Every control of a window, at any depth.
inline void Controls(wxWindow* window, std::vector<wxWindow*>& into) {
    for (wxWindow* child : window->GetChildren()) {
        into.push_back(child);
        Controls(child, into);
    }
}

// The controls of a shown panel a user works with, top first: the shown
// windows that hold no others, less the group boxes' frames.
inline std::vector<wxWindow*> WorkedControls(wxWindow* panel) {
    std::vector<wxWindow*> all;
    Controls(panel, all);
    std::vector<wxWindow*> worked;
    for (wxWindow* c : all)
        if (c->IsShownOnScreen() && c->GetChildren().empty() && dynamic_cast<wxStaticBox*>(c) == nullptr &&
            c->GetSize().x > 0 && c->GetSize().y > 0)
            worked.push_back(c);
    std::stable_sort(worked.begin(), worked.end(), [](wxWindow* a, wxWindow* b) {
        return a->GetScreenPosition().y < b->GetScreenPosition().y;
    });
    return worked;
}

inline std::string ClassOf(wxWindow* w) { return wxString(w->GetClassInfo()->GetClassName()).utf8_string(); }

class User {
public:
    User(CToolsPanelTabCtrl* tabs, CToolPanelContainer* container)
        : m_tabs(tabs), m_container(container), m_area(container->GetPlaceholder()) {}

    void ClickAt(const wxPoint& screen) {
        m_sim.MouseMove(screen);
        PumpPending();
        m_sim.MouseClick();
        PumpPending();
    }
    // The tab of the page, then the page's button: the tool's panel shows.
    // The panel is not reached before the click: it is made when the button
    // first shows it, as in the editor.
    void ChooseTool(const ToolButton& button) {
        if (m_tabs->GetCurrentTab() != button.page) {
            wxPoint tab(-1, -1);
            for (int y = 2; y < 60 && tab.x < 0; y += 4)
                for (int x = 2; x < m_tabs->GetSize().x && tab.x < 0; x += 4)
                    if (m_tabs->HitTest(wxPoint(x, y)) == button.page) tab = wxPoint(x + 4, y + 2);
            ASSERT_GE(tab.x, 0) << "page " << button.page;
            ClickAt(m_tabs->ClientToScreen(tab));
            ASSERT_TRUE(PumpUntil([&] { return m_tabs->GetCurrentTab() == button.page; })) << button.page;
        }
        ui::BitmapButton* picture = m_tabs->GetPage(button.page)->GetButton(button.index);
        ASSERT_NE(picture, nullptr);
        ClickAt(picture->GetScreenRect().GetPosition() + picture->GetSize() / 2);
        ASSERT_TRUE(PumpUntil([&] {
            return m_container->GetShownPanel(button.tool) != nullptr &&
                   m_container->GetPanelWindow(button.tool)->IsShownOnScreen();
        })) << ClassOfTool(button.tool);
        Settle();
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) PumpPending();
    }

    wxWindow* Area() const { return m_area; }
    wxRect AreaOnScreen() const { return wxRect(m_area->GetScreenPosition(), m_area->GetClientSize()); }
    bool InView(wxWindow* control) const { return AreaOnScreen().Contains(control->GetScreenRect()); }
    // The panel's topmost and bottommost controls (not the group boxes that
    // hold them).
    static std::pair<wxWindow*, wxWindow*> Ends(wxWindow* panel) {
        std::vector<wxWindow*> controls;
        Controls(panel, controls);
        wxWindow* top = nullptr;
        wxWindow* bottom = nullptr;
        for (wxWindow* c : controls) {
            if (!c->IsShown() || !c->GetChildren().empty()) continue;
            if (top == nullptr || c->GetScreenRect().GetTop() < top->GetScreenRect().GetTop()) top = c;
            if (bottom == nullptr || c->GetScreenRect().GetBottom() > bottom->GetScreenRect().GetBottom()) bottom = c;
        }
        return {top, bottom};
    }
    std::string Describe(wxWindow* control) const {
        const wxRect a = AreaOnScreen();
        const wxRect c = control->GetScreenRect();
        return " control " + std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.width) + "x" +
               std::to_string(c.height) + " area " + std::to_string(a.x) + "," + std::to_string(a.y) + " " +
               std::to_string(a.width) + "x" + std::to_string(a.height) + " " + ClassOf(control);
    }
    // Whether the area's scroll bar can still move that way.
    bool CanScroll(bool down) const {
        const int position = m_area->GetScrollPos(wxVERTICAL);
        if (!down) return position > 0;
        return position < m_area->GetScrollRange(wxVERTICAL) - m_area->GetScrollThumb(wxVERTICAL);
    }
    // Wheel notches with the pointer at the point until the control lies in
    // the area, or the area is at its end that way; whether it came into
    // view. The control's place on the screen follows its panel's a little
    // later (the toolkit places nested windows when it next lays them out),
    // so each notch waits for the control itself to move.
    bool WheelUntilInView(wxWindow* control, bool down, const wxPoint& at) {
        m_sim.MouseMove(at);
        PumpPending();
        for (int notch = 0; notch < 200 && !InView(control) && CanScroll(down); ++notch) {
            const int before = control->GetScreenPosition().y;
            if (!WheelNotch(!down)) return false;
            if (!PumpUntil([&] { return control->GetScreenPosition().y != before; })) break;
        }
        return InView(control);
    }
    // Wheel notches with the pointer at the point until the area's scroll
    // bar is at its end that way; false when a notch moves nothing.
    bool WheelToEnd(bool down, const wxPoint& at) {
        m_sim.MouseMove(at);
        PumpPending();
        for (int notch = 0; notch < 200 && CanScroll(down); ++notch) {
            const int before = m_area->GetScrollPos(wxVERTICAL);
            if (!WheelNotch(!down)) return false;
            if (!PumpUntil([&] { return m_area->GetScrollPos(wxVERTICAL) != before; })) return false;
        }
        Settle();
        return !CanScroll(down);
    }
    // Whether the window keeps its place on the screen through twenty
    // passes of the event loop in a row (within the pump's cap).
    static bool Still(wxWindow* window) {
        wxPoint last = window->GetScreenPosition();
        int same = 0;
        return PumpUntil([&] {
            const wxPoint now = window->GetScreenPosition();
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 20;
        });
    }
    // A point of the area over the panel's left margin, clear of its controls.
    wxPoint Margin() const {
        const wxRect area = AreaOnScreen();
        return wxPoint(area.x + 2, area.y + area.height / 2);
    }
    // The controls, top first, that the wheel does not bring into view,
    // walking the area down from where it is; each described.
    std::vector<std::string> OutOfReach(const std::vector<wxWindow*>& controls) {
        std::vector<std::string> lost;
        for (wxWindow* control : controls)
            if (!WheelUntilInView(control, true, Margin())) lost.push_back(Describe(control));
        return lost;
    }

    wxUIActionSimulator m_sim;

private:
    CToolsPanelTabCtrl* m_tabs;
    CToolPanelContainer* m_container;
    wxWindow* m_area;
};

}  // namespace panel_area
