/*
 * Runs a small palette whose two toggle buttons open the divider or the extrude palette, never
 * both. BuildLayout creates the two child palettes, and the other methods check for them because
 * they are null until then. A click cancels a pending extrusion, flips the pressed state, clears
 * the other one and shows or hides the palettes to match. It then releases the modeller's drawing
 * tools and redraws the buttons from the states.
 */
#include "WJEdit2/2DModeller/CDlg2DPolygonEditorTools.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/2DModeller/CDlg2DToolsPanel.h"
#include "WJEdit2/2DModeller/CDlgPolygonDivider.h"
#include "WJEdit2/2DModeller/CDlgPolygonExtrude.h"
#include "WJEdit2/2DModeller/PaletteTool.h"

#include <wx/button.h>
#include <wx/sizer.h>

CDlg2DPolygonEditorTools::CDlg2DPolygonEditorTools(wxWindow* pParent, CDlg2DModeller* pOwner)
    : ui::Dialog(IDD, pParent, "2D Polygon Editor Tools"), m_pOwner(pOwner) {}

void CDlg2DPolygonEditorTools::BuildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(MakeLayoutButton(this, ButtonLayout{IDC_DIVIDE, 301, "dividing the polygons", 18, 18}), 0, wxALL, 3);
    row->Add(MakeLayoutButton(this, ButtonLayout{IDC_EXTRUDE, 302, "Extrude the polygons", 18, 18}), 0, wxALL, 3);
    // The template's owner-drawn buttons without picture or handler.
    const wxSize size = ConvertDialogToPixels(wxSize(18, 18));
    row->Add(new wxButton(this, 1252, wxString(), wxDefaultPosition, size), 0, wxALL, 3);
    row->Add(new wxButton(this, 1253, wxString(), wxDefaultPosition, size), 0, wxALL, 3);
    SetSizer(row);
    SetMinClientSize(ConvertDialogToPixels(wxSize(96, 30)));
    // One handler on the dialog serves all four buttons; OnButton drops the ids it does not know,
    // which covers 1252 and 1253.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnButton(event.GetId()); });
    m_pDivider = new CDlgPolygonDivider(this);
    m_pDivider->Create();
    m_pExtrude = new CDlgPolygonExtrude(this);
    m_pExtrude->Create();
    m_pExtrude->ResetPalette();
}

// The palettes get the document only if BuildLayout has already created them.
void CDlg2DPolygonEditorTools::SetDocument(CWJEditDoc* pDoc) {
    m_pDocument = pDoc;
    if (m_pDivider != nullptr) m_pDivider->SetDocument(pDoc);
    if (m_pExtrude != nullptr) m_pExtrude->SetDocument(pDoc);
}

void CDlg2DPolygonEditorTools::RefreshButtons() {
    palette::RefreshButton(*this, IDC_DIVIDE, m_nDivideState);
    palette::RefreshButton(*this, IDC_EXTRUDE, m_nExtrudeState);
}

void CDlg2DPolygonEditorTools::OnButton(int control) {
    if (control != IDC_DIVIDE && control != IDC_EXTRUDE) return;
    if (m_pDivider == nullptr || m_pExtrude == nullptr) return;
    // An extrusion still pending is cancelled before its palette is reset,
    // so its Apply and Cancel never go disabled over a live extrusion.
    m_pExtrude->CancelPending();
    // With extrude open, a click on divide hides extrude, turns the divide state from 0 to 1 and
    // shows the divider; a second click turns it back to 0 and hides it. The palette is placed
    // before it is shown, so it does not appear at its old position first.
    if (control == IDC_DIVIDE) {
        m_pExtrude->Show(false);
        m_nDivideState = m_nDivideState == 0 ? 1 : 0;
        m_pDivider->ResetButtons();
        if (m_nDivideState == 1 && m_pOwner != nullptr) m_pOwner->PlacePalette(*m_pDivider);
        m_pDivider->Show(m_nDivideState == 1);
        m_nExtrudeState = 0;
    } else {
        m_pDivider->Show(false);
        m_nExtrudeState = m_nExtrudeState == 0 ? 1 : 0;
        m_pExtrude->ResetPalette();
        if (m_nExtrudeState == 1 && m_pOwner != nullptr) m_pOwner->PlacePalette(*m_pExtrude);
        m_pExtrude->Show(m_nExtrudeState == 1);
        m_nDivideState = 0;
    }
    if (m_pOwner != nullptr && m_pOwner->GetToolsPanel() != nullptr) m_pOwner->GetToolsPanel()->ReleaseDrawingTools();
    RefreshButtons();
}
