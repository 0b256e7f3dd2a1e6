/*
 * Keeps a list of an object's named vertex selection sets, adds and deletes sets and applies the
 * one that is picked. The object owns the data: each handler changes it there and UpdateControls
 * then rebuilds the list from it, so nothing is cached but the name in the text field. List lines
 * and set indices are the same numbers, and the handlers count on that. With no object or no
 * document they do nothing.
 */
#include "WJEdit2/Dialogs/CDlgObjectSelectionSetPage.h"

#include "WJEdit2/Dialogs/ObjectChanged.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgObjectSelectionSetPage::CDlgObjectSelectionSetPage() : CDlgTabPage(IDD) {}

void CDlgObjectSelectionSetPage::BuildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxTextCtrl(this, IDC_SET_NAME, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(120, -1))),
                0, wxEXPAND | wxBOTTOM, 4);
    column->Add(new wxListBox(this, IDC_SET_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(120, 120)), 0, nullptr,
                              wxLB_SINGLE),
                1, wxEXPAND);
    row->Add(column, 1, wxALL | wxEXPAND, 6);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, IDC_ADD, "Add"), 0, wxBOTTOM | wxEXPAND, 4);
    buttons->Add(new wxButton(this, IDC_REMOVE, "Remove"), 0, wxBOTTOM | wxEXPAND, 4);
    buttons->Add(new wxButton(this, IDC_CLEAR_ALL, "Clear All"), 0, wxEXPAND);
    row->Add(buttons, 0, wxALL, 6);
    SetSizer(row);

    GetDlgItem(IDC_ADD)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    GetDlgItem(IDC_REMOVE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    GetDlgItem(IDC_CLEAR_ALL)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAll(); });
    GetDlgItem(IDC_SET_LIST)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectSet(); });
}

bool CDlgObjectSelectionSetPage::OnInitDialog() {
    CDlgTabPage::OnInitDialog();
    // The list is filled at creation, so the object and document have to be set before the page is
    // created.
    UpdateControls();
    return true;
}

void CDlgObjectSelectionSetPage::DoDataExchange(ui::DataExchange& dx) { dx.Text(IDC_SET_NAME, m_strSetName); }

void CDlgObjectSelectionSetPage::UpdateControls() {
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_SET_LIST));
    // Clearing also drops the picked line, so after a refill a set must be picked again before it
    // can be removed.
    list->Clear();
    for (int i = 0; i < m_pObject->GetSelectionSetNum(); ++i) {
        const CWJObjectVertexSelectionSet* set = m_pObject->GetSelectionSet(i);
        const char* name = set != nullptr ? set->GetNameText() : nullptr;
        // A set without a name still gets an empty line, since skipping it would shift the lines
        // after it away from their set indices.
        list->Append(wxString::FromUTF8(name != nullptr ? name : ""));
    }
}

void CDlgObjectSelectionSetPage::OnAdd() {
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    UpdateData(true, true);
    const int before = m_pObject->GetSelectionSetNum();
    m_pObject->AddNewSelectionSet(m_strSetName.c_str());
    // The count shows whether a set was really added; if it is unchanged, no change is reported.
    if (m_pObject->GetSelectionSetNum() != before) ObjectChanged(m_pDoc);
    UpdateControls();
}

void CDlgObjectSelectionSetPage::OnRemove() {
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_SET_LIST))->GetSelection();
    // No picked line gives -1, which fails this check and leaves only the refill of the list.
    if (line >= 0 && line < m_pObject->GetSelectionSetNum()) {
        m_pObject->DeleteSelectionSet(line);
        ObjectChanged(m_pDoc);
    }
    UpdateControls();
}

void CDlgObjectSelectionSetPage::OnClearAll() {
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    // Noted before the loop, as the count no longer tells afterwards whether there was something
    // to delete.
    const bool any = m_pObject->GetSelectionSetNum() > 0;
    // Runs from the last set to the first, 2, 1, 0 for three sets, so that a deletion does not
    // move the sets still to go.
    for (int i = m_pObject->GetSelectionSetNum() - 1; i >= 0; --i) m_pObject->DeleteSelectionSet(i);
    if (any) ObjectChanged(m_pDoc);
    UpdateControls();
}

void CDlgObjectSelectionSetPage::OnSelectSet() {
    if (m_pDoc == nullptr || m_pObject == nullptr) return;
    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_SET_LIST));
    const int line = list->GetSelection();
    if (line < 0) return;
    m_pObject->ApplySelectionSet(line);
    m_strSetName = list->GetString(static_cast<unsigned>(line)).utf8_string();
    // ChangeValue sets the text without sending a text event. The name is copied to the member as
    // well, so the field and m_strSetName agree.
    static_cast<wxTextCtrl*>(GetDlgItem(IDC_SET_NAME))->ChangeValue(list->GetString(static_cast<unsigned>(line)));
    // Applying a set only redraws the views; it does not go through ObjectChanged as adding and
    // removing do.
    m_pDoc->InvalidateAllViews();
}
