// Lines of one colour drawn together through the built driver light the
// same pixels as the same lines drawn one by one as they came: the line set
// alone, and the orthographic views' grey outlines of polygon grids (flat
// and hilly, partly outside the pane, as outlines and as triangles).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Engine/OneColourLines.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/WorldFixtures.h"

namespace {

constexpr int kLinesWidth = 200;
constexpr int kLinesHeight = 140;
constexpr std::uint8_t kGreyBytes[3] = {200, 200, 200};
constexpr std::uint32_t kLinesGrey = 0xC8C8C8;

using Line = std::vector<int>;  // x1, y1, x2, y2

// A small fixed generator: the same lines on every machine.
struct Lcg {
    std::uint32_t state;
    int Next(int below) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(below));
    }
};

// Lines of the kinds a view sends: a grid's edges both ways (rows and
// columns, each twice), single pixels, runs that meet, overlap or cross a
// 64-pixel boundary, runs along the pane's edges, short and long slanted
// lines (some twice), and lines with an end outside the pane.
std::vector<Line> MixedLines() {
    std::vector<Line> lines;
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 12; ++c) {
            const int x = 5 + (c * 29) / 2;
            const int y = 4 + (r * 29) / 3;
            const int x2 = 5 + ((c + 1) * 29) / 2;
            const int y2 = 4 + ((r + 1) * 29) / 3;
            for (const Line& l : {Line{x, y, x2, y}, Line{x2, y, x2, y2}, Line{x2, y2, x, y2}, Line{x, y2, x, y}})
                lines.push_back(l);
        }
    }
    for (const Line& l : {Line{63, 130, 64, 130}, Line{64, 131, 63, 131}, Line{10, 132, 63, 132}, Line{64, 132, 70, 132},
                          Line{127, 133, 128, 133}, Line{0, 0, kLinesWidth - 1, 0}, Line{kLinesWidth - 1, kLinesHeight - 1, 0, kLinesHeight - 1},
                          Line{0, kLinesHeight - 1, 0, 0}, Line{kLinesWidth - 1, 0, kLinesWidth - 1, kLinesHeight - 1}, Line{150, 60, 150, 60},
                          Line{151, 63, 151, 64}, Line{152, 70, 152, 70}, Line{152, 71, 152, 71}, Line{30, 100, 80, 135},
                          Line{-20, 50, 40, 50}, Line{190, 10, 260, 10}, Line{100, -5, 100, 20}, Line{120, 130, 120, 170}})
        lines.push_back(l);
    Lcg random{12345u};
    for (int i = 0; i < 300; ++i) {
        const int x = random.Next(kLinesWidth);
        const int y = random.Next(kLinesHeight);
        const int length = i % 3 == 0 ? 40 : 3;
        Line l{x, y, x + random.Next(2 * length + 1) - length, y + random.Next(2 * length + 1) - length};
        lines.push_back(l);
        if (i % 4 == 0) lines.push_back(l);
    }
    return lines;
}

class OneColourLinesGL : public wjtest::DriverTest {
protected:
    void SetUp() override {
        wjtest::DriverTest::SetUp();
        window.Resize(kLinesWidth, kLinesHeight);
        ASSERT_EQ(MakeView(&window, 0), 0);
    }
    // A cleared frame with what draw draws; its pixels.
    std::vector<std::uint32_t> Frame(const std::function<void()>& draw) {
        EXPECT_EQ(Begin(&window), 1);
        table->Clear(0, 0, 0, 0, 1, 1, 0);
        draw();
        EndAndPresent();
        EXPECT_EQ(window.frameWidth, kLinesWidth);
        return window.frame;
    }
    // The lines one by one in grey.
    std::vector<std::uint32_t> EachAlone(const std::vector<Line>& lines) {
        return Frame([&] {
            table->BeginDraw3D(kGreyBytes, 1.0f);
            for (const Line& l : lines) table->DrawLine2DCurrentColour(l[0], l[1], l[2], l[3]);
            table->EndDraw3D();
        });
    }
    static int Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += wjtest::Rgb(a[i]) != wjtest::Rgb(b[i]);
        return n;
    }
    static int GreyPixels(const std::vector<std::uint32_t>& frame) {
        int n = 0;
        for (std::uint32_t p : frame) n += wjtest::Rgb(p) == kLinesGrey;
        return n;
    }
};

TEST_F(OneColourLinesGL, TheSetLightsThePixelsOfItsLinesWithFewerLines) {
    const std::vector<Line> lines = MixedLines();
    const std::vector<std::uint32_t> alone = EachAlone(lines);
    std::vector<Line> drawn;
    engine_lines::OneColourLines set;
    set.Reset(kLinesWidth, kLinesHeight);
    for (const Line& l : lines) set.Add(l[0], l[1], l[2], l[3]);
    set.Flush([&](int x1, int y1, int x2, int y2) { drawn.push_back({x1, y1, x2, y2}); });
    EXPECT_TRUE(set.Empty());
    EXPECT_LT(drawn.size(), lines.size() / 2);
    EXPECT_GT(GreyPixels(alone), 3000);
    EXPECT_EQ(Differences(EachAlone(drawn), alone), 0);
}

// The grey outlines DrawObjects2D draws against every edge of every
// polygon drawn alone, projected as the view projects them.
TEST_F(OneColourLinesGL, TheOrthographicOutlinesLightThePixelsOfEveryEdge) {
    CEngine engine;
    engine.driverTable = table;
    engine.world = new CWorld;
    engine.world->driver = table;
    CWorld& world = *engine.world;
    // About 1.5 pixels a quad in the top view, as a large world's shows.
    ASSERT_NE(AddFlatGridObject(world, 40, -30.0f, -20.0f, 0.0f), nullptr);
    ASSERT_NE(AddSplinePatchObject(world, 20.0f, -10.0f, 40.0f, 2.0f, 25.0f), nullptr);
    ASSERT_NE(AddAdjacentPatchesObject(world, -60.0f, 15.0f, 30.0f, -5.0f), nullptr);  // partly outside
    world.CalcWJObjectNum();

    struct Case {
        const char* name;
        int viewType;
        float scale;
        bool triangles;
    } cases[] = {{"top", CCamera::kTop, 1.5f, false},
                 {"front", CCamera::kFront, 2.0f, false},
                 {"left", CCamera::kLeft, 2.5f, false},
                 {"top as triangles", CCamera::kTop, 3.0f, true},
                 {"front as triangles", CCamera::kFront, 1.7f, true}};
    for (const Case& c : cases) {
        CCamera camera;
        camera.SetViewType(c.viewType);
        camera.SetViewportWidth(kLinesWidth);
        camera.SetViewportHeight(kLinesHeight);
        camera.SetScaleX(c.scale);
        camera.SetScaleY(c.scale);
        camera.SetScreenOffset(100.3f, 70.6f);
        engine.currentCamera = &camera;
        engine.renderAsTriangles = c.triangles ? 1 : 0;
        auto pixel = [&](const CSpaceVertex& v) {
            float x = 0.0f, y = 0.0f;
            camera.ProjectOrthoPtr(&v, &x, &y);
            return std::vector<int>{engine_lines::TruncToPixel(x), engine_lines::TruncToPixel(y)};
        };
        std::vector<Line> edges;
        auto edge = [&](const CSpaceVertex& a, const CSpaceVertex& b) {
            const std::vector<int> p = pixel(a), q = pixel(b);
            edges.push_back({p[0], p[1], q[0], q[1]});
        };
        auto eachPolygon = [&](const std::function<void(const CPolygon*)>& visit) {
            for (int o = 0; o < world.GetWJObjectNum(); ++o) {
                CWJObject* object = world.GetWJObject(o);
                for (int k = 0; k < object->GetPatchNum(); ++k)
                    for (CPolygon* p = object->GetPatch(k)->GetPolygonsGrid()->m_polygonList; p != nullptr;
                         p = p->GetNextPolygon())
                        visit(p);
            }
        };
        if (c.triangles) {
            eachPolygon([&](const CPolygon* p) {
                for (int t = 0; t < p->GetTriangleNum(); ++t) {
                    CSpaceVertex corners[3];
                    p->GetTriangle(t, corners);
                    for (int k = 0; k < 3; ++k) edge(corners[k], corners[(k + 1) % 3]);
                }
            });
        }
        eachPolygon([&](const CPolygon* p) {
            const int n = p->GetVertexNum();
            for (int i = 0; i < n; ++i) edge(*p->GetSpaceVertexCopy(i), *p->GetSpaceVertexCopy((i + 1) % n));
        });
        const std::vector<std::uint32_t> alone = EachAlone(edges);
        const std::vector<std::uint32_t> drawn = Frame([&] { engine.DrawObjects2D(); });
        EXPECT_GT(GreyPixels(alone), 500) << c.name;
        EXPECT_EQ(Differences(drawn, alone), 0) << c.name;
    }
}

}  // namespace
