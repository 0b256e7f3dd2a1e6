/*
 * Collects the counts, sizes, name and folder for a new tiled world and checks them before closing
 * with kCreated. The world size is derived, not typed: it is object size times object count,
 * worked out at opening, again when a count field is committed, and once more on Create. While the
 * user types, only the two displayed world fields change; the members wait for the commit.
 * OnCreate() then checks the name and the location in that order, settles the folder and ends the
 * dialog, while a refusal leaves it open.
 */
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "platform/ui/BrowseForFolder.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <climits>

namespace {

// A name that stays one folder inside the location.
bool IsPlainFileName(const std::string& name) {
    // An empty name or "." would make the project folder the location itself, ".." its parent, and
    // "a/b" a folder two levels down. "Track1" passes.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

CDlgNewBaseWorld::CDlgNewBaseWorld(wxWindow* pParent) : ui::Dialog(IDD, pParent, "New Base World") {}

void CDlgNewBaseWorld::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const wxSize fieldSize = ConvertDialogToPixels(wxSize(40, 12));
    struct Field {
        int id;
        const char* text;
        int* member;  // null: read-only
    };
    // A null member makes a read-only field with no handlers. The others get two: the commit
    // stores and checks the value, while each text change just refreshes the shown world size.
    auto addGroup = [&](const char* title, const std::initializer_list<Field>& fields) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, title);
        wxWindow* box = group->GetStaticBox();
        auto* grid = new wxFlexGridSizer(2, wxSize(6, 3));
        for (const Field& field : fields) {
            grid->Add(new wxStaticText(box, wxID_ANY, field.text), 0, wxALIGN_CENTER_VERTICAL);
            auto* edit = new wxTextCtrl(box, field.id, wxString(), wxDefaultPosition, fieldSize,
                                        field.member == nullptr ? wxTE_READONLY : 0);
            if (field.member != nullptr) {
                // The handlers outlive the loop and the field list, so the id and the member
                // pointer are copied out instead of capturing the field by reference.
                const int id = field.id;
                int* member = field.member;
                ui::SetFieldCommit(*edit, [this, id, member] { OnCountCommit(id, *member); });
                edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowWorldSizeWhileTyping(); });
            }
            grid->Add(edit);
        }
        group->Add(grid, 0, wxALL, 4);
        column->Add(group, 0, wxALL | wxEXPAND, 6);
    };
    addGroup("World Properties:", {{IDC_WORLD_WIDTH, "Width (m):", nullptr},
                                   {IDC_WORLD_HEIGHT, "Height (m):", nullptr},
                                   {IDC_WIDTH_OBJECT_NUM, "Width Object Num:", &m_nWidthObjectNum},
                                   {IDC_HEIGHT_OBJECT_NUM, "Height Object Num:", &m_nHeightObjectNum},
                                   {IDC_WIDTH_BLOCK_NUM, "Width Block Num:", &m_nWidthBlockNum},
                                   {IDC_HEIGHT_BLOCK_NUM, "Height Block Num:", &m_nHeightBlockNum}});
    addGroup("Object Properties:", {{IDC_OBJECT_WIDTH, "Width (m):", &m_nObjectWidth},
                                    {IDC_OBJECT_HEIGHT, "Height (m):", &m_nObjectHeight},
                                    {IDC_WIDTH_POLYGON_NUM, "Width Polygon Num:", nullptr},
                                    {IDC_HEIGHT_POLYGON_NUM, "Height Polygon Num:", nullptr}});

    auto* project = new wxFlexGridSizer(3, wxSize(6, 3));
    project->AddGrowableCol(1);
    project->Add(new wxStaticText(this, wxID_ANY, "Project Name:"), 0, wxALIGN_CENTER_VERTICAL);
    project->Add(new wxTextCtrl(this, IDC_PROJECT_NAME, wxString(), wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(120, 12))),
                 1, wxEXPAND);
    // Fills the third cell of the name row, which has no button, so that the location label starts
    // the next row.
    project->AddSpacer(0);
    project->Add(new wxStaticText(this, wxID_ANY, "Project Location:"), 0, wxALIGN_CENTER_VERTICAL);
    project->Add(new wxTextCtrl(this, IDC_PROJECT_LOCATION, wxString(), wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(120, 12))),
                 1, wxEXPAND);
    auto* browse = new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    project->Add(browse);
    column->Add(project, 0, wxALL | wxEXPAND, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* create = new wxButton(this, IDC_CREATE, "Create");
    create->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreate(); });
    create->SetDefault();
    buttons->Add(create, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 6);
    SetSizer(column);
}

void CDlgNewBaseWorld::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_WORLD_WIDTH, m_fWorldWidth);
    dx.Text(IDC_WORLD_HEIGHT, m_fWorldHeight);
    const struct {
        int id;
        int* member;
    } counts[] = {{IDC_WIDTH_OBJECT_NUM, &m_nWidthObjectNum}, {IDC_HEIGHT_OBJECT_NUM, &m_nHeightObjectNum},
                  {IDC_WIDTH_BLOCK_NUM, &m_nWidthBlockNum},   {IDC_HEIGHT_BLOCK_NUM, &m_nHeightBlockNum},
                  {IDC_OBJECT_WIDTH, &m_nObjectWidth},        {IDC_OBJECT_HEIGHT, &m_nObjectHeight}};
    // Each count is limited to 1 or more right after it is read, as UpdateWorldSize() would turn a
    // zero into a world without width or height.
    for (const auto& count : counts) {
        dx.Text(count.id, *count.member);
        dx.MinMaxInt(*count.member, 1, INT_MAX);
    }
    dx.Text(IDC_WIDTH_POLYGON_NUM, m_nWidthPolygonNum);
    dx.Text(IDC_HEIGHT_POLYGON_NUM, m_nHeightPolygonNum);
    dx.Text(IDC_PROJECT_NAME, m_strProjectName);
    dx.Text(IDC_PROJECT_LOCATION, m_strProjectLocation);
}

bool CDlgNewBaseWorld::OnInitDialog() {
    // The size and the location are put into the members before the base class runs. Without a
    // CMainFrame as top window the location keeps the value it had.
    UpdateWorldSize();
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    if (main != nullptr) main->GetStartFolder(m_strProjectLocation);
    return ui::Dialog::OnInitDialog();
}

void CDlgNewBaseWorld::UpdateWorldSize() {
    // Both factors become float before the product, because two large ints could overflow: 100000
    // times 100000 does not fit a 32-bit int. The defaults give 96 * 1 = 96; four objects across
    // give 384.
    m_fWorldWidth = static_cast<float>(m_nObjectWidth) * static_cast<float>(m_nWidthObjectNum);
    m_fWorldHeight = static_cast<float>(m_nObjectHeight) * static_cast<float>(m_nHeightObjectNum);
}

std::string CDlgNewBaseWorld::GetProjectFolder() const {
    // Trailing slashes are dropped as long as more than one character is left, so "/maps//" with
    // "Track1" gives "/maps/Track1", and "///" ends as "/" and gives "/Track1". An empty location
    // would also give "/Track1"; OnCreate() refuses it before calling here.
    std::string location = m_strProjectLocation;
    while (location.size() > 1 && location.back() == '/') location.pop_back();
    if (location == "/") return location + m_strProjectName;
    return location + "/" + m_strProjectName;
}

void CDlgNewBaseWorld::ShowWorldSizeWhileTyping() {
    // The fields that parse count, the others keep their last value; the
    // message waits for the focus loss.
    auto number = [this](int id, int member) {
        auto* field = dynamic_cast<wxTextCtrl*>(GetDlgItem(id));
        int value = member;
        // A text that does not parse falls back to the member, assigned again in case ParseInt()
        // changed the value. With 96 as object width and 3 typed as the count, the world width
        // shows 288. No range check is made here.
        if (field != nullptr && !ui::DataExchange::ParseInt(field->GetValue().utf8_string(), value)) value = member;
        return static_cast<float>(value);
    };
    const float width = number(IDC_OBJECT_WIDTH, m_nObjectWidth) * number(IDC_WIDTH_OBJECT_NUM, m_nWidthObjectNum);
    const float height = number(IDC_OBJECT_HEIGHT, m_nObjectHeight) * number(IDC_HEIGHT_OBJECT_NUM, m_nHeightObjectNum);
    if (auto* field = dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_WORLD_WIDTH)))
        field->ChangeValue(ui::DataExchange::FormatFloat(width));
    if (auto* field = dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_WORLD_HEIGHT)))
        field->ChangeValue(ui::DataExchange::FormatFloat(height));
}

void CDlgNewBaseWorld::OnCountCommit(int nId, int& nMember) {
    // The exchange covers one field, so a half-typed number elsewhere does not stop this commit.
    // On failure the world size keeps its last value.
    ui::DataExchange dx(*this, true);
    dx.Text(nId, nMember);
    dx.MinMaxInt(nMember, 1, INT_MAX);
    if (dx.Failed()) return;
    UpdateWorldSize();
    ui::DataExchange show(*this, false);
    show.Text(IDC_WORLD_WIDTH, m_fWorldWidth);
    show.Text(IDC_WORLD_HEIGHT, m_fWorldHeight);
}

void CDlgNewBaseWorld::OnBrowse() {
    const std::string folder = ui::BrowseForFolder(this);
    if (folder.empty()) return;
    m_strProjectLocation = folder;
    // Just this field is shown again. Showing the whole dialog from the members would wipe a
    // project name already typed, which is not read into its member until Create.
    ui::DataExchange show(*this, false);
    show.Text(IDC_PROJECT_LOCATION, m_strProjectLocation);
}

void CDlgNewBaseWorld::OnCreate() {
    if (!UpdateData(true)) return;
    // The exchange has just read the read-only world fields back from their text, so the size is
    // computed afresh from the checked counts.
    UpdateWorldSize();
    if (!IsPlainFileName(m_strProjectName)) {
        ui::MessageBox("Please enter the name of the project", "Error", win32::MB_OK);
        if (wxWindow* name = GetDlgItem(IDC_PROJECT_NAME)) name->SetFocus();
        return;
    }
    if (m_strProjectLocation.empty()) {
        ui::MessageBox("Please enter the location of the project", "Error", win32::MB_OK);
        if (wxWindow* location = GetDlgItem(IDC_PROJECT_LOCATION)) location->SetFocus();
        return;
    }
    const std::string folder = GetProjectFolder();
    if (IsFolder(folder)) {
        if (ui::MessageBox("This directory is already exist. Overwrite it?", "Question",
                           win32::MB_YESNO | win32::MB_ICONQUESTION) != win32::IDYES)
            return;
    } else {
        // A folder that cannot be made is refused by the world's build.
        CMainFrame::CreateDirectoryPath(folder);
    }
    EndDialog(kCreated);
}
