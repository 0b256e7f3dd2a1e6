// The single view's device with the built driver: whatever the order of the
// main window's showing, the event loop and the first document, and whatever
// sizes the view's window passes through on the way (a window manager's
// maximise lays it out at no area for a moment), the world's shaders are
// made on a device, the HDR targets on the device that first draws through
// them, and the log stays clean.
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/OptionsStore.h"
#include "platform/ui/RenderCanvas.h"
#include "render-driver/DriverBinding.h"
#include "tests/support/BuildPaths.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <map>
#include <string>

namespace {

// The main frame bound to the built driver from a start folder linked to the
// build's bin folder (its shaders and default pack), with its own log and
// options store. The driver's table is wrapped: every CreateShader's result
// is kept per shader, and the frames presented are counted.
class ViewDeviceTest : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_start.LinkEntriesOf(WJ_BIN_DIR, "wjedit2.log"));
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));
        LogStart();
        m_savedConfig = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        s_fixture = this;
        CMainFrame::SetDriverBinding(BindRecording, UnbindRenderDriver);
    }
    void TearDown() override {
        CloseFrame();
        CMainFrame::SetDriverBinding(nullptr, nullptr);
        s_fixture = nullptr;
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
        SetStartDirectory("");
    }

    // A new main window with the program's document template, not shown yet.
    void MakeFrame() {
        m_manager = new wxDocManager();
        m_frame = MakeDriverFrame(m_manager);
        ASSERT_NE(m_frame, nullptr);
    }
    void CloseFrame() {
        if (m_frame == nullptr) return;
        m_manager->CloseDocuments(true);
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        PumpPending();
        delete m_manager;
        m_frame = nullptr;
        m_manager = nullptr;
    }

    static bool BindRecording(const char* libraryPath, DriverBinding* binding) {
        BindRenderDriver(libraryPath, binding);
        if (binding->table == nullptr) return true;
        s_fixture->m_recording = *binding->table;
        s_fixture->m_createShader = binding->table->CreateShader;
        s_fixture->m_present = binding->table->Present;
        s_fixture->m_recording.CreateShader = &RecordCreateShader;
        s_fixture->m_recording.Present = &CountPresent;
        binding->table = &s_fixture->m_recording;
        return true;
    }
    static int RecordCreateShader(CShader* shader) {
        const int result = s_fixture->m_createShader(shader);
        s_fixture->m_shaderResults[shader] = result;
        return result;
    }
    static int CountPresent() {
        ++s_fixture->m_nFrames;
        return s_fixture->m_present();
    }

    // Pumps until the view presents a new frame.
    bool NextFrame() {
        const int before = m_nFrames;
        return PumpUntil([&] { return m_nFrames > before; });
    }

    // The lines of the log after its head.
    std::string LogLines() const {
        const std::string text = TempDir::Read(m_start.File("wjedit2.log"));
        const std::size_t head = text.find("\n\n");
        return head == std::string::npos ? text : text.substr(head + 2);
    }

    static inline ViewDeviceTest* s_fixture = nullptr;
    TempDir m_start;
    TempDir m_config;
    std::string m_savedConfig;
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;
    DriverTable m_recording{};
    int (*m_createShader)(CShader*) = nullptr;
    int (*m_present)() = nullptr;
    std::map<const CShader*, int> m_shaderResults;
    int m_nFrames = 0;
};

}  // namespace

TEST_F(ViewDeviceTest, ShadersAndHdrTargetsAreMadeOnADeviceWhateverTheStartOrder) {
    enum class Start { ShownAndPumpedFirst, DocumentRightAfterShow };
    for (Start start : {Start::ShownAndPumpedFirst, Start::DocumentRightAfterShow}) {
        SCOPED_TRACE(start == Start::ShownAndPumpedFirst ? "shown and pumped, then the document"
                                                        : "the document right after Show, as the editor starts");
        m_shaderResults.clear();
        LogStart();
        MakeFrame();
        m_frame->Show();
        if (start == Start::ShownAndPumpedFirst) { ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); })); }
        auto* doc = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
        ASSERT_NE(doc, nullptr);
        auto* view = static_cast<CWJEditSingleView*>(doc->GetFirstView());
        ui::RenderCanvas* canvas = view->GetCanvas();
        ASSERT_TRUE(NextFrame());

        // The window laid out at no area and painted so, as on the way to a
        // maximised window; the device given up as a layout switch does, so
        // that this paint is also the view's first.
        int paints = 0;
        canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        view->ReleaseDriverView();
        canvas->SetSize(0, 0);
        canvas->Refresh();
        ASSERT_TRUE(PumpUntil([&] { return paints > 0; }));
        ASSERT_EQ(canvas->GetSize(), wxSize(0, 0));
        // Back at its size: the view draws again.
        canvas->GetParent()->Layout();
        ASSERT_GT(canvas->GetSize().GetWidth(), 0);
        ASSERT_TRUE(NextFrame());

        CWorld* world = doc->m_pEngine->world;
        ASSERT_GT(world->GetVertexShaderNum(), 0);
        ASSERT_GT(world->GetPixelShaderNum(), 0);
        for (int i = 0; i < world->GetVertexShaderNum(); ++i)
            EXPECT_EQ(m_shaderResults[world->GetVertexShader(i)], 1) << world->GetVertexShader(i)->GetName();
        for (int i = 0; i < world->GetPixelShaderNum(); ++i)
            EXPECT_EQ(m_shaderResults[world->GetPixelShader(i)], 1) << world->GetPixelShader(i)->GetName();
        // The HDR record for this device, its targets and the world's system
        // textures waiting for their first use (a world without objects
        // draws no scene).
        ASSERT_NE(doc->m_pEngine->hdrLighting, nullptr);
        EXPECT_EQ(doc->m_pEngine->hdrLighting->targetsDue, 1);
        EXPECT_EQ(world->systemTexturesDue, 1);
        EXPECT_EQ(LogLines().find("Error"), std::string::npos) << LogLines();
        CloseFrame();
    }
}

// The HDR chain's targets (some thirty full and quarter-size float targets)
// and the world's system textures (water targets, the environment cube) wait
// for their first use: the system textures for the first frame that draws
// the world's objects, the HDR targets for the full-scene chain's first
// draw, each made on the device that draws with them, and again after every
// new device, whose first frame has them.
TEST_F(ViewDeviceTest, TargetsPutOffAreMadeOnTheDeviceThatFirstDrawsWithThem) {
    TempDir files;
    const std::string project = WriteSmallProject(files.Path(), 4, 0.0f, 0.0f);
    ASSERT_FALSE(project.empty());
    MakeFrame();
    m_frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    auto* doc = static_cast<CWJEditDoc*>(m_manager->CreateDocument(project, wxDOC_SILENT));
    ASSERT_NE(doc, nullptr);
    ASSERT_GT(doc->m_pEngine->world->GetWJObjectNum(), 0);
    auto* view = static_cast<CWJEditSingleView*>(doc->GetFirstView());
    ui::RenderCanvas* canvas = view->GetCanvas();
    ASSERT_TRUE(NextFrame());
    CWorld* world = doc->m_pEngine->world;
    auto systemTexturesMade = [&] {
        for (CTexture* texture : {world->reflectionTexture, world->refractionTexture, world->envCubeMapTexture})
            if (texture == nullptr || texture->m_driverResource == nullptr) return false;
        return world->depthMapTexture != nullptr;
    };
    EXPECT_TRUE(systemTexturesMade());
    CHDRLighting* hdr = doc->m_pEngine->hdrLighting;
    ASSERT_NE(hdr, nullptr);
    // HDR off: the scene is drawn, the targets wait.
    EXPECT_EQ(hdr->targetsDue, 1);
    EXPECT_EQ(hdr->initialised, 0);
    EXPECT_EQ(hdr->scene, nullptr);

    // View > Full Scene HDR: its first frame draws through the targets.
    auto hdrCommand = [&] {
        const int before = m_nFrames;
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_VIEW_HDR_FULL_SCENE));
        return PumpUntil([&] { return m_nFrames > before; });
    };
    ASSERT_TRUE(hdrCommand());
    ASSERT_EQ(doc->m_pEngine->hdrMode, 2);
    ASSERT_EQ(doc->m_pEngine->hdrLighting, hdr);
    EXPECT_EQ(hdr->initialised, 1);
    EXPECT_EQ(hdr->targetsDue, 0);
    ASSERT_NE(hdr->scene, nullptr);
    EXPECT_NE(hdr->scene->m_driverResource, nullptr);
    int width = 0, height = 0;
    doc->m_pDriverTable->GetBackBufferSize(&width, &height);
    EXPECT_EQ(hdr->scene->m_width, static_cast<std::uint32_t>(width));
    EXPECT_EQ(hdr->scene->m_height, static_cast<std::uint32_t>(height));

    // A new device (as a layout switch gives one): its first frame, still in
    // full-scene HDR, has the targets again, made on it.
    view->ReleaseDriverView();
    canvas->Refresh();
    ASSERT_TRUE(NextFrame());
    EXPECT_TRUE(systemTexturesMade());
    hdr = doc->m_pEngine->hdrLighting;
    ASSERT_NE(hdr, nullptr);
    EXPECT_EQ(hdr->initialised, 1);
    ASSERT_NE(hdr->scene, nullptr);
    EXPECT_NE(hdr->scene->m_driverResource, nullptr);
    EXPECT_EQ(LogLines().find("Error"), std::string::npos) << LogLines();

    // Off again: the choice is kept in the options.
    ASSERT_TRUE(hdrCommand());
    ASSERT_EQ(doc->m_pEngine->hdrMode, 0);
    CloseFrame();
}
