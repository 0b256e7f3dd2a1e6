/*
 * Builds the option groups, binds handlers to their controls, and copies the user's choices into
 * public members as they are made. The check boxes and the operation combo pass through
 * DoDataExchange; the texture list, the imposition mode and the two material combos are left out
 * of it, and handlers store what is picked there. Opening fills the texture list and the material
 * combo, then sets the enabled state from the members, so the document pointer must be set before
 * that for material names to appear. One mode combo serves four texture indices, switched by the
 * selected row.
 */
#include "WJEdit2/Dialogs/CDlgFastSetOptions.h"

#include "WJEdit2/Dialogs/CDlgObjectAdditionalPolygonPage.h"
#include "WJEdit2/Dialogs/CDlgObjectPolygonsPage.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdio>
#include <utility>

// The position in an id table is the option's index throughout: the same i picks the id, the
// caption and the member element. The first graphic id, 1329, stands apart from the run 1060 to
// 1065, so ids are looked up and not computed from a base. For example, i = 2 is id 1061, caption
// "Mirror" and m_nGraphic[2].
const int CDlgFastSetOptions::kGraphicIds[7] = {1329, 1060, 1061, 1062, 1063, 1064, 1065};
const int CDlgFastSetOptions::kLightingIds[7] = {1330, 1331, 1332, 1333, 1334, 1335, 1336};
const int CDlgFastSetOptions::kLightmapActionIds[3] = {1340, 1341, 1342};
const int CDlgFastSetOptions::kPhysicIds[3] = {1343, 1344, 1345};
const int CDlgFastSetOptions::kShadingIds[3] = {1337, 1338, 1339};

namespace {

const char* const kGraphicTexts[7] = {"Normal", "Chrome", "Mirror", "Reflection", "Emission", "Water",
                                      "Two Side Rendering"};
const char* const kLightingTexts[7] = {"Enable Lighting", "Local Light Source", "Global Light Source",
                                       "Bool Lightmap",   "Ambient",            "ShadowMapReceiver",
                                       "ShadowMapCaster"};
const char* const kLightmapActionTexts[3] = {"As Lightmap", "As Alphamap", "Addition"};
const char* const kPhysicTexts[3] = {"Enable", "Deformation", "Destruction"};
const char* const kShadingTexts[3] = {"Lambert", "Gouraud", "Phong"};

// A titled group: its "Change" box, then one check per option.
wxStaticBoxSizer* AddGroup(wxWindow* parent, const char* title, int changeId, const int* ids, const char* const* texts,
                           int count) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    // The boxes are children of the static box; the dialog's FindWindow still reaches them because
    // it searches nested children too.
    group->Add(new wxCheckBox(group->GetStaticBox(), changeId, "Change"), 0, wxALL, 2);
    for (int i = 0; i < count; ++i) group->Add(new wxCheckBox(group->GetStaticBox(), ids[i], texts[i]), 0, wxALL, 2);
    return group;
}

}  // namespace

CDlgFastSetOptions::CDlgFastSetOptions(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Fast Set Options") {}

void CDlgFastSetOptions::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* first = new wxBoxSizer(wxVERTICAL);
    first->Add(AddGroup(this, "Graphic options:", IDC_CHANGE_GRAPHIC, kGraphicIds, kGraphicTexts, 7), 0,
               wxEXPAND | wxBOTTOM, 4);
    first->Add(AddGroup(this, "Lightmap Action:", IDC_CHANGE_LIGHTMAP_ACTION, kLightmapActionIds,
                        kLightmapActionTexts, 3),
               0, wxEXPAND);
    row->Add(first, 0, wxALL, 6);
    auto* second = new wxBoxSizer(wxVERTICAL);
    second->Add(AddGroup(this, "Lighting:", IDC_CHANGE_LIGHTING, kLightingIds, kLightingTexts, 7), 0,
                wxEXPAND | wxBOTTOM, 4);
    second->Add(AddGroup(this, "Shading:", IDC_CHANGE_SHADING, kShadingIds, kShadingTexts, 3), 0, wxEXPAND);
    row->Add(second, 0, wxALL, 6);
    auto* third = new wxBoxSizer(wxVERTICAL);
    third->Add(AddGroup(this, "Physic:", IDC_CHANGE_PHYSIC, kPhysicIds, kPhysicTexts, 3), 0, wxEXPAND | wxBOTTOM, 4);

    auto* imposition = new wxStaticBoxSizer(wxVERTICAL, this, "Texture Imposition");
    wxWindow* box = imposition->GetStaticBox();
    imposition->Add(new wxCheckBox(box, IDC_CHANGE_IMPOSITION, "Change"), 0, wxALL, 2);
    imposition->Add(new wxStaticText(box, wxID_ANY, "Texture Index:"));
    imposition->Add(new wxListBox(box, IDC_TEXTURE_INDEX, wxDefaultPosition, ConvertDialogToPixels(wxSize(40, 36)), 0,
                                  nullptr, wxLB_SINGLE),
                    0, wxEXPAND | wxBOTTOM, 2);
    imposition->Add(new wxStaticText(box, wxID_ANY, "Imposition Mode:"));
    wxString modes[7];
    // Items are added in the order of kImpositionTexts, and the two imposition handlers use the
    // item number as the index into kImpositionBytes.
    for (int i = 0; i < 7; ++i) modes[i] = CDlgObjectPolygonsPage::kImpositionTexts[i];
    imposition->Add(new wxChoice(box, IDC_IMPOSITION_MODE, wxDefaultPosition, wxDefaultSize, 7, modes), 0, wxEXPAND);
    third->Add(imposition, 0, wxEXPAND | wxBOTTOM, 4);

    auto* materials = new wxStaticBoxSizer(wxVERTICAL, this, "Materials");
    box = materials->GetStaticBox();
    materials->Add(new wxCheckBox(box, IDC_CHANGE_GRAPHIC_MATERIAL, "Change"), 0, wxALL, 2);
    materials->Add(new wxStaticText(box, wxID_ANY, "Graphic Material:"));
    // Created without items; FillGraphicMaterials adds them when the dialog opens, since they
    // depend on the document's world.
    materials->Add(new wxChoice(box, IDC_GRAPHIC_MATERIAL, wxDefaultPosition, ConvertDialogToPixels(wxSize(110, -1))),
                   0, wxEXPAND | wxBOTTOM, 2);
    materials->Add(new wxCheckBox(box, IDC_CHANGE_PHYSIC_SURFACE, "Change"), 0, wxALL, 2);
    materials->Add(new wxStaticText(box, wxID_ANY, "Physic Surface:"));
    wxString surfaces[9];
    for (int i = 0; i < 9; ++i) surfaces[i] = CDlgObjectAdditionalPolygonPage::kPhysicMaterialNames[i];
    materials->Add(new wxChoice(box, IDC_PHYSIC_SURFACE, wxDefaultPosition, wxDefaultSize, 9, surfaces), 0, wxEXPAND);
    third->Add(materials, 0, wxEXPAND | wxBOTTOM, 4);
    third->Add(new wxStaticText(this, wxID_ANY, "Operation:"));
    const wxString operations[2] = {"Set", "Clear"};
    third->Add(new wxChoice(this, IDC_OPERATION, wxDefaultPosition, wxDefaultSize, 2, operations), 0, wxEXPAND);
    row->Add(third, 0, wxALL, 6);
    column->Add(row);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizer(column);

    const auto read = [this](wxCommandEvent&) { UpdateData(true, true); };
    // UpdateData has to come first: UpdateEnabling looks at the members, not at the boxes, and
    // would otherwise act on the state from before the click.
    const auto change = [this](wxCommandEvent&) {
        UpdateData(true, true);
        UpdateEnabling();
    };
    // Each array decays to const int* in its pair, which gives all five pairs one type and lets
    // tables of 7 and 3 share the list. The length is lost that way, so it travels as the second
    // value.
    for (const auto& [ids, count] : {std::pair{kGraphicIds, 7}, std::pair{kLightingIds, 7},
                                     std::pair{kLightmapActionIds, 3}, std::pair{kPhysicIds, 3},
                                     std::pair{kShadingIds, 3}}) {
        // The result of FindWindow is used unchecked, so each id in the tables must already have
        // its control; binding therefore comes after the groups are built.
        for (int i = 0; i < count; ++i) FindWindow(ids[i])->Bind(wxEVT_CHECKBOX, read);
    }
    for (int id : {IDC_CHANGE_GRAPHIC, IDC_CHANGE_IMPOSITION, IDC_CHANGE_LIGHTING, IDC_CHANGE_LIGHTMAP_ACTION,
                   IDC_CHANGE_PHYSIC, IDC_CHANGE_SHADING, IDC_CHANGE_GRAPHIC_MATERIAL, IDC_CHANGE_PHYSIC_SURFACE}) {
        FindWindow(id)->Bind(wxEVT_CHECKBOX, change);
    }
    FindWindow(IDC_OPERATION)->Bind(wxEVT_CHOICE, read);
    FindWindow(IDC_TEXTURE_INDEX)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnTextureIndex(); });
    FindWindow(IDC_IMPOSITION_MODE)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnImpositionMode(); });
    // This combo has no line in DoDataExchange, so its item is stored here by hand; -1, no
    // selection, leaves the earlier value.
    FindWindow(IDC_PHYSIC_SURFACE)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        UpdateData(true, true);
        const int item = static_cast<wxChoice*>(FindWindow(IDC_PHYSIC_SURFACE))->GetSelection();
        if (item >= 0) m_nPhysicSurface = item;
    });
    // Until an item is picked the member keeps its value, 0 by default, although the freshly
    // filled combo shows no selection.
    FindWindow(IDC_GRAPHIC_MATERIAL)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int item = static_cast<wxChoice*>(FindWindow(IDC_GRAPHIC_MATERIAL))->GetSelection();
        if (item >= 0) m_nGraphicMaterial = item;
    });
}

bool CDlgFastSetOptions::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    auto* list = static_cast<wxListBox*>(FindWindow(IDC_TEXTURE_INDEX));
    list->Clear();
    // Rows 0 to 3 match the four elements of m_nLayerFunctions, so the row number serves directly
    // as the index.
    for (int i = 0; i < 4; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%d", i);
        list->Append(line);
    }
    FillGraphicMaterials();
    UpdateEnabling();
    return true;
}

// One list serves both directions, members to controls and back. Controls missing from it are not
// rewritten, which OnTextureIndex relies on: the mode it has just selected survives its
// UpdateData(false).
void CDlgFastSetOptions::DoDataExchange(ui::DataExchange& dx) {
    for (int i = 0; i < 7; ++i) dx.Check(kGraphicIds[i], m_nGraphic[i]);
    for (int i = 0; i < 7; ++i) dx.Check(kLightingIds[i], m_nLighting[i]);
    for (int i = 0; i < 3; ++i) dx.Check(kLightmapActionIds[i], m_nLightmapAction[i]);
    for (int i = 0; i < 3; ++i) dx.Check(kPhysicIds[i], m_nPhysic[i]);
    for (int i = 0; i < 3; ++i) dx.Check(kShadingIds[i], m_nShading[i]);
    dx.Check(IDC_CHANGE_GRAPHIC, m_nChangeGraphic);
    dx.Check(IDC_CHANGE_IMPOSITION, m_nChangeImposition);
    dx.Check(IDC_CHANGE_LIGHTING, m_nChangeLighting);
    dx.Check(IDC_CHANGE_LIGHTMAP_ACTION, m_nChangeLightmapAction);
    dx.Check(IDC_CHANGE_PHYSIC, m_nChangePhysic);
    dx.Check(IDC_CHANGE_SHADING, m_nChangeShading);
    dx.Check(IDC_CHANGE_GRAPHIC_MATERIAL, m_nChangeGraphicMaterial);
    dx.Check(IDC_CHANGE_PHYSIC_SURFACE, m_nChangePhysicSurface);
    dx.Selection(IDC_OPERATION, m_nOperation);
}

// Ticks and selections stay as they are, so a group switched off and on again shows its former
// choices. The "Change" boxes themselves are not touched and can always be ticked again.
void CDlgFastSetOptions::UpdateEnabling() {
    const auto enable = [this](const int* ids, int count, int state) {
        for (int i = 0; i < count; ++i) FindWindow(ids[i])->Enable(state != 0);
    };
    enable(kGraphicIds, 7, m_nChangeGraphic);
    enable(kLightingIds, 7, m_nChangeLighting);
    enable(kShadingIds, 3, m_nChangeShading);
    enable(kLightmapActionIds, 3, m_nChangeLightmapAction);
    enable(kPhysicIds, 3, m_nChangePhysic);
    FindWindow(IDC_TEXTURE_INDEX)->Enable(m_nChangeImposition != 0);
    FindWindow(IDC_IMPOSITION_MODE)->Enable(m_nChangeImposition != 0);
    FindWindow(IDC_GRAPHIC_MATERIAL)->Enable(m_nChangeGraphicMaterial != 0);
    FindWindow(IDC_PHYSIC_SURFACE)->Enable(m_nChangePhysicSurface != 0);
}

void CDlgFastSetOptions::FillGraphicMaterials() {
    auto* combo = static_cast<wxChoice*>(FindWindow(IDC_GRAPHIC_MATERIAL));
    combo->Clear();
    // A missing document, engine or world gives null here, and the combo, already cleared, stays
    // empty.
    const CWorld* world = m_pDoc != nullptr && m_pDoc->m_pEngine != nullptr ? m_pDoc->m_pEngine->world : nullptr;
    if (world == nullptr) return;
    for (int i = 0; i < world->graphicMaterialCount; ++i) {
        const CShaderCodeName* material = world->GetGraphicMaterial(i);
        // A null material still gets an entry, because the item number doubles as the world's
        // material index. With three materials and the second one null, the third stays at item 2;
        // skipping the null would move it to 1.
        combo->Append(wxString::FromUTF8(material != nullptr ? material->name : ""));
    }
}

// Turns the stored byte back into a combo item. The search does not stop at a match, so the last
// equal entry wins; a byte missing from the table leaves wxNOT_FOUND, which clears the combo.
void CDlgFastSetOptions::OnTextureIndex() {
    const int index = static_cast<wxListBox*>(FindWindow(IDC_TEXTURE_INDEX))->GetSelection();
    int item = wxNOT_FOUND;
    if (index >= 0 && index < 4) {
        for (int i = 0; i < 7; ++i) {
            if (CDlgObjectPolygonsPage::kImpositionBytes[i] == m_nLayerFunctions[index]) item = i;
        }
    }
    // SetSelection sends no choice event, so OnImpositionMode does not run and the stored byte
    // stays as it is, even when no item matches it.
    static_cast<wxChoice*>(FindWindow(IDC_IMPOSITION_MODE))->SetSelection(item);
    UpdateData(false);
}

// The reverse of OnTextureIndex: row 2 with item 5 puts kImpositionBytes[5] into
// m_nLayerFunctions[2]. The other elements keep their bytes, so each texture index can be given
// its own mode in turn.
void CDlgFastSetOptions::OnImpositionMode() {
    const int index = static_cast<wxListBox*>(FindWindow(IDC_TEXTURE_INDEX))->GetSelection();
    const int item = static_cast<wxChoice*>(FindWindow(IDC_IMPOSITION_MODE))->GetSelection();
    // Without a selected row there is no element to write, so a mode picked first is dropped;
    // selecting a row then replaces it in the combo with the stored one.
    if (index < 0 || index >= 4 || item < 0 || item >= 7) return;
    m_nLayerFunctions[index] = CDlgObjectPolygonsPage::kImpositionBytes[item];
}
