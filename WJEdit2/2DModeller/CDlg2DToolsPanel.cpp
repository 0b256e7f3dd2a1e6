/*
 * Lays out a panel of picture buttons and keeps one state word per control in m_states, from which
 * the buttons are painted. A click arrives in OnButton: the snap and UV controls flip their own
 * pressed bit and hand it to the window or the engine, while a drawing tool flips its bit, clears
 * the other drawing tools and makes the tool bar release its selection tools. ReleaseDrawingTools
 * drops the drawing tool without a click.
 */
#include "WJEdit2/2DModeller/CDlg2DToolsPanel.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/2DModeller/CDlg2DToolBar.h"
#include "WJEdit2/Shell/ButtonLayout.h"
#include "WJEdit2/Shell/ButtonState.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "platform/ui/BitmapButton.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

// The group in which at most one tool is pressed. OnButton and ReleaseDrawingTools both walk it,
// so a tool added to kTools but not here would get a button and a word, yet its clicks would have
// no effect.
constexpr int kDrawingTools[] = {
    CDlg2DToolsPanel::IDC_ADD_VERTEX, CDlg2DToolsPanel::IDC_TRIANGLE_BY_VERTEXES,
    CDlg2DToolsPanel::IDC_QUAD_BY_VERTEXES, CDlg2DToolsPanel::IDC_POLYLINE,
    CDlg2DToolsPanel::IDC_RECTANGLE, CDlg2DToolsPanel::IDC_ELLIPSE,
    CDlg2DToolsPanel::IDC_TRIANGLE, CDlg2DToolsPanel::IDC_QUAD,
};

const ButtonLayout kTools[] = {
    {CDlg2DToolsPanel::IDC_ADD_VERTEX, 267, "add a vertex", 16, 16},
    {CDlg2DToolsPanel::IDC_TRIANGLE_BY_VERTEXES, 268, "create a triangle polygon by vertexes", 16, 16},
    {CDlg2DToolsPanel::IDC_QUAD_BY_VERTEXES, 269, "create a quad polygon by vertexes", 16, 16},
    {CDlg2DToolsPanel::IDC_POLYLINE, 270, "create a polyline", 16, 16},
    {CDlg2DToolsPanel::IDC_RECTANGLE, 271, "create a rectangle", 16, 16},
    {CDlg2DToolsPanel::IDC_ELLIPSE, 272, "create a ellipse", 16, 16},
    {CDlg2DToolsPanel::IDC_TRIANGLE, 315, "create a triangle polygon", 16, 16},
    {CDlg2DToolsPanel::IDC_QUAD, 314, "create a quad polygon", 16, 16},
};
const ButtonLayout kFastOptions[] = {
    {CDlg2DToolsPanel::IDC_SNAP_TO_GRID, 276, "snap to grid", 16, 16},
    {CDlg2DToolsPanel::IDC_SNAP_TO_VERTEX, 277, "snap to vertex", 16, 16},
    {CDlg2DToolsPanel::IDC_UV_MODE, 282, "UV Mode", 16, 16},
};

}  // namespace

CDlg2DToolsPanel::CDlg2DToolsPanel(wxWindow* pParent, CDlg2DModeller* pOwner)
    : wxPanel(pParent, IDD), m_pOwner(pOwner) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxGridSizer(2, 1, 1);
    for (const ButtonLayout& layout : kTools) {
        m_states[layout.control] = 0;
        grid->Add(MakeLayoutButton(this, layout));
    }
    column->Add(grid, 0, wxALL, 2);
    auto* fast = new wxStaticBoxSizer(wxVERTICAL, this, "Fast options:");
    auto* fastGrid = new wxGridSizer(2, 1, 1);
    for (const ButtonLayout& layout : kFastOptions) {
        // Both snaps start pressed and UV mode starts released. Only the words are set here; the
        // flags in the owner and the engine are written by clicks, and the first click on a snap
        // takes its word from 1 to 0.
        const std::int32_t state = layout.control == IDC_UV_MODE ? 0 : 1;
        m_states[layout.control] = state;
        fastGrid->Add(MakeLayoutButton(fast->GetStaticBox(), layout, state));
    }
    // The template's owner-drawn button without picture or handler.
    fastGrid->Add(new wxButton(fast->GetStaticBox(), 1171, wxString(), wxDefaultPosition,
                               ConvertDialogToPixels(wxSize(16, 16))));
    fast->Add(fastGrid, 0, wxALL, 2);
    // Wide enough for its caption.
    fast->SetMinSize(wxSize(fast->GetStaticBox()->GetTextExtent("Fast options:").x + 12, -1));
    column->Add(fast, 0, wxALL | wxEXPAND, 2);
    SetSizer(column);
    Fit();
    // Button events rise from the static box's children to the panel, so one handler serves both
    // grids. The event is not skipped and ends here, which matters because ids 1005 to 1008 name
    // other controls in the tool bar.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnButton(event.GetId()); });
}

std::int32_t CDlg2DToolsPanel::GetState(int control) const {
    // A lookup with find adds no entry for an unknown id, as operator[] would.
    const auto found = m_states.find(control);
    return found != m_states.end() ? found->second : 0;
}

void CDlg2DToolsPanel::RefreshButtons() {
    for (const auto& [control, state] : m_states) {
        // The UV button is painted by OnButton itself, so a change of its word made elsewhere
        // would not show.
        if (control == IDC_UV_MODE) continue;
        if (auto* button = dynamic_cast<ui::BitmapButton*>(FindWindow(control))) {
            button->SetState(static_cast<unsigned>(state));
            button->Enable(!button_state::IsDisabled(state));
        }
    }
}

void CDlg2DToolsPanel::ReleaseDrawingTools() {
    for (int control : kDrawingTools) m_states[control] = button_state::ClearPressed(m_states[control]);
    RefreshButtons();
}

void CDlg2DToolsPanel::OnButton(int control) {
    // Looked up on each click, because SetDocument may have changed the document; without an
    // engine the words still toggle.
    C2DMEngine* engine = m_pDocument != nullptr ? m_pDocument->m_p2DMEngine : nullptr;
    switch (control) {
    case IDC_SNAP_TO_GRID:
        m_states[control] = button_state::TogglePressed(m_states[control]);
        if (m_pOwner != nullptr) m_pOwner->m_nSnapToGrid = m_states[control] & 1;
        if (engine != nullptr) engine->m_snapToGrid = static_cast<std::uint8_t>(m_states[control] & 1);
        RefreshButtons();
        return;
    case IDC_SNAP_TO_VERTEX:
        m_states[control] = button_state::TogglePressed(m_states[control]);
        if (m_pOwner != nullptr) m_pOwner->m_nSnapToVertex = m_states[control] & 1;
        RefreshButtons();
        return;
    case IDC_UV_MODE:
        m_states[control] = button_state::TogglePressed(m_states[control]);
        if (auto* button = dynamic_cast<ui::BitmapButton*>(FindWindow(control)))
            button->SetState(static_cast<unsigned>(m_states[control]));
        RefreshButtons();
        if (m_pOwner != nullptr && engine != nullptr)
            engine->m_backgroundFrameShown = static_cast<std::uint8_t>(m_states[control] & 1);
        return;
    default: break;
    }
    // The blank button 1171 also gets this far, matches no tool and changes nothing.
    bool drawingTool = false;
    for (int tool : kDrawingTools) drawingTool = drawingTool || tool == control;
    if (!drawingTool) return;
    // A second click releases a pressed tool: with the polyline at 1, clicking it leaves no
    // drawing tool pressed, while clicking the ellipse gives polyline 0 and ellipse 1.
    for (int tool : kDrawingTools)
        m_states[tool] = tool == control ? button_state::TogglePressed(m_states[tool])
                                         : button_state::ClearPressed(m_states[tool]);
    RefreshButtons();
    // Runs after a click that released the tool as well, so the tool bar's tools are let go either
    // way.
    if (m_pOwner != nullptr && m_pOwner->Get2DToolBar() != nullptr) m_pOwner->Get2DToolBar()->ReleaseSelectionTools();
}
