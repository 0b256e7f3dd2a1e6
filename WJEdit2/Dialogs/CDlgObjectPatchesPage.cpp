/*
 * Shows the patches of one object in a list and lets the user pick, rename, delete or merge them.
 * A list line number is also the patch's index in the object, and picking a line sets
 * m_pSelectedPatch, from which FillMembers takes what the fields show. That pointer is borrowed
 * from the object, so it is cleared whenever the object is replaced or its patches are deleted or
 * merged, before the fields are filled again. SetWJObject changes pointers alone; UpdateControls
 * has to follow for the page to show the new object.
 */
#include "WJEdit2/Dialogs/CDlgObjectPatchesPage.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEdit2/Dialogs/LabelledFields.h"
#include "WJEdit2/Dialogs/ObjectChanged.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cinttypes>
#include <cstdio>

CDlgObjectPatchesPage::CDlgObjectPatchesPage() : CDlgTabPage(IDD) {}

// The picked patch belonged to the previous object and must not outlive the change. No control is
// touched here.
void CDlgObjectPatchesPage::SetWJObject(CWJObject* pObject) {
    m_pObject = pObject;
    m_pSelectedPatch = nullptr;
}

void CDlgObjectPatchesPage::BuildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* fields = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*fields, this, "Form:", IDC_FORM, true);
    ui::AddLabelledField(*fields, this, "ID:", IDC_ID, true);
    ui::AddLabelledField(*fields, this, "Landscape:", IDC_LANDSCAPE, true);
    ui::AddLabelledField(*fields, this, "LOD Level:", IDC_LOD_LEVEL, true);
    ui::AddLabelledField(*fields, this, "Name:", IDC_NAME);
    ui::AddLabelledField(*fields, this, "Spline Surface:", IDC_SPLINE_SURFACE, true);
    ui::AddLabelledField(*fields, this, "Transformed Landscape:", IDC_TRANSFORMED_LANDSCAPE, true);
    row->Add(fields, 0, wxALL, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Patches:"));
    column->Add(new wxListBox(this, IDC_PATCH_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(110, 110)), 0,
                              nullptr, wxLB_SINGLE),
                1, wxEXPAND | wxBOTTOM, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_DELETE, "Delete"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, IDC_ONE_PATCH, "One Patch"));
    column->Add(buttons);
    row->Add(column, 1, wxALL | wxEXPAND, 6);
    SetSizer(row);

    // The handlers are bound last because GetDlgItem finds controls by ID, so they must exist by
    // then.
    GetDlgItem(IDC_PATCH_LIST)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectPatch(); });
    GetDlgItem(IDC_DELETE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    GetDlgItem(IDC_ONE_PATCH)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOnePatch(); });
    ui::SetFieldCommit(*GetDlgItem(IDC_NAME), [this] { OnRename(); });
}

bool CDlgObjectPatchesPage::OnInitDialog() {
    CDlgTabPage::OnInitDialog();
    FillPatchList();
    return true;
}

// Of these members the name alone is written back to the patch, by OnRename; the others are for
// display in this page's code.
void CDlgObjectPatchesPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_FORM, m_strForm);
    dx.Text(IDC_ID, m_strID);
    dx.Text(IDC_LANDSCAPE, m_nLandscape);
    dx.Text(IDC_LOD_LEVEL, m_nLODLevel);
    dx.Text(IDC_NAME, m_strName);
    dx.Text(IDC_SPLINE_SURFACE, m_nSplineSurface);
    dx.Text(IDC_TRANSFORMED_LANDSCAPE, m_nTransformedLandscape);
}

// A null or nameless patch still gets a line, an empty one, since OnSelectPatch uses the line
// number as the patch index. Clearing also removes the list's highlight, while m_pSelectedPatch is
// not touched here.
void CDlgObjectPatchesPage::FillPatchList() {
    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_PATCH_LIST));
    list->Clear();
    if (m_pObject == nullptr) return;
    for (int i = 0; i < m_pObject->GetPatchNum(); ++i) {
        const CPatch* patch = m_pObject->GetPatch(i);
        const char* name = patch != nullptr ? patch->GetName() : nullptr;
        list->Append(wxString::FromUTF8(name != nullptr ? name : ""));
    }
}

// Fills the members but not the controls, so UpdateData(false) has to come after it.
void CDlgObjectPatchesPage::FillMembers() {
    const CPatch* patch = m_pSelectedPatch;
    if (patch == nullptr) {
        m_strForm.clear();
        m_strID.clear();
        m_strName.clear();
        m_nLandscape = m_nLODLevel = m_nSplineSurface = m_nTransformedLandscape = 0;
        return;
    }
    // Forms other than 1 and 2 show as an empty text.
    m_strForm = patch->m_form == 1 ? "Ordered" : patch->m_form == 2 ? "Unordered" : "";
    // Room enough for any 64-bit number: the longest, -9223372036854775808, takes 20 characters
    // and the closing zero.
    char id[32];
    std::snprintf(id, sizeof id, "%" PRId64, static_cast<std::int64_t>(patch->m_patchID));
    m_strID = id;
    m_nLandscape = patch->m_landscape;
    // The field shows how many polygon grids the patch counts, not the number of one particular
    // level.
    m_nLODLevel = patch->CalcPolygonsGridNum();
    m_strName = patch->GetName() != nullptr ? patch->GetName() : "";
    // Shows 1 when a spline surface exists and 0 when not.
    m_nSplineSurface = patch->GetSplineSurface() != nullptr ? 1 : 0;
    m_nTransformedLandscape = patch->m_transformedLandscape;
}

// Renaming needs a picked patch, while the list needs just an object.
void CDlgObjectPatchesPage::EnableControls() {
    GetDlgItem(IDC_NAME)->Enable(m_pSelectedPatch != nullptr);
    GetDlgItem(IDC_PATCH_LIST)->Enable(m_pObject != nullptr);
}

// The members are filled before UpdateData(false), which copies them to the screen; the other way
// round the fields would show the previous patch.
void CDlgObjectPatchesPage::UpdateControls() {
    FillPatchList();
    EnableControls();
    FillMembers();
    UpdateData(false);
}

// Turns the highlighted line into the picked patch and carries the pick over to the grids, so that
// the views can show it after the redraw at the end.
void CDlgObjectPatchesPage::OnSelectPatch() {
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_PATCH_LIST))->GetSelection();
    m_pSelectedPatch = m_pObject->GetPatch(line);
    // The main grids of the whole object are cleared first, polygons included, and the picked one
    // is marked afterwards. This leaves one selected grid at most, whatever was selected before.
    for (int i = 0; i < m_pObject->GetPatchNum(); ++i) {
        CPatch* patch = m_pObject->GetPatch(i);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        grid->DeselectAllPolygons();
        grid->SetSelected(0);
    }
    // A patch without a main grid can still be picked: its data is shown and no grid is selected.
    if (m_pSelectedPatch != nullptr && m_pSelectedPatch->GetPolygonsGrid() != nullptr)
        m_pSelectedPatch->GetPolygonsGrid()->SetSelected(1);
    if (m_pOwner != nullptr) m_pOwner->ShowPickAlone();
    EnableControls();
    FillMembers();
    UpdateData(false);
    m_pDoc->InvalidateAllViews();
}

// Answering "No" changes neither the object nor the document's modified state; the page is merely
// filled again.
void CDlgObjectPatchesPage::OnDelete() {
    if (m_pSelectedPatch == nullptr || m_pObject == nullptr || m_pDoc == nullptr) return;
    if (ui::MessageBox("Delete selected patch?", "WJEdit 2", win32::MB_YESNO | win32::MB_ICONQUESTION) == win32::IDYES) {
        m_pObject->DeletePatch(m_pSelectedPatch);
        // Cleared straight after the deletion, because FillMembers further down would otherwise
        // read a patch that is gone.
        m_pSelectedPatch = nullptr;
        m_pDoc->Modify(true);
        ForgetOwnersGridAndPolygon();
    }
    m_pDoc->InvalidateAllViews();
    FillPatchList();
    UpdateControls();
}

// Runs when the name field is committed, so the typed text has to be fetched before anything is
// compared.
void CDlgObjectPatchesPage::OnRename() {
    UpdateData(true, true);
    if (m_pDoc == nullptr || m_pObject == nullptr || m_pSelectedPatch == nullptr) return;
    const char* old = m_pSelectedPatch->GetName();
    // Leaving the field without a change must not count as an edit of the document. A patch with
    // no name at all goes on and receives the text, even an empty one.
    if (old != nullptr && m_strName == old) return;
    m_pSelectedPatch->SetName(m_strName.c_str());
    ObjectChanged(m_pDoc);
    // The list shows the new name on the patch's line.
    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_PATCH_LIST));
    // Changes the one line in place; refilling the list would drop its highlight. The loop is held
    // to both the patch count and the line count, so it cannot write past the last line.
    for (int i = 0; i < m_pObject->GetPatchNum() && i < static_cast<int>(list->GetCount()); ++i) {
        if (m_pObject->GetPatch(i) == m_pSelectedPatch) list->SetString(static_cast<unsigned>(i), wxString::FromUTF8(m_strName));
    }
}

// Merging may remove the picked patch, so the pointer is dropped without asking which patch
// remained. The owner's grid and polygon are given up for the same reason, before the page is
// shown again.
void CDlgObjectPatchesPage::OnOnePatch() {
    if (m_pObject == nullptr) return;
    m_pObject->MakeOnePatch();
    m_pSelectedPatch = nullptr;
    ObjectChanged(m_pDoc);
    ForgetOwnersGridAndPolygon();
    FillPatchList();
    UpdateControls();
}

// The owner is optional; without one there is nothing to tell.
void CDlgObjectPatchesPage::ForgetOwnersGridAndPolygon() {
    if (m_pOwner != nullptr) m_pOwner->ForgetGridAndPolygon();
}
