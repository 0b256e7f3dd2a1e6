/*
 * Displays four counts in a two-column grid of captions and read-only fields. The numbers flow
 * from the members through DoDataExchange to the fields, and nothing here computes or refreshes
 * them, so they must be set before the dialog opens.
 */
#include "WJEdit2/Dialogs/CDlgSceneStatistics.h"

#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgSceneStatistics::CDlgSceneStatistics(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Scene statistics") {}

void CDlgSceneStatistics::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    const struct {
        int id;
        const char* text;
    } rows[] = {{IDC_TOTAL_POLYGONS_GRID, "Total PolygonsGrid:"},
                {IDC_TOTAL_POLYGONS, "Total polygons:"},
                {IDC_TOTAL_TRIANGLES, "Total triangles:"},
                {IDC_TOTAL_QUADS, "Total quads:"}};
    for (const auto& row : rows) {
        grid->Add(new wxStaticText(this, wxID_ANY, row.text), 0, wxALIGN_CENTER_VERTICAL);
        // Read-only fields, unlike plain labels, still let the user select and copy a number.
        grid->Add(new wxTextCtrl(this, row.id, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(60, 12)),
                                 wxTE_READONLY));
    }
    column->Add(grid, 0, wxALL, 8);
    column->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 6);
    SetSizer(column);
}

// As the user cannot edit the fields, an exchange back into the members can only return the
// numbers that were shown.
void CDlgSceneStatistics::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_TOTAL_POLYGONS_GRID, m_nTotalPolygonsGrid);
    dx.Text(IDC_TOTAL_POLYGONS, m_nTotalPolygons);
    dx.Text(IDC_TOTAL_TRIANGLES, m_nTotalTriangles);
    dx.Text(IDC_TOTAL_QUADS, m_nTotalQuads);
}
