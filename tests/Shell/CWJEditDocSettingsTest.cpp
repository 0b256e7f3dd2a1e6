// The document's options in the options store, on a temporary configuration
// folder, with the main frame as the application's main window.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/OptionsStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// Checks how a document's options travel between the options store, the document's fields and the
// engine and world. SetUp() points the configuration folder at a temporary directory before it
// opens the store, then makes the main frame, and TearDown() undoes this in reverse. The tests put
// strings into the store through CMainFrame's setting functions, let the document load or save,
// and compare the fields or the stored text. The last two tests need neither store nor frame and
// check the document's camera numbers and selection modes.
class DocSettingsTest : public GuiTest {
protected:
    void SetUp() override {
        // Copied into a string because setenv() may invalidate the pointer getenv() returned. An
        // unset variable becomes an empty string, as a null pointer cannot initialise one.
        m_saved = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        m_manager = new wxDocManager();
        m_frame = new CMainFrame(m_manager);
        ASSERT_EQ(m_frame->OnCreate(), 0);
        wxTheApp->SetTopWindow(m_frame);
    }
    void TearDown() override {
        // Cleared first, so the application does not keep a pointer to a window being destroyed.
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        // Destroy() only schedules a top-level window for deletion. Pumping the events lets that
        // happen before the document manager, which the frame was made with, is deleted.
        PumpPending();
        delete m_manager;
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
    }

    // Returns "<missing>" for a value the store lacks, so a test can tell it from one stored as an
    // empty string.
    static std::string Stored(const char* name) {
        char buffer[260] = {};
        return CMainFrame::ReadSettingString(name, buffer) ? buffer : "<missing>";
    }
    // A document with an engine and a world (both made by the document).
    static std::unique_ptr<CWJEditDoc> DocWithWorld() {
        auto doc = std::make_unique<CWJEditDoc>();
        EXPECT_NE(doc->m_pEngine, nullptr);
        // EXPECT_NE does not stop the function, so the pointer is tested again before its world is
        // read.
        if (doc->m_pEngine != nullptr) {
            EXPECT_NE(doc->m_pEngine->world, nullptr);
        }
        return doc;
    }
    // Clears the pointer after the delete, which also turns the document into one without an
    // engine, as the environment folder test needs.
    static void Free(CWJEditDoc& doc) {
        delete doc.m_pEngine;
        doc.m_pEngine = nullptr;
    }

    TempDir m_config;
    std::string m_saved;
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;
};

}  // namespace

TEST_F(DocSettingsTest, FirstLoadWritesTheDefaults) {
    auto doc = DocWithWorld();
    // Added before the load, because the first load writes out what the world holds: this path
    // must turn up as number 0.
    doc->m_pEngine->world->environmentTexturePaths.AddPath("/textures/env");
    // The defaults are written only when no settings exist yet, so the test makes sure of that
    // start.
    ASSERT_EQ(CMainFrame::SettingsKeyExists(), 0);
    doc->LoadSettings();
    EXPECT_EQ(CMainFrame::SettingsKeyExists(), 1);
    // Walks the document's own table, so an option added there is checked without a change here.
    for (const CWJEditDoc::NumericOption& option : CWJEditDoc::kNumericOptions)
        EXPECT_EQ(Stored(option.name), std::to_string(option.defaultValue)) << option.name;
    for (const CWJEditDoc::FolderOption& folder : CWJEditDoc::kFolders) EXPECT_EQ(Stored(folder.name), "") << folder.name;
    EXPECT_EQ(Stored("EnvironmentTexturePath0"), "/textures/env");
    // Unused places in the list are written as empty values, not left out.
    EXPECT_EQ(Stored("EnvironmentTexturePath15"), "");
    EXPECT_EQ(Stored("PolygonModeRedering"), "4");  // the name as it is spelled
    Free(*doc);

    // The file holds them for the next run.
    ui::OptionsStore::Open();
    EXPECT_EQ(Stored("RenderingSceneDetail"), "4");
}

TEST_F(DocSettingsTest, NumbersConvertLikeTheCLibrary) {
    CWJEditDoc doc;
    doc.SaveSettings();
    struct Case {
        const char* stored;
        int byteValue;
        int intValue;
    };
    // A byte option keeps the low eight bits: 300 - 256 = 44, and -1 becomes 255. Leading spaces
    // are skipped and "12xyz" stops at the x, giving 12, while "abc" gives 0. An empty string is
    // not read as 0: the byte option comes out as 4, the value it had before the load.
    const Case cases[] = {
        {"300", 44, 300}, {"abc", 0, 0}, {"-1", 255, -1}, {"  12xyz", 12, 12}, {"+7", 7, 7}, {"", 4, 0},
    };
    for (const Case& c : cases) {
        // Set again for each case, so no result can be left over from the one before.
        doc.m_nPolygonModeRedering = 4;
        doc.m_nHDRLighting = 0;
        ASSERT_EQ(CMainFrame::WriteSettingString("PolygonModeRedering", c.stored), 1);
        ASSERT_EQ(CMainFrame::WriteSettingString("HDRLighting", c.stored), 1);
        doc.LoadSettings();
        EXPECT_EQ(doc.m_nPolygonModeRedering, c.byteValue) << "\"" << c.stored << "\"";
        EXPECT_EQ(doc.m_nHDRLighting, c.intValue) << "\"" << c.stored << "\"";
    }
}

TEST_F(DocSettingsTest, FoldersLoadClearedExceptTheTextureOnes) {
    CWJEditDoc doc;
    // A store that lacks the folder values, as an older file might.
    ASSERT_TRUE(CMainFrame::CreateDirectoryPath(m_config.Path() + "/WJEdit2"));
    // The section exists but has one value only, so this is not a first load that would write the
    // defaults.
    ASSERT_TRUE(m_config.Write("WJEdit2/WJEdit2.conf", "[Settings]\nLastExportPath=/exports\n"));
    ui::OptionsStore::Open();
    // Both fields hold text that the store lacks. The load must empty the first and leave the
    // texture one as it was.
    std::strcpy(doc.m_szLastFile, "/old/worlds");
    std::strcpy(doc.m_szLastTextureFile, "/old/textures");
    doc.LoadSettings();
    EXPECT_STREQ(doc.m_szLastFile, "");
    EXPECT_STREQ(doc.m_szLastExportPath, "/exports");
    EXPECT_STREQ(doc.m_szLastTextureFile, "/old/textures");
}

TEST_F(DocSettingsTest, EnvironmentFoldersAreCompacted) {
    auto doc = DocWithWorld();
    doc->SaveSettings();
    ASSERT_EQ(CMainFrame::WriteSettingString("EnvironmentTexturePath0", "/env/a"), 1);
    // The gap in the middle: the load skips it, so "/env/c" moves from place 2 to place 1 and the
    // list counts two.
    ASSERT_EQ(CMainFrame::WriteSettingString("EnvironmentTexturePath1", ""), 1);
    ASSERT_EQ(CMainFrame::WriteSettingString("EnvironmentTexturePath2", "/env/c"), 1);
    doc->LoadSettings();
    const CEnvironmentTexturePathList& paths = doc->m_pEngine->world->environmentTexturePaths;
    ASSERT_EQ(paths.GetCount(), 2);
    EXPECT_STREQ(paths.GetPath(1), "/env/c");
    EXPECT_EQ(Stored("EnvironmentTexturePath1"), "/env/c");  // the save that ends every load
    EXPECT_EQ(Stored("EnvironmentTexturePath2"), "");
    Free(*doc);

    // Without an engine (so without a world) no environment value is written.
    ui::OptionsStore::Close();
    // Removed while the store is closed and then opened anew, so "<missing>" below cannot be
    // hidden by the values saved earlier in this test.
    std::remove((m_config.Path() + "/WJEdit2/WJEdit2.conf").c_str());
    ui::OptionsStore::Open();
    CWJEditDoc bare;
    Free(bare);
    bare.SaveSettings();
    EXPECT_EQ(Stored("EnvironmentTexturePath0"), "<missing>");
    // The other options are still written when there is no engine.
    EXPECT_EQ(Stored("Lighting"), "1");
}

TEST_F(DocSettingsTest, LoadingCopiesTheOptionsIntoEngineAndWorld) {
    auto doc = DocWithWorld();
    ASSERT_NE(doc->m_pEngine->world, nullptr);
    doc->SaveSettings();
    CEngine& engine = *doc->m_pEngine;
    CWorld& world = *engine.world;
    struct Case {
        const char* name;
        const char* stored;
        // Called only after the load, so it reads the engine or world as the load left it.
        std::function<int()> received;
        int expected;
    };
    const Case cases[] = {
        {"PolygonModeRedering", "24", [&] { return int{engine.polygonMode}; }, 24},
        {"VisibleLine", "0", [&] { return engine.displayClasses[CEngine::kWorldLines].visible; }, 0},
        {"OperationAdditionObject", "0", [&] { return engine.displayClasses[CEngine::kAdditionObjects].operation; }, 0},
        {"VisibleAdditionObject", "1", [&] { return engine.displayClasses[CEngine::kAdditionObjects].visible; }, 1},
        {"OperationSplSurfPolygonsGrid", "0",
         [&] { return engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation; }, 0},
        {"VisiblePolygonNormal", "1", [&] { return engine.polygonNormalsVisible; }, 1},
        {"OperationRoadWJObject", "0", [&] { return int{engine.objectTypeOperation[1]}; }, 0},
        {"OperationClosedPolygons", "1", [&] { return int{engine.closedPolygonsOperation}; }, 1},
        {"RenderingSceneDetail", "2", [&] { return int{engine.sceneDetail}; }, 2},
        {"ManageDynamicVIB", "2", [&] { return int{engine.manageDynamicVIB}; }, 2},
        {"HDRLighting", "2", [&] { return engine.hdrMode; }, 2},
        {"HDRBlueShiftEffect", "1", [&] { return engine.blueShift; }, 1},
        {"PixelShaderForced", "3", [&] { return int{engine.shaderForcing}; }, 3},
        {"CockpitRendering", "1", [&] { return int{engine.cockpitMode}; }, 1},
        {"DontDeleteRoadObjects", "0", [&] { return int{engine.keepRoadObjects}; }, 0},
        {"DontDeleteRoadObjects", "0", [&] { return int{world.optionDontDeleteRoadObjects}; }, 0},
        {"DontDeleteLandscapeObjects", "0", [&] { return int{world.optionDontDeleteLandscapeObjects}; }, 0},
    };
    // All strings are written before the single load. DontDeleteRoadObjects is listed twice
    // because the engine and the world each receive a copy.
    for (const Case& c : cases) ASSERT_EQ(CMainFrame::WriteSettingString(c.name, c.stored), 1) << c.name;
    doc->LoadSettings();
    for (const Case& c : cases) EXPECT_EQ(c.received(), c.expected) << c.name;
}

TEST(DocCameras, ByNumber) {
    CWJEditDoc doc;
    struct Case {
        int number;
        int viewType;  // 0: no camera
    };
    // Numbers 1 to 6 have a camera; 0, 7 and -1 lie outside and give null. Numbers 5 and 6 repeat
    // the view types 1 and 2 of numbers 4 and 2.
    for (const Case& c : {Case{0, 0}, Case{7, 0}, Case{-1, 0}, Case{1, 4}, Case{2, 2}, Case{3, 3}, Case{4, 1},
                          Case{5, 1}, Case{6, 2}}) {
        CCamera* camera = doc.GetCamera(c.number);
        if (c.viewType == 0) {
            EXPECT_EQ(camera, nullptr) << c.number;
        } else {
            ASSERT_NE(camera, nullptr) << c.number;
            EXPECT_EQ(camera->GetViewType(), c.viewType) << c.number;
        }
    }
    // The active viewport of a new document names no camera, so code that looks it up must expect
    // null.
    EXPECT_EQ(doc.GetCamera(doc.m_nActiveViewport), nullptr);  // before the first click
}

TEST(DocSelectionMode, FromShiftAndCtrl) {
    struct Case {
        bool shift;
        bool ctrl;
        int mode;
    };
    // Ctrl alone gives 2 and Shift alone gives 3. Both together give 1, the same as neither.
    for (const Case& c : {Case{false, false, 1}, Case{false, true, 2}, Case{true, false, 3}, Case{true, true, 1}})
        EXPECT_EQ(CWJEditDoc::GetSelectionModeFromFlags(c.shift, c.ctrl), c.mode) << c.shift << c.ctrl;
}
