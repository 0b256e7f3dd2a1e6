/*
 * Turns the palette's buttons into calls of the polygon editor tool. Source and texture polygons
 * are defined by two separate buttons, then "Texturing" reads both lists and runs the tool with
 * the layer index and the function code. The two button states live in the palette's members and
 * reach the screen through RefreshButtons.
 */
#include "WJEdit2/2DModeller/CDlgTexturer.h"

#include "WJEdit2/2DModeller/PaletteTool.h"
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDlgTexturer::CDlgTexturer(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Texturer") {}

void CDlgTexturer::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const wxSize size = ConvertDialogToPixels(wxSize(106, 14));
    column->Add(new wxButton(this, IDC_DEFINE_SRC, "Define Src Polys", wxDefaultPosition, size), 0, wxALL, 4);
    column->Add(new wxButton(this, IDC_SELECT_TEXTURES, "Select Textures Polys", wxDefaultPosition, size), 0, wxALL,
                4);
    wxArrayString indexes;
    // The position in the list is the layer index handed to the tool, so the entries must stay in
    // order from 0.
    for (int i = 0; i < 8; ++i) indexes.Add(wxString::Format("Texture %d", i));
    column->Add(new wxStaticText(this, wxID_ANY, "Index:"), 0, wxLEFT | wxTOP, 4);
    column->Add(new wxChoice(this, IDC_INDEX, wxDefaultPosition, size, indexes), 0, wxALL, 4);
    wxArrayString functions;
    // FunctionCode maps these entries by position; a new or moved name needs the same change in
    // its table.
    for (const char* name : {"Auto", "Normal", "Trans Mask", "Alpha Map", "Light Map", "Additional", "BumpMap"})
        functions.Add(name);
    column->Add(new wxStaticText(this, wxID_ANY, "Function:"), 0, wxLEFT | wxTOP, 4);
    column->Add(new wxChoice(this, IDC_FUNCTION, wxDefaultPosition, size, functions), 0, wxALL, 4);
    column->Add(new wxButton(this, IDC_TEXTURING, "Texturing", wxDefaultPosition, size), 0, wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(MakeLayoutButton(this, palette::ApplyButton(), m_nApplyState), 0, wxRIGHT, 2);
    row->Add(MakeLayoutButton(this, palette::CancelButton(), m_nCancelState));
    column->Add(row, 0, wxALL, 4);
    SetSizer(column);
    // Bound without an id, so it receives the button events of all children; OnButton sorts them
    // and ignores unknown ids.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnButton(event.GetId()); });
}

void CDlgTexturer::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Selection(IDC_INDEX, m_nIndex);
    exchange.Selection(IDC_FUNCTION, m_nFunction);
}

void CDlgTexturer::RefreshButtons() {
    palette::RefreshButton(*this, palette::kApply, m_nApplyState);
    palette::RefreshButton(*this, palette::kCancel, m_nCancelState);
}

void CDlgTexturer::ResetButtons() {
    m_nApplyState = 2;
    m_nCancelState = 2;
    RefreshButtons();
}

// Entry 0 "Auto" gives 1, entry 5 "Additional" gives 240 and entry 6 "BumpMap" gives 1 again. With
// nothing selected, -1 fails the range test and also gives 1.
int CDlgTexturer::FunctionCode(int selection) {
    static constexpr int kCodes[] = {1, 2, 3, 4, 5, 240, 1};
    return selection >= 0 && selection < 7 ? kCodes[selection] : 1;
}

void CDlgTexturer::OnButton(int control) {
    C2DPolygonEditorTool* tool = palette::EditorTool(m_pDocument);
    if (tool == nullptr) return;
    switch (control) {
    case IDC_DEFINE_SRC: tool->DefineSrcPolygons(); break;
    case IDC_SELECT_TEXTURES: tool->DefineClipPolygons(); break;
    case IDC_TEXTURING:
        // Must come before the tool call, which uses the members m_nIndex and m_nFunction and not
        // the lists.
        UpdateData(true);
        m_nApplyState = 0;
        m_nCancelState = 0;
        tool->TexturingPolygons(m_nIndex, FunctionCode(m_nFunction));
        palette::WorldChanged(m_pDocument);
        break;
    case palette::kApply:
    // Hiding leaves both states as they are; only ResetButtons puts them back to 2.
    case palette::kCancel: Show(false); break;
    default: return;
    }
    RefreshButtons();
}
