// The Edit menu: selecting, hiding and freezing parts of the world. Each
// command hands the work to the world and does nothing without an engine and
// a world. Undo, Cut, Copy and Paste have no handler anywhere, so they stay
// greyed and their keys reach the focused text field.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgSelectObjectByName.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/CmdUI.h"
#include "platform/win32/MessageBox.h"

namespace {

struct WorldCommand {
    int id;
    void (*run)(CWorld& world);
    // Hiding and freezing are part of the saved world; selections are not.
    bool modifies;
};

const WorldCommand kWorldCommands[] = {
    {ID_EDIT_SELECT_ALL_WJOBJECTS, [](CWorld& w) { w.SelectAllWJObjects(1); }, false},
    {ID_EDIT_SELECT_ALL_PATCHES, [](CWorld& w) { w.SelectAllPatches(1); }, false},
    {ID_EDIT_SELECT_ALL_SPLINE_SURFACES, [](CWorld& w) { w.SelectAllSplineSurfaces(1); }, false},
    {ID_EDIT_SELECT_ALL_POLYGONS_GRIDS, [](CWorld& w) { w.SelectAllPolygonsGrids(1); }, false},
    {ID_EDIT_SELECT_ALL_POLYGONS, [](CWorld& w) { w.SelectAllPolygons(1); }, false},
    {ID_EDIT_SELECT_ALL_MARKERS, [](CWorld& w) { w.SelectAllMarkers(1); }, false},
    {ID_EDIT_HIDE_SELECTED, [](CWorld& w) { w.HideSelected(); }, true},
    {ID_EDIT_HIDE_UNSELECTED, [](CWorld& w) { w.HideUnselected(); }, true},
    {ID_EDIT_UNHIDE_ALL, [](CWorld& w) { w.UnhideAll(); }, true},
    {ID_EDIT_FREEZE_SELECTED, [](CWorld& w) { w.FreezeSelected(); }, true},
    {ID_EDIT_FREEZE_UNSELECTED, [](CWorld& w) { w.FreezeUnselected(); }, true},
    {ID_EDIT_UNFREEZE_ALL, [](CWorld& w) { w.UnfreezeAll(); }, true},
};

}  // namespace

void CWJEditDoc::BindEditCommands() {
    for (const WorldCommand& command : kWorldCommands)
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnEditWorldCommand(event.GetId()); }, command.id);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEditSelectObjectByName(); }, ID_EDIT_SELECT_OBJECT_BY_NAME);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEditHideByHit(); }, ID_EDIT_HIDE_BY_HIT);
    ui::CmdUI::Bind(*this, ID_EDIT_HIDE_BY_HIT, [this](ui::CmdUI* pCmdUI) {
        if (m_pEngine != nullptr) pCmdUI->SetCheck(m_pEngine->hideByHit);
    });
}

void CWJEditDoc::OnEditWorldCommand(int nID) {
    if (m_pEngine == nullptr || m_pEngine->world == nullptr) return;
    for (const WorldCommand& command : kWorldCommands) {
        if (command.id != nID) continue;
        command.run(*m_pEngine->world);
        if (command.modifies) Modify(true);
        InvalidateAllViews();
        return;
    }
}

void CWJEditDoc::OnEditSelectObjectByName() {
    if (m_pEngine == nullptr || m_pEngine->world == nullptr) return;
    CDlgSelectObjectByName dialog;
    if (dialog.DoModal() != win32::IDOK) return;
    // The dialog's modal loop may have seen the world replaced.
    if (m_pEngine == nullptr || m_pEngine->world == nullptr) return;
    m_pEngine->world->SelectWJObjectsByName(
        static_cast<std::uint8_t>(dialog.m_nAddSelection), static_cast<std::uint8_t>(dialog.m_nByName),
        static_cast<std::uint8_t>(dialog.m_nByClassName), static_cast<std::uint8_t>(dialog.m_nByBlockNum),
        dialog.m_strName.c_str(), dialog.m_strClassName.c_str(), dialog.m_nBlockNum);
    InvalidateAllViews();
}

void CWJEditDoc::OnEditHideByHit() {
    if (m_pEngine == nullptr) return;
    m_pEngine->hideByHit = m_pEngine->hideByHit == 0 ? 1 : 0;
}
