// A fixture of the main frame on the built driver with a new document: frames
// drawn on demand, the share of a frame in grass or sea, World > New Big World
// with the dialog's defaults, and the error lines the log got.
#pragma once

#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/Shell/KestrelFrameFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The main frame on the built driver at the size a new user's screen gives
// it, a new document in its single view.
class NewWorldViewTest : public KestrelFrameTest {
protected:
    void SetUp() override {
        m_frameSize = wxSize(1280, 800);
        KestrelFrameTest::SetUp();
        if (HasFatalFailure()) return;
        m_doc = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
        ASSERT_NE(m_doc, nullptr);
        m_view = static_cast<CWJEditSingleView*>(m_doc->GetFirstView());
        ASSERT_NE(m_view, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return m_view->GetCanvas()->HasFrame(); }));
    }
    void TearDown() override {
        m_onPresent = nullptr;
        if (m_manager != nullptr)
            for (wxDocument* doc : m_manager->GetDocumentsVector()) doc->Modify(false);
        KestrelFrameTest::TearDown();
    }
    void OnPresent(DriverWindowKey key) override {
        ++m_frames;
        m_lastKey = key;
        if (m_onPresent) m_onPresent(key);
    }
    // A frame of the document's views drawn anew from now on, whatever the
    // redraw throttle of the still clock says.
    bool NextFrame() {
        const int before = m_frames;
        for (int n = 1; n <= 6; ++n) m_doc->GetCamera(n)->lastFrameTime = 0;
        m_doc->InvalidateAllViews();
        const bool drawn = PumpUntil([&] { return m_frames > before; });
        PumpPending();
        return drawn;
    }
    // A real click near the corner of split pane n (1 Top, 2 Front, 3 Left,
    // 4 the 3D pane; an empty spot of the orthographic panes); true once it
    // is the active view.
    bool ClickPane(int n) {
        ui::RenderCanvas* pane = m_doc->m_pSplitViews[n - 1] != nullptr ? m_doc->m_pSplitViews[n - 1]->GetCanvas()
                                                                        : nullptr;
        if (pane == nullptr || !PumpUntil([&] { return pane->IsShownOnScreen() && pane->HasFrame(); })) return false;
        m_input.MouseMove(pane->ClientToScreen(wxPoint(4, 4)));
        PumpPending();
        m_input.MouseClick();
        return PumpUntil([&] { return m_doc->m_nActiveViewport == n; });
    }
    // The share of the single view's last frame drawn in the ground's grass:
    // green above red and blue, which neither the sky, the sea nor the
    // views' background is.
    double GroundShare() const {
        const wxImage frame = m_view->GetCanvas()->LastFrame().ConvertToImage();
        const unsigned char* rgb = frame.GetData();
        const long pixels = static_cast<long>(frame.GetWidth()) * frame.GetHeight();
        long ground = 0;
        for (long i = 0; i < pixels; ++i) {
            const int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
            if (g > r + 16 && g > b + 16) ++ground;
        }
        return pixels > 0 ? static_cast<double>(ground) / static_cast<double>(pixels) : 0.0;
    }
    static void ExpectSameCamera(const CCamera& shown, const CCamera& stored, int number) {
        SCOPED_TRACE(testing::Message() << "camera " << number);
        EXPECT_EQ(stored.GetViewType(), shown.GetViewType());
        EXPECT_FLOAT_EQ(stored.position.x, shown.position.x);
        EXPECT_FLOAT_EQ(stored.position.y, shown.position.y);
        EXPECT_FLOAT_EQ(stored.position.z, shown.position.z);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(stored.orientation.m[i], shown.orientation.m[i], 1e-6) << i;
        EXPECT_FLOAT_EQ(stored.GetScaleX(), shown.GetScaleX());
        EXPECT_FLOAT_EQ(stored.GetScaleY(), shown.GetScaleY());
        // Where an orthographic view puts the world's origin.
        if (shown.GetViewType() != CCamera::kPerspective) {
            EXPECT_FLOAT_EQ(stored.screenOffsetX, shown.screenOffsetX);
            EXPECT_FLOAT_EQ(stored.screenOffsetY, shown.screenOffsetY);
        }
        EXPECT_FLOAT_EQ(stored.farDistance, shown.farDistance);
    }
    // The corners of the ground (x across, z along, height 0) on the
    // camera's screen.
    static std::vector<wxRealPoint> GroundCorners(const CCamera& camera, float across, float along) {
        std::vector<wxRealPoint> corners;
        for (float x : {0.0f, across})
            for (float z : {0.0f, along}) {
                CSpaceVertex p;
                p.Set(x, 0.0f, z);
                float sx = -1.0f, sy = -1.0f;
                camera.WorldToScreen(&p, &sx, &sy);
                corners.emplace_back(sx, sy);
            }
        return corners;
    }

    // The share of a view's last frame drawn in the sea: sea green, green and
    // blue alike and well above red (the surface reflecting the sky, or the
    // under-water surface below it), which neither the grass, the sky, its
    // clouds nor the views' blue background is.
    static double SeaShare(const ui::RenderCanvas& canvas) {
        const wxImage frame = canvas.LastFrame().ConvertToImage();
        const unsigned char* rgb = frame.GetData();
        const long pixels = static_cast<long>(frame.GetWidth()) * frame.GetHeight();
        long sea = 0;
        for (long i = 0; i < pixels; ++i) {
            const int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
            if (g > r + 16 && b > r + 16 && g - b < 40 && b - g < 40) ++sea;
        }
        return pixels > 0 ? static_cast<double>(sea) / static_cast<double>(pixels) : 0.0;
    }
    // World > New Big World with the dialog's defaults under the name; with
    // a tiles count, that many tiles across and along in as many blocks
    // across and along.
    void NewBigWorld(const std::string& name, int tiles = 0, int blocks = 0) {
        m_modal.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue(name);
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))
                ->ChangeValue(m_location.Path());
            const std::pair<int, int> counts[] = {{CDlgNewBaseWorld::IDC_WIDTH_OBJECT_NUM, tiles},
                                                  {CDlgNewBaseWorld::IDC_HEIGHT_OBJECT_NUM, tiles},
                                                  {CDlgNewBaseWorld::IDC_WIDTH_BLOCK_NUM, blocks},
                                                  {CDlgNewBaseWorld::IDC_HEIGHT_BLOCK_NUM, blocks}};
            for (const auto& [id, count] : counts)
                if (count > 0) static_cast<wxTextCtrl*>(shown.FindWindow(id))->ChangeValue(std::to_string(count));
            wxCommandEvent press(wxEVT_BUTTON, CDlgNewBaseWorld::IDC_CREATE);
            press.SetEventObject(shown.FindWindow(CDlgNewBaseWorld::IDC_CREATE));
            shown.FindWindow(CDlgNewBaseWorld::IDC_CREATE)->ProcessWindowEvent(press);
        });
        wxCommandEvent command(wxEVT_MENU, ID_WORLD_NEW_BIG_WORLD);
        m_frame->ProcessWindowEvent(command);
        PumpPending();
        EXPECT_EQ(m_modal.Pending(), 0u);
    }
    // The error lines the log got since the last call.
    std::string NewErrors() {
        const std::string log = TempDir::Read(m_start.File("wjedit2.log"));
        std::string errors;
        for (std::size_t at = std::min(m_logRead, log.size()); at < log.size();) {
            std::size_t end = log.find('\n', at);
            if (end == std::string::npos) end = log.size();
            if (log.substr(at, end - at).find("Error") != std::string::npos) errors += log.substr(at, end - at) + "\n";
            at = end + 1;
        }
        m_logRead = log.size();
        return errors;
    }

    CWJEditDoc* m_doc = nullptr;
    wxUIActionSimulator m_input;
    CWJEditSingleView* m_view = nullptr;
    int m_frames = 0;
    DriverWindowKey m_lastKey = 0;
    // Called at each frame presented, with its window's key (a test's own
    // look at the frame).
    std::function<void(DriverWindowKey)> m_onPresent;
    std::size_t m_logRead = 0;
    ModalDriver m_modal;
    TempDir m_location;
};
