// The orthographic views' control nets through the built driver light the
// pixels that each net's lines and points drawn one by one, in their order,
// light: neighbouring surfaces sharing an edge, one surface whole selected,
// selected and masked points, points at and beyond the pane's edges, in the
// three views.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Compares the engine's drawing of spline control nets with a reference picture, pixel by pixel.
// Each test fills the fixture's world with surfaces, points the engine at a camera and renders two
// frames: one through EachMarkAlone, which makes a driver call per line and per point, and one
// through DrawSplineSurfaces2D. Frame clears the pane before drawing and returns a copy of the
// picture, so the first frame outlives the second. The two must agree in every pixel, and a
// minimum count of coloured pixels keeps two blank frames from passing.
constexpr int kNetWidth = 160;
constexpr int kNetHeight = 120;

class CEngineNetDrawGL : public wjtest::DriverTest {
protected:
    void SetUp() override {
        wjtest::DriverTest::SetUp();
        window.Resize(kNetWidth, kNetHeight);
        ASSERT_EQ(MakeView(&window, 0), 0);
        engine.driverTable = table;
        engine.world = new CWorld;
        engine.world->driver = table;
    }
    template <class Draw>
    std::vector<std::uint32_t> Frame(Draw&& draw) {
        // A non-fatal check, because gtest's ASSERT macros return without a value and Frame has to
        // return the picture.
        EXPECT_EQ(Begin(&window), 1);
        table->Clear(0, 0, 0, 0, 1, 1, 0);
        draw();
        EndAndPresent();
        EXPECT_EQ(window.frameWidth, kNetWidth);
        return window.frame;
    }
    // Each net's lines along u, along v, then its points, each drawn alone.
    void EachMarkAlone(const CCamera& camera) {
        // Line ends and points share this projection and truncation, so a point lands on the very
        // pixel where its lines meet.
        auto pixel = [&](const CSpaceVertex* p, int* x, int* y) {
            float sx = 0.0f, sy = 0.0f;
            camera.ProjectOrthoPtr(p, &sx, &sy);
            *x = engine_lines::TruncToPixel(sx);
            *y = engine_lines::TruncToPixel(sy);
        };
        auto line = [&](const CSpaceVertex* a, const CSpaceVertex* b, const CColorRGBA& c) {
            int x1, y1, x2, y2;
            pixel(a, &x1, &y1);
            pixel(b, &x2, &y2);
            table->DrawLine2D(x1, y1, x2, y2, 1.0f, c.r, c.g, c.b, 0);
        };
        CWorld& world = *engine.world;
        // The nesting is part of the reference: where marks overlap, the later call decides the
        // pixel, so a net is finished, points included, before the next one starts.
        for (int o = 0; o < world.GetWJObjectNum(); ++o) {
            CWJObject* object = world.GetWJObject(o);
            for (int k = 0; k < object->GetPatchNum(); ++k) {
                const CSplineSurface* s = object->GetPatch(k)->GetSplineSurface();
                // One colour serves all lines of the net; the points below ignore wholeSelected
                // and go by their own flags.
                const CColorRGBA lineColour = s->wholeSelected != 0 ? kRed : kGrey;
                // The inner loop stops one short because each line needs a right-hand neighbour. A
                // net of 4 by 4 points gives 12 lines here, 12 in the next pair of loops, and then
                // 16 points.
                for (int v = 0; v < s->nv; ++v)
                    for (int u = 0; u + 1 < s->nu; ++u) line(s->GetControlPoint(u, v), s->GetControlPoint(u + 1, v), lineColour);
                for (int u = 0; u < s->nu; ++u)
                    for (int v = 0; v + 1 < s->nv; ++v) line(s->GetControlPoint(u, v), s->GetControlPoint(u, v + 1), lineColour);
                for (int u = 0; u < s->nu; ++u) {
                    for (int v = 0; v < s->nv; ++v) {
                        // Selection is tested before the mask, so a point that is both shows red.
                        // All three choices are static members, so the reference binds to one of
                        // them and not to a temporary.
                        const CColorRGBA& c = s->IsPointSelectedAt(u, v) != 0  ? kRed
                                              : s->IsPointMaskedAt(u, v) != 0 ? kBlue
                                                                              : kCyan;
                        int x, y;
                        pixel(s->GetControlPoint(u, v), &x, &y);
                        table->DrawPoint2D(x, y, 3.0f, c.r, c.g, c.b);
                    }
                }
            }
        }
    }

    static constexpr CColorRGBA kGrey{120, 120, 120, 1};
    static constexpr CColorRGBA kRed{255, 10, 10, 1};
    static constexpr CColorRGBA kBlue{62, 75, 255, 1};
    static constexpr CColorRGBA kCyan{121, 251, 252, 1};
    CEngine engine;
};

TEST_F(CEngineNetDrawGL, TheNetsLightThePixelsOfTheirMarksDrawnOneByOne) {
    CWorld& world = *engine.world;
    ASSERT_NE(AddAdjacentPatchesObject(world, -30.0f, -20.0f, 24.0f, 0.0f), nullptr);
    CWJObject* bumped = AddSplinePatchObject(world, -30.0f, 6.0f, 30.0f, 3.0f, 14.0f);
    ASSERT_NE(bumped, nullptr);
    CSplineSurface* marked = bumped->GetPatch(0)->GetSplineSurface();
    // The order matters: points 1 and 6 are masked while selected, the selection is cleared, then
    // 6 and 9 are selected. Point 1 so goes through masking only, 9 through selection only and 6
    // through both, where the precedence of the colours counts.
    marked->SetPointSelected(1, 1);
    marked->SetPointSelected(6, 1);
    marked->MaskSelection();
    marked->SelectAllPoints(0);
    marked->SetPointSelected(6, 1);
    marked->SetPointSelected(9, 1);
    CWJObject* selected = AddSplinePatchObject(world, 10.0f, 0.0f, 20.0f, -4.0f, -9.0f);
    ASSERT_NE(selected, nullptr);
    selected->GetPatch(0)->GetSplineSurface()->wholeSelected = 1;
    // Past the right and bottom edges of the top view.
    ASSERT_NE(AddSplinePatchObject(world, 34.0f, -28.0f, 30.0f, 0.0f, 5.0f), nullptr);
    // Recounted once the last object is in, as EachMarkAlone takes its loop bound from the world's
    // object count.
    world.CalcWJObjectNum();

    struct Case {
        const char* name;
        int viewType;
        float scale;
    } cases[] = {{"top", CCamera::kTop, 2.0f}, {"front", CCamera::kFront, 2.2f}, {"left", CCamera::kLeft, 2.4f}};
    for (const Case& c : cases) {
        CCamera camera;
        camera.SetViewType(c.viewType);
        camera.SetViewportWidth(kNetWidth);
        camera.SetViewportHeight(kNetHeight);
        camera.SetScaleX(c.scale);
        camera.SetScaleY(c.scale);
        // Fractional offsets make truncation differ from rounding. At scale 2 in the top view, z =
        // -20 projects to y = 60.7 + 40 = 100.7, which must light row 100; rounding would give
        // 101.
        camera.SetScreenOffset(80.4f, 60.7f);
        // DrawSplineSurfaces2D takes no camera argument, so this must be set before its frame and
        // be the same camera that EachMarkAlone gets.
        engine.currentCamera = &camera;
        const std::vector<std::uint32_t> alone = Frame([&] { EachMarkAlone(camera); });
        const std::vector<std::uint32_t> drawn = Frame([&] { engine.DrawSplineSurfaces2D(); });
        // Fatal, since the loop below indexes both pictures by the size of the first.
        ASSERT_EQ(drawn.size(), alone.size()) << c.name;
        int lit = 0;
        int differences = 0;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            lit += wjtest::Rgb(alone[i]) != 0;
            differences += wjtest::Rgb(alone[i]) != wjtest::Rgb(drawn[i]);
        }
        EXPECT_GT(lit, 400) << c.name;
        EXPECT_EQ(differences, 0) << c.name;
    }
}

// In the top view, nets drawn lines first and points after light the same
// pixels as drawn one by one: a net whose control lines run through the
// points of a net drawn before it (half a lattice step along x from it), its
// grey lines over the earlier cyan points; and nets that only share their
// edges, objects side by side.
TEST_F(CEngineNetDrawGL, TheTopViewsNetsLightThePixelsOfTheirMarksInTheirOrder) {
    // The nets are 24 units wide with 8 between points. A second x of -26 lies 4 units, half a
    // step, from the first net's -30 in the same rows; -6 is -30 + 24, where the first net ends.
    struct Case {
        const char* name;
        float secondX;
        float secondZ;
    } cases[] = {{"crossing", -26.0f, -20.0f}, {"side by side", -6.0f, -20.0f}};
    for (const Case& c : cases) {
        // The world belongs to the fixture and lasts through both cases, so the previous case's
        // objects are removed first. The list head is read anew after each deletion; on the first
        // pass the list is empty and nothing happens.
        CWorld& world = *engine.world;
        while (world.GetWJObjectList() != nullptr) world.DeleteWJObject(world.GetWJObjectList());
        ASSERT_NE(AddSplinePatchObject(world, -30.0f, -20.0f, 24.0f, 0.0f, 0.0f), nullptr);
        ASSERT_NE(AddSplinePatchObject(world, c.secondX, c.secondZ, 24.0f, 0.0f, 0.0f), nullptr);
        ASSERT_NE(AddAdjacentPatchesObject(world, -30.0f, 4.0f, 24.0f, 0.0f), nullptr);
        world.CalcWJObjectNum();
        CCamera camera;
        camera.SetViewType(CCamera::kTop);
        camera.SetViewportWidth(kNetWidth);
        camera.SetViewportHeight(kNetHeight);
        camera.SetScaleX(2.0f);
        camera.SetScaleY(2.0f);
        camera.SetScreenOffset(80.4f, 60.7f);
        engine.currentCamera = &camera;
        const std::vector<std::uint32_t> alone = Frame([&] { EachMarkAlone(camera); });
        const std::vector<std::uint32_t> drawn = Frame([&] { engine.DrawSplineSurfaces2D(); });
        ASSERT_EQ(drawn.size(), alone.size());
        int grey = 0;
        int differences = 0;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            // 0x78 is 120, the kGrey of unselected lines. Counting grey and not just lit pixels
            // shows that lines stay visible among the points.
            grey += wjtest::Rgb(alone[i]) == wjtest::Rgb(0xFF787878u);
            differences += wjtest::Rgb(alone[i]) != wjtest::Rgb(drawn[i]);
        }
        EXPECT_GT(grey, 100) << c.name;
        EXPECT_EQ(differences, 0) << c.name;
    }
}

}  // namespace
