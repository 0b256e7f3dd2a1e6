// The document's options in the options store: 48 numbers as decimal text,
// eight last-used folders, sixteen environment texture folders of the world.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/OptionsStore.h"

#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Moves the document's options between its fields, the options store and the engine. Two tables
// tie a stored name to a member pointer, so saving and loading are loops over the same rows and
// cannot drift apart in their names. Loading reads the store into the document, pushes the values
// to the engine, and finally saves, which writes the complete set back. Saving and loading both do
// nothing unless the application's top window is the main frame. The environment texture folders
// belong to the world and are handled only while one exists.
#define WJ_BYTE(name, def) {#name, &CWJEditDoc::m_n##name, nullptr, def}
// The stored name is the field name without its m_n prefix, so renaming a field also renames its
// entry and loses the saved value. WJ_INT(HDRLighting, 0) becomes {"HDRLighting", nullptr,
// &CWJEditDoc::m_nHDRLighting, 0}. Exactly one of the two member pointers is set, and the loops
// pick the field's width by it.
#define WJ_INT(name, def) {#name, nullptr, &CWJEditDoc::m_n##name, def}

// The size is fixed, so removing a row without lowering it would leave a last entry with null
// pointers, which SaveSettings would dereference. A new numeric option needs a row here and, if
// the engine uses it, a line in CopyOptionsToEngine.
const CWJEditDoc::NumericOption CWJEditDoc::kNumericOptions[48] = {
    WJ_BYTE(PolygonModeRedering, 4),
    WJ_BYTE(Lighting, 1),
    WJ_BYTE(RenderAsTriangle, 0),
    WJ_BYTE(RenderBlockContourAlways, 1),
    WJ_BYTE(RenderStringInfo, 1),
    WJ_INT(VisibleSplSurfKnotPoints, 1),
    WJ_INT(OperationSplSurfKnotPoints, 1),
    WJ_INT(VisibleSplSurfPolygonsGrid, 1),
    WJ_INT(OperationSplSurfPolygonsGrid, 1),
    WJ_INT(VisiblePreWorldObject, 1),
    WJ_INT(OperationPreWorldObject, 1),
    WJ_INT(VisibleLine, 1),
    WJ_INT(OperationLine, 1),
    WJ_INT(OperationAdditionObject, 1),
    WJ_INT(VisibleAdditionObject, 1),
    WJ_INT(VisibleVertexNormal, 0),
    WJ_INT(VisiblePolygonNormal, 0),
    WJ_BYTE(RenderBoundingBoxObject, 1),
    WJ_BYTE(Render2DScene, 1),
    WJ_BYTE(DontDeleteLandscapeObjects, 1),
    WJ_BYTE(DontDeleteRoadObjects, 1),
    WJ_BYTE(OperationLandscapeWJObject, 1),
    WJ_BYTE(OperationRoadWJObject, 1),
    WJ_BYTE(OperationInsertedWJObject, 1),
    WJ_BYTE(OperationClosedPolygons, 0),
    WJ_BYTE(DrawLandscape, 1),
    WJ_BYTE(DrawRoad, 1),
    WJ_BYTE(DrawInserted, 1),
    WJ_BYTE(ExportWJ2CalcNormals, 0),
    WJ_BYTE(ExportWJ2CalcShadowMap, 0),
    WJ_BYTE(ExportWJ2CalcEnvCubeMap, 1),
    WJ_BYTE(ExportWJ2CalcImposters, 1),
    WJ_BYTE(RenderingSceneDetail, 4),
    WJ_BYTE(DrawLineString, 1),
    WJ_BYTE(DrawObjectWhereIsCamera, 1),
    WJ_BYTE(DrawBlockString, 1),
    WJ_BYTE(DrawMarkerString, 1),
    WJ_BYTE(DrawUnloadedBlocks, 1),
    WJ_BYTE(ManageDynamicVIB, 1),
    WJ_BYTE(DrawSceneCamera, 1),
    WJ_BYTE(WaterQuality, 0),
    WJ_INT(HDRLighting, 0),
    WJ_INT(HDRGlareEffect, 0),
    WJ_INT(HDRBloomEffect, 0),
    WJ_INT(HDRBlueShiftEffect, 0),
    WJ_BYTE(PixelShaderForced, 0),
    WJ_BYTE(CarRendering, 0),
    WJ_BYTE(CockpitRendering, 0),
};

#undef WJ_BYTE
#undef WJ_INT

// The last column tells LoadSettings to empty the field before reading. The two texture entries
// are exempt and hold their current text up to the read.
const CWJEditDoc::FolderOption CWJEditDoc::kFolders[8] = {
    {"LastFile", &CWJEditDoc::m_szLastFile, true},
    {"LastInsertedFile", &CWJEditDoc::m_szLastInsertedFile, true},
    {"LastInsertionSetFile", &CWJEditDoc::m_szLastInsertionSetFile, true},
    {"LastExportPath", &CWJEditDoc::m_szLastExportPath, true},
    {"LastTextureFile", &CWJEditDoc::m_szLastTextureFile, false},
    {"LastTexturePackFile", &CWJEditDoc::m_szLastTexturePackFile, false},
    {"LastJointVertexSetFile", &CWJEditDoc::m_szLastJointVertexSetFile, true},
    {"LastMarkerSetFile", &CWJEditDoc::m_szLastMarkerSetFile, true},
};

namespace {

constexpr int kEnvironmentPaths = 16;

bool HasMainWindow() { return wxTheApp != nullptr && dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) != nullptr; }

// The list is a member of the world, so the pointer is valid only as long as that world and must
// not be kept.
CEnvironmentTexturePathList* EnvironmentPaths(CEngine* engine) {
    if (engine == nullptr || engine->world == nullptr) return nullptr;
    return &engine->world->environmentTexturePaths;
}

// Taking the array by reference keeps its size, so sizeof gives 64 and not the size of a pointer.
// Index 15 gives "EnvironmentTexturePath15", 24 characters and the terminator.
void EnvironmentName(int index, char (&name)[64]) { std::snprintf(name, sizeof name, "%s%d", "EnvironmentTexturePath", index); }

}  // namespace

void CWJEditDoc::SaveSettings() {
    if (!HasMainWindow()) return;
    // The key has to exist before the first value is written.
    if (!CMainFrame::SettingsKeyExists()) CMainFrame::CreateSettingsKey();
    for (const NumericOption& option : kNumericOptions) {
        // Both field widths are widened to long so that a single format serves them. The fields
        // hold at most 32 bits, so the longest text, "-2147483648", fits easily in the buffer.
        const long value = option.byteField != nullptr ? static_cast<long>(this->*option.byteField)
                                                       : static_cast<long>(this->*option.intField);
        char text[32];
        std::snprintf(text, sizeof text, "%ld", value);
        CMainFrame::WriteSettingString(option.name, text);
    }
    for (const FolderOption& folder : kFolders) CMainFrame::WriteSettingString(folder.name, this->*folder.field);
    // Without a world this part is skipped, and the folders already in the store are not
    // overwritten with blanks.
    if (CEnvironmentTexturePathList* paths = EnvironmentPaths(m_pEngine)) {
        for (int i = 0; i < kEnvironmentPaths; ++i) {
            char name[64];
            EnvironmentName(i, name);
            const char* path = paths->GetPath(i);
            // An unused slot is written as empty text, so a folder removed from the list does not
            // linger in the store.
            CMainFrame::WriteSettingString(name, path != nullptr ? path : "");
        }
    }
    // Called once, after the last value has been written.
    ui::OptionsStore::Save();
}

// Copies one way, from document to engine, field by field because the names differ. Changing an
// option in the document has no effect on these engine fields until this runs.
void CWJEditDoc::CopyOptionsToEngine() {
    CEngine* engine = m_pEngine;
    if (engine == nullptr) return;
    // Every numeric option but the four export switches.
    engine->polygonMode = m_nPolygonModeRedering;
    engine->lighting = m_nLighting;
    engine->renderAsTriangles = m_nRenderAsTriangle;
    engine->renderBlockContourAlways = m_nRenderBlockContourAlways;
    engine->renderStringInfo = m_nRenderStringInfo;
    // Pairs the visible and operation fields of each display class. The row number is the index
    // into displayClasses, so the rows must stay in the engine's order.
    const std::int32_t CWJEditDoc::*classes[CEngine::kDisplayClassCount][2] = {
        {&CWJEditDoc::m_nVisibleSplSurfKnotPoints, &CWJEditDoc::m_nOperationSplSurfKnotPoints},
        {&CWJEditDoc::m_nVisibleSplSurfPolygonsGrid, &CWJEditDoc::m_nOperationSplSurfPolygonsGrid},
        {&CWJEditDoc::m_nVisiblePreWorldObject, &CWJEditDoc::m_nOperationPreWorldObject},
        {&CWJEditDoc::m_nVisibleLine, &CWJEditDoc::m_nOperationLine},
        {&CWJEditDoc::m_nVisibleAdditionObject, &CWJEditDoc::m_nOperationAdditionObject},
    };
    for (int i = 0; i < CEngine::kDisplayClassCount; ++i) {
        engine->displayClasses[i].visible = this->*classes[i][0];
        engine->displayClasses[i].operation = this->*classes[i][1];
    }
    engine->vertexNormalsVisible = m_nVisibleVertexNormal;
    engine->polygonNormalsVisible = m_nVisiblePolygonNormal;
    engine->renderBoundingBoxes = m_nRenderBoundingBoxObject;
    engine->render2DScene = m_nRender2DScene;
    engine->keepLandscapeObjects = m_nDontDeleteLandscapeObjects;
    engine->keepRoadObjects = m_nDontDeleteRoadObjects;
    // The index is the object kind: 0 landscape, 1 road, 2 inserted.
    engine->objectTypeOperation[0] = m_nOperationLandscapeWJObject;
    engine->objectTypeOperation[1] = m_nOperationRoadWJObject;
    engine->objectTypeOperation[2] = m_nOperationInsertedWJObject;
    engine->closedPolygonsOperation = m_nOperationClosedPolygons;
    engine->drawLandscape = m_nDrawLandscape;
    engine->drawRoad = m_nDrawRoad;
    engine->drawInserted = m_nDrawInserted;
    engine->sceneDetail = m_nRenderingSceneDetail;
    engine->drawLineStrings = m_nDrawLineString;
    engine->drawObjectWhereCameraIs = m_nDrawObjectWhereIsCamera;
    engine->drawBlockStrings = m_nDrawBlockString;
    engine->drawMarkerStrings = m_nDrawMarkerString;
    engine->drawUnloadedBlocks = m_nDrawUnloadedBlocks;
    engine->manageDynamicVIB = m_nManageDynamicVIB;
    engine->drawSceneCameras = m_nDrawSceneCamera;
    engine->waterQuality = m_nWaterQuality;
    engine->hdrMode = m_nHDRLighting;
    engine->glare = m_nHDRGlareEffect;
    engine->bloom = m_nHDRBloomEffect;
    engine->blueShift = m_nHDRBlueShiftEffect;
    engine->shaderForcing = m_nPixelShaderForced;
    engine->carMode = m_nCarRendering;
    engine->cockpitMode = m_nCockpitRendering;
    // The engine's own fields are set even without a world; only these two options need one.
    if (engine->world != nullptr) {
        // The world takes them over into its working copies at each open.
        engine->world->optionDontDeleteLandscapeObjects = m_nDontDeleteLandscapeObjects;
        engine->world->optionDontDeleteRoadObjects = m_nDontDeleteRoadObjects;
    }
}

void CWJEditDoc::LoadSettings() {
    if (!HasMainWindow()) return;
    // With no key yet, the fields keep their current values and the engine is not touched. The
    // save at the end then creates the key and stores those values.
    if (CMainFrame::SettingsKeyExists()) {
        char buffer[260];
        for (const NumericOption& option : kNumericOptions) {
            // Cleared for each option, so a name that yields nothing is seen as empty and not as
            // the previous option's text. An empty entry leaves the field as it is.
            std::memset(buffer, 0, sizeof buffer);
            CMainFrame::ReadSettingString(option.name, buffer);
            if (buffer[0] == '\0') continue;
            // The C library's decimal conversion: blanks, a sign, digits up to
            // anything else; no digits give 0. A byte keeps the low 8 bits.
            const long value = std::strtol(buffer, nullptr, 10);
            // A stored "300" in a byte field becomes 300 & 0xFF = 44, and "-1" becomes 255. No
            // range check follows, so the number is used as read.
            if (option.byteField != nullptr) this->*option.byteField = static_cast<std::uint8_t>(value & 0xFF);
            else this->*option.intField = static_cast<std::int32_t>(value);
        }
        for (const FolderOption& folder : kFolders)
            if (folder.clearedBeforeLoading) (this->*folder.field)[0] = '\0';
        for (const FolderOption& folder : kFolders) CMainFrame::ReadSettingString(folder.name, this->*folder.field);
        if (CEnvironmentTexturePathList* paths = EnvironmentPaths(m_pEngine)) {
            // Emptied first so that the stored folders replace the world's list and are not added
            // to it.
            paths->Clear();
            for (int i = 0; i < kEnvironmentPaths; ++i) {
                char name[64];
                EnvironmentName(i, name);
                std::memset(buffer, 0, sizeof buffer);
                CMainFrame::ReadSettingString(name, buffer);
                if (buffer[0] != '\0') paths->AddPath(buffer);
            }
        }
        // Comes after all reads, so the engine receives the finished set.
        CopyOptionsToEngine();
    }
    // Runs in both cases and puts the entries in their plain form: a stored "12abc" was read as 12
    // and is written back as "12", and options that had no entry gain one.
    SaveSettings();
}
