/*
 * Collects one set of object properties in groups, with "Change" boxes that say which groups are
 * meant to be altered. Clicks on the check boxes read the whole dialog into the members, and
 * UpdateEnabling then works from those members, not from the controls. The material list stands
 * outside the exchange and has its own handler. Objects are only looked at here, never altered:
 * ValidateBlock scans the world's selected objects to decide whether the entered block number
 * needs checking.
 */
#include "WJEdit2/Dialogs/CDlgFastObjectProperties.h"

#include "WJEdit2/Dialogs/CommonMaterialNames.h"
#include "WJEdit2/Dialogs/LabelledFields.h"
#include "WJEdit2/Dialogs/ProjectBlocks.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <string>

namespace {

// Entry i labels the box with id IDC_OUT_OF_AREA + i, whose state goes to m_nGameFlags[i].
// Reordering the texts alone would put captions on the wrong flags.
const char* const kGameFlagTexts[9] = {"Out Of Area ",    "Valid on Race 0", "Valid on Race 1",
                                       "Valid on Race 2", "Valid on Race 3", "Valid on Race 4",
                                       "Valid on Race 5", "Valid on Race 6", "Valid on Race 7"};
// Bound in the same way to IDC_WATER_REFLECTION + i and m_nGraphicFlags[i].
const char* const kGraphicFlagTexts[9] = {"RealTime WaterReflection",
                                          "RealTime WaterRefraction",
                                          "Far SHADER Visible",
                                          "DontGenerateMipMaps",
                                          "Don't Compress Output Texture",
                                          "1 Bit Per Alpha (output)",
                                          "Dont Generate ShadowMap Coords",
                                          "Dont Shadow Inverse Polygons",
                                          "Dont Shadow Itself"};

using Dlg = CDlgFastObjectProperties;

// Sizer and parent are passed separately because a box inside a group is laid out by the group's
// sizer but is a child of its static box.
wxCheckBox* Check(wxSizer* sizer, wxWindow* parent, int id, const char* text) {
    auto* box = new wxCheckBox(parent, id, text);
    sizer->Add(box, 0, wxALL, 1);
    return box;
}

// A group box at least as wide as its caption: the toolkit sizes a group box
// by its contents alone and cuts a caption wider than them.
wxStaticBoxSizer* Group(wxWindow* parent, const char* caption) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, caption);
    // Only the width gets a minimum, the caption's extent plus 8 pixels; -1 leaves the height to
    // the contents.
    group->SetMinSize(wxSize(group->GetStaticBox()->GetTextExtent(caption).x + 8, -1));
    return group;
}

}  // namespace

// The document is used to reach the world in ValidateBlock; with a null one the block number goes
// unchecked.
CDlgFastObjectProperties::CDlgFastObjectProperties(wxWindow* pParent, CWJEditDoc* pDoc)
    : ui::Dialog(IDD, pParent, "Fast Object Properties"), m_pDoc(pDoc) {}

// Builds four columns side by side with the buttons below. The handlers are bound at the end,
// because FindWindow can find a control only once it exists.
void CDlgFastObjectProperties::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    auto* first = new wxBoxSizer(wxVERTICAL);
    auto* block = Group(this, "Block Number:");
    Check(block, block->GetStaticBox(), IDC_CHANGE_BLOCK, "Change");
    block->Add(new wxTextCtrl(block->GetStaticBox(), IDC_BLOCK_NUMBER, ""), 0, wxEXPAND);
    first->Add(block, 0, wxEXPAND | wxBOTTOM, 4);
    auto* lod = Group(this, "Level Of Detail:");
    Check(lod, lod->GetStaticBox(), IDC_CHANGE_LOD, "Change");
    Check(lod, lod->GetStaticBox(), IDC_LOW, "Low");
    Check(lod, lod->GetStaticBox(), IDC_MIDDLE, "Middle");
    Check(lod, lod->GetStaticBox(), IDC_HIGH, "High");
    first->Add(lod, 0, wxEXPAND | wxBOTTOM, 4);
    auto* radius = Group(this, "Rendering Radius:");
    Check(radius, radius->GetStaticBox(), IDC_CHANGE_RENDERING_RADIUS, "Change");
    // wxRB_GROUP starts a new group here and again at "Landscape", so the rendering radius and the
    // type are chosen independently. The ids in a group are consecutive, and the exchange names
    // only the first.
    radius->Add(new wxRadioButton(radius->GetStaticBox(), IDC_NEAR, "Near", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP));
    radius->Add(new wxRadioButton(radius->GetStaticBox(), IDC_NEAR + 1, "Middle"));
    radius->Add(new wxRadioButton(radius->GetStaticBox(), IDC_NEAR + 2, "Far"));
    first->Add(radius, 0, wxEXPAND | wxBOTTOM, 4);
    auto* type = Group(this, "Type:");
    Check(type, type->GetStaticBox(), IDC_CHANGE_TYPE, "Change");
    type->Add(new wxRadioButton(type->GetStaticBox(), IDC_LANDSCAPE, "Landscape", wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP));
    type->Add(new wxRadioButton(type->GetStaticBox(), IDC_LANDSCAPE + 1, "Road"));
    type->Add(new wxRadioButton(type->GetStaticBox(), IDC_LANDSCAPE + 2, "Inserted"));
    first->Add(type, 0, wxEXPAND);
    row->Add(first, 0, wxALL, 6);

    auto* second = new wxBoxSizer(wxVERTICAL);
    auto* flags = Group(this, "Flags");
    Check(flags, flags->GetStaticBox(), IDC_CHANGE_FLAGS, "Change");
    for (int i = 0; i < 9; ++i) Check(flags, flags->GetStaticBox(), IDC_OUT_OF_AREA + i, kGameFlagTexts[i]);
    // The three reductions are shown from 0.25 up, while m_nReductionDistance holds them from 0.75
    // down; the ids in DoDataExchange make the match.
    Check(flags, flags->GetStaticBox(), IDC_REDUCTION_025, "Reduction Distance 0.25");
    Check(flags, flags->GetStaticBox(), IDC_REDUCTION_05, "Reduction Distance 0.5");
    Check(flags, flags->GetStaticBox(), IDC_REDUCTION_075, "Reduction Distance 0.75");
    second->Add(flags, 0, wxEXPAND | wxBOTTOM, 4);
    auto* material = Group(this, "Common Material Index:");
    Check(material, material->GetStaticBox(), IDC_CHANGE_MATERIAL, "Change");
    material->Add(new wxListBox(material->GetStaticBox(), IDC_MATERIAL_LIST, wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(90, 60)), 0, nullptr, wxLB_SINGLE),
                  0, wxEXPAND);
    second->Add(material, 0, wxEXPAND);
    row->Add(second, 0, wxALL, 6);

    auto* third = new wxBoxSizer(wxVERTICAL);
    auto* graphic = Group(this, "Graphic Flags");
    wxWindow* box = graphic->GetStaticBox();
    Check(graphic, box, IDC_CHANGE_GRAPHIC_FLAGS, "Change");
    Check(graphic, box, IDC_IMPOSTERS, "Imposters");
    Check(graphic, box, IDC_CUBE_MAP_ENV, "CubeMap Env");
    Check(graphic, box, IDC_DYN_SHADOW_RECEIVER, "Dyn Shadow Receiver");
    Check(graphic, box, IDC_NO_VISIBLE_WATER, "No Visible Water");
    for (int i = 0; i < 9; ++i) Check(graphic, box, IDC_WATER_REFLECTION + i, kGraphicFlagTexts[i]);
    Check(graphic, box, IDC_Z_SORT, "Z Sort (for glass objects)");
    Check(graphic, box, IDC_OPTIMIZATION_CPU, "Optimization CPU");
    Check(graphic, box, IDC_NEAR_VIEW_OPTIMIZATION, "Near View Optimization");
    third->Add(graphic, 0, wxEXPAND);
    row->Add(third, 0, wxALL, 6);

    auto* fourth = new wxBoxSizer(wxVERTICAL);
    auto* physics = Group(this, "Physics Flags");
    Check(physics, physics->GetStaticBox(), IDC_CHANGE_PHYSICS, "Change");
    Check(physics, physics->GetStaticBox(), IDC_PHYSIC_ACTIVE, "Physic Active");
    // Two columns without gaps, for rows of a caption and its field.
    auto* mass = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*mass, physics->GetStaticBox(), "mass (kg):", IDC_MASS, false, 50);
    physics->Add(mass);
    fourth->Add(physics, 0, wxEXPAND | wxBOTTOM, 4);
    auto* vector = Group(this, "Visible Radius Vector:");
    Check(vector, vector->GetStaticBox(), IDC_CHANGE_RADIUS_VECTOR, "Change");
    auto* coeffs = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*coeffs, vector->GetStaticBox(), "Landscape:", IDC_LANDSCAPE_COEFF, false, 50);
    ui::AddLabelledField(*coeffs, vector->GetStaticBox(), "Road:", IDC_ROAD_COEFF, false, 50);
    ui::AddLabelledField(*coeffs, vector->GetStaticBox(), "Inserted:", IDC_INSERTED_COEFF, false, 50);
    ui::AddLabelledField(*coeffs, vector->GetStaticBox(), "ScaleVisibleRadiusCoeffItself:", IDC_OWN_RADIUS_COEFF,
                         false, 50);
    vector->Add(coeffs);
    fourth->Add(vector, 0, wxEXPAND);
    row->Add(fourth, 0, wxALL, 6);
    column->Add(row);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizer(column);

    // The group switches. They get a handler of their own because a click on one also changes
    // which controls are enabled.
    const int changes[] = {IDC_CHANGE_BLOCK,          IDC_CHANGE_LOD,           IDC_CHANGE_RENDERING_RADIUS,
                           IDC_CHANGE_TYPE,           IDC_CHANGE_FLAGS,         IDC_CHANGE_MATERIAL,
                           IDC_CHANGE_GRAPHIC_FLAGS,  IDC_CHANGE_PHYSICS,       IDC_CHANGE_RADIUS_VECTOR};
    for (int id : changes) {
        FindWindow(id)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            // The members must be read before UpdateEnabling, which tests the m_nChange members;
            // the other way round it would act on the state before the click.
            UpdateData(true, true);
            UpdateEnabling();
        });
    }
    // The remaining check boxes just refresh the members. The radio buttons and text fields have
    // no handler here, so their values arrive with the next exchange, whatever sets it off.
    const auto read = [this](wxCommandEvent&) { UpdateData(true, true); };
    for (int id : {IDC_LOW, IDC_MIDDLE, IDC_HIGH, IDC_IMPOSTERS, IDC_CUBE_MAP_ENV, IDC_DYN_SHADOW_RECEIVER,
                   IDC_NO_VISIBLE_WATER, IDC_Z_SORT, IDC_OPTIMIZATION_CPU, IDC_NEAR_VIEW_OPTIMIZATION,
                   IDC_PHYSIC_ACTIVE, IDC_REDUCTION_075, IDC_REDUCTION_05, IDC_REDUCTION_025}) {
        FindWindow(id)->Bind(wxEVT_CHECKBOX, read);
    }
    for (int i = 0; i < 9; ++i) {
        FindWindow(IDC_OUT_OF_AREA + i)->Bind(wxEVT_CHECKBOX, read);
        FindWindow(IDC_WATER_REFLECTION + i)->Bind(wxEVT_CHECKBOX, read);
    }
    // DoDataExchange has no entry for the list, so this handler is what carries the selection into
    // m_nCommonMaterialIndex. An event without a selection (-1) leaves the earlier index in place.
    FindWindow(IDC_MATERIAL_LIST)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        const int line = static_cast<wxListBox*>(FindWindow(IDC_MATERIAL_LIST))->GetSelection();
        if (line >= 0) m_nCommonMaterialIndex = line;
    });
}

bool CDlgFastObjectProperties::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    auto* list = static_cast<wxListBox*>(FindWindow(IDC_MATERIAL_LIST));
    // Emptied first so that the line number equals the index in kCommonMaterialNames, which is
    // what the list's handler stores as the material index.
    list->Clear();
    for (const char* name : kCommonMaterialNames) list->Append(name);
    // Sets the first enabled state from the members as the opener left them, before any click.
    UpdateEnabling();
    return true;
}

// Serves both directions. The order of the lines matters only around ValidateBlock, which relies
// on members exchanged before it.
void CDlgFastObjectProperties::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_CHANGE_BLOCK, m_nChangeBlock);
    dx.Check(IDC_CHANGE_LOD, m_nChangeLOD);
    dx.Check(IDC_CHANGE_RENDERING_RADIUS, m_nChangeRenderingRadius);
    dx.Check(IDC_CHANGE_TYPE, m_nChangeType);
    dx.Check(IDC_HIGH, m_nHigh);
    dx.Check(IDC_LOW, m_nLow);
    dx.Check(IDC_MIDDLE, m_nMiddle);
    dx.Text(IDC_BLOCK_NUMBER, m_nBlockNumber);
    // Has to follow the exchange of m_nChangeBlock and m_nBlockNumber: placed earlier, it would
    // judge the number from the previous exchange.
    ValidateBlock(dx);
    dx.Radio(IDC_LANDSCAPE, m_nType);
    dx.Radio(IDC_NEAR, m_nRenderingRadius);
    dx.Check(IDC_CHANGE_FLAGS, m_nChangeFlags);
    for (int i = 0; i < 9; ++i) dx.Check(IDC_OUT_OF_AREA + i, m_nGameFlags[i]);
    // Index 0 is 0.75, 1 is 0.5 and 2 is 0.25, the reverse of the order on screen.
    dx.Check(IDC_REDUCTION_075, m_nReductionDistance[0]);
    dx.Check(IDC_REDUCTION_05, m_nReductionDistance[1]);
    dx.Check(IDC_REDUCTION_025, m_nReductionDistance[2]);
    dx.Check(IDC_CHANGE_MATERIAL, m_nChangeMaterial);
    dx.Check(IDC_CHANGE_GRAPHIC_FLAGS, m_nChangeGraphicFlags);
    dx.Check(IDC_IMPOSTERS, m_nImposters);
    dx.Check(IDC_CUBE_MAP_ENV, m_nCubeMapEnv);
    dx.Check(IDC_DYN_SHADOW_RECEIVER, m_nDynShadowReceiver);
    dx.Text(IDC_MASS, m_fMass);
    dx.Check(IDC_CHANGE_PHYSICS, m_nChangePhysics);
    dx.Check(IDC_PHYSIC_ACTIVE, m_nPhysicsActive);
    dx.Check(IDC_NO_VISIBLE_WATER, m_nNoVisibleWater);
    dx.Check(IDC_CHANGE_RADIUS_VECTOR, m_nChangeRadiusVector);
    dx.Text(IDC_INSERTED_COEFF, m_fInsertedCoeff);
    dx.Text(IDC_LANDSCAPE_COEFF, m_fLandscapeCoeff);
    dx.Text(IDC_ROAD_COEFF, m_fRoadCoeff);
    for (int i = 0; i < 9; ++i) dx.Check(IDC_WATER_REFLECTION + i, m_nGraphicFlags[i]);
    dx.Text(IDC_OWN_RADIUS_COEFF, m_fOwnRadiusCoeff);
    dx.Check(IDC_Z_SORT, m_nZSort);
    dx.Check(IDC_OPTIMIZATION_CPU, m_nOptimizationCPU);
    dx.Check(IDC_NEAR_VIEW_OPTIMIZATION, m_nNearViewOptimization);
}

// Checks the block number only when the controls are being read and the block is to be changed. A
// number that no selected object would move to is accepted without asking, even if the block would
// refuse new objects.
void CDlgFastObjectProperties::ValidateBlock(ui::DataExchange& dx) {
    if (!dx.IsSaving() || m_nChangeBlock == 0) return;
    const CWorld* world = m_pDoc != nullptr && m_pDoc->m_pEngine != nullptr ? m_pDoc->m_pEngine->world : nullptr;
    if (world == nullptr) return;
    // The objects the block goes to (selected as a whole); one already in
    // the block keeps it, as the Common page lets an object keep its own.
    bool moves = false;
    // Stops at the first object that would move. With selected objects in blocks 5 and 7 and the
    // number 5, the second one moves and the number is checked; with both in block 5 the check is
    // skipped. Null entries are passed over.
    for (int i = 0; i < world->GetWJObjectNum() && !moves; ++i) {
        const CWJObject* object = world->GetWJObject(i);
        moves = object != nullptr && object->m_selectedOwn != 0 && object->m_blockNumber != m_nBlockNumber;
    }
    if (!moves) return;
    // An empty message means the block is accepted; any other text fails the exchange and is given
    // as the reason.
    const std::string refused = RefusedBlockMessage(world, m_nBlockNumber);
    if (!refused.empty()) dx.Validate(false, refused);
}

// Enables or disables controls from the m_nChange members alone, so callers have to bring those up
// to date first. The result of FindWindow is used untested, so the ids named here must all belong
// to existing controls.
void CDlgFastObjectProperties::UpdateEnabling() {
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids) FindWindow(id)->Enable(on);
    };
    enable({IDC_BLOCK_NUMBER}, m_nChangeBlock != 0);
    enable({IDC_NEAR, IDC_NEAR + 1, IDC_NEAR + 2}, m_nChangeRenderingRadius != 0);
    enable({IDC_LOW, IDC_MIDDLE, IDC_HIGH}, m_nChangeLOD != 0);
    enable({IDC_LANDSCAPE, IDC_LANDSCAPE + 1, IDC_LANDSCAPE + 2}, m_nChangeType != 0);
    // Walks the ids as numbers, so each value from IDC_OUT_OF_AREA to IDC_REDUCTION_025 must have
    // a control. A new id placed in that span without one would make FindWindow return null here.
    for (int id = IDC_OUT_OF_AREA; id <= IDC_REDUCTION_025; ++id) FindWindow(id)->Enable(m_nChangeFlags != 0);
    enable({IDC_MATERIAL_LIST}, m_nChangeMaterial != 0);
    enable({IDC_IMPOSTERS, IDC_CUBE_MAP_ENV, IDC_DYN_SHADOW_RECEIVER}, m_nChangeGraphicFlags != 0);
    // The same holds for this span: a control given an id inside it is switched along with the
    // graphic flags.
    for (int id = IDC_NO_VISIBLE_WATER; id <= IDC_NEAR_VIEW_OPTIMIZATION; ++id) {
        FindWindow(id)->Enable(m_nChangeGraphicFlags != 0);
    }
    if (m_nChangeRadiusVector != 0 || m_nChangeGraphicFlags == 0) {
        enable({IDC_LANDSCAPE_COEFF, IDC_ROAD_COEFF, IDC_INSERTED_COEFF, IDC_OWN_RADIUS_COEFF},
               m_nChangeRadiusVector != 0);
    }
}
