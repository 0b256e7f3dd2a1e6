/*
 * Edits the joint vertex sets of one held object. m_nMode decides what a view click means: in mode
 * 3 it chooses the object, in modes 4 and 5 it picks grid points to put into or take out of the
 * current set, and otherwise it does nothing. Handlers change the object first, mark the document
 * modified, then rebuild the lists and radio buttons from the object, so the controls never hold
 * data of their own. Buttons for picking are toggles that return to mode 2.
 */
#include "WJEdit2/Panels/CDlgObjectJoinVertexSet.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/GroundPick.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kFilter = "Joint Vertex Set (*.jvs)|*.jvs|||";
constexpr const char* kCaption = "WJEdit 2";

// The folder of a full path: everything before its last "/".
std::string FolderOf(const std::string& path) {
    // "sets/doors/a.jvs" gives "sets/doors". A bare "a.jvs" has no slash and gives an empty
    // string, as does "/a.jvs", whose slash is at position 0.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

CToolPanel::DragOffset CDlgObjectJoinVertexSet::s_dragOffset;

CDlgObjectJoinVertexSet::CDlgObjectJoinVertexSet(wxWindow* pParent)
    : CToolPanel(pParent, 154, "Join Vertex Set", wxSize(151, 300), &s_dragOffset) {
    // This class does not change the run state again; its steps are tracked by m_nMode.
    m_nRunState = 1;
    // The order matters, because SetWords assigns states by position: the first word belongs to
    // select object, the fourth to adding vertices, the last two to import and export. A word of 0
    // is usable, 1 is active and 2 is disabled.
    CreateButtonRow({ButtonLayout{kSelectObject, 258, "select new object", 18, 18, false},
                     ButtonLayout{kCreateSet, 201, "create new join vertex set", 18, 18, true},
                     ButtonLayout{kDeleteSet, 204, "", 18, 18, true},
                     ButtonLayout{kAddVertices, 201, "select vertex to join vertex set", 18, 18, false},
                     ButtonLayout{kRemoveVertices, 204, "delete vertex from join vertex set", 18, 18, false},
                     ButtonLayout{kImport, 232, "import joint vertex set", 18, 18, true},
                     ButtonLayout{kExport, 240, "export joint vertex set", 18, 18, true}},
                    2);
    SetWords({0, 2, 2, 2, 2, 2, 2});
    // Controls laid out in a static box sizer should be children of its box. The cast is
    // unchecked, so Body() must really be a wxStaticBoxSizer.
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();

    Label("Set name:");
    auto* name = new wxTextCtrl(box, kSetName, "");
    ui::SetFieldCommit(*name, [this] { OnNameCommit(); });
    Body()->Add(name, 0, wxEXPAND);
    auto* autoBox = new wxCheckBox(box, kAuto, "Auto");
    autoBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateData(true); });
    Body()->Add(autoBox, 0, wxTOP, 2);
    m_pSetList = new wxListBox(box, kSetList, wxDefaultPosition, ConvertDialogToPixels(wxSize(-1, 56)));
    m_pSetList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSetSelected(); });
    Body()->Add(m_pSetList, 0, wxEXPAND | wxTOP, 3);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP opens a new group that "dst" then joins, so the two exclude each other and
    // exchange as one index: 0 for src, 1 for dst, -1 for neither.
    auto* source = new wxRadioButton(box, kSource, "src", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* destination = new wxRadioButton(box, kDestination, "dst");
    source->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnKind(CWJObjectJoinVertexSet::kSource); });
    destination->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnKind(CWJObjectJoinVertexSet::kDestination); });
    kinds->Add(source, 0, wxRIGHT, 8);
    kinds->Add(destination);
    Body()->Add(kinds, 0, wxTOP, 3);
    m_pJointList = new wxListBox(box, kJointList, wxDefaultPosition, ConvertDialogToPixels(wxSize(-1, 56)));
    m_pJointList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnJointSelected(); });
    Body()->Add(m_pJointList, 0, wxEXPAND | wxTOP, 3);
    Label("Joint number:");
    auto* joint = new wxTextCtrl(box, kJointNumber, "");
    ui::SetFieldCommit(*joint, [this] { OnJointCommit(); });
    Body()->Add(joint, 0, wxEXPAND);
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

void CDlgObjectJoinVertexSet::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kSetName, m_strName);
    dx.Check(kAuto, m_nAuto);
    dx.Radio(kSource, m_nKind);
    dx.Text(kJointNumber, m_nJoint);
}

// Looks the set up afresh from its index on each call, so no set pointer is held between events.
// Without an object, or with index -1, the result is null, and callers treat that as "no current
// set".
CWJObjectJoinVertexSet* CDlgObjectJoinVertexSet::GetCurrentSet() const {
    return m_pObject != nullptr && m_nCurrentSet >= 0 ? m_pObject->GetJoinVertexSet(m_nCurrentSet) : nullptr;
}

void CDlgObjectJoinVertexSet::RefreshButtons() {
    CToolPanel::RefreshButtons();
    // Leaves the name, lists, joint number and radio buttons live in modes 2, 4 and 5. They are
    // greyed while there is no object or one is being picked, since edits would then have no clear
    // target.
    const bool usable = m_nMode != 1 && m_nMode != 3;
    for (int id : {kSetName, kAuto, kSetList, kSource, kDestination, kJointNumber, kJointList})
        if (wxWindow* control = FindWindow(id)) control->Enable(usable);
}

// ---- Protocol ----

void CDlgObjectJoinVertexSet::Reset() {
    // Only members and button words change here, so callers follow with a refresh. The object is
    // not touched, which lets this run when it is already being deleted. m_strName keeps its text.
    m_pObject = nullptr;
    m_nCurrentSet = -1;
    m_nMode = 1;
    SetWords({0, 2, 2, 2, 2, 2, 2});
}

void CDlgObjectJoinVertexSet::SetToolState(int state) {
    if (state == 1) {
        Reset();
        SetToolMode(2);
        if (CWorld* world = World()) {
            // An object already selected in the world is adopted at once, which saves the user a
            // pick; with none selected the panel stays in mode 1.
            m_pObject = world->GetSelectedWJObject(0);
            if (m_pObject != nullptr) {
                m_nMode = 2;
                SetWords({0, 0, 0, 0, 0, 2, 2});
            }
        }
    } else if (state == 2 || state == 3 || state == 4) {
        Reset();
        SetToolMode(1);
    }
    UpdateData(false);
    RefreshAll();
}

void CDlgObjectJoinVertexSet::SetDocument(CWJEditDoc* pDoc) {
    // Only a real change of document drops the object, and it does so before the base class
    // switches, so no pointer into the old world outlives it. Setting the same document again
    // keeps the object and current set.
    if (pDoc != m_pDoc) {
        Reset();
        CToolPanel::SetDocument(pDoc);
        RefreshAll();
        return;
    }
    CToolPanel::SetDocument(pDoc);
}

void CDlgObjectJoinVertexSet::OnHeldItemsGone() {
    Reset();
    RefreshAll();
}

void CDlgObjectJoinVertexSet::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    // Compares addresses only and never reads through the pointer. The null test stops a null
    // element from matching a panel that holds no object.
    if (kind != CWorld::EElementKind::Object || element != m_pObject || m_pObject == nullptr) return;
    Reset();
    RefreshAll();
}

void CDlgObjectJoinVertexSet::OnViewLButtonDown(unsigned, int x, int y) {
    CEngine* engine = Engine();
    CWorld* world = World();
    CCamera* camera = ActiveCamera();
    if (world == nullptr || camera == nullptr) return;
    const int selection = m_pDoc->GetSelectionMode();
    // Both picks are of the object's ground: a light's marker over it does
    // not take the click.
    if (m_nMode == 3) {
        // The old object is forgotten before the pick. If nothing is selected afterwards, the mode
        // stays 3 and the user can simply click again.
        m_pObject = nullptr;
        m_nCurrentSet = -1;
        camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
        PickGroundAtCursor(*engine, camera, x, y, 1);
        engine->PickPolygonOrInstance(camera, x, y, selection);
        m_pObject = world->GetSelectedWJObject(0);
        if (m_pObject != nullptr) {
            m_nMode = 2;
            SetWords({0, 0, 0, 0, 0, 0, 0});
        }
        UpdateData(false);
        RefreshAll();
        m_pDoc->InvalidateAllViews();
    } else if ((m_nMode == 4 || m_nMode == 5) && m_pObject != nullptr) {
        camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
        PickGroundAtCursor(*engine, camera, x, y, 3);
        engine->PickGridPoint(camera, x, y, selection);
        // Marks the held object itself as selected after the grid point pick, and then has its
        // selection flag brought up to date.
        m_pObject->m_selectedOwn = 1;
        m_pObject->UpdateSelectionFlag();
        // With no current set the click still picks, but no set changes and the document is not
        // marked modified. The mode is left alone, so further clicks go on adding or removing.
        if (CWJObjectJoinVertexSet* set = GetCurrentSet()) {
            if (m_nMode == 4) m_pObject->AddSelectedToJoinVertexSet(set);
            else m_pObject->RemoveSelectedFromJoinVertexSet(set);
            RefreshVertexList();
            m_pDoc->Modify(true);
        }
        m_pDoc->InvalidateAllViews();
    }
}

// ---- Refreshes ----

void CDlgObjectJoinVertexSet::RefreshAll() {
    // The vertex list and radio refreshes both write all members back to the controls, so text
    // typed but not yet read with UpdateData(true) is replaced by the stored value.
    RefreshButtons();
    RefreshSetList();
    RefreshVertexList();
    RefreshKindRadio();
}

void CDlgObjectJoinVertexSet::RefreshSetList() {
    m_pSetList->Clear();
    if (Engine() == nullptr || m_pObject == nullptr) return;
    char name[CWJObjectJoinVertexSet::kNameSize];
    for (int i = 0; i < m_pObject->GetJoinVertexSetNum(); ++i) {
        const CWJObjectJoinVertexSet* set = m_pObject->GetJoinVertexSet(i);
        if (set == nullptr) continue;
        set->GetName(name);
        m_pSetList->Append(wxString::FromUTF8(name));
    }
    // A list line doubles as the set's index, here and in OnSetSelected, so sets must be appended
    // in array order. Selecting a line from code sends no list box event, so OnSetSelected is not
    // entered from here.
    if (GetCurrentSet() != nullptr && m_nCurrentSet < static_cast<int>(m_pSetList->GetCount()))
        m_pSetList->SetSelection(m_nCurrentSet);
}

void CDlgObjectJoinVertexSet::RefreshVertexList() {
    m_pJointList->Clear();
    if (const CWJObjectJoinVertexSet* set = GetCurrentSet()) {
        for (int e = 0; e < set->GetEntryNum(); ++e) {
            const CJoinVertexSet* entry = set->GetEntry(e);
            for (int v = 0; v < entry->GetVertexNum(); ++v) {
                const int joint = entry->GetVertexIndex(v);
                if (joint != -1) m_pJointList->Append(std::to_string(joint));
            }
        }
    }
    // Rebuilding loses the selected line, so the joint number field goes back to "none" with it.
    m_nJoint = -1;
    UpdateData(false);
}

void CDlgObjectJoinVertexSet::RefreshKindRadio() {
    const CWJObjectJoinVertexSet* set = GetCurrentSet();
    // Starts from "neither", so a missing set or a role other than these two leaves both buttons
    // clear.
    m_nKind = -1;
    if (set != nullptr && set->m_role == CWJObjectJoinVertexSet::kSource) m_nKind = 0;
    if (set != nullptr && set->m_role == CWJObjectJoinVertexSet::kDestination) m_nKind = 1;
    UpdateData(false);
}

bool CDlgObjectJoinVertexSet::ListedJoint(int line, int* entry, int* vertex) const {
    const CWJObjectJoinVertexSet* set = GetCurrentSet();
    if (set == nullptr || line < 0) return false;
    int listed = 0;
    for (int e = 0; e < set->GetEntryNum(); ++e) {
        const CJoinVertexSet* joints = set->GetEntry(e);
        for (int v = 0; v < joints->GetVertexNum(); ++v) {
            if (joints->GetVertexIndex(v) == -1) continue;
            if (listed++ == line) {
                *entry = e;
                *vertex = v;
                return true;
            }
        }
    }
    return false;
}

// ---- Buttons ----

void CDlgObjectJoinVertexSet::OnButton(int control) {
    switch (control) {
        case kSelectObject: OnSelectObject(); break;
        case kCreateSet: OnCreateSet(); break;
        case kDeleteSet: OnDeleteSet(); break;
        case kAddVertices: OnAddVertices(); break;
        case kRemoveVertices: OnRemoveVertices(); break;
        case kImport: OnImport(); break;
        case kExport: OnExport(); break;
        default: break;
    }
}

void CDlgObjectJoinVertexSet::OnSelectObject() {
    // Starts waiting for an object pick, or gives up the wait when pressed again. The object held
    // so far is kept until a view click replaces it. Presses in modes 4 and 5 change nothing.
    if (m_nMode == 1 || m_nMode == 2) {
        m_nMode = 3;
        SetButtonState(kSelectObject, 1);
        for (int id : {kCreateSet, kDeleteSet, kAddVertices, kRemoveVertices}) SetButtonState(id, 2);
    } else if (m_nMode == 3) {
        m_nMode = 2;
        for (int id : {kSelectObject, kCreateSet, kDeleteSet, kAddVertices, kRemoveVertices}) SetButtonState(id, 0);
    }
    RefreshButtons();
}

void CDlgObjectJoinVertexSet::OnCreateSet() {
    // Takes in the typed name and the Auto tick before they are used below.
    UpdateData(true);
    if (Engine() == nullptr || m_pObject == nullptr) return;
    m_pObject->UnselectAllJoinVertexSets();
    CWJObjectJoinVertexSet* set = m_pObject->AddNewJoinVertexSet(m_strName.c_str());
    // Cleared first, so a failed creation leaves no current set rather than the earlier one.
    m_nCurrentSet = -1;
    if (set != nullptr) {
        if (m_nAuto != 0) {
            m_pObject->FillJoinVertexSet(set);
            set->m_selected = 1;
        }
        // Relies on new sets going to the end of the array: with three sets before, the count is
        // now 4 and the new index 3.
        m_nCurrentSet = m_pObject->GetJoinVertexSetNum() - 1;
        m_pDoc->Modify(true);
    }
    SetButtonState(kAddVertices, 0);
    SetButtonState(kRemoveVertices, 0);
    RefreshSetList();
    RefreshVertexList();
    RefreshKindRadio();
    RefreshButtons();
}

void CDlgObjectJoinVertexSet::OnDeleteSet() {
    CWJObjectJoinVertexSet* set = GetCurrentSet();
    // The question is asked only when there is a set to delete.
    if (m_pObject != nullptr && set != nullptr &&
        ui::MessageBox("Delete Object Join Set", kCaption, win32::MB_YESNO) == win32::IDYES) {
        m_pObject->DeleteJoinVertexSetByPointer(set);
        // Positions behind the deleted set may have moved, so the index is dropped instead of
        // reused, and the set pointer must not be used from here on.
        m_nCurrentSet = -1;
        SetButtonState(kAddVertices, 2);
        SetButtonState(kRemoveVertices, 2);
        m_pDoc->Modify(true);
    }
    RefreshSetList();
    RefreshVertexList();
    RefreshKindRadio();
    RefreshButtons();
}

void CDlgObjectJoinVertexSet::OnAddVertices() {
    // Adding needs a current set to receive the vertices, so the press is ignored without one.
    // Pressing again in mode 4 leaves the mode, clears the object's vertex selection and redraws
    // the views so that the marks disappear.
    if (m_nMode == 2 && GetCurrentSet() != nullptr) {
        m_nMode = 4;
        SetWords({2, 2, 2, 1, 0});
    } else if (m_nMode == 4) {
        m_nMode = 2;
        SetWords({0, 0, 0, 0, 0});
        if (m_pObject != nullptr) m_pObject->UnselectAllVertices();
        if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
    }
    RefreshButtons();
}

void CDlgObjectJoinVertexSet::OnRemoveVertices() {
    // The counterpart of OnAddVertices, with mode 5: it too starts only from mode 2 with a current
    // set, and a second press ends it.
    if (m_nMode == 2 && GetCurrentSet() != nullptr) {
        m_nMode = 5;
        SetWords({2, 2, 2, 0, 1});
    } else if (m_nMode == 5) {
        m_nMode = 2;
        SetWords({0, 0, 0, 0, 0});
    }
    RefreshButtons();
}

void CDlgObjectJoinVertexSet::OnImport() {
    if (m_pObject != nullptr && m_pDoc != nullptr) {
        ui::FileDialog dialog(true, "jvs", "", win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT, kFilter, this,
                              m_pDoc->m_szLastJointVertexSetFile);
        if (dialog.DoModal() == win32::IDOK) {
            const std::string path = dialog.GetPathName();
            // A bad file changes nothing (the object logs why).
            if (m_pObject->OpenJointVertexSet(path.c_str())) m_pDoc->Modify(true);
            // The folder is remembered even when the file was refused, so the next dialog opens
            // there. snprintf keeps within the fixed buffer and always terminates it, cutting a
            // longer path short.
            std::snprintf(m_pDoc->m_szLastJointVertexSetFile, sizeof m_pDoc->m_szLastJointVertexSetFile, "%s",
                          FolderOf(path).c_str());
            m_pDoc->SaveSettings();
        }
    }
    RefreshAll();
}

void CDlgObjectJoinVertexSet::OnExport() {
    if (m_pObject == nullptr || m_pDoc == nullptr) return;
    ui::FileDialog dialog(false, "jvs", "", win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT, kFilter, this,
                          m_pDoc->m_szLastJointVertexSetFile);
    if (dialog.DoModal() != win32::IDOK) return;
    // Writing the file changes no set, so the document is not marked modified; only the remembered
    // folder is saved, in the settings shared with import.
    const std::string path = dialog.GetPathName();
    m_pObject->SaveJointVertexSet(path.c_str());
    std::snprintf(m_pDoc->m_szLastJointVertexSetFile, sizeof m_pDoc->m_szLastJointVertexSetFile, "%s",
                  FolderOf(path).c_str());
    m_pDoc->SaveSettings();
}

// ---- Lists and fields ----

void CDlgObjectJoinVertexSet::OnSetSelected() {
    if (m_pObject == nullptr) return;
    const int line = m_pSetList->GetSelection();
    // No selection arrives as -1 and stays -1; a line outside the object's sets is treated the
    // same way.
    m_nCurrentSet = line >= 0 && line < m_pObject->GetJoinVertexSetNum() ? line : -1;
    m_pObject->UnselectAllJoinVertexSets();
    RefreshVertexList();
    // Both vertex buttons are disabled first and freed only if a set is found, so they cannot stay
    // usable from the previous selection.
    SetButtonState(kAddVertices, 2);
    SetButtonState(kRemoveVertices, 2);
    if (CWJObjectJoinVertexSet* set = GetCurrentSet()) {
        // The name is loaded after RefreshVertexList has written the old one to the field; the
        // UpdateData(false) below then shows the new one.
        m_strName = set->GetNameText();
        set->m_selected = 1;
        SetButtonState(kAddVertices, 0);
        SetButtonState(kRemoveVertices, 0);
    }
    UpdateData(false);
    RefreshKindRadio();
    RefreshButtons();
}

void CDlgObjectJoinVertexSet::OnNameCommit() {
    UpdateData(true);
    CWJObjectJoinVertexSet* set = GetCurrentSet();
    // Without a current set the typed name simply waits in m_strName for the next creation.
    if (set == nullptr) return;
    if (set->SetName(m_strName.c_str())) m_pDoc->Modify(true);
    // The list is rebuilt even if the set refused the name, so it shows what the set really holds.
    RefreshSetList();
}

void CDlgObjectJoinVertexSet::OnJointSelected() {
    int entry = 0;
    int vertex = 0;
    if (!ListedJoint(m_pJointList->GetSelection(), &entry, &vertex)) return;
    // ListedJoint returning true guarantees a current set, so it is used here without a null test.
    m_nJoint = GetCurrentSet()->GetEntry(entry)->GetVertexIndex(vertex);
    UpdateData(false);
}

void CDlgObjectJoinVertexSet::OnJointCommit() {
    // A number that cannot be read ends the commit before anything is changed.
    if (!UpdateData(true)) return;
    int entry = 0;
    int vertex = 0;
    if (!ListedJoint(m_pJointList->GetSelection(), &entry, &vertex)) return;
    // The joint number goes first and the vertex position second; both are ints, so swapping them
    // would still compile. The refresh below clears the selection, and another commit does nothing
    // until a line is chosen again.
    GetCurrentSet()->GetEntry(entry)->SetVertexIndex(m_nJoint, vertex);
    m_pDoc->Modify(true);
    RefreshVertexList();
}

void CDlgObjectJoinVertexSet::OnKind(int role) {
    // Keeps m_nKind in step with the clicked button even when there is no set to take the role.
    UpdateData(true);
    CWJObjectJoinVertexSet* set = GetCurrentSet();
    if (set == nullptr) return;
    set->m_role = static_cast<std::uint8_t>(role);
    m_pDoc->Modify(true);
}
