/*
 * Shows the grids of an object's patches for one detail level and writes a changed name or
 * rendering flag straight into the picked grid. The chosen level decides which grid of a patch is
 * listed, and a picked line is turned back into a grid by walking the patches again in the same
 * order. Grid data goes into the members and then through UpdateData(false) to the controls; edits
 * return through UpdateData(true). The picked grid is a plain pointer into the object, so after
 * SetWJObject, UpdateControls has to run to drop it and rebuild the list.
 */
#include "WJEdit2/Dialogs/CDlgObjectPolygonsGridPage.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEdit2/Dialogs/LabelledFields.h"
#include "WJEdit2/Dialogs/ObjectChanged.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cinttypes>
#include <cstdio>

namespace {

// Levels are combo positions, not the texts shown there: position 0 (text "-1") gives the main
// grid, position 2 (text "1") gives GetLODPolygonsGrid(1). Null means the patch is missing or has
// no grid at that level, and callers skip it.
CPolygonsGrid* GridOfLevel(const CPatch* patch, int level) {
    if (patch == nullptr) return nullptr;
    return level == 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level - 1);
}

// Keeps two cases apart on screen: "NULL" when the grid has no such texture, an empty text when
// the texture is there but has no name.
std::string TextureText(const CTexture* texture) {
    if (texture == nullptr) return "NULL";
    return texture->GetName() != nullptr ? texture->GetName() : "";
}

}  // namespace

CDlgObjectPolygonsGridPage::CDlgObjectPolygonsGridPage() : CDlgTabPage(IDD) {}

void CDlgObjectPolygonsGridPage::BuildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* fields = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*fields, this, "Name:", IDC_NAME);
    ui::AddLabelledField(*fields, this, "ID:", IDC_ID, true);
    ui::AddLabelledField(*fields, this, "Indexes Num:", IDC_INDEXES_NUM, true);
    ui::AddLabelledField(*fields, this, "Polygons Num:", IDC_POLYGONS_NUM, true);
    ui::AddLabelledField(*fields, this, "Quad Num:", IDC_QUAD_NUM, true);
    ui::AddLabelledField(*fields, this, "Triangle Num:", IDC_TRIANGLE_NUM, true);
    ui::AddLabelledField(*fields, this, "Type:", IDC_TYPE, true);
    ui::AddLabelledField(*fields, this, "Vertex I:", IDC_VERTEX_I, true);
    ui::AddLabelledField(*fields, this, "Vertex J:", IDC_VERTEX_J, true);
    ui::AddLabelledField(*fields, this, "Vertex Num:", IDC_VERTEX_NUM, true);
    ui::AddLabelledField(*fields, this, "Main Texture:", IDC_MAIN_TEXTURE, true);
    ui::AddLabelledField(*fields, this, "Paint Texture:", IDC_PAINT_TEXTURE, true);
    ui::AddLabelledField(*fields, this, "BumpMap Texture:", IDC_BUMPMAP_TEXTURE, true);
    ui::AddLabelledField(*fields, this, "ShadowMap Texture:", IDC_SHADOWMAP_TEXTURE, true);
    row->Add(fields, 0, wxALL, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxCheckBox(this, IDC_INDEXED_RENDERING, "Indexed Rendering"), 0, wxBOTTOM, 4);
    auto* level = new wxBoxSizer(wxHORIZONTAL);
    level->Add(new wxStaticText(this, wxID_ANY, "LOD Level:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    const wxString levels[] = {"-1", "0", "1", "2"};
    level->Add(new wxComboBox(this, IDC_LEVEL, wxString(), wxDefaultPosition, wxDefaultSize, 4, levels, wxCB_DROPDOWN));
    column->Add(level, 0, wxBOTTOM, 4);
    // The size is given in dialog units, so the list scales with the dialog font.
    column->Add(new wxListBox(this, IDC_GRID_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(110, 110)), 0,
                              nullptr, wxLB_SINGLE),
                1, wxEXPAND);
    row->Add(column, 1, wxALL | wxEXPAND, 6);
    SetSizer(row);

    GetDlgItem(IDC_LEVEL)->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        const int item = static_cast<wxComboBox*>(GetDlgItem(IDC_LEVEL))->GetSelection();
        // GetSelection gives -1 when no item is chosen; the last valid level then stays, and the
        // list is still rebuilt for it.
        if (item >= 0 && item <= 3) m_nLevel = item;
        OnSelchangeLevel();
    });
    GetDlgItem(IDC_GRID_LIST)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectGrid(); });
    GetDlgItem(IDC_INDEXED_RENDERING)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnIndexedRendering(); });
    ui::SetFieldCommit(*GetDlgItem(IDC_NAME), [this] { OnRename(); });
}

bool CDlgObjectPolygonsGridPage::OnInitDialog() {
    CDlgTabPage::OnInitDialog();
    // SetSelection raises no combo event, so m_nLevel is set by hand to match. Both must say 0
    // here because FillGridList lists the main grids and ListedGrid looks lines up by m_nLevel.
    static_cast<wxComboBox*>(GetDlgItem(IDC_LEVEL))->SetSelection(0);
    m_nLevel = 0;
    FillGridList();
    return true;
}

// One table serves both directions, so a handler sets the members before UpdateData(false) and
// reads them after UpdateData(true). Reading back also refills the counts and texture texts, but
// of all these members only the name and the rendering flag are ever stored in a grid.
void CDlgObjectPolygonsGridPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_NAME, m_strName);
    dx.Text(IDC_ID, m_strID);
    dx.Text(IDC_INDEXES_NUM, m_nIndexesNum);
    dx.Text(IDC_POLYGONS_NUM, m_nPolygonsNum);
    dx.Text(IDC_QUAD_NUM, m_nQuadNum);
    dx.Text(IDC_TRIANGLE_NUM, m_nTriangleNum);
    dx.Text(IDC_TYPE, m_strType);
    dx.Text(IDC_VERTEX_I, m_nVertexI);
    dx.Text(IDC_VERTEX_J, m_nVertexJ);
    dx.Text(IDC_VERTEX_NUM, m_nVertexNum);
    dx.Check(IDC_INDEXED_RENDERING, m_bIndexedRendering);
    dx.Text(IDC_SHADOWMAP_TEXTURE, m_strShadowMapTexture);
    dx.Text(IDC_MAIN_TEXTURE, m_strMainTexture);
    dx.Text(IDC_PAINT_TEXTURE, m_strPaintTexture);
    dx.Text(IDC_BUMPMAP_TEXTURE, m_strBumpMapTexture);
}

// Lists level 0 whatever m_nLevel holds, so its lines match ListedGrid only while m_nLevel is 0.
void CDlgObjectPolygonsGridPage::FillGridList() {
    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_GRID_LIST));
    list->Clear();
    if (m_pObject == nullptr) return;
    for (int i = 0; i < m_pObject->GetPatchNum(); ++i) {
        const CPolygonsGrid* grid = GridOfLevel(m_pObject->GetPatch(i), 0);
        // A grid without a name still gets an empty line; leaving it out would shift the later
        // lines onto the wrong grids.
        if (grid != nullptr) list->Append(wxString::FromUTF8(grid->GetName() != nullptr ? grid->GetName() : ""));
    }
}

void CDlgObjectPolygonsGridPage::OnSelchangeLevel() {
    // The pick belongs to the level being left. Dropping it first keeps a later rename or checkbox
    // click from changing a grid that is no longer listed.
    m_pSelectedGrid = nullptr;
    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_GRID_LIST));
    list->Clear();
    if (m_pObject != nullptr) {
        for (int i = 0; i < m_pObject->GetPatchNum(); ++i) {
            const CPolygonsGrid* grid = GridOfLevel(m_pObject->GetPatch(i), m_nLevel);
            if (grid != nullptr) list->Append(wxString::FromUTF8(grid->GetName() != nullptr ? grid->GetName() : ""));
        }
    }
    ClearFields();
    UpdateData(false);
}

// The list that remains is the one OnSelchangeLevel builds for the current level, replacing the
// main grids listed just before. That call also drops the pick, so the name field ends up disabled
// until a line is picked.
void CDlgObjectPolygonsGridPage::UpdateControls() {
    FillGridList();
    OnSelchangeLevel();
    GetDlgItem(IDC_NAME)->Enable(m_pSelectedGrid != nullptr);
    GetDlgItem(IDC_LEVEL)->Enable(m_pObject != nullptr);
    GetDlgItem(IDC_GRID_LIST)->Enable(m_pObject != nullptr);
    ClearFields();
    UpdateData(false);
}

CPolygonsGrid* CDlgObjectPolygonsGridPage::ListedGrid(int line) const {
    if (m_pObject == nullptr || line < 0) return nullptr;
    int listed = 0;
    for (int i = 0; i < m_pObject->GetPatchNum(); ++i) {
        CPolygonsGrid* grid = GridOfLevel(m_pObject->GetPatch(i), m_nLevel);
        if (grid == nullptr) continue;
        if (listed == line) return grid;
        ++listed;
    }
    return nullptr;
}

// Resets the members alone; the controls keep their old contents until the caller runs
// UpdateData(false).
void CDlgObjectPolygonsGridPage::ClearFields() {
    m_strName.clear();
    m_strID.clear();
    m_strType.clear();
    m_strShadowMapTexture.clear();
    m_strMainTexture.clear();
    m_strPaintTexture.clear();
    m_strBumpMapTexture.clear();
    m_nIndexesNum = m_nPolygonsNum = m_nQuadNum = m_nTriangleNum = 0;
    m_nVertexI = m_nVertexJ = m_nVertexNum = 0;
    m_bIndexedRendering = 0;
}

void CDlgObjectPolygonsGridPage::FillFields(const CPolygonsGrid& grid) {
    m_strName = grid.GetName() != nullptr ? grid.GetName() : "";
    char id[32];
    // The cast to 64 bits makes the argument fit the PRId64 format whatever integer width the ID
    // has; 32 bytes hold the longest such number with its sign.
    std::snprintf(id, sizeof id, "%" PRId64, static_cast<std::int64_t>(grid.m_gridID));
    m_strID = id;
    m_nIndexesNum = grid.m_indexCount;
    m_nPolygonsNum = grid.m_polygonCount;
    m_nQuadNum = grid.m_quadCount;
    m_nTriangleNum = grid.m_triangleCount;
    // A kind other than these two leaves the type text empty.
    m_strType = grid.m_kind == CPolygonsGrid::kOrdered     ? "ORDERED"
                : grid.m_kind == CPolygonsGrid::kUnordered ? "UNORDERED"
                                                           : "";
    m_nVertexI = grid.m_rows;
    m_nVertexJ = grid.m_columns;
    m_nVertexNum = grid.m_vertexCount;
    m_bIndexedRendering = grid.m_indexedRendering != 0 ? 1 : 0;
    m_strMainTexture = TextureText(grid.m_mainTexture);
    m_strPaintTexture = TextureText(grid.m_paintTexture);
    m_strBumpMapTexture = TextureText(grid.m_bumpMapTexture);
    m_strShadowMapTexture = TextureText(grid.m_shadowMapTexture);
}

void CDlgObjectPolygonsGridPage::OnSelectGrid() {
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    // Clears the main grids even when a detail level is listed, so picking a detail grid also
    // removes an earlier selection on the main ones. This has to come before SetSelected(1), or it
    // would undo the new pick at level 0.
    for (int i = 0; i < m_pObject->GetPatchNum(); ++i) {
        CPolygonsGrid* grid = GridOfLevel(m_pObject->GetPatch(i), 0);
        if (grid == nullptr) continue;
        grid->DeselectAllPolygons();
        grid->SetSelected(0);
    }
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_GRID_LIST))->GetSelection();
    if (line < 0) return;
    m_pSelectedGrid = ListedGrid(line);
    if (m_pOwner != nullptr) m_pOwner->ShowPickAlone();
    if (m_pSelectedGrid != nullptr) {
        m_pSelectedGrid->SetSelected(1);
        // The dialog is told before the fields are filled, and it receives the same pointer this
        // page keeps.
        if (m_pOwner != nullptr) m_pOwner->SetPolygonsGrid(m_pSelectedGrid);
        FillFields(*m_pSelectedGrid);
    } else {
        ClearFields();
    }
    GetDlgItem(IDC_NAME)->Enable(m_pSelectedGrid != nullptr);
    UpdateData(false);
    m_pDoc->InvalidateAllViews();
}

// The typed text is read first, since the comparison and SetName both use m_strName.
void CDlgObjectPolygonsGridPage::OnRename() {
    UpdateData(true, true);
    if (m_pDoc == nullptr || m_pObject == nullptr || m_pSelectedGrid == nullptr) return;
    const char* old = m_pSelectedGrid->GetName();
    // Leaving the field without a change stops here, so the document is not reported as changed. A
    // grid that had no name skips this test, and even an empty text is then stored as its name.
    if (old != nullptr && m_strName == old) return;
    m_pSelectedGrid->SetName(m_strName.c_str());
    ObjectChanged(m_pDoc);
    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_GRID_LIST));
    const int line = list->GetSelection();
    // The line is rewritten in place, which keeps the selection and the line order, but only if it
    // still stands for the renamed grid.
    if (line >= 0 && ListedGrid(line) == m_pSelectedGrid)
        list->SetString(static_cast<unsigned>(line), wxString::FromUTF8(m_strName));
}

// The box can be clicked with no grid picked; the member then takes the new state but nothing is
// stored and the document is left alone.
void CDlgObjectPolygonsGridPage::OnIndexedRendering() {
    UpdateData(true, true);
    if (m_pDoc == nullptr || m_pObject == nullptr || m_pSelectedGrid == nullptr) return;
    m_pSelectedGrid->m_indexedRendering = static_cast<std::uint8_t>(m_bIndexedRendering);
    ObjectChanged(m_pDoc);
}
