// The 2D modeller's drawing area painted through the built driver: a fixture
// polygon's edges appear in the edge colour where camera 6 puts them.
#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/Shell/KestrelFrameFixture.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/image.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace {

// The main frame on the built driver (KestrelFrameFixture.h).
class ModellerKestrelTest : public KestrelFrameTest {
protected:
    void TearDown() override {
        if (m_frame != nullptr && m_frame->m_p2DModeller != nullptr) m_frame->m_p2DModeller->Close();
        KestrelFrameTest::TearDown();
    }
    void OnPresent(DriverWindowKey key) override { ++m_presents[key]; }

    std::map<DriverWindowKey, int> m_presents;
};

TEST_F(ModellerKestrelTest, APolygonsEdgesAppearInTheEdgeColour) {
    auto* doc = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
    ASSERT_NE(doc, nullptr);
    m_frame->SetActiveDocument(doc);
    CDlg2DModeller* modeller = m_frame->m_p2DModeller;
    C2DWorld* world = doc->m_p2DMEngine->m_2DWorld;
    C2DPolygonsGrid* grid = world->CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
    C2DVertex corners[3];
    corners[0].x = 1.05f;
    corners[0].y = 1.05f;
    corners[1].x = 9.05f;
    corners[1].y = 1.05f;
    corners[2].x = 9.05f;
    corners[2].y = 5.05f;
    ASSERT_NE(grid->AddPolygon(corners, 3), nullptr);
    CCamera* camera = doc->GetCamera(6);
    camera->centreOrigin = 0;
    camera->SetScaleAtCentre(10.0f, 10.0f);
    camera->SetRotationAngle(0.0f);
    camera->SetScreenOffset(20.0f, 150.0f);
    modeller->ShowModeller(true);
    ui::RenderCanvas* area = modeller->GetDrawingArea();
    // Redrawn on every pass, as the application's idle pass does, until a
    // frame of the area's settled size came.
    ASSERT_TRUE(PumpUntil([&] {
        modeller->RedrawIfVisible();
        return area->IsShownOnScreen() && area->HasFrame() && area->LastFrame().GetWidth() == area->GetSize().x &&
               area->LastFrame().GetHeight() == area->GetSize().y;
    }));
    const wxImage frame = area->LastFrame().ConvertToImage();
    // The middle of the right edge (9.05, 1.05)-(9.05, 5.05): pixel x 110.5,
    // y from 139.5 down to 99.5; look one column either side for the line.
    CSpaceVertex middle;
    middle.Set(9.05f, 3.05f, 0.0f);
    float sx = 0.0f;
    float sy = 0.0f;
    camera->ProjectOrtho(middle, &sx, &sy);
    bool found = false;
    for (int dx = -1; dx <= 1 && !found; ++dx) {
        const int x = static_cast<int>(sx) + dx;
        const int y = static_cast<int>(sy);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < frame.GetWidth() && y < frame.GetHeight());
        found = frame.GetRed(x, y) == 58 && frame.GetGreen(x, y) == 160 && frame.GetBlue(x, y) == 186;
    }
    EXPECT_TRUE(found) << "at " << sx << ", " << sy;
}

// However the 2D modeller was closed, the 3D view draws with its own
// aspect afterwards, not with that of the modeller's drawing area (the
// driver's last made view).
TEST_F(ModellerKestrelTest, The3DViewKeepsItsOwnAspectAfterTheModellerClosed) {
    auto* doc = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
    ASSERT_NE(doc, nullptr);
    m_frame->SetActiveDocument(doc);
    auto* view = static_cast<CWJEditSingleView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    ui::RenderCanvas* canvas = view->GetCanvas();
    CCamera* camera = doc->GetCamera(view->m_nViewNumber);
    ASSERT_EQ(camera->GetViewType(), CCamera::kPerspective);
    CDlg2DModeller* modeller = m_frame->m_p2DModeller;
    ui::RenderCanvas* area = modeller->GetDrawingArea();
    // The view's next frame, drawn past its redraw throttle.
    auto viewFrame = [&] {
        m_now += 10000;
        const int before = m_presents[view->Key()];
        canvas->Refresh(false);
        return PumpUntil([&] { return m_presents[view->Key()] > before; });
    };
    ASSERT_TRUE(viewFrame());
    const struct {
        const char* how;
        std::function<void()> close;
    } closes[] = {
        {"the title-bar box", [&] { modeller->Close(); }},
        {"File > Exit", [&] {
             wxCommandEvent exit(wxEVT_MENU, CDlg2DModeller::ID_FILE_EXIT);
             modeller->ProcessWindowEvent(exit);
         }},
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.how);
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_TOOLS_2D_MODELLER));
        ASSERT_TRUE(PumpUntil([&] {
            modeller->RedrawIfVisible();
            return area->IsShownOnScreen() && m_presents[modeller->Key()] > 0 &&
                   area->LastFrame().GetWidth() == area->GetSize().x;
        }));
        const wxSize areaSize = area->GetSize();
        c.close();
        ASSERT_FALSE(modeller->IsShown());
        ASSERT_TRUE(viewFrame());
        const wxSize size = canvas->GetSize();
        ASSERT_NE(size.y * areaSize.x, size.x * areaSize.y) << "the two windows' aspects differ";
        EXPECT_FLOAT_EQ(camera->aspectX, static_cast<float>(size.y) / static_cast<float>(size.x));
        EXPECT_FLOAT_EQ(camera->aspectY, 1.0f);
        m_presents.clear();
    }
}

}  // namespace
