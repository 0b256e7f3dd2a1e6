/*
 * Lists the polygons of one grid and writes each edit straight into the picked CPolygon. Picking a
 * line runs OnSelectPolygon, which moves the selection inside the grid, tells the owning dialog
 * and ends in ShowPolygon, which loads the fields and goes on to OnSelchangeLayer for the values
 * of one layer. The plain fields travel through members by UpdateData, while the lists and the
 * combo box are read and set directly. Grid, polygon, object and owner pointers may be null and
 * are tested before use. The list has to be refilled when the grid changes, because m_lineIndices
 * mirrors its lines.
 */
#include "WJEdit2/Dialogs/CDlgObjectPolygonsPage.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEdit2/Dialogs/LabelledFields.h"
#include "WJEdit2/Dialogs/ObjectChanged.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cinttypes>
#include <cstdio>

// Both tables are read with the same index, so a new mode needs its entry at the same place in
// each, and the 7 in the loops and range checks raised with them. Item 0 stands for byte 1 and
// item 6 for 0xF0, so an item number can't be stored in place of the byte.
const char* const CDlgObjectPolygonsPage::kImpositionTexts[7] = {"Normal",   "TranspMask", "AlphaMap", "Lightmap",
                                                                 "Addition", "Paint",      "Bumpmap"};
const std::uint8_t CDlgObjectPolygonsPage::kImpositionBytes[7] = {1, 2, 3, 4, 5, 6, 0xF0};

CDlgObjectPolygonsPage::CDlgObjectPolygonsPage() : CDlgTabPage(IDD) {}

void CDlgObjectPolygonsPage::BuildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* first = new wxBoxSizer(wxVERTICAL);
    first->Add(new wxStaticText(this, wxID_ANY, "Polygons:"));
    first->Add(new wxListBox(this, IDC_POLYGON_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(80, 130)), 0,
                             nullptr, wxLB_SINGLE),
               1, wxEXPAND);
    row->Add(first, 0, wxALL | wxEXPAND, 6);

    auto* second = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*fields, this, "ID:", IDC_ID, true);
    ui::AddLabelledField(*fields, this, "Vertex Num:", IDC_VERTEX_NUM, true);
    second->Add(fields, 0, wxBOTTOM, 4);
    second->Add(new wxCheckBox(this, IDC_CLOSED, "Closed"), 0, wxBOTTOM, 4);
    second->Add(new wxListBox(this, IDC_LAYER_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(120, 40)), 0,
                              nullptr, wxLB_SINGLE),
                0, wxEXPAND | wxBOTTOM, 4);
    second->Add(new wxStaticText(this, wxID_ANY, "Imposition Mode:"));
    wxString modes[7];
    for (int i = 0; i < 7; ++i) modes[i] = kImpositionTexts[i];
    second->Add(new wxChoice(this, IDC_IMPOSITION_MODE, wxDefaultPosition, wxDefaultSize, 7, modes), 0,
                wxEXPAND | wxBOTTOM, 4);
    auto* time = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*time, this, "Animate Time:", IDC_ANIMATE_TIME, false, 50);
    second->Add(time, 0, wxBOTTOM, 4);
    auto* buttons = new wxGridSizer(2, wxSize(4, 4));
    buttons->Add(new wxButton(this, IDC_CLOSE_ALL_TRI, "Close All Tri"), 0, wxEXPAND);
    buttons->Add(new wxButton(this, IDC_OPEN_ALL_TRI, "Open All Tri"), 0, wxEXPAND);
    buttons->Add(new wxButton(this, IDC_CLOSE_ALL_QUAD, "Close All Quad"), 0, wxEXPAND);
    buttons->Add(new wxButton(this, IDC_OPEN_ALL_QUAD, "Open All Quad"), 0, wxEXPAND);
    second->Add(buttons);
    row->Add(second, 1, wxALL | wxEXPAND, 6);
    SetSizer(row);

    // The controls are looked up by id, so the bindings have to follow the creation of the
    // controls above.
    GetDlgItem(IDC_POLYGON_LIST)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectPolygon(); });
    GetDlgItem(IDC_LAYER_LIST)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelchangeLayer(); });
    GetDlgItem(IDC_CLOSED)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnClosed(); });
    GetDlgItem(IDC_IMPOSITION_MODE)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnImpositionMode(); });
    ui::SetFieldCommit(*GetDlgItem(IDC_ANIMATE_TIME), [this] { OnAnimateTime(); });
    // The arguments are the corner count to match and the flag to write: 3 picks triangles and 4
    // quads.
    GetDlgItem(IDC_CLOSE_ALL_TRI)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetClosedOfAll(3, 1); });
    GetDlgItem(IDC_OPEN_ALL_TRI)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetClosedOfAll(3, 0); });
    GetDlgItem(IDC_CLOSE_ALL_QUAD)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetClosedOfAll(4, 1); });
    GetDlgItem(IDC_OPEN_ALL_QUAD)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetClosedOfAll(4, 0); });
}

// The two lists and the combo box have no part in this exchange; code that changes them has to set
// them itself.
void CDlgObjectPolygonsPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_ID, m_strID);
    dx.Text(IDC_VERTEX_NUM, m_nVertexNum);
    dx.Check(IDC_CLOSED, m_bClosed);
    dx.Text(IDC_ANIMATE_TIME, m_nAnimateTime);
}

void CDlgObjectPolygonsPage::ForgetGridAndPolygon() {
    // The pointers go first, so that ShowPolygon takes its empty branch and never reads a polygon
    // that may be deleted.
    m_pPolygonsGrid = nullptr;
    m_pPolygon = nullptr;
    m_lineIndices.clear();
    static_cast<wxListBox*>(GetDlgItem(IDC_POLYGON_LIST))->Clear();
    ShowPolygon();
}

void CDlgObjectPolygonsPage::FillPolygonList() {
    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_POLYGON_LIST));
    list->Clear();
    // Cleared together with the list, also when there is no grid, so that no line number can reach
    // an old index.
    m_lineIndices.clear();
    if (m_pPolygonsGrid == nullptr) return;
    int currentLine = -1;
    for (int i = 0; i < m_pPolygonsGrid->GetPolygonNum(); ++i) {
        const CPolygon* polygon = m_pPolygonsGrid->GetPolygon(i);
        if (polygon == nullptr) continue;
        char line[32];
        std::snprintf(line, sizeof line, "%s%d", "Polygon", i);
        // The size before the push is the line this polygon is about to get.
        if (polygon == m_pPolygon) currentLine = static_cast<int>(m_lineIndices.size());
        m_lineIndices.push_back(i);
        list->Append(line);
    }
    if (m_pPolygon != nullptr && currentLine >= 0) {
        list->SetSelection(currentLine);
        // SetSelection sends no wxEVT_LISTBOX, so the handler is called by hand to select the
        // polygon and load its fields.
        OnSelectPolygon();
    }
}

void CDlgObjectPolygonsPage::OnSelectPolygon() {
    if (m_pPolygonsGrid == nullptr) return;
    CPolygonsGrid& grid = *m_pPolygonsGrid;
    // The grid's own selection and that of its polygons are dropped before the new pick is marked,
    // which leaves at most one polygon selected.
    grid.SetSelected(0);
    grid.DeselectAllPolygons();
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_POLYGON_LIST))->GetSelection();
    // No picked line gives -1 and ends as a null polygon, which ShowPolygon shows as empty fields.
    m_pPolygon = line >= 0 && line < static_cast<int>(m_lineIndices.size())
                     ? grid.GetPolygon(m_lineIndices[static_cast<std::size_t>(line)])
                     : nullptr;
    if (m_pPolygon != nullptr) m_pPolygon->SetSelected(1);
    if (m_pOwner != nullptr) {
        m_pOwner->ShowPickAlone();
        // The dialog hands the polygon on to the additional polygon page and back to this one; it
        // ignores null, so an empty pick leaves its stored polygon as it was.
        m_pOwner->SetPolygon(m_pPolygon);
    }
    ShowPolygon();
    UpdateData(false);
    if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
}

void CDlgObjectPolygonsPage::ShowPolygon() {
    auto* layers = static_cast<wxListBox*>(GetDlgItem(IDC_LAYER_LIST));
    layers->Clear();
    if (m_pPolygon != nullptr) {
        for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
            const char* name = m_pPolygon->GetTextureName(layer);
            // A layer without a texture name still gets a line, which keeps the line number equal
            // to the layer number that PickedLayer returns.
            layers->Append(wxString::FromUTF8(name != nullptr ? name : "null"));
        }
        m_bClosed = m_pPolygon->m_closed != 0 ? 1 : 0;
        char id[32];
        // The cast matches PRId64 whatever type the id has; the longest 64-bit value takes 20
        // characters and the ending zero, well within 32.
        std::snprintf(id, sizeof id, "%" PRId64, static_cast<std::int64_t>(m_pPolygon->m_polygonID));
        m_strID = id;
        m_nVertexNum = m_pPolygon->GetVertexNum();
    } else {
        // Nothing to show: no values of a polygon gone or never picked.
        m_bClosed = 0;
        m_strID.clear();
        m_nVertexNum = 0;
        m_nAnimateTime = 0;
    }
    UpdateData(false);
    static_cast<wxChoice*>(GetDlgItem(IDC_IMPOSITION_MODE))->SetSelection(0);
    // Clearing the layer list dropped its pick, so this shows the defaults for no layer:
    // kImposeNormal and time 0. Without a polygon it returns at once and the combo box stays on
    // item 0.
    OnSelchangeLayer();
}

int CDlgObjectPolygonsPage::PickedLayer() const {
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_LAYER_LIST))->GetSelection();
    return line >= 0 && line < CPolygon::kLayerCount ? line : -1;
}

void CDlgObjectPolygonsPage::OnSelchangeLayer() {
    if (m_pPolygon == nullptr) return;
    const int layer = PickedLayer();
    const std::uint8_t function = layer >= 0 ? m_pPolygon->m_impositionModes[layer] : CPolygon::kImposeNormal;
    // A byte that is not in the table leaves wxNOT_FOUND, and the combo box then shows no item;
    // byte 4, for example, gives item 3, "Lightmap".
    int item = wxNOT_FOUND;
    for (int i = 0; i < 7; ++i) {
        if (kImpositionBytes[i] == function) item = i;
    }
    static_cast<wxChoice*>(GetDlgItem(IDC_IMPOSITION_MODE))->SetSelection(item);
    m_nAnimateTime = layer >= 0 ? m_pPolygon->m_layerValues[layer] : 0;
    UpdateData(false);
}

void CDlgObjectPolygonsPage::OnClosed() {
    UpdateData(true, true);
    if (m_pPolygon != nullptr) {
        m_pPolygon->m_closed = static_cast<std::uint8_t>(m_bClosed != 0 ? 1 : 0);
        // The render set is prepared again after the flag is written, so that it is made from the
        // new value.
        if (m_pObject != nullptr) m_pObject->PrepeareRenderSet();
        if (m_pDoc != nullptr) m_pDoc->Modify(true);
    }
    if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
}

void CDlgObjectPolygonsPage::OnImpositionMode() {
    UpdateData(true, true);
    const int item = static_cast<wxChoice*>(GetDlgItem(IDC_IMPOSITION_MODE))->GetSelection();
    const int layer = PickedLayer();
    // A mode belongs to one layer, so nothing is stored until a layer line is picked as well as a
    // combo item.
    if (m_pPolygon != nullptr && layer >= 0 && item >= 0 && item < 7) {
        m_pPolygon->m_impositionModes[layer] = kImpositionBytes[item];
        if (m_pObject != nullptr) m_pObject->PrepeareRenderSet();
        ObjectChanged(m_pDoc);
        return;
    }
    if (m_pObject != nullptr) m_pObject->PrepeareRenderSet();
}

void CDlgObjectPolygonsPage::OnAnimateTime() {
    // Only this field is exchanged, so the other members keep their values, and text that fails to
    // convert leaves the layer's value alone.
    ui::DataExchange dx(*this, true);
    dx.Text(IDC_ANIMATE_TIME, m_nAnimateTime);
    if (dx.Failed()) return;
    const int layer = PickedLayer();
    // Committing the field without a new value ends here and does not report a change.
    if (m_pPolygon == nullptr || layer < 0 || m_pPolygon->m_layerValues[layer] == m_nAnimateTime) return;
    m_pPolygon->m_layerValues[layer] = m_nAnimateTime;
    ObjectChanged(m_pDoc);
}

void CDlgObjectPolygonsPage::SetClosedOfAll(int vertexNum, std::uint8_t closed) {
    if (m_pPolygonsGrid == nullptr) return;
    bool changed = false;
    for (int i = 0; i < m_pPolygonsGrid->GetPolygonNum(); ++i) {
        CPolygon* polygon = m_pPolygonsGrid->GetPolygon(i);
        if (polygon == nullptr || polygon->GetVertexNum() != vertexNum) continue;
        // Compared before the write below; pressing a button when all matching polygons already
        // have the flag does not mark the document as modified.
        changed = changed || polygon->m_closed != closed;
        polygon->m_closed = closed;
    }
    if (m_pObject != nullptr) m_pObject->PrepeareRenderSet();
    // The picked polygon may be among those changed, so its check box is reloaded; this also drops
    // the layer pick.
    ShowPolygon();
    UpdateData(false);
    if (m_pDoc != nullptr) {
        if (changed) m_pDoc->Modify(true);
        m_pDoc->InvalidateAllViews();
    }
}
