// The Water Manager over a new world drawn by the built driver: while it is
// open the views draw the sea with the technique chosen in it, and a value
// typed into it shows in the views at once.
#include "WJEdit2/Dialogs/CDlgWaterManager.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Shell/AppIdleFrame.h"
#include "tests/Shell/NewWorldViewFixture.h"

#include <wx/listbox.h>
#include <wx/uiaction.h>

#include <map>

namespace {

using D = CDlgWaterManager;

class WaterManagerViewTest : public AppIdleFrame<NewWorldViewTest> {
protected:
    void SetUp() override {
        AppIdleFrame<NewWorldViewTest>::SetUp();
        if (HasFatalFailure()) return;
        NewBigWorld("Sea");
        ASSERT_EQ(m_doc->m_pEngine->world->seaEnabled, 1);
        ASSERT_TRUE(NextFrame());
    }
    void OnDrawSet(DriverWindowKey, const SRenderSet* set, const CTexture*, int polygons) override {
        m_drawing[set] += polygons;
    }
    void OnPresent(DriverWindowKey key) override {
        NewWorldViewTest::OnPresent(key);
        // A frame that drew the scene (a view's beat that came too early
        // shows its last picture again and draws nothing).
        if (m_drawing.empty()) return;
        m_drawn.swap(m_drawing);
        m_drawing.clear();
        ++m_scenes;
    }
    // The polygons the last scene drew of the sea surface of a technique.
    int SurfaceDrawn(int technique) const {
        const CWJObject* surface = m_doc->m_pEngine->world->seaWaterObjects[technique];
        if (surface == nullptr || surface->GetPatch(0) == nullptr) return 0;
        const CPolygonsGrid* grid = surface->GetPatch(0)->GetPolygonsGrid();
        int polygons = 0;
        for (int i = 0; i < grid->GetRenderSetNum(); ++i) {
            const auto drawn = m_drawn.find(grid->GetRenderSet(i));
            if (grid->GetRenderSet(i) != nullptr && drawn != m_drawn.end()) polygons += drawn->second;
        }
        return polygons;
    }
    // The next scene the views draw.
    bool NextScene() {
        const int before = m_scenes;
        return PumpUntil([&] { return m_scenes > before; });
    }
    // The scene the views draw at their next beat, the clock moved on as it
    // does while the user looks.
    bool SceneOfItsOwn() {
        m_now += 2100;
        return NextScene();
    }
    // The share of the view's last frame in strong red.
    double RedShare() const {
        const wxImage frame = m_view->GetCanvas()->LastFrame().ConvertToImage();
        const unsigned char* rgb = frame.GetData();
        const long pixels = static_cast<long>(frame.GetWidth()) * frame.GetHeight();
        long red = 0;
        for (long i = 0; i < pixels; ++i)
            if (rgb[3 * i] > 140 && rgb[3 * i + 1] < 90 && rgb[3 * i + 2] < 90) ++red;
        return pixels > 0 ? static_cast<double>(red) / static_cast<double>(pixels) : 0.0;
    }
    // A click on a control of the window: the window comes forward and the
    // control takes the keys (the window manager's click to focus).
    void ClickAt(wxWindow* window) {
        wxGetTopLevelParent(window)->Raise();
        window->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == window; }));
        m_input.MouseMove(window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, 6)));
        PumpPending();
        m_input.MouseClick();
        PumpPending();
    }
    void TypeInto(int field, const char* text) {
        wxWindow* window = m_manager->FindWindow(field);
        ClickAt(window);
        m_input.Char('a', wxMOD_CONTROL);
        m_input.Text(text);
        m_input.Char(WXK_TAB);
        PumpPending();
    }

    std::map<const SRenderSet*, int> m_drawing, m_drawn;
    int m_scenes = 0;
    wxUIActionSimulator m_input;
    CDlgWaterManager* m_manager = nullptr;
};

}  // namespace

TEST_F(WaterManagerViewTest, TheViewsDrawTheSeaWhileItIsOpenAndATypedColourShowsAtOnce) {
    wxCommandEvent water(wxEVT_MENU, ID_MATERIALS_WATER);
    m_frame->ProcessWindowEvent(water);
    m_manager = m_frame->m_pWaterManager;
    ASSERT_TRUE(m_manager != nullptr && PumpUntil([&] { return m_manager->IsShownOnScreen(); }));
    auto* list = static_cast<wxListBox*>(m_manager->FindWindow(D::IDC_TECHNIQUE));
    ClickAt(list);
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == list && list->GetSelection() == 0; }));
    for (int technique = 0; technique < D::kTechniqueNum; ++technique) {
        if (technique > 0) {
            m_input.Char(WXK_DOWN);
            ASSERT_TRUE(PumpUntil([&] { return m_doc->m_pEngine->waterTechniqueOverride == technique; }));
        }
        ASSERT_TRUE(SceneOfItsOwn());
        EXPECT_GT(SurfaceDrawn(technique), 0) << "technique " << technique;
    }

    // Technique 1.1 in red, opaque: the sea turns red in the next frame.
    m_input.Char(WXK_UP);
    m_input.Char(WXK_UP);
    ASSERT_TRUE(PumpUntil([&] { return m_doc->m_pEngine->waterTechniqueOverride == 0; }));
    ASSERT_TRUE(SceneOfItsOwn());
    const double before = RedShare();
    TypeInto(D::IDC_RED, "255");
    TypeInto(D::IDC_GREEN, "0");
    TypeInto(D::IDC_BLUE, "0");
    const int scenes = m_scenes;
    TypeInto(D::IDC_ALPHA, "255");
    ASSERT_EQ(m_doc->m_pEngine->world->waterOptions[0].Red, 1.0f);
    ASSERT_EQ(m_doc->m_pEngine->world->waterOptions[0].Alpha, 1.0f);
    // At once: the clock stands still.
    ASSERT_TRUE(PumpUntil([&] { return m_scenes > scenes; }));
    EXPECT_GT(RedShare(), before + 0.1) << "red before: " << before;
    EXPECT_TRUE(m_manager->IsShown());

    // Closed by its close box: the views draw their own technique at once.
    const int open = m_scenes;
    m_manager->Close();
    ASSERT_TRUE(PumpUntil([&] { return m_scenes > open; }));
    EXPECT_EQ(m_doc->m_pEngine->waterTechniqueOverride, -1);
    EXPECT_LT(RedShare(), before + 0.1);
}
