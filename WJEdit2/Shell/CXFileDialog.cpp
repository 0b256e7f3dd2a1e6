/*
 * Adds a list of recently used folders to the file dialog and keeps it up to date. Building the
 * layout makes the list, and initialising the dialog fills it from the stored history. Choosing an
 * entry moves the dialog to that folder, and accepting a file enters its folder and stores the
 * list. The later steps all use the list the layout made, so the layout must come first.
 */
#include "WJEdit2/Shell/CXFileDialog.h"

#include "WJEdit2/Shell/CFolderHistoryCombo.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

CXFileDialog::CXFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                           unsigned flags, const std::string& filter, wxWindow* parent,
                           const std::string& initialFolder)
    : ui::FileDialog(open, defaultExtension, fileName, flags, filter, parent, initialFolder), m_dwFlags(flags) {}

void CXFileDialog::BuildLayout() {
    // The base layout goes first because the file-type control looked up next is made by it; the
    // list joins that control's sizer, or the dialog's own when there is none.
    ui::FileDialog::BuildLayout();
    wxWindow* type = FindWindow(IDC_FILE_TYPE);
    wxSizer* grid = type != nullptr ? type->GetContainingSizer() : nullptr;
    auto* label = new wxStaticText(this, IDC_FOLDERS_LABEL, "Recent &folders:");
    m_wndFolders = new CFolderHistoryCombo(this, IDC_FOLDERS, nullptr, ConvertDialogToPixels(wxSize(260, -1)));
    if (grid != nullptr) {
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_wndFolders, 1, wxEXPAND);
    } else {
        GetSizer()->Add(label, 0, wxALL, 6);
        GetSizer()->Add(m_wndFolders, 0, wxALL | wxEXPAND, 6);
    }
    m_wndFolders->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelEndOkFolders(); });
}

bool CXFileDialog::OnInitDialog() {
    ui::FileDialog::OnInitDialog();
    m_wndFolders->m_bCheckAccess = true;
    m_wndFolders->LoadEntries("FolderHistory", "Folder", true, nullptr);
    if (m_wndFolders->GetCount() > 0) m_wndFolders->SetSelection(0);
    if (!m_strTitle.empty()) SetTitle(wxString::FromUTF8(m_strTitle));
    // The name field has the focus, the first dialog of the process too: a
    // path typed at once and Return open the file. The folder shown in the
    // history is no selection the typing would replace.
    m_wndFolders->SelectNone();
    if (wxWindow* name = FindWindow(IDC_FILE_NAME)) name->SetFocus();
    return false;
}

void CXFileDialog::OnSelEndOkFolders() {
    const int index = m_wndFolders->GetSelection();
    if (index == wxNOT_FOUND) return;
    const std::string folder = m_wndFolders->GetString(index).utf8_string();
    // A stored folder may have been deleted or renamed since; choosing it then leaves the dialog
    // where it is.
    if (folder.empty() || !IsFolder(folder)) return;
    // SetFolder leaves the name field as the user typed it.
    SetFolder(folder);
}

bool CXFileDialog::OnFileNameOK() {
    const std::string path = GetPathName();
    const std::size_t slash = path.rfind('/');
    // For "/maps/town/a.wjo" this gives "/maps/town", without the closing slash.
    const std::string folder = slash == std::string::npos ? path : path.substr(0, slash);
    const int index = m_wndFolders->InsertEntry(folder);
    // A negative index leaves the selection alone; the list is stored and the file accepted either
    // way.
    if (index >= 0) m_wndFolders->SetSelection(index);
    m_wndFolders->StoreEntries(true);
    return true;
}
