/*
 * Builds the controls of the page, copies one object's settings into them and writes changes back.
 * UpdateControls carries data from the object into the page's members, and DoDataExchange moves it
 * between members and controls in both directions. Most handlers run the other way: they read the
 * controls into the members, return when there is no document or object, write one setting into
 * the object and report the change. Name, class name and block are held back until ApplyChanges,
 * with m_bTextsEdited protecting typed text from a reload in between. The ext material list shows
 * only the shaders the object uses, so its line numbers have to be translated into shader code
 * indices before use.
 */
#include "WJEdit2/Dialogs/CDlgObjectCommonPage.h"

#include "WJEdit2/Dialogs/CommonMaterialNames.h"
#include "WJEdit2/Dialogs/LabelledFields.h"
#include "WJEdit2/Dialogs/ObjectChanged.h"
#include "WJEdit2/Dialogs/ProjectBlocks.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/ListSelectionInSight.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

// These numbers have meaning only within this page: 1050 and 1059, for example, stand for other
// controls on CDlgObjectAdditionalPolygonPage.
enum {
    IDC_BLOCK = 1008,
    IDC_CLASS_NAME = 1009,
    IDC_ID = 1010,
    IDC_LANDSCAPE = 1011,
    IDC_TRANSFORMED_LANDSCAPE = 1012,
    IDC_REF_OBJECTS_NUM = 1013,
    IDC_SELECTED_REF_OBJECT = 1014,
    IDC_RENDERING_RADIUS = 1050,
    IDC_RADIO_LANDSCAPE = 1053,
    IDC_RADIO_ROAD = 1054,
    IDC_RADIO_INSERTED = 1055,
    IDC_LOW = 1059,
    IDC_MIDDLE = 1060,
    IDC_HIGH = 1061,
    IDC_NAME = 1296,
    IDC_COMMON_MATERIAL = 1437,
    IDC_LAND_COEFF = 1486,
    IDC_ROAD_COEFF = 1487,
    IDC_INSERTED_COEFF = 1488,
    IDC_VISIBLE_RADIUS_COEFF = 1489,
    IDC_USE_EXT_MATERIALS = 1534,
    IDC_EXT_MATERIALS = 1535,
    IDC_EXT_MATERIAL_TEXT = 1536,
    IDC_FROZEN = 1540,
};

// Bits of the level-of-detail mask.
constexpr std::uint8_t kLodLow = 1;
// The three bits are independent and one object may carry several: Low and High ticked give 1 | 4
// = 5.
constexpr std::uint8_t kLodMiddle = 2;
constexpr std::uint8_t kLodHigh = 4;

// Changes the given bit and keeps the others. With word 0x201, bit 0x200 and set false, the result
// is 0x201 & ~0x200 = 0x1.
void SetBit(std::uint32_t& word, std::uint32_t bit, bool set) {
    if (set) word |= bit;
    else word &= ~bit;
}

}  // namespace

// The position in the table ties a box to its member: entry i goes with m_bGameFlags[i] and with
// OnGameFlag(i), so a new entry needs the array sizes and the literal loop bounds of 6 changed
// too. Bits of m_objectFlags without an entry, such as 0x8, have no box and are kept on every
// write.
const CDlgObjectCommonPage::FlagBox CDlgObjectCommonPage::kGameFlags[6] = {
    {1405, 0x1, "Out Of Area "},       {1408, 0x2, "Valid on Race 0"},   {1409, 0x4, "Valid on Race 1"},
    {1416, 0x200, "Red. Dist. 0.75"}, {1417, 0x400, "Red. Dist. 0.5"}, {1418, 0x800, "Red. Dist. 0.25"},
};

// Entry i goes with m_bGraphicFlags[i], and the count of 16 is repeated in the loops.
// UpdateControls names five of these control ids by number (1439, 1440, 1442, 1443, 1444), so
// renumbering a box means changing that list as well.
const CDlgObjectCommonPage::FlagBox CDlgObjectCommonPage::kGraphicFlags[16] = {
    {1439, CWJObject::kGraphicImposters, "Imposters"},
    {1440, CWJObject::kGraphicCubeMapEnv, "CubeMap Env"},
    {1441, CWJObject::kGraphicDynShadowReceiver, "Dyn Shadow Receiver"},
    {1442, CWJObject::kGraphicNoVisibleWater, "No Visible Water"},
    {1443, CWJObject::kGraphicWaterReflection, "RealTime Water Reflection"},
    {1444, CWJObject::kGraphicWaterRefraction, "RealTime Water Refraction"},
    {1445, CWJObject::kGraphicFarShaderVisible, "Far SHADER Visible"},
    {1446, CWJObject::kGraphicNoMipMaps, "Don't Generate MipMaps"},
    {1447, CWJObject::kGraphicNoCompression, "Don't Compress Output Texture"},
    {1448, CWJObject::kGraphicOneBitAlpha, "1 Bit Per Alpha (output)"},
    {1449, CWJObject::kGraphicNoShadowMapCoords, "Dont Generate ShadowMap Coords"},
    {1450, CWJObject::kGraphicNoShadowInverse, "Dont Shadow Inverse Polygons"},
    {1451, CWJObject::kGraphicNoShadowItself, "Dont Shadow Itself"},
    {1452, CWJObject::kGraphicZSort, "ZSort (for glass objects)"},
    {1453, CWJObject::kGraphicOptimizationCPU, "Optimization CPU"},
    {1454, CWJObject::kGraphicNearViewOptimization, "Near View Optimization"},
};

CDlgObjectCommonPage::CDlgObjectCommonPage() : CDlgTabPage(IDD) {}

// Creates the controls in four columns and then binds the handlers. The binding has to come last,
// since GetDlgItem finds a control by its id and its result is used without a null check.
void CDlgObjectCommonPage::BuildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    // Names, identity, radius, level of detail and type.
    auto* first = new wxBoxSizer(wxVERTICAL);
    // Two columns, label and field. The rendering radius below adds its label and its choice as
    // two separate items to fill one such row.
    auto* fields = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*fields, this, "Name:", IDC_NAME);
    ui::AddLabelledField(*fields, this, "Class Name:", IDC_CLASS_NAME);
    ui::AddLabelledField(*fields, this, "Block:", IDC_BLOCK);
    ui::AddLabelledField(*fields, this, "ID:", IDC_ID, true);
    ui::AddLabelledField(*fields, this, "Landscape:", IDC_LANDSCAPE, true);
    ui::AddLabelledField(*fields, this, "Transformed Landscape:", IDC_TRANSFORMED_LANDSCAPE, true);
    ui::AddLabelledField(*fields, this, "RefObjects Num:", IDC_REF_OBJECTS_NUM, true);
    ui::AddLabelledField(*fields, this, "Selected RefObject:", IDC_SELECTED_REF_OBJECT, true);
    fields->Add(new wxStaticText(this, wxID_ANY, "Rendering Radius:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // The order is the stored order: item index plus 1 is the object's m_renderingRadius, so
    // "Near" is 1 and "Far" is 3.
    const wxString radii[] = {"Near", "Middle", "Far"};
    fields->Add(new wxChoice(this, IDC_RENDERING_RADIUS, wxDefaultPosition, wxDefaultSize, 3, radii), 0, wxEXPAND);
    first->Add(fields, 0, wxALL, 4);
    auto* lod = new wxStaticBoxSizer(wxHORIZONTAL, this, "Level of Detail");
    // The order of these boxes is free, because each is read and written through its own id.
    lod->Add(new wxCheckBox(lod->GetStaticBox(), IDC_HIGH, "High"), 0, wxALL, 2);
    lod->Add(new wxCheckBox(lod->GetStaticBox(), IDC_LOW, "Low"), 0, wxALL, 2);
    lod->Add(new wxCheckBox(lod->GetStaticBox(), IDC_MIDDLE, "Middle"), 0, wxALL, 2);
    first->Add(lod, 0, wxALL | wxEXPAND, 4);
    auto* type = new wxStaticBoxSizer(wxHORIZONTAL, this, "Type:");
    // wxRB_GROUP starts the group and the next two buttons join it. Their order must match the
    // radios array below and the stored types 1 to 3, because the position in the group becomes
    // the object's type.
    type->Add(new wxRadioButton(type->GetStaticBox(), IDC_RADIO_LANDSCAPE, "Landscape", wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP),
              0, wxALL, 2);
    type->Add(new wxRadioButton(type->GetStaticBox(), IDC_RADIO_ROAD, "Road"), 0, wxALL, 2);
    type->Add(new wxRadioButton(type->GetStaticBox(), IDC_RADIO_INSERTED, "Inserted"), 0, wxALL, 2);
    first->Add(type, 0, wxALL | wxEXPAND, 4);
    row->Add(first, 0);

    // Game flags, coefficients, ext materials switch and frozen.
    auto* second = new wxBoxSizer(wxVERTICAL);
    auto* game = new wxStaticBoxSizer(wxVERTICAL, this, "Game flags");
    for (const FlagBox& flag : kGameFlags) game->Add(new wxCheckBox(game->GetStaticBox(), flag.id, flag.text), 0, wxALL, 1);
    second->Add(game, 0, wxALL | wxEXPAND, 4);
    auto* coefficients = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*coefficients, this, "Land Radius Vector Coeff:", IDC_LAND_COEFF, false, 40);
    ui::AddLabelledField(*coefficients, this, "Road Radius Vector Coeff:", IDC_ROAD_COEFF, false, 40);
    ui::AddLabelledField(*coefficients, this, "Inserted Radius Vector Coeff:", IDC_INSERTED_COEFF, false, 40);
    ui::AddLabelledField(*coefficients, this, "ScaleVisibleRadiusCoeffItself", IDC_VISIBLE_RADIUS_COEFF, false, 40);
    second->Add(coefficients, 0, wxALL, 4);
    second->Add(new wxCheckBox(this, IDC_USE_EXT_MATERIALS, "UseExtMaterials"), 0, wxALL, 4);
    second->Add(new wxCheckBox(this, IDC_FROZEN, "Frozen"), 0, wxALL, 4);
    row->Add(second, 0);

    auto* graphic = new wxStaticBoxSizer(wxVERTICAL, this, "Graphic flags");
    for (const FlagBox& flag : kGraphicFlags)
        graphic->Add(new wxCheckBox(graphic->GetStaticBox(), flag.id, flag.text), 0, wxALL, 1);
    row->Add(graphic, 0, wxALL, 4);

    // Material indices.
    auto* fourth = new wxBoxSizer(wxVERTICAL);
    auto* common = new wxStaticBoxSizer(wxVERTICAL, this, "Common Material Index:");
    // The list is created empty and OnInitDialog adds the names. Single selection is needed
    // because GetSelection is asked for one line. The size is in dialog units, so it follows the
    // font.
    common->Add(new wxListBox(common->GetStaticBox(), IDC_COMMON_MATERIAL, wxDefaultPosition,
                              ConvertDialogToPixels(wxSize(80, 90)), 0, nullptr, wxLB_SINGLE),
                1, wxEXPAND | wxALL, 2);
    fourth->Add(common, 1, wxALL | wxEXPAND, 4);
    auto* ext = new wxStaticBoxSizer(wxVERTICAL, this, "ExtMaterials");
    ext->Add(new wxListBox(ext->GetStaticBox(), IDC_EXT_MATERIALS, wxDefaultPosition,
                           ConvertDialogToPixels(wxSize(80, 60)), 0, nullptr, wxLB_SINGLE),
             1, wxEXPAND | wxALL, 2);
    ext->Add(new wxTextCtrl(ext->GetStaticBox(), IDC_EXT_MATERIAL_TEXT, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_READONLY),
             0, wxEXPAND | wxALL, 2);
    fourth->Add(ext, 1, wxALL | wxEXPAND, 4);
    row->Add(fourth, 1, wxEXPAND);
    SetSizer(row);

    // Handlers.
    for (int id : {IDC_LOW, IDC_MIDDLE, IDC_HIGH})
        GetDlgItem(id)->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnLevelOfDetail(id); });
    GetDlgItem(IDC_RENDERING_RADIUS)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnRenderingRadius(); });
    // The array index, not the control id, is what OnType receives and compares with the group's
    // value.
    const int radios[] = {IDC_RADIO_LANDSCAPE, IDC_RADIO_ROAD, IDC_RADIO_INSERTED};
    for (int i = 0; i < 3; ++i)
        GetDlgItem(radios[i])->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { OnType(i); });
    // The index is captured by value, because the handler runs long after the loop variable is
    // gone.
    for (int i = 0; i < 6; ++i)
        GetDlgItem(kGameFlags[i].id)->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) { OnGameFlag(i); });
    for (int i = 0; i < 16; ++i)
        GetDlgItem(kGraphicFlags[i].id)->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) { OnGraphicFlag(i); });
    for (int id : {IDC_LAND_COEFF, IDC_ROAD_COEFF, IDC_INSERTED_COEFF, IDC_VISIBLE_RADIUS_COEFF})
        ui::SetFieldCommit(*GetDlgItem(id), [this, id] { OnCoefficient(id); });
    // The block waits for OK, but a text that is no number, or a block the
    // object cannot be saved in, is refused as the field is left.
    ui::SetFieldCommit(*GetDlgItem(IDC_BLOCK), [this] {
        // Unlike ReadControls, this exchange is not quiet, so bad text gives a message here. It
        // reads only the block and leaves the other members alone.
        ui::DataExchange dx(*this, true);
        dx.Text(IDC_BLOCK, m_nBlock);
        ValidateBlock(dx);
    });
    for (int id : {IDC_NAME, IDC_CLASS_NAME, IDC_BLOCK})
        GetDlgItem(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            // Makes UpdateControls keep the typed text. wxTextCtrl::SetValue raises this event as
            // well, while ChangeValue does not, so code that fills these fields through SetValue
            // would set the flag without any typing.
            m_bTextsEdited = true;
            event.Skip();
        });
    GetDlgItem(IDC_FROZEN)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFrozen(); });
    GetDlgItem(IDC_USE_EXT_MATERIALS)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseExtMaterials(); });
    // Choosing a line writes nothing into the object. The refresh moves the common material list
    // to the index held for the chosen shader.
    GetDlgItem(IDC_EXT_MATERIALS)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateControls(); });
    GetDlgItem(IDC_COMMON_MATERIAL)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnCommonMaterial(); });
}

// The line of a name is the material index stored in the object, so the names go in table order;
// sorting the list would change what a stored index means. Clear keeps the names from doubling if
// this runs again.
bool CDlgObjectCommonPage::OnInitDialog() {
    CDlgTabPage::OnInitDialog();
    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_COMMON_MATERIAL));
    list->Clear();
    for (const char* name : kCommonMaterialNames) list->Append(name);
    return true;
}

// Runs in both directions: with dx.IsSaving() the controls go into the members, otherwise the
// members go into the controls. The object itself is not written here. The two list boxes are
// absent, so their selections are read and set directly elsewhere.
void CDlgObjectCommonPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_NAME, m_strName);
    dx.Text(IDC_CLASS_NAME, m_strClassName);
    dx.Text(IDC_LANDSCAPE, m_nLandscape);
    dx.Text(IDC_TRANSFORMED_LANDSCAPE, m_nTransformedLandscape);
    dx.Text(IDC_ID, m_strID);
    dx.Text(IDC_BLOCK, m_nBlock);
    ValidateBlock(dx);
    dx.Selection(IDC_RENDERING_RADIUS, m_nRenderingRadius);
    dx.Check(IDC_HIGH, m_bHigh);
    dx.Check(IDC_LOW, m_bLow);
    dx.Check(IDC_MIDDLE, m_bMiddle);
    // Only the first button is named. The value is the position in its group, 0 to 2, or -1 when
    // none is chosen.
    dx.Radio(IDC_RADIO_LANDSCAPE, m_nType);
    for (int i = 0; i < 6; ++i) dx.Check(kGameFlags[i].id, m_bGameFlags[i]);
    dx.Text(IDC_REF_OBJECTS_NUM, m_nRefObjectsNum);
    for (int i = 0; i < 16; ++i) dx.Check(kGraphicFlags[i].id, m_bGraphicFlags[i]);
    dx.Text(IDC_SELECTED_REF_OBJECT, m_nSelectedRefObject);
    dx.Text(IDC_INSERTED_COEFF, m_fInsertedCoeff);
    dx.Text(IDC_LAND_COEFF, m_fLandCoeff);
    dx.Text(IDC_ROAD_COEFF, m_fRoadCoeff);
    dx.Text(IDC_EXT_MATERIAL_TEXT, m_strExtMaterial);
    dx.Check(IDC_USE_EXT_MATERIALS, m_bUseExtMaterials);
    dx.Text(IDC_VISIBLE_RADIUS_COEFF, m_fVisibleRadiusCoeff);
    dx.Check(IDC_FROZEN, m_bFrozen);
}

// Does nothing while loading, without an object, or when the number is the object's own. An object
// in block 5 can therefore keep 5 without a check, while typing 7 is put to RefusedBlockMessage.
void CDlgObjectCommonPage::ValidateBlock(ui::DataExchange& dx) {
    if (!dx.IsSaving() || m_pObject == nullptr || m_nBlock == m_pObject->m_blockNumber) return;
    // world stays null when the document or its engine is missing, and is passed on as null.
    const CWorld* world = m_pDoc != nullptr && m_pDoc->m_pEngine != nullptr ? m_pDoc->m_pEngine->world : nullptr;
    const std::string refused = RefusedBlockMessage(world, m_nBlock);
    if (!refused.empty()) dx.Validate(false, refused);
}

// Sets the enabled states, loads the members from the object, refreshes both lists and finally
// writes the members to the controls. Without a document or an object it stops after the enabling,
// and the controls keep their old contents.
void CDlgObjectCommonPage::UpdateControls() {
    const bool hasObject = m_pObject != nullptr;
    // Controls not listed here are not switched off without an object; their handlers return early
    // instead. The ext material list is handled separately below.
    const int enabledWithObject[] = {IDC_NAME, IDC_CLASS_NAME, IDC_BLOCK, IDC_LAND_COEFF, IDC_ROAD_COEFF,
                                     IDC_INSERTED_COEFF, IDC_VISIBLE_RADIUS_COEFF, IDC_COMMON_MATERIAL, 1439, 1440,
                                     1442, 1443, 1444, IDC_FROZEN};
    for (int id : enabledWithObject)
        GetDlgItem(id)->Enable(hasObject);
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    const CWJObject& object = *m_pObject;

    if (m_bTextsEdited) {
        // What the user typed stays until OK takes it or Cancel drops it.
        ui::DataExchange dx(*this, true, true);
        // The typed text is read into the members because UpdateData(false) at the end writes the
        // members back. Without this, choosing an ExtMaterials line would replace a half-typed
        // name with the one loaded earlier.
        dx.Text(IDC_NAME, m_strName);
        dx.Text(IDC_CLASS_NAME, m_strClassName);
        dx.Text(IDC_BLOCK, m_nBlock);
    } else {
        // A null name becomes an empty text, since a std::string must not be built from a null
        // pointer.
        m_strName = object.GetName() != nullptr ? object.GetName() : "";
        m_strClassName = object.GetClassName() != nullptr ? object.GetClassName() : "";
        m_nBlock = object.m_blockNumber;
    }
    m_nLandscape = object.IsLandscape() ? 1 : 0;
    m_nTransformedLandscape = object.IsTransformedLandscape() ? 1 : 0;
    char id[32];
    // The id is 64 bits wide and goes through text instead of an int member. The longest value has
    // 20 characters with its sign, so 32 bytes hold it and the terminator. The cast makes the
    // argument fit PRId64 on each platform.
    std::snprintf(id, sizeof id, "%" PRId64, static_cast<std::int64_t>(object.m_objectID));
    m_strID = id;

    m_nRefObjectsNum = object.GetRefWJObjectNum();
    // The lowest selected index wins, and -1 stays when no reference is selected.
    m_nSelectedRefObject = -1;
    for (int i = 0; i < m_nRefObjectsNum; ++i) {
        const CWJObjectRef* reference = object.GetRefWJObject(i);
        if (reference != nullptr && reference->m_selected != 0) {
            m_nSelectedRefObject = i;
            break;
        }
    }

    // The object stores 1 to 3 and the choice counts from 0: a stored 2 gives 1, "Middle". A value
    // outside that range, such as 0, gives -1 and selects nothing, and the object keeps it until
    // the user picks an item.
    m_nRenderingRadius = object.m_renderingRadius >= 1 && object.m_renderingRadius <= 3 ? object.m_renderingRadius - 1 : -1;
    m_bLow = (object.m_lodBits & kLodLow) != 0 ? 1 : 0;
    m_bMiddle = (object.m_lodBits & kLodMiddle) != 0 ? 1 : 0;
    m_bHigh = (object.m_lodBits & kLodHigh) != 0 ? 1 : 0;
    // Same shift as the radius: a stored 3 gives position 2, "Inserted", and a value outside 1 to
    // 3 leaves the group without a choice.
    m_nType = object.m_objectType >= 1 && object.m_objectType <= 3 ? object.m_objectType - 1 : -1;
    // The comparison turns a masked bit such as 0x200 into the plain 1 a check box member holds.
    for (int i = 0; i < 6; ++i) m_bGameFlags[i] = (object.m_objectFlags & kGameFlags[i].bit) != 0 ? 1 : 0;
    for (int i = 0; i < 16; ++i) m_bGraphicFlags[i] = (object.m_graphicFlags & kGraphicFlags[i].bit) != 0 ? 1 : 0;

    m_bUseExtMaterials = object.m_useExtMaterials != 0 ? 1 : 0;
    m_fLandCoeff = object.m_landRadiusCoeff;
    m_fRoadCoeff = object.m_roadRadiusCoeff;
    m_fInsertedCoeff = object.m_insertedRadiusCoeff;
    m_fVisibleRadiusCoeff = object.m_visibleRadiusScale;
    m_bFrozen = object.m_frozen != 0 ? 1 : 0;

    auto* common = static_cast<wxListBox*>(GetDlgItem(IDC_COMMON_MATERIAL));
    auto* ext = static_cast<wxListBox*>(GetDlgItem(IDC_EXT_MATERIALS));
    // Lines outside the lists show no selection; the page may be refreshed
    // before it shows, so the chosen line is kept in sight as it opens.
    const auto selectLine = [](wxListBox* list, int line) { ui::SelectInSight(*list, line); };
    // This is the object-wide index. It remains selected unless ext materials are on and a usable
    // shader is chosen, in which case the selection is replaced below.
    selectLine(common, object.m_commonMaterialIndex);
    // Taken before the refill, because FillExtMaterialList clears the list and the selection with
    // it. It is restored by line number, not by material.
    const int extLine = ext->GetSelection();
    FillExtMaterialList();
    selectLine(ext, extLine);

    // Must follow the restored selection, since GetSelectedExtMaterialShader reads it from the
    // list. The common list then shows the index of that one shader. The range check keeps
    // GetMaterialIndex to shader codes below kShaderCodeCount.
    if (m_bUseExtMaterials != 0) {
        ext->Enable(true);
        const int shader = GetSelectedExtMaterialShader();
        if (shader >= 0 && shader < kShaderCodeCount) selectLine(common, object.GetMaterialIndex(shader));
    } else {
        ext->Enable(false);
    }
    // Comes last, so that the controls receive the members after all of them are loaded.
    UpdateData(false);
}

// With no document or object there is nothing to take, which counts as success. A failed exchange
// returns before the object is touched, so name, class name and block are taken together or not at
// all.
bool CDlgObjectCommonPage::ApplyChanges() {
    if (m_pDoc == nullptr || m_pObject == nullptr) return true;
    if (!UpdateData(true)) return false;
    CWJObject& object = *m_pObject;
    // Compared before the setters run; afterwards both sides would be equal and the change would
    // go unnoticed. Null counts as empty here too, so an unnamed object with an empty field is
    // unchanged.
    const bool changed = m_strName != (object.GetName() != nullptr ? object.GetName() : "") ||
                         m_strClassName != (object.GetClassName() != nullptr ? object.GetClassName() : "") ||
                         m_nBlock != object.m_blockNumber;
    object.SetName(m_strName.c_str());
    object.SetClassName(m_strClassName.c_str());
    object.m_blockNumber = m_nBlock;
    // The object now holds the texts, so the next UpdateControls may load them from it again.
    m_bTextsEdited = false;
    // Confirming the dialog without an edit to these three fields does not mark the document.
    if (changed) m_pDoc->Modify(true);
    return true;
}

void CDlgObjectCommonPage::FillExtMaterialList() {
    auto* ext = static_cast<wxListBox*>(GetDlgItem(IDC_EXT_MATERIALS));
    ext->Clear();
    if (m_pDoc == nullptr || m_pDoc->m_pEngine == nullptr || m_pDoc->m_pEngine->world == nullptr || m_pObject == nullptr)
        return;
    const CWorld& world = *m_pDoc->m_pEngine->world;
    for (int i = 0; i < world.graphicMaterialCount; ++i) {
        const CShaderCodeName* material = world.GetGraphicMaterial(i);
        // The condition for a line, material present and used by the object, must stay the same as
        // in GetSelectedExtMaterialShader, or a line would be taken for another shader.
        if (material != nullptr && m_pObject->IsShaderUsed(i) != 0) ext->Append(wxString::FromUTF8(material->name));
    }
}

int CDlgObjectCommonPage::GetSelectedExtMaterialShader() const {
    if (m_pDoc == nullptr || m_pDoc->m_pEngine == nullptr || m_pDoc->m_pEngine->world == nullptr || m_pObject == nullptr)
        return -1;
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_EXT_MATERIALS))->GetSelection();
    if (line < 0) return -1;
    const CWorld& world = *m_pDoc->m_pEngine->world;
    int listed = 0;
    for (int i = 0; i < world.graphicMaterialCount; ++i) {
        if (world.GetGraphicMaterial(i) == nullptr || m_pObject->IsShaderUsed(i) == 0) continue;
        if (listed == line) return i;
        ++listed;
    }
    return -1;
}

// Reads the whole page, not just the control that was clicked, so m_strName, m_strClassName and
// m_nBlock may run ahead of the object. That does no more than refresh the members, as each
// handler writes only its own setting.
void CDlgObjectCommonPage::ReadControls() { UpdateData(true, true); }

void CDlgObjectCommonPage::Written() { ObjectChanged(m_pDoc); }

// Reads the members first, because the clicked box's new state is not in them yet. Only the bit of
// the given box changes: with bits 5, unticking Low gives 5 & ~1 = 4.
void CDlgObjectCommonPage::OnLevelOfDetail(int id) {
    ReadControls();
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    std::uint8_t& bits = m_pObject->m_lodBits;
    const std::uint8_t bit = id == IDC_LOW ? kLodLow : id == IDC_MIDDLE ? kLodMiddle : kLodHigh;
    const int state = id == IDC_LOW ? m_bLow : id == IDC_MIDDLE ? m_bMiddle : m_bHigh;
    // The operators work on int, so the result is cast back to the one-byte mask.
    bits = static_cast<std::uint8_t>(state != 0 ? bits | bit : bits & ~bit);
    Written();
}

void CDlgObjectCommonPage::OnRenderingRadius() {
    ReadControls();
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    // Without this check a choice with no selection, -1, would be stored as 0, outside the range 1
    // to 3 that UpdateControls can show.
    if (m_nRenderingRadius < 0 || m_nRenderingRadius > 2) return;
    m_pObject->m_renderingRadius = static_cast<std::uint8_t>(m_nRenderingRadius + 1);
    Written();
}

// Writes only when the group's value agrees with the button that raised the event, so an event
// from a button that is no longer chosen changes nothing. Road has index 1 and is stored as 2.
void CDlgObjectCommonPage::OnType(int index) {
    ReadControls();
    if (m_pDoc == nullptr || m_pObject == nullptr || m_nType != index) return;
    m_pObject->m_objectType = static_cast<std::uint8_t>(index + 1);
    Written();
}

void CDlgObjectCommonPage::OnGameFlag(int box) {
    ReadControls();
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    SetBit(m_pObject->m_objectFlags, kGameFlags[box].bit, m_bGameFlags[box] != 0);
    Written();
}

void CDlgObjectCommonPage::OnGraphicFlag(int box) {
    ReadControls();
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    SetBit(m_pObject->m_graphicFlags, kGraphicFlags[box].bit, m_bGraphicFlags[box] != 0);
    // Runs after SetBit, so the world recalculates with the object's new bit in place. The other
    // graphic flags do not need this step.
    if (kGraphicFlags[box].bit == CWJObject::kGraphicZSort && m_pDoc->m_pEngine != nullptr && m_pDoc->m_pEngine->world != nullptr)
        m_pDoc->m_pEngine->world->CalcZSortWJObjectNum();
    Written();
}

void CDlgObjectCommonPage::OnCoefficient(int id) {
    // The field alone: its text that is no number gets the message; no other
    // field is read.
    float* member = id == IDC_LAND_COEFF       ? &m_fLandCoeff
                    : id == IDC_ROAD_COEFF     ? &m_fRoadCoeff
                    : id == IDC_INSERTED_COEFF ? &m_fInsertedCoeff
                                               : &m_fVisibleRadiusCoeff;
    // This exchange shows its message, unlike ReadControls, and covers the one field being left.
    ui::DataExchange dx(*this, true);
    dx.Text(id, *member);
    if (dx.Failed() || m_pDoc == nullptr || m_pObject == nullptr) return;
    // The ids must be matched in the same way as for member above, or a value typed for one
    // coefficient would land in another. The last branch takes the id left over,
    // IDC_VISIBLE_RADIUS_COEFF.
    float& field = id == IDC_LAND_COEFF       ? m_pObject->m_landRadiusCoeff
                   : id == IDC_ROAD_COEFF     ? m_pObject->m_roadRadiusCoeff
                   : id == IDC_INSERTED_COEFF ? m_pObject->m_insertedRadiusCoeff
                                              : m_pObject->m_visibleRadiusScale;
    // The commit can come without an edit, so the document is marked only when the value differs.
    // The test has to precede the assignment; the redraw happens either way.
    if (field != *member) m_pDoc->Modify(true);
    field = *member;
    m_pDoc->InvalidateAllViews();
}

void CDlgObjectCommonPage::OnFrozen() {
    ReadControls();
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    m_pObject->m_frozen = m_bFrozen;
    Written();
}

void CDlgObjectCommonPage::OnUseExtMaterials() {
    ReadControls();
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    m_pObject->m_useExtMaterials = m_bUseExtMaterials;
    ObjectChanged(m_pDoc);
    // The switch decides whether the ext list is enabled and which index the common list shows.
    // Both are derived from the object, so the refresh follows the write.
    UpdateControls();
}

void CDlgObjectCommonPage::OnCommonMaterial() {
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_COMMON_MATERIAL))->GetSelection();
    if (line < 0) return;
    if (m_bUseExtMaterials != 0) {
        const int shader = GetSelectedExtMaterialShader();
        // With ext materials on but no ext line chosen, the click stores nothing; it does not fall
        // back to the object-wide index.
        if (shader < 0 || shader >= kShaderCodeCount) return;
        m_pObject->SetMaterialIndex(static_cast<std::uint16_t>(line), shader);
    } else {
        m_pObject->m_commonMaterialIndex = static_cast<std::uint16_t>(line);
    }
    ObjectChanged(m_pDoc);
}
