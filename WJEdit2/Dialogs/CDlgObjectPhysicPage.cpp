/*
 * Edits the physics data of one object: its mass, centre of mass and surface values, and its list
 * of collision geometries. Handlers read the controls into the page's members, copy what changed
 * into the object or the chosen geometry, report the change and mostly end in UpdateControls.
 * UpdateControls goes the other way, from the object to the members and then the screen, so a
 * handler has to store its value before calling it or the edit would be overwritten. List lines
 * and geometry records are numbered separately, and m_lineRecords translates between them.
 */
#include "WJEdit2/Dialogs/CDlgObjectPhysicPage.h"

#include "WJEdit2/Dialogs/LabelledFields.h"
#include "WJEdit2/Dialogs/ObjectChanged.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <array>
#include <utility>

// The order is that of the entries in the "Auto Set" choice: OnAutoSet uses the chosen entry's
// number as the index here. The count of 4 is also written out in BuildLayout and OnAutoSet and
// has to change with the table.
const CDlgObjectPhysicPage::SPreset CDlgObjectPhysicPage::kPresets[4] = {
    {"wood-wood", 0.35f, 0.3f, 0.00005f},
    {"metal-metal", 0.25f, 0.5f, 0.0000375f},
    {"ruber-ruber", 0.6f, 1.0f, 0.00000375f},
    {"concrete-concrete", 0.01f, 1.2f, 0.00000375f},
};

namespace {

// Gives null for a kind it does not know, and UpdateControls then leaves that record out of the
// list.
const char* KindName(int kind) {
    switch (kind) {
        case SPhysicGeometry::kSphere: return "sphere";
        case SPhysicGeometry::kBox: return "box";
        case SPhysicGeometry::kCylinder: return "cylinder";
        case SPhysicGeometry::kTriMesh: return "trimesh";
        default: return nullptr;
    }
}

// The fields committed through OnGeometryField. An ID added here needs its own cases there,
// because its default branch treats the ID as a rotation axis and indexes an array with it.
const int kGeometryFields[] = {
    CDlgObjectPhysicPage::IDC_SPHERE_RADIUS, CDlgObjectPhysicPage::IDC_BOX_WIDTH,
    CDlgObjectPhysicPage::IDC_BOX_HEIGHT,    CDlgObjectPhysicPage::IDC_BOX_LENGTH,
    CDlgObjectPhysicPage::IDC_CYLINDER_RADIUS, CDlgObjectPhysicPage::IDC_CYLINDER_LENGTH,
    CDlgObjectPhysicPage::IDC_OFFSET_X,      CDlgObjectPhysicPage::IDC_OFFSET_Y,
    CDlgObjectPhysicPage::IDC_OFFSET_Z,      CDlgObjectPhysicPage::IDC_ROTATION_X,
    CDlgObjectPhysicPage::IDC_ROTATION_Y,    CDlgObjectPhysicPage::IDC_ROTATION_Z,
};

}  // namespace

CDlgObjectPhysicPage::CDlgObjectPhysicPage() : CDlgTabPage(IDD) {}

// Makes the controls in three columns first and binds the handlers at the end, when GetDlgItem can
// find each control by its ID.
void CDlgObjectPhysicPage::BuildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* first = new wxBoxSizer(wxVERTICAL);
    first->Add(new wxCheckBox(this, IDC_ACTIVE, "Active"), 0, wxBOTTOM, 4);
    auto* fields = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*fields, this, "mass (kg):", IDC_MASS, false, 50);
    first->Add(fields, 0, wxBOTTOM, 4);
    first->Add(new wxStaticText(this, wxID_ANY, "Centre Of Mass:"));
    auto* centre = new wxBoxSizer(wxHORIZONTAL);
    for (int id : {IDC_CENTRE_X, IDC_CENTRE_Y, IDC_CENTRE_Z}) {
        centre->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, ConvertDialogToPixels(wxSize(36, -1))), 0,
                    wxRIGHT, 2);
    }
    first->Add(centre, 0, wxBOTTOM, 4);
    first->Add(new wxButton(this, IDC_DEF_CENTRE_OF_MASS, "DefCentreOfMass"), 0, wxBOTTOM, 4);
    auto* surface = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*surface, this, "Slip:", IDC_SLIP, false, 50);
    ui::AddLabelledField(*surface, this, "Friction:", IDC_FRICTION, false, 50);
    ui::AddLabelledField(*surface, this, "Bounce:", IDC_BOUNCE, false, 50);
    first->Add(surface, 0, wxBOTTOM, 4);
    first->Add(new wxStaticText(this, wxID_ANY, "Auto Set:"));
    wxString presets[4];
    // The entries are added in table order, which keeps the entry number equal to the preset's
    // index.
    for (int i = 0; i < 4; ++i) presets[i] = kPresets[i].text;
    first->Add(new wxChoice(this, IDC_AUTO_SET, wxDefaultPosition, wxDefaultSize, 4, presets), 0, wxEXPAND);
    row->Add(first, 0, wxALL, 6);

    auto* second = new wxBoxSizer(wxVERTICAL);
    second->Add(new wxStaticText(this, wxID_ANY, "Geometries:"));
    second->Add(new wxListBox(this, IDC_GEOMETRIES, wxDefaultPosition, ConvertDialogToPixels(wxSize(70, 60)), 0,
                              nullptr, wxLB_SINGLE),
                0, wxEXPAND | wxBOTTOM, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_ADD, "Add"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, IDC_DELETE, "Delete"));
    second->Add(buttons, 0, wxBOTTOM, 4);
    // wxRB_GROUP starts the group and the next three buttons join it, so one of the four is on at
    // a time. Their order has to be that of the kind numbers 0 to 3.
    second->Add(new wxRadioButton(this, IDC_SPHERE, "Sphere", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    second->Add(new wxRadioButton(this, IDC_BOX, "Box"));
    second->Add(new wxRadioButton(this, IDC_CYLINDER, "Cylinder"));
    second->Add(new wxRadioButton(this, IDC_TRIMESH, "TriMesh( Not supported )"));
    row->Add(second, 0, wxALL, 6);

    auto* third = new wxBoxSizer(wxVERTICAL);
    auto* sizes = new wxFlexGridSizer(2, wxSize(0, 0));
    sizes->Add(new wxStaticText(this, wxID_ANY, "Sphere:"));
    // The empty cell fills the second column, so the heading has a row to itself and the labels
    // below stay in the first column.
    sizes->AddSpacer(0);
    ui::AddLabelledField(*sizes, this, "Radius:", IDC_SPHERE_RADIUS, false, 50);
    sizes->Add(new wxStaticText(this, wxID_ANY, "Box:"));
    sizes->AddSpacer(0);
    ui::AddLabelledField(*sizes, this, "Width:", IDC_BOX_WIDTH, false, 50);
    ui::AddLabelledField(*sizes, this, "Height:", IDC_BOX_HEIGHT, false, 50);
    ui::AddLabelledField(*sizes, this, "Length:", IDC_BOX_LENGTH, false, 50);
    sizes->Add(new wxStaticText(this, wxID_ANY, "Cylinder:"));
    sizes->AddSpacer(0);
    ui::AddLabelledField(*sizes, this, "Radius:", IDC_CYLINDER_RADIUS, false, 50);
    ui::AddLabelledField(*sizes, this, "Length:", IDC_CYLINDER_LENGTH, false, 50);
    third->Add(sizes, 0, wxBOTTOM, 4);
    // Makes two rows of three edits, "Offset" and "Rotation", with the axes in the order X, Y, Z.
    for (const auto& [title, ids] : {std::pair{"Offset", std::array{IDC_OFFSET_X, IDC_OFFSET_Y, IDC_OFFSET_Z}},
                                     std::pair{"Rotation", std::array{IDC_ROTATION_X, IDC_ROTATION_Y, IDC_ROTATION_Z}}}) {
        third->Add(new wxStaticText(this, wxID_ANY, title));
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (int id : ids) {
            line->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, ConvertDialogToPixels(wxSize(36, -1))), 0,
                      wxRIGHT, 2);
        }
        third->Add(line, 0, wxBOTTOM, 4);
    }
    row->Add(third, 0, wxALL, 6);
    SetSizer(row);

    GetDlgItem(IDC_ACTIVE)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnActive(); });
    GetDlgItem(IDC_DEF_CENTRE_OF_MASS)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefCentreOfMass(); });
    GetDlgItem(IDC_AUTO_SET)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnAutoSet(); });
    GetDlgItem(IDC_ADD)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    GetDlgItem(IDC_DELETE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    GetDlgItem(IDC_GEOMETRIES)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateControls(); });
    for (int kind = 0; kind < 4; ++kind) {
        // Relies on the four button IDs running on from IDC_SPHERE in the order of the kinds. The
        // kind is captured by value, since the handler runs after the loop has ended.
        GetDlgItem(IDC_SPHERE + kind)->Bind(wxEVT_RADIOBUTTON, [this, kind](wxCommandEvent&) { OnKind(kind); });
    }
    // The last argument says whether the whole page is refreshed after the commit. Mass and the
    // centre of mass go without it; slip, friction and bounce ask for it.
    ui::SetFieldCommit(*GetDlgItem(IDC_MASS), [this] { OnObjectField(IDC_MASS, m_fMass, false); });
    for (int axis = 0; axis < 3; ++axis) {
        // The three edits must have consecutive IDs: axis 0, 1 and 2 stand for X, Y and Z, both in
        // the ID and in m_fCentreOfMass.
        ui::SetFieldCommit(*GetDlgItem(IDC_CENTRE_X + axis), [this, axis] {
            OnObjectField(IDC_CENTRE_X + axis, m_fCentreOfMass[axis], false);
        });
    }
    ui::SetFieldCommit(*GetDlgItem(IDC_SLIP), [this] { OnObjectField(IDC_SLIP, m_fSlip, true); });
    ui::SetFieldCommit(*GetDlgItem(IDC_FRICTION), [this] { OnObjectField(IDC_FRICTION, m_fFriction, true); });
    ui::SetFieldCommit(*GetDlgItem(IDC_BOUNCE), [this] { OnObjectField(IDC_BOUNCE, m_fBounce, true); });
    for (int id : kGeometryFields) ui::SetFieldCommit(*GetDlgItem(id), [this, id] { OnGeometryField(id); });
}

// The first UpdateControls fills the page from the object, or disables its editing controls when
// there is none.
bool CDlgObjectPhysicPage::OnInitDialog() {
    CDlgTabPage::OnInitDialog();
    UpdateControls();
    return true;
}

void CDlgObjectPhysicPage::DoDataExchange(ui::DataExchange& dx) {
    // The group is named by its first button, and m_nKind is the number of the button that is on.
    // The same number is compared with and stored in a geometry's kind, without conversion.
    dx.Radio(IDC_SPHERE, m_nKind);
    dx.Text(IDC_BOX_HEIGHT, m_fBoxHeight);
    dx.Text(IDC_BOX_WIDTH, m_fBoxWidth);
    dx.Text(IDC_CYLINDER_LENGTH, m_fCylinderLength);
    dx.Text(IDC_CYLINDER_RADIUS, m_fCylinderRadius);
    dx.Text(IDC_SPHERE_RADIUS, m_fSphereRadius);
    dx.Text(IDC_BOX_LENGTH, m_fBoxLength);
    dx.Check(IDC_ACTIVE, m_bActive);
    for (int axis = 0; axis < 3; ++axis) dx.Text(IDC_CENTRE_X + axis, m_fCentreOfMass[axis]);
    dx.Text(IDC_MASS, m_fMass);
    for (int axis = 0; axis < 3; ++axis) dx.Text(IDC_OFFSET_X + axis, m_fOffset[axis]);
    dx.Text(IDC_BOUNCE, m_fBounce);
    dx.Text(IDC_FRICTION, m_fFriction);
    dx.Text(IDC_SLIP, m_fSlip);
    for (int axis = 0; axis < 3; ++axis) dx.Text(IDC_ROTATION_X + axis, m_fRotation[axis]);
}

int CDlgObjectPhysicPage::SelectedRecord() const {
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_GEOMETRIES))->GetSelection();
    return line >= 0 && line < static_cast<int>(m_lineRecords.size()) ? m_lineRecords[static_cast<std::size_t>(line)]
                                                                       : -1;
}

// Null without an object, without a chosen line or when the object has no such record. The pointer
// leads into the object, so writing through it edits the object directly.
SPhysicGeometry* CDlgObjectPhysicPage::SelectedGeometry() const {
    const int record = SelectedRecord();
    return m_pObject != nullptr && record >= 0 ? m_pObject->GetPhysicGeometry(record) : nullptr;
}

// Brings the whole page in line with the object. The active state and the kind come first because
// the enabling depends on them; the list is then rebuilt, and the chosen geometry is read after
// its line has been restored. Without an object the list is emptied and the controls enabled here
// are switched off.
void CDlgObjectPhysicPage::UpdateControls() {
    // Just the value 1 counts as active; another value shows as an empty box.
    if (m_pObject != nullptr) m_bActive = m_pObject->m_physicsActive == 1 ? 1 : 0;
    if (const SPhysicGeometry* geometry = SelectedGeometry()) m_nKind = geometry->kind;

    const bool object = m_pObject != nullptr;
    const bool active = object && m_bActive != 0;
    // Offset and rotation belong to an existing geometry, so they need a chosen one. The size
    // fields below go by m_nKind alone, which may also be the kind set for the next "Add".
    const bool selected = active && SelectedGeometry() != nullptr;
    GetDlgItem(IDC_ACTIVE)->Enable(object);
    for (int id : {IDC_ADD, IDC_DELETE, IDC_MASS, IDC_CENTRE_X, IDC_CENTRE_Y, IDC_CENTRE_Z, IDC_DEF_CENTRE_OF_MASS,
                   IDC_SPHERE, IDC_BOX, IDC_CYLINDER, IDC_TRIMESH, IDC_SLIP, IDC_FRICTION, IDC_BOUNCE, IDC_AUTO_SET}) {
        GetDlgItem(id)->Enable(active);
    }
    GetDlgItem(IDC_SPHERE_RADIUS)->Enable(active && m_nKind == SPhysicGeometry::kSphere);
    for (int id : {IDC_BOX_WIDTH, IDC_BOX_HEIGHT, IDC_BOX_LENGTH}) {
        GetDlgItem(id)->Enable(active && m_nKind == SPhysicGeometry::kBox);
    }
    for (int id : {IDC_CYLINDER_RADIUS, IDC_CYLINDER_LENGTH}) {
        GetDlgItem(id)->Enable(active && m_nKind == SPhysicGeometry::kCylinder);
    }
    for (int axis = 0; axis < 3; ++axis) {
        GetDlgItem(IDC_OFFSET_X + axis)->Enable(selected);
        GetDlgItem(IDC_ROTATION_X + axis)->Enable(selected);
    }

    if (m_pObject != nullptr) {
        m_fCentreOfMass[0] = m_pObject->m_centreOfMass.x;
        m_fCentreOfMass[1] = m_pObject->m_centreOfMass.y;
        m_fCentreOfMass[2] = m_pObject->m_centreOfMass.z;
        m_fMass = m_pObject->m_mass;
        m_fBounce = m_pObject->m_bounce;
        m_fFriction = m_pObject->m_friction;
        m_fSlip = m_pObject->m_slip;
    }

    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_GEOMETRIES));
    // Clear drops the selection, so the line number is saved before it.
    const int remembered = list->GetSelection();
    list->Clear();
    m_lineRecords.clear();
    if (m_pObject != nullptr) {
        int count = m_pObject->m_physicGeometryCount;
        // Keeps the loop within the object's fixed number of records even if the stored count is
        // larger.
        if (count > CWJObject::kMaxPhysicGeometries) count = CWJObject::kMaxPhysicGeometries;
        for (int record = 0; record < count; ++record) {
            const SPhysicGeometry* geometry = m_pObject->GetPhysicGeometry(record);
            const char* name = geometry != nullptr ? KindName(geometry->kind) : nullptr;
            if (name == nullptr) continue;
            // Added together with the line, so that line n and entry n stay a pair.
            m_lineRecords.push_back(record);
            list->Append(name);
        }
    }
    if (remembered >= 0 && remembered < static_cast<int>(list->GetCount())) list->SetSelection(remembered);
    // Asked again because the restored line may now stand for another record than at the top.
    // Without a chosen geometry the size, offset and rotation members keep their earlier values.
    if (const SPhysicGeometry* geometry = SelectedGeometry()) {
        m_fSphereRadius = geometry->sphereRadius;
        m_fBoxWidth = geometry->boxWidth;
        m_fBoxHeight = geometry->boxHeight;
        m_fBoxLength = geometry->boxLength;
        m_fCylinderRadius = geometry->cylinderRadius;
        m_fCylinderLength = geometry->cylinderLength;
        m_nKind = geometry->kind;
        for (int axis = 0; axis < 3; ++axis) {
            m_fRotation[axis] = geometry->rotation[axis];
            m_fOffset[axis] = geometry->offset[axis];
        }
    }
    // Overwrites every exchanged field, so typed text not yet taken into the members is lost here;
    // the handlers read what they need first.
    UpdateData(false);
}

// Reads one control through an exchange of its own, so a bad text in another field cannot get in
// the way. On false the callers leave the object as it was.
bool CDlgObjectPhysicPage::ReadField(int nId, float& value) {
    ui::DataExchange dx(*this, true);
    dx.Text(nId, value);
    return !dx.Failed();
}

void CDlgObjectPhysicPage::MarkModified() { ObjectChanged(m_pDoc); }

// The tick is written to the object before UpdateControls, which takes m_bActive back from there;
// otherwise the box would return to its old state. The refresh also enables or disables the rest
// of the page.
void CDlgObjectPhysicPage::OnActive() {
    UpdateData(true, true);
    if (m_pObject == nullptr) return;
    m_pObject->m_physicsActive = m_bActive != 0 ? 1 : 0;
    MarkModified();
    UpdateControls();
}

// The member has to be the one that belongs to nId: it receives the typed number, and the switch
// copies it to the matching place in the object. A text that cannot be read changes nothing in the
// object and reports no edit.
void CDlgObjectPhysicPage::OnObjectField(int nId, float& member, bool refresh) {
    if (!ReadField(nId, member) || m_pObject == nullptr) return;
    CWJObject& object = *m_pObject;
    switch (nId) {
        case IDC_MASS: object.m_mass = member; break;
        case IDC_CENTRE_X: object.m_centreOfMass.x = member; break;
        case IDC_CENTRE_Y: object.m_centreOfMass.y = member; break;
        case IDC_CENTRE_Z: object.m_centreOfMass.z = member; break;
        case IDC_SLIP: object.m_slip = member; break;
        case IDC_FRICTION: object.m_friction = member; break;
        case IDC_BOUNCE: object.m_bounce = member; break;
        // Returns before MarkModified, since for an unknown ID nothing was stored.
        default: return;
    }
    MarkModified();
    if (refresh) UpdateControls();
}

void CDlgObjectPhysicPage::OnDefCentreOfMass() {
    UpdateData(true, true);
    if (m_pObject == nullptr) return;
    // Runs before m_centre is read, so the centre copied is the one this calculation leaves. The
    // copy is made once; later changes to the object's shape do not move the centre of mass by
    // themselves.
    m_pObject->CalcGeometry();
    m_pObject->m_centreOfMass.x = m_pObject->m_centre.x;
    m_pObject->m_centreOfMass.y = m_pObject->m_centre.y;
    m_pObject->m_centreOfMass.z = m_pObject->m_centre.z;
    MarkModified();
    UpdateControls();
}

// Copies a preset into the three surface values and leaves the mass alone. Entry 1, "metal-metal",
// takes kPresets[1].
void CDlgObjectPhysicPage::OnAutoSet() {
    // Takes in text typed in other fields first, because the UpdateData(false) at the end would
    // otherwise put the old members over it.
    UpdateData(true, true);
    const int item = static_cast<wxChoice*>(GetDlgItem(IDC_AUTO_SET))->GetSelection();
    // With no entry chosen the selection is negative; the three members then keep what was just
    // read from the fields, and that is stored.
    if (item >= 0 && item < 4) {
        m_fBounce = kPresets[item].bounce;
        m_fFriction = kPresets[item].friction;
        m_fSlip = kPresets[item].slip;
    }
    if (m_pObject != nullptr) {
        m_pObject->m_slip = m_fSlip;
        m_pObject->m_friction = m_fFriction;
        m_pObject->m_bounce = m_fBounce;
        MarkModified();
    }
    UpdateData(false);
}

// Adds nothing once the object holds the maximum number of geometries. A new one gets the kind of
// the chosen radio button, size 1 throughout, no offset and no rotation.
void CDlgObjectPhysicPage::OnAdd() {
    UpdateData(true, true);
    if (m_pObject == nullptr || m_pObject->m_physicGeometryCount >= CWJObject::kMaxPhysicGeometries) return;
    SPhysicGeometry* geometry = m_pObject->AddNewPhysicGeometry();
    if (geometry != nullptr) {
        // If no button gave a valid kind, the one set by AddNewPhysicGeometry stays.
        if (m_nKind >= 0 && m_nKind <= 3) geometry->kind = m_nKind;
        // The sizes of the other kinds are set as well, so a later change of kind starts from 1
        // and not from an undefined size.
        geometry->sphereRadius = geometry->boxWidth = geometry->boxHeight = geometry->boxLength = 1.0f;
        geometry->cylinderRadius = geometry->cylinderLength = 1.0f;
        geometry->reserved = 0;
        geometry->matrix.SetIdentity();
        for (int axis = 0; axis < 3; ++axis) geometry->rotation[axis] = geometry->offset[axis] = 0.0f;
        MarkModified();
    }
    // The list is rebuilt with the earlier line number chosen, so the selection does not jump to
    // the new geometry by itself.
    UpdateControls();
}

// Deletes by record number and not by line number, as the two differ when a record has no line.
// Without a chosen line the page is just refreshed.
void CDlgObjectPhysicPage::OnDelete() {
    UpdateData(true, true);
    if (m_pObject == nullptr) return;
    const int record = SelectedRecord();
    if (record >= 0) {
        m_pObject->DeletePhysicGeometry(record);
        MarkModified();
    }
    UpdateControls();
}

// UpdateData has already put the clicked button into m_nKind. Without a chosen geometry that is
// the whole effect: the matching size fields are enabled, and the next "Add" uses this kind.
void CDlgObjectPhysicPage::OnKind(int nKind) {
    UpdateData(true, true);
    SPhysicGeometry* geometry = SelectedGeometry();
    if (geometry == nullptr) {
        // Nothing to change: the buttons show the member again.
        UpdateControls();
        return;
    }
    // Stored before the refresh, which reads the kind back and renames the list line. The sizes
    // are untouched, so going back to the former kind finds its numbers again.
    geometry->kind = nKind;
    MarkModified();
    UpdateControls();
}

// Works in two steps: the first switch finds the page member for the field, and after a good read
// the second copies it into the chosen geometry. Without one, the number stays in the member and
// no edit is reported.
void CDlgObjectPhysicPage::OnGeometryField(int nId) {
    float* member = nullptr;
    switch (nId) {
        case IDC_SPHERE_RADIUS: member = &m_fSphereRadius; break;
        case IDC_BOX_WIDTH: member = &m_fBoxWidth; break;
        case IDC_BOX_HEIGHT: member = &m_fBoxHeight; break;
        case IDC_BOX_LENGTH: member = &m_fBoxLength; break;
        case IDC_CYLINDER_RADIUS: member = &m_fCylinderRadius; break;
        case IDC_CYLINDER_LENGTH: member = &m_fCylinderLength; break;
        // The distance from the X field is the axis: IDC_OFFSET_X + 1 gives m_fOffset[1]. This
        // needs the three IDs to be consecutive.
        case IDC_OFFSET_X: case IDC_OFFSET_Y: case IDC_OFFSET_Z: member = &m_fOffset[nId - IDC_OFFSET_X]; break;
        // Expects one of the three rotation fields, the sole IDs of kGeometryFields left at this
        // point; another ID would index outside the array.
        default: member = &m_fRotation[nId - IDC_ROTATION_X]; break;
    }
    if (!ReadField(nId, *member)) return;
    SPhysicGeometry* geometry = SelectedGeometry();
    if (geometry == nullptr) return;
    switch (nId) {
        case IDC_SPHERE_RADIUS: geometry->sphereRadius = *member; break;
        case IDC_BOX_WIDTH: geometry->boxWidth = *member; break;
        case IDC_BOX_HEIGHT: geometry->boxHeight = *member; break;
        case IDC_BOX_LENGTH: geometry->boxLength = *member; break;
        case IDC_CYLINDER_RADIUS: geometry->cylinderRadius = *member; break;
        case IDC_CYLINDER_LENGTH: geometry->cylinderLength = *member; break;
        case IDC_OFFSET_X: case IDC_OFFSET_Y: case IDC_OFFSET_Z: geometry->offset[nId - IDC_OFFSET_X] = *member; break;
        default:
            // The rotation is taken whole from the three edits.
            {
                // ReadField has already accepted the edited axis; this exchange fetches its two
                // neighbours along with it, and the inner block ends it before the values are
                // copied.
                ui::DataExchange others(*this, true, true);
                for (int axis = 0; axis < 3; ++axis) others.Text(IDC_ROTATION_X + axis, m_fRotation[axis]);
            }
            for (int axis = 0; axis < 3; ++axis) geometry->rotation[axis] = m_fRotation[axis];
            break;
    }
    MarkModified();
    UpdateControls();
}
