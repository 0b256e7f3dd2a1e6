/*
 * Keeps three copies of the edit options in step: the document's fields, this dialog's members and
 * the controls. The constructor takes the document's values into the members, DoDataExchange moves
 * them between members and controls, and ApplyOptions reads the controls and carries the result to
 * the document and on to the engine. Because ApplyOptions starts by reading the controls, a member
 * changed in code must be sent to its control first, or the change is lost. A new option needs a
 * line in the constructor, the layout, the exchange and ApplyOptions.
 */
#include "WJEdit2/Dialogs/CDlgEditOptions.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>
#include <cstdint>

namespace {

// The polygon mode byte's radio bits and its "Wire Frame Added" bit.
constexpr int kModeBits[4] = {1, 2, 4, 8};
// Lies apart from the four radio bits, so it combines with one of them: "Flat" with the wire frame
// added is 2 + 16 = 18.
constexpr int kWireFrameAddedBit = 16;

}  // namespace

// With a null document the members keep the zeros from their declarations, and ApplyOptions later
// does nothing.
CDlgEditOptions::CDlgEditOptions(const wxPoint& position, CWJEditDoc* pDoc)
    : ui::Dialog(IDD, nullptr, "Edit options"), m_position(position), m_pDoc(pDoc) {
    if (pDoc == nullptr) return;
    m_nVisibleSplSurfKnotPoints = pDoc->m_nVisibleSplSurfKnotPoints;
    m_nVisibleSplSurfPolygonsGrid = pDoc->m_nVisibleSplSurfPolygonsGrid;
    m_nVisiblePreWorldObject = pDoc->m_nVisiblePreWorldObject;
    m_nVisibleLine = pDoc->m_nVisibleLine;
    m_nVisibleAdditionObject = pDoc->m_nVisibleAdditionObject;
    m_nVisibleVertexNormal = pDoc->m_nVisibleVertexNormal;
    m_nVisiblePolygonNormal = pDoc->m_nVisiblePolygonNormal;
    m_nOperationSplSurfKnotPoints = pDoc->m_nOperationSplSurfKnotPoints;
    // This member stands behind the "World" check box, not behind a polygons grid one. It governs
    // the three object kinds below it.
    m_nOperationSplSurfPolygonsGrid = pDoc->m_nOperationSplSurfPolygonsGrid;
    m_nOperationLandscapeWJObject = pDoc->m_nOperationLandscapeWJObject;
    m_nOperationRoadWJObject = pDoc->m_nOperationRoadWJObject;
    m_nOperationInsertedWJObject = pDoc->m_nOperationInsertedWJObject;
    m_nOperationClosedPolygons = pDoc->m_nOperationClosedPolygons;
    m_nOperationPreWorldObject = pDoc->m_nOperationPreWorldObject;
    m_nOperationLine = pDoc->m_nOperationLine;
    m_nOperationAdditionObject = pDoc->m_nOperationAdditionObject;
    // The lowest radio bit chooses the radio ("None" when none is set).
    m_nPolygonMode = 0;
    // A byte of 18 (2 + 16) gives radio 1, "Flat", with the wire frame box ticked. A byte with two
    // radio bits, such as 6, also gives "Flat", and ApplyOptions then stores just the one bit, 2.
    for (int i = 0; i < 4; ++i) {
        if ((pDoc->m_nPolygonModeRedering & kModeBits[i]) != 0) {
            m_nPolygonMode = i;
            break;
        }
    }
    m_nWireFrameAdded = (pDoc->m_nPolygonModeRedering & kWireFrameAddedBit) != 0 ? 1 : 0;
    m_nLighting = pDoc->m_nLighting;
    m_nRenderAsTriangle = pDoc->m_nRenderAsTriangle;
    m_nRenderBlockContourAlways = pDoc->m_nRenderBlockContourAlways;
    m_nRenderStringInfo = pDoc->m_nRenderStringInfo;
    m_nRenderBoundingBoxObject = pDoc->m_nRenderBoundingBoxObject;
    m_nRender2DScene = pDoc->m_nRender2DScene;
    m_nDontDeleteLandscapeObjects = pDoc->m_nDontDeleteLandscapeObjects;
    m_nDontDeleteRoadObjects = pDoc->m_nDontDeleteRoadObjects;
}

void CDlgEditOptions::BuildLayout() {
    // Creates a check box that applies itself when clicked. "World" goes through OnWorld, since
    // clearing it also clears the three kinds under it. The id is captured by value because the
    // handler runs long after this call has returned.
    auto check = [this](wxWindow* parent, int id, const char* text) {
        auto* box = new wxCheckBox(parent, id, text);
        box->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) {
            if (id == IDC_OPERATION_WORLD) OnWorld();
            else ApplyOptions();
        });
        return box;
    };
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* visible = new wxStaticBoxSizer(wxVERTICAL, this, "Visible:");
    const struct {
        int id;
        const char* text;
    } visibleChecks[] = {{IDC_VISIBLE_SPLINE_SURFACE, "Spline Surface"}, {IDC_VISIBLE_POLYGONS_GRID, "Polygons Grid"},
                         {IDC_VISIBLE_PRE_WORLD, "Pre World Objects"},    {IDC_VISIBLE_LINES, "Lines"},
                         {IDC_VISIBLE_ADDITION, "Addition"},             {IDC_VISIBLE_VERTEX_NORMAL, "Vertex Normal"},
                         {IDC_VISIBLE_POLYGON_NORMAL, "Polygon Normal"}};
    // The boxes are children of the static box, not of the dialog, as wxWidgets advises for
    // controls inside a wxStaticBoxSizer.
    for (const auto& c : visibleChecks) visible->Add(check(visible->GetStaticBox(), c.id, c.text), 0, wxALL, 2);
    columns->Add(visible, 0, wxALL | wxEXPAND, 6);

    auto* operation = new wxStaticBoxSizer(wxVERTICAL, this, "Operation:");
    wxWindow* opBox = operation->GetStaticBox();
    operation->Add(check(opBox, IDC_OPERATION_SPLINE_SURFACE, "Spline Surface"), 0, wxALL, 2);
    operation->Add(check(opBox, IDC_OPERATION_WORLD, "World"), 0, wxALL, 2);
    // The three object kinds stand indented under "World".
    operation->Add(check(opBox, IDC_OPERATION_LANDSCAPE, "Landscape"), 0, wxLEFT, 18);
    operation->Add(check(opBox, IDC_OPERATION_ROAD, "Road"), 0, wxLEFT, 18);
    operation->Add(check(opBox, IDC_OPERATION_INSERTED, "Inserted"), 0, wxLEFT, 18);
    operation->Add(check(opBox, IDC_OPERATION_CLOSED_POLYGONS, "Closed Polygons"), 0, wxALL, 2);
    operation->Add(check(opBox, IDC_OPERATION_PRE_WORLD, "Pre World Objects"), 0, wxALL, 2);
    operation->Add(check(opBox, IDC_OPERATION_LINES, "Lines"), 0, wxALL, 2);
    operation->Add(check(opBox, IDC_OPERATION_ADDITION, "Addition"), 0, wxALL, 2);
    columns->Add(operation, 0, wxALL | wxEXPAND, 6);

    auto* render = new wxBoxSizer(wxVERTICAL);
    auto* mode = new wxStaticBoxSizer(wxVERTICAL, this, "Rendering Polygon Mode:");
    wxWindow* modeBox = mode->GetStaticBox();
    const char* modeTexts[] = {"None", "Flat", "Texturing", "WireFrame"};
    // The ids count up from IDC_MODE_NONE in the order of the texts, and the same index picks the
    // bit in kModeBits. wxRB_GROUP on the first button starts the group, so the four exclude one
    // another.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new wxRadioButton(modeBox, IDC_MODE_NONE + i, modeTexts[i], wxDefaultPosition, wxDefaultSize,
                                        i == 0 ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyOptions(); });
        mode->Add(radio, 0, wxALL, 2);
    }
    mode->Add(check(modeBox, IDC_WIRE_FRAME_ADDED, "Wire Frame Added"), 0, wxALL, 2);
    render->Add(mode, 0, wxBOTTOM | wxEXPAND, 4);
    const struct {
        int id;
        const char* text;
    } renderChecks[] = {{IDC_LIGHTING, "Lighting"},
                        {IDC_RENDER_AS_TRIANGLE, "Render As Triangle"},
                        {IDC_RENDER_BLOCK_CONTOUR, "Render Block Contour Always"},
                        {IDC_RENDER_STRING_INFO, "Render String Info"},
                        {IDC_RENDER_BOUNDING_BOX, "Render Object Bounding Box"},
                        {IDC_RENDER_2D_SCENE, "Render 2D Scene"},
                        {IDC_DONT_DELETE_LANDSCAPE, "Dont Delete Landscape Objects"},
                        {IDC_DONT_DELETE_ROAD, "Dont Delete Road Objects"}};
    for (const auto& c : renderChecks) render->Add(check(this, c.id, c.text), 0, wxALL, 2);
    // Kept in the exchange as the options always were, but never shown.
    FindWindow(IDC_DONT_DELETE_LANDSCAPE)->Hide();
    // Hiding keeps the control alive under its id, so DoDataExchange still carries the document's
    // value through it and ApplyOptions writes the same value back.
    FindWindow(IDC_DONT_DELETE_ROAD)->Hide();
    render->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxALL | wxALIGN_RIGHT, 6);
    columns->Add(render, 0, wxALL | wxEXPAND, 6);
    SetSizer(columns);
}

// One list serves both directions: UpdateData(true) brings the controls into the members,
// UpdateData(false) the members into the controls. An id paired with the wrong member would
// therefore go wrong both ways.
void CDlgEditOptions::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_VISIBLE_SPLINE_SURFACE, m_nVisibleSplSurfKnotPoints);
    dx.Check(IDC_VISIBLE_POLYGONS_GRID, m_nVisibleSplSurfPolygonsGrid);
    dx.Check(IDC_VISIBLE_PRE_WORLD, m_nVisiblePreWorldObject);
    dx.Check(IDC_VISIBLE_LINES, m_nVisibleLine);
    dx.Check(IDC_VISIBLE_ADDITION, m_nVisibleAdditionObject);
    dx.Check(IDC_VISIBLE_VERTEX_NORMAL, m_nVisibleVertexNormal);
    dx.Check(IDC_VISIBLE_POLYGON_NORMAL, m_nVisiblePolygonNormal);
    dx.Check(IDC_OPERATION_SPLINE_SURFACE, m_nOperationSplSurfKnotPoints);
    dx.Check(IDC_OPERATION_WORLD, m_nOperationSplSurfPolygonsGrid);
    dx.Check(IDC_OPERATION_LANDSCAPE, m_nOperationLandscapeWJObject);
    dx.Check(IDC_OPERATION_ROAD, m_nOperationRoadWJObject);
    dx.Check(IDC_OPERATION_INSERTED, m_nOperationInsertedWJObject);
    dx.Check(IDC_OPERATION_CLOSED_POLYGONS, m_nOperationClosedPolygons);
    dx.Check(IDC_OPERATION_PRE_WORLD, m_nOperationPreWorldObject);
    dx.Check(IDC_OPERATION_LINES, m_nOperationLine);
    dx.Check(IDC_OPERATION_ADDITION, m_nOperationAdditionObject);
    // The member is the index within the group that starts at this id, 0 to 3, not a mode bit;
    // ApplyOptions translates it.
    dx.Radio(IDC_MODE_NONE, m_nPolygonMode);
    dx.Check(IDC_WIRE_FRAME_ADDED, m_nWireFrameAdded);
    dx.Check(IDC_LIGHTING, m_nLighting);
    dx.Check(IDC_RENDER_AS_TRIANGLE, m_nRenderAsTriangle);
    dx.Check(IDC_RENDER_BLOCK_CONTOUR, m_nRenderBlockContourAlways);
    dx.Check(IDC_RENDER_STRING_INFO, m_nRenderStringInfo);
    dx.Check(IDC_RENDER_BOUNDING_BOX, m_nRenderBoundingBoxObject);
    dx.Check(IDC_RENDER_2D_SCENE, m_nRender2DScene);
    dx.Check(IDC_DONT_DELETE_LANDSCAPE, m_nDontDeleteLandscapeObjects);
    dx.Check(IDC_DONT_DELETE_ROAD, m_nDontDeleteRoadObjects);
}

bool CDlgEditOptions::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Centred on the cursor, the bottom 20 pixels above it, then kept on the
    // display that holds the cursor.
    const wxSize size = GetSize();
    // For a cursor at (500, 400) and a dialog of 300 by 200 this gives (350, 180), so the bottom
    // edge lies at 380.
    wxPoint place(m_position.x - size.x / 2, m_position.y - 20 - size.y);
    int display = wxDisplay::GetFromPoint(m_position);
    // A cursor position outside all displays falls back to the first one. The count is tested
    // next, so with no display at all the place stays unadjusted.
    if (display == wxNOT_FOUND) display = 0;
    if (display < static_cast<int>(wxDisplay::GetCount())) {
        const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetGeometry();
        // The far edge is limited first and the near edge last, so a dialog larger than the
        // display keeps its top left corner visible. On a display 1920 wide starting at 0, a
        // dialog 300 wide wanted at 1700 moves to 1620.
        place.x = std::max(area.x, std::min(place.x, area.x + area.width - size.x));
        place.y = std::max(area.y, std::min(place.y, area.y + area.height - size.y));
    }
    Move(place);
    // Brings the three kinds under "World" to their right enabled state. It is a full apply, so
    // merely opening the dialog also saves the settings and redraws the views.
    ApplyOptions();
    return true;
}

// The click has so far changed only the control, so the members are read first. When "World" is
// off, the three cleared kinds must go back to their check boxes before ApplyOptions, which would
// otherwise read the old ticks again. Ticking "World" later does not bring them back.
void CDlgEditOptions::OnWorld() {
    UpdateData(true);
    if (m_nOperationSplSurfPolygonsGrid == 0) {
        m_nOperationLandscapeWJObject = 0;
        m_nOperationRoadWJObject = 0;
        m_nOperationInsertedWJObject = 0;
        UpdateData(false);
    }
    ApplyOptions();
}

// The early return comes before the controls are read, so without a document or engine the members
// stay as they were too.
void CDlgEditOptions::ApplyOptions() {
    if (m_pDoc == nullptr || m_pDoc->m_pEngine == nullptr) return;
    UpdateData(true);
    CWJEditDoc& doc = *m_pDoc;
    doc.m_nVisibleSplSurfKnotPoints = m_nVisibleSplSurfKnotPoints;
    doc.m_nVisibleSplSurfPolygonsGrid = m_nVisibleSplSurfPolygonsGrid;
    doc.m_nVisiblePreWorldObject = m_nVisiblePreWorldObject;
    doc.m_nVisibleLine = m_nVisibleLine;
    doc.m_nVisibleAdditionObject = m_nVisibleAdditionObject;
    doc.m_nVisibleVertexNormal = m_nVisibleVertexNormal;
    doc.m_nVisiblePolygonNormal = m_nVisiblePolygonNormal;
    doc.m_nOperationSplSurfKnotPoints = m_nOperationSplSurfKnotPoints;
    doc.m_nOperationSplSurfPolygonsGrid = m_nOperationSplSurfPolygonsGrid;
    // The casts are for the document's byte-sized options; the check boxes yield 0 or 1, so
    // nothing is cut off.
    doc.m_nOperationLandscapeWJObject = static_cast<std::uint8_t>(m_nOperationLandscapeWJObject);
    doc.m_nOperationRoadWJObject = static_cast<std::uint8_t>(m_nOperationRoadWJObject);
    doc.m_nOperationInsertedWJObject = static_cast<std::uint8_t>(m_nOperationInsertedWJObject);
    doc.m_nOperationClosedPolygons = static_cast<std::uint8_t>(m_nOperationClosedPolygons);
    doc.m_nOperationPreWorldObject = m_nOperationPreWorldObject;
    doc.m_nOperationLine = m_nOperationLine;
    doc.m_nOperationAdditionObject = m_nOperationAdditionObject;
    // Turns the radio index back into its bit; an index outside 0 to 3, as when no radio is
    // chosen, gives 0. "Texturing" (index 2) with the wire frame added makes 4 + 16 = 20. Adding
    // is as good as OR here, because the radio bits never contain 16.
    int mode = m_nPolygonMode >= 0 && m_nPolygonMode < 4 ? kModeBits[m_nPolygonMode] : 0;
    if (m_nWireFrameAdded != 0) mode += kWireFrameAddedBit;
    doc.m_nPolygonModeRedering = static_cast<std::uint8_t>(mode);
    doc.m_nLighting = static_cast<std::uint8_t>(m_nLighting);
    doc.m_nRenderAsTriangle = static_cast<std::uint8_t>(m_nRenderAsTriangle);
    doc.m_nRenderBlockContourAlways = static_cast<std::uint8_t>(m_nRenderBlockContourAlways);
    doc.m_nRenderStringInfo = static_cast<std::uint8_t>(m_nRenderStringInfo);
    doc.m_nRenderBoundingBoxObject = static_cast<std::uint8_t>(m_nRenderBoundingBoxObject);
    doc.m_nRender2DScene = static_cast<std::uint8_t>(m_nRender2DScene);
    doc.m_nDontDeleteLandscapeObjects = static_cast<std::uint8_t>(m_nDontDeleteLandscapeObjects);
    doc.m_nDontDeleteRoadObjects = static_cast<std::uint8_t>(m_nDontDeleteRoadObjects);
    // These calls work on the document, so every field above has to be stored before them; an
    // option assigned later would miss the engine, the saved settings and the redraw.
    doc.CopyOptionsToEngine();
    doc.SaveSettings();
    doc.InvalidateAllViews();
    // Only the enabled state changes here. The ticks themselves are cleared in OnWorld, and a
    // disabled box is still read by the next exchange.
    for (int id : {IDC_OPERATION_LANDSCAPE, IDC_OPERATION_ROAD, IDC_OPERATION_INSERTED}) {
        if (wxWindow* control = GetDlgItem(id)) control->Enable(m_nOperationSplSurfPolygonsGrid != 0);
    }
}
