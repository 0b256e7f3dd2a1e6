/*
 * Drives a two-stage division in the document's polygon editor tool: source and clip polygons are
 * defined, Divide makes a pending result, and Apply or Cancel settles it. The two state words
 * follow that: 2 (disabled) with nothing to settle, 0 (enabled) after a successful Divide. A
 * change of visibility settles a pending result too, by applying it.
 */
#include "WJEdit2/2DModeller/CDlgPolygonDivider.h"

#include "WJEdit2/2DModeller/PaletteTool.h"
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"

#include <wx/button.h>
#include <wx/sizer.h>

CDlgPolygonDivider::CDlgPolygonDivider(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Polygon Divider") {}

void CDlgPolygonDivider::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const wxSize size = ConvertDialogToPixels(wxSize(100, 14));
    column->Add(new wxButton(this, IDC_DEFINE_SRC, "Define Src Polys", wxDefaultPosition, size), 0, wxALL, 4);
    column->Add(new wxButton(this, IDC_DEFINE_CLIP, "Define Clip Polys", wxDefaultPosition, size), 0, wxALL, 4);
    column->Add(new wxButton(this, IDC_DIVIDE, "Divide", wxDefaultPosition, size), 0, wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(MakeLayoutButton(this, palette::ApplyButton(), m_nApplyState), 0, wxRIGHT, 2);
    row->Add(MakeLayoutButton(this, palette::CancelButton(), m_nCancelState));
    column->Add(row, 0, wxALL, 4);
    SetSizer(column);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnButton(event.GetId()); });
    // Shown, hidden or closed (a close hides): a pending division is kept.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        ApplyPending();
    });
}

void CDlgPolygonDivider::RefreshButtons() {
    palette::RefreshButton(*this, palette::kApply, m_nApplyState);
    palette::RefreshButton(*this, palette::kCancel, m_nCancelState);
}

void CDlgPolygonDivider::ResetButtons() {
    m_nApplyState = 2;
    m_nCancelState = 2;
    RefreshButtons();
}

void CDlgPolygonDivider::ApplyPending() {
    C2DPolygonEditorTool* tool = palette::EditorTool(m_pDocument);
    // The show event also comes when the palette opens or after Apply and Cancel, so this check
    // keeps it from touching the document with nothing pending.
    if (tool == nullptr || !tool->IsDivisionPending()) return;
    tool->ApplyDivision();
    ResetButtons();
    palette::WorldChanged(m_pDocument);
}

void CDlgPolygonDivider::OnButton(int control) {
    C2DPolygonEditorTool* tool = palette::EditorTool(m_pDocument);
    if (tool == nullptr) return;
    switch (control) {
    case IDC_DEFINE_SRC: tool->DefineSrcPolygons(); break;
    case IDC_DEFINE_CLIP: tool->DefineClipPolygons(); break;
    case IDC_DIVIDE:
        // Refused (the user was told what is missing): nothing to apply, and
        // Apply and Cancel never show on.
        if (!tool->DividePolygons()) {
            ResetButtons();
            break;
        }
        // Set only after the tool has accepted the division; the refresh at the end of the method
        // shows both buttons enabled.
        m_nApplyState = 0;
        m_nCancelState = 0;
        palette::WorldChanged(m_pDocument);
        break;
    case palette::kApply:
        tool->ApplyDivision();
        ResetButtons();
        palette::WorldChanged(m_pDocument);
        Show(false);
        break;
    case palette::kCancel:
        // The cancel must come before Show(false): hiding raises the show event, and ApplyPending
        // would keep a division that was still pending.
        tool->CancelDivision();
        ResetButtons();
        palette::WorldChanged(m_pDocument);
        Show(false);
        break;
    // Other ids leave without a refresh.
    default: return;
    }
    RefreshButtons();
}
