/*
 * Lists the blocks of the active document's world project with a load mark for each, and makes the
 * world load or unload blocks to match. A ticked or cleared row changes the flag in the project
 * table at once, but blocks are loaded or dropped only when a button runs Manage. Row i stands for
 * table entry i, so a mark is written only after IsListed has confirmed that the rows still match
 * the table. The list is refilled whenever the window is shown, the document changes or the blocks
 * have been managed.
 */
#include "WJEdit2/Dialogs/CDlgWorldBlockManager.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/GridList.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <cstdint>
#include <string>
#include <vector>

CDlgWorldBlockManager::CDlgWorldBlockManager(wxWindow* pParent) : ui::Dialog(IDD, pParent, "World Block Manager") {}

bool CDlgWorldBlockManager::CreateFloating() { return Create(); }

void CDlgWorldBlockManager::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_pBlockList = new ui::GridList(this, IDC_BLOCK_LIST, {"Block Name", "Number"},
                                    std::string(StartDirectory) + "/res/bitmap303.xpm",
                                    ConvertDialogToPixels(wxSize(200, 120)));
    m_pBlockList->SetItemChangedHandler([this](int row) { OnRowChanged(row); });
    column->Add(m_pBlockList, 1, wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_UPDATE_BLOCKS, "Update Blocks"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_LOAD_ALL, "Load All"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_UNLOAD_ALL, "Unload All"));
    column->Add(buttons, 0, wxALL, 6);
    SetSizer(column);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdateBlocks(); }, IDC_UPDATE_BLOCKS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadAll(); }, IDC_LOAD_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUnloadAll(); }, IDC_UNLOAD_ALL);
}

// The project itself may also be null while a world exists, so callers test the result.
CWorldProject* CDlgWorldBlockManager::GetProject() const {
    if (m_pDocument == nullptr || m_pDocument->m_pEngine == nullptr || m_pDocument->m_pEngine->world == nullptr)
        return nullptr;
    return m_pDocument->m_pEngine->world->project;
}

// The same document is skipped even if its world has been replaced; IsListed catches that case at
// the next mark.
void CDlgWorldBlockManager::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc == m_pDocument) return;
    m_pDocument = pDoc;
    RefreshBlockList();
}

void CDlgWorldBlockManager::ShowFloating(bool bShow) {
    if (!bShow) {
        Show(false);
        return;
    }
    Show(true);
    Raise();
    RefreshBlockList();
}

void CDlgWorldBlockManager::RefreshBlockList() {
    // The list exists only once BuildLayout has run, and a document may be set before that.
    if (m_pBlockList == nullptr) return;
    m_pBlockList->DeleteAllItems();
    // Cleared before the project is looked up, so that an emptied list matches no project.
    m_pListedProject = nullptr;
    CWorldProject* project = GetProject();
    if (project == nullptr) return;
    m_pListedProject = project;
    // OnRowChanged ignores changes between BeginRefill and EndRefill; otherwise the SetCheck calls
    // below would be taken for the user's marks.
    m_pBlockList->BeginRefill();
    for (int i = 0; i < project->GetWJONum(); ++i) {
        char path[260] = {};
        std::int32_t id = 0;
        project->GetWJO(i, path, sizeof path, &id);
        const int row = m_pBlockList->AppendRow(wxString::FromUTF8(path), 1);
        m_pBlockList->SetRowData(row, id);
        m_pBlockList->SetCheck(row, project->GetWJOLoadFlag(i) != 0);
        m_pBlockList->SetCell(row, 1, wxString::Format("%d", static_cast<int>(id)));
    }
    m_pBlockList->EndRefill();
}

void CDlgWorldBlockManager::OnRowChanged(int row) {
    if (m_pBlockList->IsRefilling()) return;
    CWorldProject* project = GetProject();
    if (!IsListed(project)) {
        // The world opened or made since holds another table: show it.
        CallAfter([this] { RefreshBlockList(); });
        return;
    }
    // The rows mirror the table entry by entry (IsListed), so the row's own
    // entry is the one at its index: two blocks may share an ID in a
    // hand-edited or merged project.
    if (row < 0 || row >= project->GetWJONum()) return;
    const std::uint8_t flag = m_pBlockList->GetCheck(row) ? 1 : 0;
    // Changes that leave the mark as it was must not mark the document as modified.
    if (project->GetWJOLoadFlag(row) != flag) {
        project->SetWJOLoadFlag(row, flag);
        m_pDocument->Modify(true);
    }
}

// Compares paths and IDs but not load flags: when a row has just been ticked, its mark rightly
// differs from the table. The path buffer has the size used for filling, so both sides are cut
// alike.
bool CDlgWorldBlockManager::IsListed(const CWorldProject* project) const {
    // A new project may take the old one's address: the rows must match too.
    if (project == nullptr || project != m_pListedProject || project->GetWJONum() != m_pBlockList->GetRowCount())
        return false;
    for (int i = 0; i < project->GetWJONum(); ++i) {
        char path[260] = {};
        std::int32_t id = 0;
        if (!project->GetWJO(i, path, sizeof path, &id) || id != m_pBlockList->GetRowData(i) ||
            m_pBlockList->GetCell(i, 0) != wxString::FromUTF8(path))
            return false;
    }
    return true;
}

// Needs a document with an engine and a world; both callers make sure through GetProject.
void CDlgWorldBlockManager::Manage(bool save) {
    CEngine* engine = m_pDocument->m_pEngine;
    // Taken before the blocks are managed, so that the report below can tell new failures from
    // earlier ones.
    const std::vector<std::string> unread =
        engine->world->project != nullptr ? engine->world->project->GetUnreadBlockPaths() : std::vector<std::string>{};
    // Drawing is held while blocks come and go, and released before the views are redrawn.
    engine->drawingSuspended = 1;
    engine->world->ManageLoadedBlocks();
    if (save) engine->world->SaveProject();
    engine->drawingSuspended = 0;
    // The marks show the flags the world kept.
    RefreshBlockList();
    m_pDocument->RedrawAllViewsNow();
    // Blocks that failed now are told once, with what a save does to them;
    // a save with blocks that failed before tells they were kept.
    const bool told = CWJEditDoc::ReportUnreadBlocks(*engine->world, unread);
    if (save && !told) CWJEditDoc::ReportUnreadBlocksKept(*engine->world);
}

void CDlgWorldBlockManager::SetAllAndManage(int flag) {
    CWorldProject* project = GetProject();
    if (project == nullptr) return;
    bool changed = false;
    for (int i = 0; i < project->GetWJONum(); ++i) {
        // The old flag has to be compared before the next line overwrites it; one difference is
        // enough to keep changed true.
        changed = changed || project->GetWJOLoadFlag(i) != flag;
        project->SetWJOLoadFlag(i, static_cast<std::uint8_t>(flag));
    }
    // The flags are the project file's.
    if (changed) m_pDocument->Modify(true);
    // Shows the new marks before the loading starts; Manage refills the list again afterwards.
    RefreshBlockList();
    Manage(false);
}

// Uses the flags as the rows have already set them, then saves the project, which the other two
// buttons do not.
void CDlgWorldBlockManager::OnUpdateBlocks() {
    if (GetProject() == nullptr) return;
    Manage(true);
}

void CDlgWorldBlockManager::OnLoadAll() { SetAllAndManage(1); }

void CDlgWorldBlockManager::OnUnloadAll() { SetAllAndManage(0); }
