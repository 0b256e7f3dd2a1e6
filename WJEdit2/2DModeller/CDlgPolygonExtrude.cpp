/*
 * Drives an extrusion in the document's polygon editor tool that can be retuned until it is
 * applied or cancelled. m_nMode is 1 with nothing made and 2 once Extrude succeeds, which also
 * enables the parameter controls, Apply and Cancel. Each parameter handler stores its value in a
 * member, and RunExtrusion copies the members to the tool and extrudes again. Apply, Cancel and
 * hiding the palette lead back to mode 1 through ResetPalette.
 */
#include "WJEdit2/2DModeller/CDlgPolygonExtrude.h"

#include "WJEdit2/2DModeller/PaletteTool.h"
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"
#include "WJEngine2/Foundation/strutil.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The controls that RefreshPalette enables only in mode 2. A new parameter control belongs here,
// or it would stay enabled with no extrusion to change.
constexpr int kParameters[] = {CDlgPolygonExtrude::IDC_DEPTH, CDlgPolygonExtrude::IDC_DEPTH_SLIDER,
                               CDlgPolygonExtrude::IDC_CONTOUR_POLYGONS, CDlgPolygonExtrude::IDC_SIDE_POLYGONS,
                               CDlgPolygonExtrude::IDC_SIDE_SEGMENTS, CDlgPolygonExtrude::IDC_SIDE_SEGMENTS_SLIDER};

}  // namespace

CDlgPolygonExtrude::CDlgPolygonExtrude(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Polygon Extrude") {}

void CDlgPolygonExtrude::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const wxSize size = ConvertDialogToPixels(wxSize(96, 14));
    column->Add(new wxButton(this, IDC_DEFINE_SRC, "Define Src Polys", wxDefaultPosition, size), 0, wxALL, 4);
    column->Add(new wxButton(this, IDC_DEFINE_CONTOUR, "Define Contour Polys", wxDefaultPosition, size), 0, wxALL, 4);
    column->Add(new wxButton(this, IDC_EXTRUDE, "Extrude", wxDefaultPosition, size), 0, wxALL, 4);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Parameters");
    wxWindow* box = group->GetStaticBox();
    const wxSize fieldSize = ConvertDialogToPixels(wxSize(40, 12));
    const wxSize sliderSize = ConvertDialogToPixels(wxSize(86, 14));
    auto* depthRow = new wxBoxSizer(wxHORIZONTAL);
    depthRow->Add(new wxStaticText(box, wxID_ANY, "Depth:"), 1, wxALIGN_CENTER_VERTICAL);
    auto* depth = new wxTextCtrl(box, IDC_DEPTH, wxString(), wxDefaultPosition, fieldSize);
    depthRow->Add(depth);
    group->Add(depthRow, 0, wxALL | wxEXPAND, 2);
    auto* depthSlider = new wxSlider(box, IDC_DEPTH_SLIDER, 0, 0, 100, wxDefaultPosition, sliderSize);
    group->Add(depthSlider, 0, wxALL, 2);
    auto* segmentRow = new wxBoxSizer(wxHORIZONTAL);
    segmentRow->Add(new wxStaticText(box, wxID_ANY, "Side Seg:"), 1, wxALIGN_CENTER_VERTICAL);
    auto* segments = new wxTextCtrl(box, IDC_SIDE_SEGMENTS, wxString(), wxDefaultPosition, fieldSize);
    segmentRow->Add(segments);
    group->Add(segmentRow, 0, wxALL | wxEXPAND, 2);
    auto* segmentSlider = new wxSlider(box, IDC_SIDE_SEGMENTS_SLIDER, 0, 0, 100, wxDefaultPosition, sliderSize);
    group->Add(segmentSlider, 0, wxALL, 2);
    group->Add(new wxCheckBox(box, IDC_CONTOUR_POLYGONS, "Create Contour Polygons"), 0, wxALL, 2);
    group->Add(new wxCheckBox(box, IDC_SIDE_POLYGONS, "Create Side Polygons"), 0, wxALL, 2);
    column->Add(group, 0, wxALL | wxEXPAND, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(MakeLayoutButton(this, palette::ApplyButton(), m_nApplyState), 0, wxRIGHT, 2);
    row->Add(MakeLayoutButton(this, palette::CancelButton(), m_nCancelState));
    column->Add(row, 0, wxALL, 4);
    SetSizer(column);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnButton(event.GetId()); });
    depth->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        OnDepthKillFocus();
    });
    segments->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        OnSideSegmentsKillFocus();
    });
    depthSlider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSliderScroll(IDC_DEPTH_SLIDER); });
    segmentSlider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSliderScroll(IDC_SIDE_SEGMENTS_SLIDER); });
    // Checkbox events rise to the dialog, so one handler serves both boxes and tells them apart by
    // id.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { OnCheck(event.GetId()); });
    // Hidden or closed (a close hides) while an extrusion is pending: it is
    // cancelled, never left for a later run or a save.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) CancelPending();
    });
}

void CDlgPolygonExtrude::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Text(IDC_DEPTH, m_fDepth);
    exchange.Check(IDC_CONTOUR_POLYGONS, m_nCreateContourPolygons);
    exchange.Check(IDC_SIDE_POLYGONS, m_nCreateSidePolygons);
    exchange.Text(IDC_SIDE_SEGMENTS, m_nSideSegments);
}

// Brings the controls in line with the members: the two buttons from their words, the parameters
// from m_nMode, and the trackbars from the depth and the segment count. The edit boxes are not
// written here; callers do that themselves.
void CDlgPolygonExtrude::RefreshPalette() {
    palette::RefreshButton(*this, palette::kApply, m_nApplyState);
    palette::RefreshButton(*this, palette::kCancel, m_nCancelState);
    for (int id : kParameters)
        if (wxWindow* control = GetDlgItem(id)) control->Enable(m_nMode == 2);
    // Maps depth -10 to 10 onto positions 0 to 100: depth 0 gives 50 and depth 5 gives 75. A typed
    // depth above 10 stays in the member although the trackbar's range ends at 10.
    if (auto* slider = dynamic_cast<wxSlider*>(GetDlgItem(IDC_DEPTH_SLIDER)))
        slider->SetValue(static_cast<int>((m_fDepth + 10.0f) * 5.0f));
    // One segment is position 0 and each further one adds about 11.1, truncated: 4 segments give
    // 33.
    if (auto* slider = dynamic_cast<wxSlider*>(GetDlgItem(IDC_SIDE_SEGMENTS_SLIDER)))
        slider->SetValue(static_cast<int>(static_cast<float>(m_nSideSegments - 1) * 11.111111f));
}

// Back to the state before Extrude. The depth, the segment count and the two check flags are kept,
// so the next extrusion starts from the last values.
void CDlgPolygonExtrude::ResetPalette() {
    m_nMode = 1;
    m_nApplyState = 2;
    m_nCancelState = 2;
    RefreshPalette();
}

// Does nothing unless an extrusion is pending, so hiding the palette after Apply or Cancel leaves
// the document alone. Unlike the divider palette, which keeps its pending result, this one drops
// it.
void CDlgPolygonExtrude::CancelPending() {
    C2DPolygonEditorTool* tool = palette::EditorTool(m_pDocument);
    if (tool == nullptr || !tool->IsExtrusionPending()) return;
    tool->CancelExtrusion();
    ResetPalette();
    palette::WorldChanged(m_pDocument);
}

// The single way to extrude, used by the Extrude button and by the parameter handlers. It returns
// true only if the tool made an extrusion; false also covers a missing tool, and the Extrude
// button relies on that to stay out of mode 2.
bool CDlgPolygonExtrude::RunExtrusion() {
    C2DPolygonEditorTool* tool = palette::EditorTool(m_pDocument);
    if (tool == nullptr) return false;
    // The parameters must reach the tool before ExtrudePolygons, since the palette hands them over
    // nowhere else.
    tool->m_depth = m_fDepth;
    tool->m_sideSegments = m_nSideSegments;
    tool->m_createContourPolygons = m_nCreateContourPolygons != 0 ? 1 : 0;
    tool->m_createSidePolygons = m_nCreateSidePolygons != 0 ? 1 : 0;
    if (!tool->ExtrudePolygons()) {
        // Refused (the user was told) and nothing changed: Apply and Cancel
        // stay only for an earlier extrusion still pending.
        if (!tool->IsExtrusionPending()) ResetPalette();
        return false;
    }
    palette::WorldChanged(m_pDocument);
    return true;
}

void CDlgPolygonExtrude::OnButton(int control) {
    C2DPolygonEditorTool* tool = palette::EditorTool(m_pDocument);
    if (tool == nullptr) return;
    switch (control) {
    case IDC_DEFINE_SRC:
        // Defining polygons changes neither the mode nor the button words; the refresh only
        // repaints them.
        tool->DefineSrcPolygons();
        RefreshPalette();
        break;
    case IDC_DEFINE_CONTOUR:
        tool->DefineClipPolygons();
        RefreshPalette();
        break;
    case IDC_EXTRUDE:
        // Apply, Cancel and the parameters come on with an extrusion made: a
        // refused one (the user is told why) never shows them on.
        if (!RunExtrusion()) break;
        // Mode and words change together before the refresh, which reads all three to enable the
        // parameters along with Apply and Cancel.
        m_nApplyState = 0;
        m_nCancelState = 0;
        m_nMode = 2;
        RefreshPalette();
        break;
    case palette::kApply:
        // The palette stays open after Apply and Cancel, ready for another extrusion, where the
        // divider hides itself.
        tool->ApplyExtrusion();
        ResetPalette();
        palette::WorldChanged(m_pDocument);
        break;
    case palette::kCancel:
        tool->CancelExtrusion();
        ResetPalette();
        palette::WorldChanged(m_pDocument);
        break;
    default: break;
    }
}

void CDlgPolygonExtrude::OnDepthKillFocus() {
    auto* field = dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_DEPTH));
    if (field == nullptr || palette::EditorTool(m_pDocument) == nullptr) return;
    char text[64];
    std::string typed = field->GetValue().utf8_string();
    // Text that is no number is replaced by the current depth, so the rest of the method runs the
    // same way and the box shows a valid value again.
    if (!IsFloatString(typed.c_str())) {
        std::snprintf(text, sizeof text, "%4.4f", m_fDepth);
        typed = text;
    }
    float value = static_cast<float>(std::atof(typed.c_str()));
    // Only the lower end is clamped: -25 becomes -10.0000 and the trackbar goes to 0, while 15 is
    // kept as typed.
    if (value < -10.0f) value = -10.0f;
    m_fDepth = value;
    std::snprintf(text, sizeof text, "%4.4f", m_fDepth);
    field->ChangeValue(text);
    RefreshPalette();
    // Extrudes again even if the value did not change.
    RunExtrusion();
}

void CDlgPolygonExtrude::OnSideSegmentsKillFocus() {
    auto* field = dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_SIDE_SEGMENTS));
    if (field == nullptr || palette::EditorTool(m_pDocument) == nullptr) return;
    char text[64];
    std::string typed = field->GetValue().utf8_string();
    if (!IsIntegerString(typed.c_str())) {
        std::snprintf(text, sizeof text, "%d", m_nSideSegments);
        typed = text;
    }
    // Parsed as a double so that a long number can be compared with the int limit before the cast:
    // 0 becomes 1, and 99999999999 becomes 2147483647.
    double value = std::atof(typed.c_str());
    if (value < 1.0) value = 1.0;
    // No upper limit: the tool's wall loop stops at the grid's limit.
    m_nSideSegments = value > 2147483647.0 ? 2147483647 : static_cast<int>(value);
    std::snprintf(text, sizeof text, "%d", m_nSideSegments);
    field->ChangeValue(text);
    RefreshPalette();
    RunExtrusion();
}

// Turns the position into a fraction from 0 to 1 and spreads it over the parameter's range, the
// reverse of the mapping in RefreshPalette.
void CDlgPolygonExtrude::OnSliderScroll(int id) {
    if (palette::EditorTool(m_pDocument) == nullptr) return;
    auto* slider = dynamic_cast<wxSlider*>(GetDlgItem(id));
    if (slider == nullptr) return;
    const float f = static_cast<float>(slider->GetValue()) * 0.01f;
    // Segments run from 1 to 10 and are truncated: position 50 gives 5.5, so 5 segments, and
    // RefreshPalette then puts the trackbar at 44. For the depth, position 75 gives 5.
    if (id == IDC_SIDE_SEGMENTS_SLIDER) m_nSideSegments = static_cast<int>(9.0f * f + 1.0f);
    else m_fDepth = 20.0f * f - 10.0f;
    // Writes the new value to its edit box; RefreshPalette would move only the trackbars.
    UpdateData(false);
    RefreshPalette();
    RunExtrusion();
}

void CDlgPolygonExtrude::OnCheck(int id) {
    if (palette::EditorTool(m_pDocument) == nullptr) return;
    auto* box = dynamic_cast<wxCheckBox*>(GetDlgItem(id));
    if (box == nullptr) return;
    // The flag is stored in either mode. Outside mode 2 it waits in the member until the Extrude
    // button runs RunExtrusion.
    if (id == IDC_CONTOUR_POLYGONS) m_nCreateContourPolygons = box->GetValue() ? 1 : 0;
    else if (id == IDC_SIDE_POLYGONS) m_nCreateSidePolygons = box->GetValue() ? 1 : 0;
    else return;
    // A tick alone must not start an extrusion; it only redoes one already made.
    if (m_nMode == 2) RunExtrusion();
}
