// The fake driver in place of the driver library for the main frames a test
// makes, the driver calls the views make of a world, and the main frame on
// the fake with a new document in its single view.
#pragma once

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "platform/ui/FirstShowSize.h"
#include "platform/ui/OptionsStore.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/Clock.h"
#include "render-driver/DriverBinding.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/gdicmn.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// The fake the frames bind while a test sets it (CMainFrame::SetDriverBinding
// with BindFake and UnbindFake); Initialize and Shutdown as the loader calls them.
inline FakeDriver* g_fake = nullptr;

inline bool BindFake(const char*, DriverBinding* binding) {
    binding->table = g_fake->Table();
    binding->table->Initialize();
    return true;
}

inline void UnbindFake(DriverBinding* binding) {
    if (binding->table != nullptr) binding->table->Shutdown();
    *binding = DriverBinding{};
}

// The driver's start and end, the views' frames, what the engine draws of an
// empty world, and its device resources (the HDR targets refused).
inline void ExpectEmptyWorldViews(FakeDriver& fake) {
    fake.Expect(&DriverTable::Initialize, 1)
        .Expect(&DriverTable::Shutdown, 1)
        .Expect(&DriverTable::CreateView, 0)
        .Expect(&DriverTable::DestroyView)
        .Expect(&DriverTable::ResetView)
        .Expect(&DriverTable::BeginScene)
        .Expect(&DriverTable::EndScene)
        .Expect(&DriverTable::Present);
    fake.Expect(&DriverTable::DrawPoint2D)
        .Expect(&DriverTable::DrawLine2D)
        .Expect(&DriverTable::DrawLine3DCurrentColour)
        .Expect(&DriverTable::DrawText)
        .Expect(&DriverTable::SetViewMatrix)
        .Expect(&DriverTable::SetProjectionMatrix)
        .Expect(&DriverTable::SetWorldMatrix)
        .Expect(&DriverTable::SetDrawColourRGBA)
        .Expect(&DriverTable::SetDrawColourAndSize)
        .Expect(&DriverTable::GetViewport)
        .Expect(&DriverTable::GetBackBufferSize)
        .Expect(&DriverTable::SetDepthState)
        .Expect(&DriverTable::SetCullMode)
        .Expect(&DriverTable::SetAlphaTest)
        .Expect(&DriverTable::SetAlphaBlend)
        .Expect(&DriverTable::ClearDefault)
        .Expect(&DriverTable::Clear)
        .Expect(&DriverTable::BeginDraw3D)
        .Expect(&DriverTable::ReleaseTexture)
        .Expect(&DriverTable::CreateMeshVIB)
        .Expect(&DriverTable::ReleaseMeshVIB)
        .Expect(&DriverTable::GetMeshVIBRecordSize)
        .Expect(&DriverTable::GetShaderRecordSize)
        .Expect(&DriverTable::CreateRenderTargetTexture)
        .Expect(&DriverTable::CreateRenderTargetCubeTexture)
        .Expect(&DriverTable::CreateDepthStencilSurface)
        .Expect(&DriverTable::CreateFormatRenderTarget)
        .Expect(&DriverTable::GetVertexShaderModel)
        .Expect(&DriverTable::GetPixelShaderModel);
}

// What building, loading and drawing a world of objects adds to the views'
// calls: textures and meshes, lights, materials and shaders, the sea and sky
// box and the environment cube maps, and the points and lines drawn over the
// picture (markers' labels, lights and lines in the orthographic views),
// and the perspective view's outlines of blocks not loaded (a world being
// built or opened is drawn before its blocks are in).
// Every paint draws a frame of the world as it is then (SteppingClock), and
// every change to it draws every shown view, so a test that puts objects,
// lights, markers or lines into its world allows them all.
inline void ExpectWorldOfObjectsViews(FakeDriver& fake) {
    fake.Expect(&DriverTable::DrawPolygon3D);
    fake.Expect(&DriverTable::CreateTexture)
        .Expect(&DriverTable::CreateCubeTexture)
        .Expect(&DriverTable::ReleaseTexture)
        .Expect(&DriverTable::CreateMeshVIB)
        .Expect(&DriverTable::ReleaseMeshVIB)
        .Expect(&DriverTable::DrawPoint3DCurrentColour)
        .Expect(&DriverTable::DrawPoint2DCurrentColour)
        .Expect(&DriverTable::DrawLine2DCurrentColour)
        .Expect(&DriverTable::DrawTexturedTriangle)
        .Expect(&DriverTable::DrawVIBByMaterialKind)
        .Expect(&DriverTable::DrawVIBByMaterialKindShader)
        .Expect(&DriverTable::EnableLight)
        .Expect(&DriverTable::EnableLighting)
        .Expect(&DriverTable::EndDraw3D)
        .Expect(&DriverTable::PopRenderTarget)
        .Expect(&DriverTable::PushCubeRenderTarget)
        .Expect(&DriverTable::ReadBackCubeRenderTarget)
        .Expect(&DriverTable::ResetTextureCache)
        .Expect(&DriverTable::SetDrawColour)
        .Expect(&DriverTable::SetFillMode)
        .Expect(&DriverTable::SetFog)
        .Expect(&DriverTable::SetLight)
        .Expect(&DriverTable::SetMaterial)
        .Expect(&DriverTable::SetMaterialKindFVF)
        .Expect(&DriverTable::SetMaterialKindStages)
        .Expect(&DriverTable::SetPixelShader)
        .Expect(&DriverTable::SetPixelShaderConstant)
        .Expect(&DriverTable::SetShaderModelLimit)
        .Expect(&DriverTable::SetTextureAddress)
        .Expect(&DriverTable::SetTextureFilter)
        .Expect(&DriverTable::SetVertexShader)
        .Expect(&DriverTable::SetVertexShaderConstant);
    // The states a picture of the world (the sea's cube map) is drawn with.
    fake.Expect(&DriverTable::EnableClipPlane)
        .Expect(&DriverTable::EnableScissorTest)
        .Expect(&DriverTable::SetDepthBias)
        .Expect(&DriverTable::SetDefaultTextureStages);
}

// The clock of the views' tests: each reading is ten seconds after the one
// before, past every redraw throttle and refresh beat, so every paint draws
// a frame whatever the machine's speed; never whether a paint draws depends
// on how long the test took. A test that wants time to stand still sets a
// clock of its own.
inline std::uint32_t SteppingClock() {
    static std::uint32_t now = 100000;
    now += 10000;
    return now;
}

// A new main window with the program's document template and the driver its
// binding gives, at 900 x 700, not shown yet; null (the failure recorded)
// when it cannot be made or no driver was bound.
inline CMainFrame* MakeDriverFrame(wxDocManager* manager) {
    new wxDocTemplate(manager, "WJEdit 2", "*.wld;*.wjo", "", "wld", "WJEdit 2 Document", "WJEdit 2 View",
                      CLASSINFO(CWJEditDoc), CLASSINFO(CWJEditSingleView));
    auto* frame = new CMainFrame(manager);
    if (frame->OnCreate() != 0 || frame->m_pDriverTable == nullptr) {
        ADD_FAILURE() << "the main frame or its driver could not be made";
        frame->Destroy();
        return nullptr;
    }
    wxTheApp->SetTopWindow(frame);
    frame->SetSize(0, 0, 900, 700);
    return frame;
}

// The main frame bound to the fake (the views' calls above allowed, a test's
// constructor may allow more), with the program's document template, shown
// at m_frameSize, and a new document in its single view, painted once.
class FakeDriverFrameTest : public GuiTest {
protected:
    void SetUp() override {
        m_saved = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        win32::SetClockForTests(SteppingClock);
        ExpectEmptyWorldViews(m_fake);
        g_fake = &m_fake;
        CMainFrame::SetDriverBinding(BindFake, UnbindFake);
        m_manager = new wxDocManager();
        new wxDocTemplate(m_manager, "WJEdit 2", "*.wld;*.wjo", "", "wld", "WJEdit 2 Document", "WJEdit 2 View",
                          CLASSINFO(CWJEditDoc), CLASSINFO(CWJEditSingleView));
        m_frame = new CMainFrame(m_manager);
        ASSERT_EQ(m_frame->OnCreate(), 0);
        wxTheApp->SetTopWindow(m_frame);
        m_frame->SetSize(0, 0, m_frameSize.x, m_frameSize.y);
        // Made at its size before it is shown, as the editor makes it.
        ui::SizeBeforeFirstShow(*m_frame);
        // The pointer comes to the new frame from the screen's corner, away
        // from every window: a test's first move onto a control is a real
        // move, wherever the test before left the pointer. The simulator
        // reads the screen's scale from a top-level window that is made:
        // the frame, made and not shown yet, covering nothing.
        const wxPoint corner = wxPoint(wxGetDisplaySize().x - 1, wxGetDisplaySize().y - 1);
        wxUIActionSimulator().MouseMove(corner);
        PumpUntil([&] { return wxGetMousePosition() == corner; });
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
        m_doc = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
        ASSERT_NE(m_doc, nullptr);
        m_view = static_cast<CWJEditSingleView*>(m_doc->GetFirstView());
        ASSERT_TRUE(PumpUntil([&] { return !m_fake.CallsOf(&DriverTable::Present).empty(); }));
    }
    void TearDown() override {
        m_manager->CloseDocuments(true);
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        PumpPending();
        delete m_manager;
        CMainFrame::SetDriverBinding(nullptr, nullptr);
        g_fake = nullptr;
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
        win32::SetClockForTests(nullptr);
    }

    // Pumps until the driver sees no more calls. A window the toolkit was
    // told to repaint is painted at its next frame, which a few quick pumps
    // may not reach: those paints are done before the calls are counted.
    void PumpQuiet() {
        std::size_t calls = static_cast<std::size_t>(-1);
        PumpUntil([&] {
            for (int i = 0; i < 5; ++i) PumpPending();
            m_frame->Update();
            const bool quiet = m_fake.Calls().size() == calls;
            calls = m_fake.Calls().size();
            return quiet;
        });
    }
    // The calls of the last frame each view drew whole since the calls were
    // last cleared (between its BeginScene and its Present), by view key. A
    // paint the redraw throttle skips draws nothing: the view goes on
    // showing the frame it drew before. Valid until the next driver call.
    std::map<std::int64_t, std::vector<const FakeDriverCall*>> LastFrameCalls() const {
        std::map<std::int64_t, std::vector<const FakeDriverCall*>> last;
        std::int64_t key = 0;
        std::vector<const FakeDriverCall*> calls;
        bool drawn = false;
        for (const FakeDriverCall& call : m_fake.Calls()) {
            const std::string name = call.name;
            if (name == "BeginScene") {
                key = call.Int(1);
                calls.clear();
                drawn = false;
            } else if (name == "Present") {
                if (drawn) last[key] = calls;
            } else {
                calls.push_back(&call);
                drawn = drawn || name == "Clear" || name == "ClearDefault";
            }
        }
        return last;
    }
    // The texts of the last frame each view drew whole, by view key: what
    // the user sees of the world ("Objects: 2", "Polygons: 8").
    std::map<std::int64_t, std::vector<std::string>> LastFrameTexts() const {
        std::map<std::int64_t, std::vector<std::string>> last;
        for (const auto& [key, calls] : LastFrameCalls()) {
            std::vector<std::string>& texts = last[key];
            for (const FakeDriverCall* call : calls)
                if (std::string(call->name) == "DrawText") texts.push_back(call->Text(2));
        }
        return last;
    }
    // The last frame each pane of the split layout drew whole, one line per
    // call, by pane (1 to 4).
    std::map<int, std::vector<std::string>> LastDrawnFrames() const {
        const auto frames = LastFrameCalls();
        std::map<int, std::vector<std::string>> last;
        for (int n = 1; n <= 4; ++n) {
            const auto frame = frames.find(m_doc->m_pSplitViews[n - 1]->Key());
            if (frame == frames.end()) continue;
            std::vector<std::string>& dumps = last[n];
            for (const FakeDriverCall* call : frame->second) dumps.push_back(call->Dump());
        }
        return last;
    }

    // Pumps until the last frame the view presented shows the text; false
    // when it never does. `seen` gets that frame's texts.
    bool PumpUntilViewShows(const CWJEditSingleView* view, const std::string& text, std::vector<std::string>* seen) {
        return PumpUntil([&] {
            const auto texts = LastFrameTexts();
            if (texts.count(view->Key()) != 0) *seen = texts.at(view->Key());
            return std::find(seen->begin(), seen->end(), text) != seen->end();
        });
    }

    // The camera's viewport made the single view's client area (more than 200
    // pixels each way), its screen offset and *centre the area's centre.
    void FitCameraToView(CCamera* camera, wxPoint* centre) {
        const wxSize size = m_view->GetCanvas()->GetClientSize();
        ASSERT_GT(size.x, 200);
        ASSERT_GT(size.y, 200);
        camera->SetViewportWidth(size.x);
        camera->SetViewportHeight(size.y);
        camera->SetScreenOffset(static_cast<float>(size.x / 2), static_cast<float>(size.y / 2));
        *centre = wxPoint(size.x / 2, size.y / 2);
    }
    // A real click in the single view, seen through the camera; true once the
    // view has handled the press (and so handed it to the router).
    bool ClickInView(wxUIActionSimulator& sim, CCamera* camera, wxPoint client) {
        camera->redrawAlways = 0;
        sim.MouseMove(m_view->GetCanvas()->ClientToScreen(client));
        PumpPending();
        sim.MouseClick();
        return PumpUntil([&] { return camera->redrawAlways == 1; });
    }

    wxSize m_frameSize{900, 700};
    TempDir m_config;
    std::string m_saved;
    FakeDriver m_fake;
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;
    CWJEditDoc* m_doc = nullptr;
    CWJEditSingleView* m_view = nullptr;
};
