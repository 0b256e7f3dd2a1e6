/*
 * Edits the flag bytes, shading, physic material and shader code of one polygon. Tables tie each
 * check box to an int member and a bit, and the layout, the exchange, the loading and the storing
 * run over those tables. UpdateControls() goes from polygon to members to controls; a click goes
 * the other way, reading the controls into the members, after which ApplyToPolygon() writes them
 * and reports the change. The graphic material choice is outside this exchange: it writes the
 * shader code directly and has the object's render set built again. Without a polygon the controls
 * are disabled and the click handlers return.
 */
#include "WJEdit2/Dialogs/CDlgObjectAdditionalPolygonPage.h"

#include "WJEdit2/Dialogs/ObjectChanged.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <cstdint>

// The index is the value stored in the polygon's m_physicSurface, so "Grass" is 3. Reordering the
// names would change the meaning of stored bytes, and the 9 is repeated in the layout and in
// ApplyToPolygon().
const char* const CDlgObjectAdditionalPolygonPage::kPhysicMaterialNames[9] = {
    "Asphalt", "WetAsphalt", "Concrete", "Grass", "Sand", "Ice", "Snow", "CrossCountry", "Dirt"};

namespace {

using Page = CDlgObjectAdditionalPolygonPage;

// A check box and the bit it stands for in one of the polygon's bytes.
struct SOptionBox {
    int id;
    // A pointer to a member rather than an address, so the static tables work with whichever page
    // object is passed in.
    int Page::*member;
    std::uint8_t bit;
    const char* text;
};

// Loops that run over this table and kLightingBoxes together use a literal 7, because the arrays
// decay to pointers in the braced list and lose their length. Both must keep seven entries; the
// tables of three are tied to a literal 3 in the same way.
const SOptionBox kGraphicBoxes[] = {
    {Page::IDC_NORMAL, &Page::m_bNormal, CPolygon::kGraphicNormal, "Normal"},
    {Page::IDC_CHROME, &Page::m_bChrome, CPolygon::kGraphicChrome, "Chrome"},
    {Page::IDC_MIRROR, &Page::m_bMirror, CPolygon::kGraphicMirror, "Mirror"},
    {Page::IDC_REFLECTION, &Page::m_bReflection, CPolygon::kGraphicReflection, "Reflection"},
    {Page::IDC_EMISSION, &Page::m_bEmission, CPolygon::kGraphicEmission, "Emission"},
    {Page::IDC_WATER, &Page::m_bWater, CPolygon::kGraphicWater, "Water"},
    {Page::IDC_TWO_SIDE, &Page::m_bTwoSide, CPolygon::kGraphicTwoSided, "Two Side Rendering"},
};
const SOptionBox kLightingBoxes[] = {
    {Page::IDC_ENABLE_LIGHTING, &Page::m_bEnableLighting, CPolygon::kLightingEnabled, "Enable Lighting"},
    {Page::IDC_LOCAL_LIGHT, &Page::m_bLocalLight, CPolygon::kLightingLocal, "Local Light Source"},
    {Page::IDC_GLOBAL_LIGHT, &Page::m_bGlobalLight, CPolygon::kLightingGlobal, "Global Light Source"},
    {Page::IDC_BOOL_LIGHTMAP, &Page::m_bBoolLightmap, CPolygon::kLightingBooleanMap, "Bool Lightmap"},
    {Page::IDC_AMBIENT, &Page::m_bAmbient, CPolygon::kLightingAmbient, "Ambient"},
    {Page::IDC_SHADOW_RECEIVER, &Page::m_bShadowReceiver, CPolygon::kLightingShadowReceiver, "ShadowMapReceiver"},
    {Page::IDC_SHADOW_CASTER, &Page::m_bShadowCaster, CPolygon::kLightingShadowCaster, "ShadowMapCaster"},
};
// Stored nowhere: the bits are 0.
const SOptionBox kLightmapActionBoxes[] = {
    {Page::IDC_AS_LIGHTMAP, &Page::m_bAsLightmap, 0, "As Lightmap"},
    {Page::IDC_AS_ALPHAMAP, &Page::m_bAsAlphamap, 0, "As Alphamap"},
    {Page::IDC_ADDITION, &Page::m_bAddition, 0, "Addition"},
};
const SOptionBox kPhysicBoxes[] = {
    {Page::IDC_PHYSIC_ENABLE, &Page::m_bPhysicEnable, 0x1, "Enable"},
    {Page::IDC_DEFORMATION, &Page::m_bDeformation, 0x2, "Deformation"},
    {Page::IDC_DESTRUCTION, &Page::m_bDestruction, 0x4, "Destruction"},
};
// Shading is one value out of three, not a set of bits: it is compared and assigned whole, and
// this table is not passed to ReadBits() or WriteBits().
const SOptionBox kShadingBoxes[] = {
    {Page::IDC_LAMBERT, &Page::m_bLambert, CPolygon::kShadingLambert, "Lambert"},
    {Page::IDC_GOURAUD, &Page::m_bGouraud, CPolygon::kShadingGouraud, "Gouraud"},
    {Page::IDC_PHONG, &Page::m_bPhong, CPolygon::kShadingPhong, "Phong"},
};

template <std::size_t N>
void ReadBits(Page& page, const SOptionBox (&boxes)[N], std::uint8_t value) {
    // With the physic table a value of 0x5 gives Enable 1, Deformation 0 and Destruction 1. Bits
    // outside the table set no member.
    for (const SOptionBox& box : boxes) page.*box.member = (value & box.bit) != 0 ? 1 : 0;
}

template <std::size_t N>
std::uint8_t WriteBits(const Page& page, const SOptionBox (&boxes)[N], std::uint8_t value) {
    // Starts from the old byte, so bits that no box stands for are kept. For the physic table, 0x9
    // with only Deformation checked loses 0x1, gains 0x2 and becomes 0xA; the 0x8 is untouched.
    for (const SOptionBox& box : boxes) {
        if (page.*box.member != 0) {
            value = static_cast<std::uint8_t>(value | box.bit);
        } else {
            value = static_cast<std::uint8_t>(value & ~box.bit);
        }
    }
    return value;
}

template <std::size_t N>
wxStaticBoxSizer* AddGroup(wxWindow* parent, const char* title, const SOptionBox (&boxes)[N]) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    for (const SOptionBox& box : boxes) {
        // The check boxes are children of the static box, not of the page itself, so finding one
        // by id has to search deeper than the page's direct children.
        group->Add(new wxCheckBox(group->GetStaticBox(), box.id, box.text), 0, wxALL, 2);
    }
    return group;
}

}  // namespace

CDlgObjectAdditionalPolygonPage::CDlgObjectAdditionalPolygonPage() : CDlgTabPage(IDD) {}

void CDlgObjectAdditionalPolygonPage::BuildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* first = new wxBoxSizer(wxVERTICAL);
    first->Add(AddGroup(this, "Graphic options:", kGraphicBoxes), 0, wxEXPAND | wxBOTTOM, 4);
    first->Add(AddGroup(this, "Lightmap Action:", kLightmapActionBoxes), 0, wxEXPAND);
    row->Add(first, 0, wxALL, 6);
    auto* second = new wxBoxSizer(wxVERTICAL);
    second->Add(AddGroup(this, "Lighting:", kLightingBoxes), 0, wxEXPAND | wxBOTTOM, 4);
    second->Add(AddGroup(this, "Shading:", kShadingBoxes), 0, wxEXPAND);
    row->Add(second, 0, wxALL, 6);
    auto* third = new wxBoxSizer(wxVERTICAL);
    third->Add(AddGroup(this, "Physic:", kPhysicBoxes), 0, wxEXPAND | wxBOTTOM, 4);
    auto* physic = new wxStaticBoxSizer(wxVERTICAL, this, "Physic Material");
    wxString names[9];
    for (int i = 0; i < 9; ++i) names[i] = kPhysicMaterialNames[i];
    physic->Add(new wxChoice(physic->GetStaticBox(), IDC_PHYSIC_MATERIAL, wxDefaultPosition, wxDefaultSize, 9, names),
                0, wxEXPAND | wxALL, 2);
    third->Add(physic, 0, wxEXPAND | wxBOTTOM, 4);
    auto* graphic = new wxStaticBoxSizer(wxVERTICAL, this, "Graphic Material");
    graphic->Add(new wxChoice(graphic->GetStaticBox(), IDC_GRAPHIC_MATERIAL, wxDefaultPosition,
                              ConvertDialogToPixels(wxSize(110, -1))),
                 0, wxEXPAND | wxALL, 2);
    third->Add(graphic, 0, wxEXPAND);
    row->Add(third, 1, wxALL, 6);
    SetSizer(row);

    for (const auto* boxes : {kGraphicBoxes, kLightingBoxes}) {
        for (int i = 0; i < 7; ++i) {
            GetDlgItem(boxes[i].id)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnOptionClicked(); });
        }
    }
    for (const auto* boxes : {kLightmapActionBoxes, kPhysicBoxes}) {
        for (int i = 0; i < 3; ++i) {
            GetDlgItem(boxes[i].id)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnOptionClicked(); });
        }
    }
    // Shading boxes get their own handler because they act as a group in which checking one clears
    // the others.
    for (const SOptionBox& box : kShadingBoxes) {
        const int id = box.id;
        GetDlgItem(id)->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnShadingClicked(id); });
    }
    GetDlgItem(IDC_PHYSIC_MATERIAL)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnOptionClicked(); });
    GetDlgItem(IDC_GRAPHIC_MATERIAL)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnGraphicMaterial(); });
}

void CDlgObjectAdditionalPolygonPage::DoDataExchange(ui::DataExchange& dx) {
    for (const auto* boxes : {kGraphicBoxes, kLightingBoxes}) {
        for (int i = 0; i < 7; ++i) dx.Check(boxes[i].id, this->*boxes[i].member);
    }
    for (const auto* boxes : {kLightmapActionBoxes, kPhysicBoxes, kShadingBoxes}) {
        for (int i = 0; i < 3; ++i) dx.Check(boxes[i].id, this->*boxes[i].member);
    }
    // The graphic material list has no line here: OnGraphicMaterial() reads it directly and
    // FillGraphicMaterials() sets it.
    dx.Selection(IDC_PHYSIC_MATERIAL, m_nPhysicMaterial);
}

void CDlgObjectAdditionalPolygonPage::UpdateControls() {
    if (m_pPolygon != nullptr) {
        const CPolygon& polygon = *m_pPolygon;
        ReadBits(*this, kGraphicBoxes, polygon.m_graphicFlags);
        ReadBits(*this, kLightingBoxes, polygon.m_lightingFlags);
        ReadBits(*this, kPhysicBoxes, polygon.m_physicFlags);
        if (polygon.m_lightMaterialIndex <= 3) m_nImposition = polygon.m_lightMaterialIndex;
        m_bLambert = polygon.m_shading == CPolygon::kShadingLambert ? 1 : 0;
        m_bGouraud = polygon.m_shading == CPolygon::kShadingGouraud ? 1 : 0;
        m_bPhong = polygon.m_shading == CPolygon::kShadingPhong ? 1 : 0;
        m_nPhysicMaterial = polygon.m_physicSurface;
        FillGraphicMaterials();
    }
    const bool enable = m_pPolygon != nullptr;
    for (const auto* boxes : {kGraphicBoxes, kLightingBoxes}) {
        for (int i = 0; i < 7; ++i) GetDlgItem(boxes[i].id)->Enable(enable);
    }
    for (const auto* boxes : {kLightmapActionBoxes, kPhysicBoxes, kShadingBoxes}) {
        for (int i = 0; i < 3; ++i) GetDlgItem(boxes[i].id)->Enable(enable);
    }
    GetDlgItem(IDC_PHYSIC_MATERIAL)->Enable(enable);
    GetDlgItem(IDC_GRAPHIC_MATERIAL)->Enable(enable);
    UpdateData(false);
}

void CDlgObjectAdditionalPolygonPage::FillGraphicMaterials() {
    auto* combo = static_cast<wxChoice*>(GetDlgItem(IDC_GRAPHIC_MATERIAL));
    combo->Clear();
    const CWorld* world = m_pDoc != nullptr && m_pDoc->m_pEngine != nullptr ? m_pDoc->m_pEngine->world : nullptr;
    if (world == nullptr) return;
    for (int i = 0; i < world->graphicMaterialCount; ++i) {
        const CShaderCodeName* material = world->GetGraphicMaterial(i);
        // A null material still adds an empty line, so the line number stays equal to the material
        // index.
        combo->Append(wxString::FromUTF8(material != nullptr ? material->name : ""));
    }
    if (m_pPolygonsGrid != nullptr && m_pPolygon != nullptr) {
        const int item = GetShaderCodeIndex(static_cast<int>(m_pPolygon->m_shaderCode));
        // A code without a matching line, below 0 or past the end, leaves nothing selected; with
        // 10 lines, 0 to 9 are accepted.
        combo->SetSelection(item >= 0 && item < static_cast<int>(combo->GetCount()) ? item : wxNOT_FOUND);
    }
}

// Writes the whole page, not just the clicked box, so callers must have read the controls into the
// members first.
void CDlgObjectAdditionalPolygonPage::ApplyToPolygon() {
    if (m_pPolygon == nullptr) return;
    CPolygon& polygon = *m_pPolygon;
    polygon.m_graphicFlags = WriteBits(*this, kGraphicBoxes, polygon.m_graphicFlags);
    polygon.m_lightingFlags = WriteBits(*this, kLightingBoxes, polygon.m_lightingFlags);
    polygon.m_physicFlags = WriteBits(*this, kPhysicBoxes, polygon.m_physicFlags);
    if (m_nImposition >= 0 && m_nImposition <= 3) polygon.m_lightMaterialIndex = static_cast<std::uint8_t>(m_nImposition);
    // Lambert is tested before Gouraud, and Phong is what remains when both are clear.
    // OnShadingClicked() must therefore have cleared the other boxes: with Lambert still set, a
    // click on Phong would store Lambert.
    polygon.m_shading = m_bLambert != 0   ? CPolygon::kShadingLambert
                        : m_bGouraud != 0 ? CPolygon::kShadingGouraud
                                          : CPolygon::kShadingPhong;
    // No item (a byte from a file outside the list): the byte stays.
    if (m_nPhysicMaterial >= 0 && m_nPhysicMaterial < 9) {
        polygon.m_physicSurface = static_cast<std::uint8_t>(m_nPhysicMaterial);
    }
    MarkModified();
}

void CDlgObjectAdditionalPolygonPage::OnOptionClicked() {
    if (m_pPolygon == nullptr) return;
    UpdateData(true, true);
    ApplyToPolygon();
}

void CDlgObjectAdditionalPolygonPage::OnShadingClicked(int nId) {
    if (m_pPolygon == nullptr) return;
    UpdateData(true, true);
    // Clears the other two when the clicked box is now checked. With Lambert set and Phong
    // clicked, the exchange reads both as 1, the loop zeroes Lambert and Gouraud, and Phong is
    // stored. Unchecking a box changes none of the others.
    for (const SOptionBox& box : kShadingBoxes) {
        if (box.id == nId && this->*box.member != 0) {
            for (const SOptionBox& other : kShadingBoxes) {
                if (other.id != nId) this->*other.member = 0;
            }
        }
    }
    // Shows the cleared members, as the controls still have their old check marks.
    UpdateData(false);
    ApplyToPolygon();
}

void CDlgObjectAdditionalPolygonPage::OnGraphicMaterial() {
    if (m_pPolygon == nullptr) return;
    const int item = static_cast<wxChoice*>(GetDlgItem(IDC_GRAPHIC_MATERIAL))->GetSelection();
    m_pPolygon->m_shaderCode = static_cast<std::uint32_t>(GetShaderCode(item));
    MarkModified();
    if (m_pObject != nullptr) {
        // The order matters: the shader code is stored first, then the old render set is released
        // and another prepared, so the rebuilding happens with the new code in place.
        m_pObject->ReleaseRenderSet();
        m_pObject->PrepeareRenderSet();
    }
}

// Both ways of writing the polygon, ApplyToPolygon() and OnGraphicMaterial(), report the change
// through here.
void CDlgObjectAdditionalPolygonPage::MarkModified() { ObjectChanged(m_pDoc); }
