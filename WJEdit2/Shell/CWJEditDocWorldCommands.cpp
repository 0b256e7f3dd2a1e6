// The World, Materials and Lights menus: a new tiled world, the main frame's
// manager windows, the world-wide settings dialogs, deleting or rebuilding
// whole groups of elements, lights and markers at the small cursor, normals
// and shadows. Without an engine or a world a command does nothing and shows
// nothing; whatever changes the world marks the document modified and
// redraws.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgChangingLighting.h"
#include "WJEdit2/Dialogs/CDlgGlobalParticles.h"
#include "WJEdit2/Dialogs/CDlgMaterialManager.h"
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEdit2/Dialogs/CDlgObjectManager.h"
#include "WJEdit2/Dialogs/CDlgReSetPaintShadowMapTextureNames.h"
#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/CDlgTexturing.h"
#include "WJEdit2/Dialogs/CDlgTireTraceWheelSpray.h"
#include "WJEdit2/Dialogs/CDlgWaterManager.h"
#include "WJEdit2/Dialogs/CDlgWorldBlockManager.h"
#include "WJEdit2/Dialogs/CDlgWorldLightEnvironment.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/NewWorldCameras.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Engine/BaseWorldChecks.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Paths.h"

#include <wx/app.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kTitle = "WJEdit 2";

CMainFrame* MainFrame() { return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

CWorld* WorldOf(const CWJEditDoc& doc) { return doc.m_pEngine != nullptr ? doc.m_pEngine->world : nullptr; }

bool AskYesNo(const char* text) { return ui::MessageBox(text, kTitle, win32::MB_YESNO) == win32::IDYES; }

// What the "Texturing" dialog shows next time; one set per command, kept
// for the run.
struct TexturingValues {
    int replaceTexture = 1;
    int textureIndex = -1;
    int textureFunction = -1;
    int defaultCoordinates = 0;
    int tiling = 0;
};
TexturingValues g_texturing[2];

}  // namespace

void CWJEditDoc::BindWorldCommands() {
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnWorldNewBigWorld(); }, ID_WORLD_NEW_BIG_WORLD);
    for (int id : {ID_WORLD_BLOCK_MANAGER, ID_WORLD_SKYBOX_SUN, ID_WORLD_OBJECT_MANAGER, ID_MATERIALS_MANAGER,
                   ID_MATERIALS_WATER})
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ShowHiddenWindow(event.GetId()); }, id);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnWorldDeleteAllSplineSurfaces(); },
         ID_WORLD_DELETE_ALL_SPLINE_SURFACES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnWorldDeleteAllRoads(); }, ID_WORLD_DELETE_ALL_ROADS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnTexturing(0); }, ID_WORLD_LANDSCAPE_TEXTURING);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnWorldClearPaintTextures(); }, ID_WORLD_CLEAR_PAINT_TEXTURES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        // The pointers follow the packs: nothing of the saved world changes.
        if (CWorld* world = WorldOf(*this)) {
            world->UpdatePolygonTexturePointers();
            InvalidateAllViews();
        }
    }, ID_WORLD_UPDATE_TEXTURE_POINTERS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnWorldReSetPaintShadowMapTextureNames(); },
         ID_WORLD_RESET_PAINT_SHADOWMAP_NAMES);
    for (int id : {ID_WORLD_TIRE_TRACE_WHEEL_SPRAY, ID_WORLD_GLOBAL_PARTICLES, ID_MATERIALS_GLOBAL_LIGHTING,
                   ID_MATERIALS_OFFSET_LIGHTING})
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnEnvironmentDialog(event.GetId()); }, id);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnWorldAddmarker(); }, ID_WORLD_ADD_MARKER);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnLightsAddlight(); }, ID_LIGHTS_ADD_LIGHT);
    for (int filter = 1; filter <= 4; ++filter)
        Bind(wxEVT_MENU, [this, filter](wxCommandEvent&) { OnLightsUpdateNormals(filter); },
             ID_LIGHTS_UPDATE_NORMALS_ALL + filter - 1);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (CWorld* world = WorldOf(*this)) {
            world->DeleteShadows();
            Modify(true);
            InvalidateAllViews();
        }
    }, ID_LIGHTS_DELETE_SHADOWS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnLightsCompileShadowMaps(); }, ID_LIGHTS_COMPILE_SHADOW_MAPS);
}

void CWJEditDoc::OnWorldNewBigWorld() {
    // The world in work is replaced: a modified one is asked about first.
    if (!CommitTypedValue()) return;
    if (IsModified()) {
        const int answer = AskSaveChanges();
        if (answer == win32::IDCANCEL) return;
        if (answer == win32::IDYES && !OnFileSave()) return;
    }
    CDlgNewBaseWorld dialog(MainFrame());
    if (dialog.DoModal() != CDlgNewBaseWorld::kCreated || m_pEngine == nullptr) return;
    const std::string folder = dialog.GetProjectFolder();
    // From here to the end the old world's picture stays in the views:
    // whatever the user does on it meanwhile reaches nothing.
    const WorldWork work(*this);
    // A name the build refuses leaves the document, its cameras and its
    // world as they were.
    if (!BaseWorldAccepted(*m_pEngine, dialog.m_nWidthObjectNum, dialog.m_nHeightObjectNum, dialog.m_nWidthBlockNum,
                           dialog.m_nHeightBlockNum, dialog.m_nObjectWidth, dialog.m_nObjectHeight,
                           dialog.m_nWidthPolygonNum, dialog.m_nHeightPolygonNum, dialog.m_strProjectName.c_str(),
                           folder.c_str()))
        return;
    // A tool running on the old world ends before the world goes, as when
    // its button is released (its apply).
    if (CMainFrame* main = MainFrame())
        if (CToolPanelContainer* container = main->GetToolPanelContainer(); container != nullptr &&
                                                                            container->GetToolMode() == 2)
            for (const CToolPanelContainer::ToolEntry& entry : CToolPanelContainer::kTools)
                if (CToolPanelProtocol* panel = container->GetShownPanel(entry.tool)) panel->SetToolState(2);
    ReplaceWorldUnderThePanels([&] {
        // A square selection of the fragmentation panel names the old
        // ground: its outline goes with it, and no corner of it is read in
        // the new world.
        m_pEngine->EndSquareSelection();
        m_pEngine->CreateBaseWorld(dialog.m_nWidthObjectNum, dialog.m_nHeightObjectNum, dialog.m_nWidthBlockNum,
                                   dialog.m_nHeightBlockNum, dialog.m_nObjectWidth, dialog.m_nObjectHeight,
                                   dialog.m_nWidthPolygonNum, dialog.m_nHeightPolygonNum,
                                   dialog.m_strProjectName.c_str(), folder.c_str());
    });
    // The window holds the new project as an open of its project file
    // would: opening that file again (the Open dialog, the recent list)
    // comes back to this window instead of a second one whose Save would
    // overwrite this one's work, and the file the window held before opens
    // again. A build that made no project leaves no file name.
    {
        const CWorld* world = WorldOf(*this);
        const CWorldProject* project = world != nullptr ? world->project : nullptr;
        const char* projectFile = project != nullptr ? project->GetSingleFilePath() : nullptr;
        SetFilename(projectFile != nullptr && projectFile[0] != '\0' ? wxString::FromUTF8(projectFile) : wxString(),
                    false);
    }
    if (CWorld* world = WorldOf(*this)) {
        // What the user is shown next is what the files hold: the views
        // framing the new ground and the sea on.
        const GroundExtent ground = {0.0f, static_cast<float>(dialog.m_nWidthObjectNum) * dialog.m_nObjectWidth, 0.0f,
                                     static_cast<float>(dialog.m_nHeightObjectNum) * dialog.m_nObjectHeight};
        FrameCamerasOn(*this, ground, 1, 5);
        for (int n = 0; n < 6; ++n) world->SetCamera(n, GetCamera(n + 1));
        world->seaEnabled = 1;
        // The new world is shown as opening its project shows it: every
        // block loaded, and the project file says so.
        if (CWorldProject* project = world->project) {
            for (int i = 0; i < project->GetWJONum(); ++i) project->SetWJOLoadFlag(i, 1);
            m_pEngine->drawingSuspended = 1;
            world->ManageLoadedBlocks();
            m_pEngine->drawingSuspended = 0;
            project->SaveTo(project->GetSingleFilePath());
            world->SaveWorldEnvironment(win32::JoinPath(folder, dialog.m_strProjectName + ".we").c_str());
        }
    }
    m_pEngine->UpdateSeaWater();
    ShowTitle(dialog.m_strProjectName);
    // The next file dialog opens in the project folder; the working
    // directory stays.
    std::snprintf(m_szLastFile, sizeof m_szLastFile, "%s", folder.c_str());
    m_nCarRendering = m_nCockpitRendering = 0;
    m_pEngine->carMode = m_pEngine->cockpitMode = 0;
    // The build saved the world.
    Modify(false);
    RedrawAllViewsNow();
}

void CWJEditDoc::ShowHiddenWindow(int nID) {
    CMainFrame* main = MainFrame();
    if (main == nullptr) return;
    switch (nID) {
        case ID_WORLD_BLOCK_MANAGER:
            // Shown whether or not it is shown already.
            if (main->m_pWorldBlockManager != nullptr) main->m_pWorldBlockManager->ShowFloating(true);
            break;
        case ID_WORLD_SKYBOX_SUN:
            if (main->m_pSkyBoxSunManager != nullptr && !main->m_pSkyBoxSunManager->IsShown())
                main->m_pSkyBoxSunManager->ShowFloating(true);
            break;
        case ID_WORLD_OBJECT_MANAGER:
            if (main->m_pObjectManager != nullptr && !main->m_pObjectManager->IsShown())
                main->m_pObjectManager->ShowFloating(true);
            break;
        case ID_MATERIALS_MANAGER:
            if (main->m_pMaterialManager != nullptr && !main->m_pMaterialManager->IsShown())
                main->m_pMaterialManager->ShowFloating(true);
            break;
        case ID_MATERIALS_WATER:
            if (main->m_pWaterManager != nullptr && !main->m_pWaterManager->IsShown())
                main->m_pWaterManager->ShowFloating(true);
            break;
        default: break;
    }
}

void CWJEditDoc::OnWorldDeleteAllSplineSurfaces() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr || !AskYesNo("Delete All Spline Surface")) return;
    // A world without spline surfaces is left as it was, and unmarked.
    bool changed = false;
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (object == nullptr) continue;
        for (int j = 0; j < object->GetPatchNum(); ++j) {
            CPatch* patch = object->GetPatch(j);
            if (patch == nullptr || patch->m_form != CPatch::kSplineSurfacePatch || patch->GetPolygonsGrid() == nullptr)
                continue;
            patch->ConvertToPolygonsGrid();
            changed = true;
        }
    }
    if (changed) Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnWorldDeleteAllRoads() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr || !AskYesNo("Delete All Road Set")) return;
    // The last first; a road the world keeps ends the walk. No road, no
    // change.
    bool changed = false;
    while (world->GetRoadList() != nullptr) {
        if (!world->DeleteRoad(world->GetRoadList()->GetLast())) break;
        changed = true;
    }
    if (changed) Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnTexturing(int selectedOnly) {
    CMainFrame* main = MainFrame();
    CWorld* world = WorldOf(*this);
    if (main == nullptr || main->m_pTextureManager == nullptr || world == nullptr) return;
    CTexture* texture = main->m_pTextureManager->GetSelTexxture();
    if (texture == nullptr) {
        ui::MessageBox("There are no current texture. Please select any texture in Texture manager", kTitle,
                       win32::MB_OK);
        return;
    }
    TexturingValues& values = g_texturing[selectedOnly != 0 ? 1 : 0];
    CDlgTexturing dialog(main);
    dialog.m_nReplaceTexture = values.replaceTexture;
    dialog.m_nTextureIndex = values.textureIndex;
    dialog.m_nTextureFunction = values.textureFunction;
    dialog.m_nDefaultCoordinates = values.defaultCoordinates;
    dialog.m_nTiling = values.tiling;
    // Ticked each time: a layer the user never textured stays as it is
    // unless the user unticks it for this run.
    dialog.m_nSkipNullTextures = 1;
    if (dialog.DoModal() != win32::IDOK) return;
    values.replaceTexture = dialog.m_nReplaceTexture;
    values.textureIndex = dialog.m_nTextureIndex;
    values.textureFunction = dialog.m_nTextureFunction;
    values.defaultCoordinates = dialog.m_nDefaultCoordinates;
    values.tiling = dialog.m_nTiling;
    // The dialog's modal loop may have seen the world replaced.
    world = WorldOf(*this);
    if (world == nullptr) return;
    world->ApplyTexturing(static_cast<std::uint8_t>(selectedOnly), static_cast<std::uint8_t>(dialog.m_nReplaceTexture),
                          static_cast<std::uint8_t>(dialog.m_nSkipNullTextures),
                          static_cast<std::uint8_t>(dialog.m_nDefaultCoordinates), texture, dialog.m_nTextureIndex,
                          dialog.m_nTextureFunction, dialog.m_nTiling);
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnWorldClearPaintTextures() {
    CMainFrame* main = MainFrame();
    CWorld* world = WorldOf(*this);
    if (main == nullptr || main->m_pTextureManager == nullptr || world == nullptr) return;
    if (!AskYesNo("Clear paint textures?")) return;
    world->ClearPaintTexturesOnSelected();
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnWorldReSetPaintShadowMapTextureNames() {
    if (WorldOf(*this) == nullptr) return;
    CDlgReSetPaintShadowMapTextureNames dialog(MainFrame());
    dialog.m_nPaintTextures = 1;
    dialog.m_strPaintPrefix = "object";
    dialog.m_nShadowMapTextures = 1;
    dialog.m_strShadowMapPrefix = "object";
    if (dialog.DoModal() != win32::IDOK) return;
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    world->ReSetPaintShadowMapTextureNames(static_cast<std::uint8_t>(dialog.m_nPaintTextures),
                                           dialog.m_strPaintPrefix.c_str(),
                                           static_cast<std::uint8_t>(dialog.m_nShadowMapTextures),
                                           dialog.m_strShadowMapPrefix.c_str());
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnEnvironmentDialog(int nID) {
    if (WorldOf(*this) == nullptr) return;
    CMainFrame* main = MainFrame();
    // The dialogs write into the world as they go and mark the document
    // modified when they change it: a dialog closed without a change leaves
    // the document as it was.
    int result = win32::IDCANCEL;
    switch (nID) {
        case ID_WORLD_TIRE_TRACE_WHEEL_SPRAY: {
            CDlgTireTraceWheelSpray dialog(main);
            dialog.SetDocument(this);
            result = dialog.DoModal();
            break;
        }
        case ID_WORLD_GLOBAL_PARTICLES: {
            CDlgGlobalParticles dialog(main);
            dialog.SetDocument(this);
            result = dialog.DoModal();
            break;
        }
        case ID_MATERIALS_GLOBAL_LIGHTING: {
            CDlgWorldLightEnvironment dialog(main);
            dialog.SetDocument(this);
            dialog.CopyMaterialsFromWorld();
            result = dialog.DoModal();
            break;
        }
        case ID_MATERIALS_OFFSET_LIGHTING: {
            CDlgChangingLighting dialog(main);
            dialog.SetDocument(this);
            result = dialog.DoModal();
            break;
        }
        default: return;
    }
    if (result != win32::IDOK) return;
    InvalidateAllViews();
}

void CWJEditDoc::OnWorldAddmarker() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    CMarker* marker = world->CreateNewMarker();
    if (marker == nullptr) {
        WJ_LOG_FAILURE("Error: CWJEditDoc::OnWorldAddmarker()");
        return;
    }
    marker->SetPosition(m_pEngine->pickedWorldPoint);
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnLightsAddlight() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    CLight* light = world->CreateNewLight();
    if (light == nullptr) {
        WJ_LOG_FAILURE("Error: CWJEditDoc::OnLightsAddlight()");
        return;
    }
    light->SetPosition(m_pEngine->pickedWorldPoint);
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnLightsUpdateNormals(int filter) {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    GetWorldCalls().updateNormals(*world, static_cast<std::uint8_t>(filter));
    Modify(true);
    InvalidateAllViews();
}
