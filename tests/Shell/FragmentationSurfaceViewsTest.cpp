// The fragmentation spline surface on the built driver, as a track builder
// makes it: a new world, the four views, the Patch page's button, a square
// of ground quads dragged in the top view, Create and Apply; then the
// surface as the views show it and as a click finds it.
#include "WJEdit2/Panels/CDlgFragmentationSplineSurface.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Shell/NewWorldViewFixture.h"
#include "tests/Shell/ToolPanelPresses.h"

#include <wx/image.h>

#include <cfloat>
#include <map>
#include <set>
#include <string>

namespace {

class FragmentationSurfaceViewsTest : public NewWorldViewTest {
protected:
    static constexpr int kTop = 1;
    static constexpr int kPerspective = 4;

    void OnPresent(DriverWindowKey key) override {
        NewWorldViewTest::OnPresent(key);
        m_presented.insert(key);
    }
    // What the driver drew of the ground's and of the surface's grids in
    // each view, and whether with a main texture.
    struct Drawn {
        int groundTextured = 0, groundUntextured = 0, surfaceTextured = 0, surfaceUntextured = 0;
    };
    void OnDrawSet(DriverWindowKey key, const SRenderSet* set, const CTexture* texture, int polygons) override {
        if (set == nullptr) return;
        const bool textured = texture != nullptr && texture->m_driverResource != nullptr;
        for (int i = 0; i < World().GetWJObjectNum(); ++i) {
            const CWJObject* object = World().GetWJObject(i);
            if (!IsSetOf(object, set)) continue;
            Drawn& drawn = m_drawn[key];
            if (object == m_surface)
                (textured ? drawn.surfaceTextured : drawn.surfaceUntextured) += polygons;
            else
                (textured ? drawn.groundTextured : drawn.groundUntextured) += polygons;
        }
    }
    static bool IsSetOf(const CWJObject* object, const SRenderSet* set) {
        for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) {
            const CPatch* patch = object->GetPatch(p);
            for (int level = -1; level < CPatch::kLODLevels; ++level) {
                const CPolygonsGrid* grid = level < 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level);
                for (int slot = 0; grid != nullptr && slot < kShaderCodeCount; ++slot)
                    if (grid->GetRenderSet(slot) == set) return true;
            }
        }
        return false;
    }

    CWorld& World() const { return *m_doc->m_pEngine->world; }
    CWJEditView* View(int n) const { return m_doc->m_pSplitViews[n - 1]; }
    ui::RenderCanvas* Canvas(int n) const { return View(n)->GetCanvas(); }

    // The user looks at the views: every pane draws anew, the objects'
    // visibility found afresh (the engine refreshes it every fifth frame).
    bool Look() {
        CEngine::dispatchCounter = 0;
        CEngine::levelOfDetailCalls = 0;
        for (int n = 1; n <= 4; ++n) m_doc->GetCamera(n)->lastFrameTime = 0;
        m_presented.clear();
        m_drawn.clear();
        m_doc->InvalidateAllViews();
        const bool drawn = PumpUntil([&] {
            for (int n = 1; n <= 4; ++n)
                if (m_presented.count(View(n)->Key()) == 0) return false;
            return true;
        });
        PumpPending();
        return drawn;
    }
    wxPoint PixelIn(int n, float x, float z) const {
        CSpaceVertex p;
        p.Set(x, 0.0f, z);
        float sx = 0.0f, sy = 0.0f;
        m_doc->GetCamera(n)->WorldToScreen(&p, &sx, &sy);
        return wxPoint(static_cast<int>(sx + 0.5f), static_cast<int>(sy + 0.5f));
    }
    void Mouse(int n, wxEventType type, wxPoint at, bool held) {
        wxMouseEvent event(type);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_leftDown = held;
        event.SetEventObject(Canvas(n));
        Canvas(n)->ProcessWindowEvent(event);
    }
    void Click(int n, wxPoint at) {
        Mouse(n, wxEVT_MOTION, at, false);
        Mouse(n, wxEVT_LEFT_DOWN, at, true);
        Mouse(n, wxEVT_LEFT_UP, at, false);
        PumpPending();
    }
    void Drag(int n, wxPoint from, wxPoint to) {
        Mouse(n, wxEVT_MOTION, from, false);
        Mouse(n, wxEVT_LEFT_DOWN, from, true);
        Mouse(n, wxEVT_MOTION, (from + to) / 2, true);
        Mouse(n, wxEVT_MOTION, to, true);
        Mouse(n, wxEVT_LEFT_UP, to, false);
        PumpPending();
    }
    // The share of the grid's shown polygons in the pane whose middles its last
    // frame shows in lit grass: green, bright, above red and blue (neither
    // the sky, the clear colour nor an unlit face).
    double LitGrassShare(int n, const CPolygonsGrid* grid) const {
        const wxImage frame = Canvas(n)->LastFrame().ConvertToImage();
        int grass = 0, shown = 0;
        for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            if (polygon->m_closed != 0) continue;
            const wxPoint at = PixelIn(n, polygon->m_centre.x, polygon->m_centre.z);
            if (at.x < 0 || at.y < 0 || at.x >= frame.GetWidth() || at.y >= frame.GetHeight()) continue;
            ++shown;
            const int r = frame.GetRed(at.x, at.y), g = frame.GetGreen(at.x, at.y), b = frame.GetBlue(at.x, at.y);
            if (g > 64 && g >= r && g > b + 16) ++grass;
        }
        return shown > 0 ? static_cast<double>(grass) / static_cast<double>(shown) : 0.0;
    }
    // The object a click with the Common page's "select object" picks in
    // the pane.
    CWJObject* PickedBy(int n, wxPoint at) {
        World().UnselectAll();
        Click(n, wxPoint(2, 2));
        EXPECT_TRUE(Look());
        PressPageButton(*m_frame, 0, 1001);
        Click(n, at);
        PressPageButton(*m_frame, 0, 1001);
        CWJObject* picked = World().GetSelectedWJObjectNum() == 1 ? World().GetSelectedWJObject(0) : nullptr;
        World().UnselectAll();
        return picked;
    }

    // Pixels of the pane's last frame in the square selection's red.
    int SquareRedPixels(int n) const {
        const wxImage frame = Canvas(n)->LastFrame().ConvertToImage();
        const unsigned char* rgb = frame.GetData();
        const long pixels = static_cast<long>(frame.GetWidth()) * frame.GetHeight();
        int red = 0;
        for (long i = 0; i < pixels; ++i)
            if (rgb[3 * i] > 200 && rgb[3 * i + 1] < 50 && rgb[3 * i + 2] < 50) ++red;
        return red;
    }

    std::set<DriverWindowKey> m_presented;
    const CWJObject* m_surface = nullptr;
    std::map<DriverWindowKey, Drawn> m_drawn;
};

// In a one-block world and in a tile of a four-block world, the applied
// surface is drawn as the ground it replaces: in every view the driver
// draws it as it draws the ground (textured where the ground is), the
// perspective view shows it in the ground's grass; a click on it in the
// top or the perspective view picks it; it belongs to the ground's block.
TEST_F(FragmentationSurfaceViewsTest, TheAppliedSurfaceIsDrawnAsTheGroundAndPickedByAClick) {
    const struct {
        const char* world;
        int tiles;
        float x0, z0;  // the square's first corner: 6 x 6 quads of 6 units
        int block;
    } cases[] = {{"one block", 1, 6.0f, 6.0f, 0}, {"four blocks", 2, 102.0f, 102.0f, 3}};
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world);
        NewBigWorld("Fragment" + std::to_string(run++), c.tiles, c.tiles);
        ASSERT_EQ(World().GetWJObjectNum(), c.tiles * c.tiles);
        m_doc->ShowSplitViews();
        ASSERT_TRUE(PumpUntil([&] { return m_doc->GetCamera(kTop)->GetViewportWidth() > 0; }));
        ASSERT_EQ(m_doc->GetCamera(kPerspective)->GetViewType(), CCamera::kPerspective);
        const float x1 = c.x0 + 36.0f, z1 = c.z0 + 36.0f;
        // The perspective view looks down on the square from above its
        // near corner.
        CCamera* eye = m_doc->GetCamera(kPerspective);
        eye->position.Set(c.x0 - 20.0f, 40.0f, c.z0 - 20.0f);
        CVector3 direction(0.45f, -0.77f, 0.45f);
        CVector3 side(0.7071f, 0.0f, -0.7071f);
        eye->SetOrientation(&direction, &side);
        ASSERT_TRUE(Look());
        // What the surface will cover: the ground's polygons there.
        const CPolygonsGrid* tile = World().GetWJObject(c.tiles * c.tiles - 1)->GetPatch(0)->GetPolygonsGrid();
        ASSERT_GT(LitGrassShare(kPerspective, tile), 0.8) << "the ground is shown in grass";

        const int before = World().GetWJObjectNum();
        Click(kTop, wxPoint(2, 2));
        PressPageButton(*m_frame, 1, 1045);
        CToolPanel* panel = ToolPanelOf(*m_frame, 6);
        PressPanel(panel, CDlgFragmentationSplineSurface::kSelect);
        Drag(kTop, PixelIn(kTop, c.x0, c.z0), PixelIn(kTop, x1, z1));
        PressPanel(panel, CDlgFragmentationSplineSurface::kCreate);
        PressPanel(panel, CDlgFragmentationSplineSurface::kApplySurface);
        ASSERT_EQ(World().GetWJObjectNum(), before + 1);
        m_surface = World().GetWJObject(before);
        EXPECT_EQ(m_surface->m_blockNumber, c.block);

        ASSERT_TRUE(Look());
        for (int n = 1; n <= 4; ++n) {
            const Drawn& drawn = m_drawn[View(n)->Key()];
            SCOPED_TRACE(testing::Message() << "view " << n);
            EXPECT_EQ(drawn.surfaceTextured > 0, drawn.groundTextured > 0) << "drawn textured as the ground is";
            EXPECT_EQ(drawn.surfaceUntextured > 0, drawn.groundUntextured > 0) << "drawn as the ground is";
        }
        EXPECT_GT(m_drawn[View(kPerspective)->Key()].surfaceTextured, 0);
        EXPECT_GT(LitGrassShare(kPerspective, m_surface->GetPatch(0)->GetPolygonsGrid()), 0.8)
            << "the perspective view shows the surface in the ground's lit grass";
        // The middle of the surface, away from its control net (a click on
        // the net picks the spline surface).
        const float cx = 0.5f * (c.x0 + x1), cz = 0.5f * (c.z0 + z1);
        for (int n : {kTop, kPerspective}) {
            EXPECT_EQ(PickedBy(n, PixelIn(n, cx, cz)), m_surface)
                << "a click on the surface in view " << n << " picks it";
        }
        m_surface = nullptr;
        // The next world replaces this one unsaved.
        m_doc->Modify(false);
    }
}

// A square dragged with the panel's Select in one world is that world's:
// after New Big World no pane draws it over the new ground, which shows as
// the same new world shows without one.
TEST_F(FragmentationSurfaceViewsTest, TheSquareOfTheWorldBeforeIsNotDrawnOverANewBigWorld) {
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    NewBigWorld("Square0");
    m_doc->ShowSplitViews();
    ASSERT_TRUE(PumpUntil([&] { return m_doc->GetCamera(kTop)->GetViewportWidth() > 0; }));
    Click(kTop, wxPoint(2, 2));
    ASSERT_TRUE(Look());
    int without[5] = {};
    for (int n = 1; n <= 4; ++n) without[n] = SquareRedPixels(n);

    PressPageButton(*m_frame, 1, 1045);
    CToolPanel* panel = ToolPanelOf(*m_frame, 6);
    PressPanel(panel, CDlgFragmentationSplineSurface::kSelect);
    Drag(kTop, PixelIn(kTop, 6.0f, 6.0f), PixelIn(kTop, 42.0f, 42.0f));
    ASSERT_TRUE(Look());
    // The square's outline takes hundreds of pixels in each pane; the
    // frame-rate line, also red, varies by a few.
    for (int n = 1; n <= 4; ++n)
        ASSERT_GT(SquareRedPixels(n), without[n] + 150) << "the square is drawn in view " << n;

    m_doc->Modify(false);
    NewBigWorld("Square1");
    ASSERT_TRUE(Look());
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(testing::Message() << "view " << n);
        EXPECT_LT(SquareRedPixels(n), without[n] + 50) << "the old square drawn over the new world";
    }
}

}  // namespace
