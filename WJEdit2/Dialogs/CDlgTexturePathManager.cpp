/*
 * Lists the folders that the world keeps for its environment textures and edits that list directly
 * through the buttons. PathList finds the world's list anew at each use, so the buttons change
 * nothing without a document, engine or world. An edit goes to the world first; FillPathList then
 * rebuilds the box from it and puts the selection on the first line. m_nSelectedPath follows the
 * box's selection and is the index handed to the world's list, so it has to be current before
 * Delete, Up or Down acts.
 */
#include "WJEdit2/Dialogs/CDlgTexturePathManager.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CEnvironmentTexturePathList.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BrowseForFolder.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

CDlgTexturePathManager::CDlgTexturePathManager(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Path Manger") {}

void CDlgTexturePathManager::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* typeColumn = new wxBoxSizer(wxVERTICAL);
    typeColumn->Add(new wxStaticText(this, wxID_ANY, "Type:"));
    typeColumn->Add(new wxListBox(this, IDC_TYPE, wxDefaultPosition, ConvertDialogToPixels(wxSize(70, 80))));
    lists->Add(typeColumn, 0, wxRIGHT, 6);
    auto* pathColumn = new wxBoxSizer(wxVERTICAL);
    pathColumn->Add(new wxStaticText(this, wxID_ANY, "Path"));
    pathColumn->Add(new wxListBox(this, IDC_PATH, wxDefaultPosition, ConvertDialogToPixels(wxSize(200, 80)), 0,
                                  nullptr, wxLB_SINGLE | wxHSCROLL));
    lists->Add(pathColumn, 1);
    column->Add(lists, 1, wxALL | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_ADD, "Add"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, IDC_DELETE, "Delete"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, IDC_UP, "Up"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, IDC_DOWN, "Down"), 0, wxRIGHT, 16);
    buttons->Add(new wxButton(this, wxID_OK, "Close"));
    column->Add(buttons, 0, wxALL, 8);
    SetSizer(column);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelchangeType(); }, IDC_TYPE);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelchangePath(); }, IDC_PATH);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButtonAdd(); }, IDC_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButtonDelete(); }, IDC_DELETE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButtonUp(); }, IDC_UP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButtonDown(); }, IDC_DOWN);
}

bool CDlgTexturePathManager::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    if (auto* types = dynamic_cast<wxListBox*>(GetDlgItem(IDC_TYPE))) {
        types->Append("Texture Path");
        if (m_nType >= 0 && m_nType < static_cast<int>(types->GetCount())) types->SetSelection(m_nType);
    }
    FillPathList();
    return true;
}

// The result points into the world and is not owned here; callers use it within one call and do
// not keep it.
CEnvironmentTexturePathList* CDlgTexturePathManager::PathList() const {
    if (m_pDocument == nullptr || m_pDocument->m_pEngine == nullptr || m_pDocument->m_pEngine->world == nullptr)
        return nullptr;
    return &m_pDocument->m_pEngine->world->environmentTexturePaths;
}

// Needs both the world's list and the box, else it leaves box and selection as they are. The
// selection is dropped first, because an index from before an edit may now mean another folder or
// none.
void CDlgTexturePathManager::FillPathList() {
    CEnvironmentTexturePathList* paths = PathList();
    auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_PATH));
    if (paths == nullptr || list == nullptr) return;
    m_nSelectedPath = -1;
    if (m_nType == 0) {
        list->Clear();
        for (int i = 0; i < paths->GetCount() && i < CEnvironmentTexturePathList::kSlots; ++i)
            if (const char* path = paths->GetPath(i)) list->Append(wxString::FromUTF8(path));
        // The first line becomes the target of the buttons; an empty list keeps the -1 set above,
        // on which Delete, Up and Down return early.
        if (!list->IsEmpty()) SelectPath(0);
    }
    // A full list takes no more folders.
    if (wxWindow* add = GetDlgItem(IDC_ADD))
        add->Enable(static_cast<int>(list->GetCount()) < CEnvironmentTexturePathList::kSlots);
}

// A line outside the box is ignored and leaves the selection as it was, so callers may pass a
// computed line.
void CDlgTexturePathManager::SelectPath(int line) {
    auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_PATH));
    if (list == nullptr || line < 0 || line >= static_cast<int>(list->GetCount())) return;
    list->SetSelection(line);
    // SetSelection sends no wxEVT_LISTBOX, so OnSelchangePath does not run and the member is set
    // by hand.
    m_nSelectedPath = line;
}

void CDlgTexturePathManager::OnSelchangeType() {
    if (auto* types = dynamic_cast<wxListBox*>(GetDlgItem(IDC_TYPE))) m_nType = types->GetSelection();
    FillPathList();
}

void CDlgTexturePathManager::OnSelchangePath() {
    UpdateData(true);
    if (auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_PATH))) m_nSelectedPath = list->GetSelection();
}

void CDlgTexturePathManager::OnButtonAdd() {
    const std::string folder = ui::BrowseForFolder(this);
    CEnvironmentTexturePathList* paths = PathList();
    if (paths == nullptr) return;
    // An empty folder name adds nothing. The count is tested here too, so a full list stays as it
    // is whatever the state of the button.
    if (!folder.empty() && m_nType == 0 && paths->GetCount() < CEnvironmentTexturePathList::kSlots)
        paths->AddPath(folder.c_str());
    FillPathList();
}

void CDlgTexturePathManager::OnButtonDelete() {
    CEnvironmentTexturePathList* paths = PathList();
    if (paths == nullptr || m_nType != 0 || m_nSelectedPath < 0) return;
    paths->DeletePath(m_nSelectedPath);
    FillPathList();
}

// Moves the folder in the world, then lets the selection follow it, so that repeated clicks carry
// the same folder upwards.
void CDlgTexturePathManager::OnButtonUp() {
    CEnvironmentTexturePathList* paths = PathList();
    if (paths == nullptr || m_nType != 0 || m_nSelectedPath < 0) return;
    const int moved = m_nSelectedPath;
    paths->MoveUp(moved);
    FillPathList();
    SelectPath(std::max(moved - 1, 0));
}

void CDlgTexturePathManager::OnButtonDown() {
    CEnvironmentTexturePathList* paths = PathList();
    auto* list = dynamic_cast<wxListBox*>(GetDlgItem(IDC_PATH));
    if (paths == nullptr || list == nullptr || m_nType != 0 || m_nSelectedPath < 0) return;
    const int moved = m_nSelectedPath;
    paths->MoveDown(moved);
    FillPathList();
    SelectPath(std::min(moved + 1, static_cast<int>(list->GetCount()) - 1));
}
