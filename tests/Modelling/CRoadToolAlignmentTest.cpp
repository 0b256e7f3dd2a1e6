/*
 * Checks the stages of the road tool that move vertices, and the one that turns road polygons into
 * world objects. The first fixture calls the landscape alignment directly on one hand-made clip
 * quad and four hand-placed vertices, so that each expected position can be worked out on paper.
 * The second lays a real road along a line, where side lines have to be created and then updated
 * before road polygons exist. From there the tests align the road's edges to the land or build its
 * objects and compare heights, names and texture coordinates.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Foundation/Cu64Array.h"
#include "WJEngine2/Modelling/CRoadTool.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

void ExpectAt(const CSpaceVertex& got, float x, float y, float z, const std::string& what) {
    EXPECT_NEAR(got.x, x, 1e-5f) << what;
    EXPECT_NEAR(got.y, y, 1e-5f) << what;
    EXPECT_NEAR(got.z, z, 1e-5f) << what;
}

TEST(CRoadToolGround, InsideHasPositiveDistancesForEitherWinding) {
    const float forward[4][2] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    const float backward[4][2] = {{4, 0}, {0, 0}, {0, 2}, {4, 2}};
    // The second quad is the first mirrored in x, which reverses its winding, so a distance whose
    // sign followed the winding would fail on one of the two.
    for (const auto* quad : {forward, backward}) {
        const float inside[2] = {1, 0.5f};
        const float outside[2] = {1, -1};
        float d[4];
        float t[4];
        CRoadTool::ClipQuadEdgeDistances(inside, quad, d, t);
        for (int s = 0; s < 4; ++s) EXPECT_GT(d[s], 0.0f) << s;
        CRoadTool::ClipQuadEdgeDistances(outside, quad, d, t);
        // A point is outside as soon as one side's distance is negative, so the smallest of the
        // four decides. Here (1, -1) lies beyond the side z = 0.
        EXPECT_LT(std::fmin(std::fmin(d[0], d[1]), std::fmin(d[2], d[3])), 0.0f);
    }
    // The ground projection keeps x and z apart, whatever the height.
    float a[2];
    float b[2];
    CRoadTool::ProjectToGround(WorldPoint(1, 0, 2), a);
    CRoadTool::ProjectToGround(WorldPoint(1, 7, 2), b);
    EXPECT_NEAR(a[0], b[0], 1e-5f);
    EXPECT_NEAR(a[1], b[1], 1e-5f);
    // Absolute values are compared because the projection may flip an axis; the test leaves the
    // sign open.
    EXPECT_NEAR(std::fabs(a[0]), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(a[1]), 2.0f, 1e-5f);
}

// One clip quad from x 0 to 4 and z 0 to 2 whose start edge (z = 0) rises
// from height 1 to 3, and a landscape grid of hand-placed vertices.
class CRoadToolAlignmentTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        m_tool.m_world = &m_world;
        m_road = m_world.CreateNewRoad();
        // The container for the clip quads has to exist before AddQuad can put one into it.
        m_road->CreateRoadClipPolygons();
        AddQuad(0.0f);
    }

    // Corners in the order a road running +x (parameter false) or -x has.
    void AddQuad(float dz) {
        CSpaceVertex c[4] = {WorldPoint(0, 1, dz), WorldPoint(4, 3, dz), WorldPoint(4, 3, 2 + dz),
                             WorldPoint(0, 1, 2 + dz)};
        if (GetParam()) {
            // Swapping the corners in pairs keeps the same rectangle but starts it at x = 4 and
            // reverses the winding, as on a road running the other way.
            const CSpaceVertex r[4] = {c[1], c[0], c[3], c[2]};
            for (int k = 0; k < 4; ++k) c[k] = r[k];
        }
        // A failed assertion here leaves just this helper. When it is called from SetUp, the
        // framework then skips the test body.
        ASSERT_EQ(m_road->m_clipPolygons->AddQuad(c), 1);
    }

    // Makes a landscape of one polygon from the four points. Stage 1 does not run in these tests,
    // so the marks that it leaves on an object, its patch and its grid are set by hand.
    CPolygonsGrid* Land(const PolygonCorners& points) {
        CWJObject* object = AddGridObject(m_world, {points}, CWJObject::kLandscape);
        m_world.CalcWJObjectNum();
        object->m_sourceMark = 1;
        object->GetPatch(0)->m_sourceMark = 1;
        CPolygonsGrid* grid = MainGrid(object);
        grid->m_lightCompilerMark = 1;
        return grid;
    }

    LogCapture m_log;
    FakeShell m_shell;
    CWorld m_world;
    CRoadTool m_tool;
    CRoad* m_road = nullptr;
};

TEST_P(CRoadToolAlignmentTest, InnerVerticesSnapToCornersAndSinkBelowTheNearestEdge) {
    for (const bool divide : {true, false}) {
        // The four vertices are one case each: close to the corner (0, 1, 0), well inside the
        // quad, inside but only 0.08 from an edge, and outside it.
        CPolygonsGrid* grid = Land({WorldPoint(0.01f, 1.01f, 0.01f), WorldPoint(1, 5, 0.5f), WorldPoint(2, 5, 0.08f),
                                    WorldPoint(2, 5, -1)});
        if (divide) {
            m_tool.AlignmentInnerSceneVertices(m_road);
        } else {
            m_tool.AlignmentInnerSceneVerticesDontDivideLandscape(m_road);
        }
        // Corner snap (divide mode only), masked.
        if (divide) {
            // The vertex is 0.01 off the corner on each axis and is pulled exactly onto it. The
            // mask then marks it as placed.
            ExpectAt(*grid->GetVertex(0), 0, 1, 0, "corner");
            EXPECT_EQ(grid->IsVertexMasked(0), 1);
        } else {
            ExpectAt(*grid->GetVertex(0), 0.01f, 1.01f, 0.01f, "corner");
            EXPECT_EQ(grid->IsVertexMasked(0), 0);
        }
        // Nearest edge z = 0 at a quarter: height 1.5, less 0.25 (0.1).
        ExpectAt(*grid->GetVertex(1), 1, divide ? 1.25f : 1.4f, 0.5f, "inner");
        EXPECT_EQ(grid->IsVertexMasked(1), 0);
        // A vertex this close to an edge is not sunk; it keeps its height of 5 in both modes.
        ExpectAt(*grid->GetVertex(2), 2, 5, 0.08f, "near the edge");
        ExpectAt(*grid->GetVertex(3), 2, 5, -1, "outside");
        // Takes this pass's landscape away so that the next pass aligns its own and nothing else.
        m_world.DeleteWJObject(m_world.GetWJObject(0));
    }
    // One text from each of the two passes: both variants report themselves as stage 2.
    EXPECT_EQ(m_shell.Entries("text:"), (std::vector<std::string>{"text:stage 2 of 8", "text:stage 2 of 8"}));
}

TEST_P(CRoadToolAlignmentTest, OutlineVerticesSnapOntoEdgesOnceAndStayThere) {
    // Its edge z = 0.02 is nearer to vertex 1 (z = 0.05) than the first quad's edge z = 0. Without
    // the mask, the second quad would move the vertex from 0 on to 0.02.
    AddQuad(0.02f);  // a second quad that would pull the snapped vertex again
    CPolygonsGrid* grid = Land({WorldPoint(0.01f, 1.01f, 0.01f), WorldPoint(1, 7, 0.05f), WorldPoint(5, 7, 0.05f),
                                WorldPoint(1, 7, 1)});
    grid->SetVertexMasked(3, 1);  // cleared first: the stage starts unmasked
    m_tool.AlignmentSceneVertices(m_road);
    ExpectAt(*grid->GetVertex(0), 0, 1, 0, "corner");
    // The match is made on the ground: the vertex comes down from height 7 to the edge's 1.5, a
    // quarter of the way from 1 to 3.
    ExpectAt(*grid->GetVertex(1), 1, 1.5f, 0, "edge, height included");
    // At x = 5 the vertex is within 0.05 of the edge's straight extension, but the edge ends at x
    // = 4, so it stays where it is and unmasked.
    ExpectAt(*grid->GetVertex(2), 5, 7, 0.05f, "beyond the edge's end");
    ExpectAt(*grid->GetVertex(3), 1, 7, 1, "inner");
    EXPECT_EQ(grid->IsVertexMasked(0), 1);
    EXPECT_EQ(grid->IsVertexMasked(1), 1);
    EXPECT_EQ(grid->IsVertexMasked(2), 0);
    EXPECT_EQ(grid->IsVertexMasked(3), 0);
    EXPECT_EQ(m_shell.Entries("text:"),
              (std::vector<std::string>{"text:stage 6(1) of 8(2)", "text:stage 6(2) of 8(2)"}));
}

INSTANTIATE_TEST_SUITE_P(Directions, CRoadToolAlignmentTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("MinusX") : std::string("PlusX");
                         });

// Roads along a world line over a flat 20 x 20 landscape at height 0.
class CRoadToolRoadTest : public ::testing::Test {
protected:
    // Takes a straight line at height y through the whole preparation and returns the road with
    // its polygons made. The tool keeps these settings, so a test may change single ones before it
    // calls a later stage.
    CRoad* Road(float x0, float z0, float x1, float z1, float y, float width, float step, int across, float roadside,
                int roadsidePolygons) {
        CLine* line = World().CreateNewLine();
        line->AddNewPointFromVector(WorldPoint(x0, y, z0));
        line->AddNewPointFromVector(WorldPoint(x1, y, z1));
        line->PrepeareSplineData();
        m_tool.m_world = &World();
        m_tool.m_line = line;
        m_tool.m_width = width;
        m_tool.m_depth = 1.0f;
        m_tool.m_heightStep = step;
        m_tool.m_polygonsNum = across;
        m_tool.m_roadsideWidth = roadside;
        m_tool.m_roadsidePolygonsNum = roadsidePolygons;
        CRoad* road = m_tool.OnCreateSideLines();
        // A non-fatal check: if no road was made, the use of road below would still go through a
        // null pointer.
        EXPECT_NE(road, nullptr);
        m_tool.OnUpdateSideLines();
        EXPECT_GT(road->m_polygonCount, 0);
        return road;
    }

    CWorld& World() { return m_current != nullptr ? *m_current : m_world; }

    LogCapture m_log;
    FakeShell m_shell;
    CWorld m_world;
    // Set while a test works in a world of its own; null means the fixture's world. The pointer is
    // not owned.
    CWorld* m_current = nullptr;
    CRoadTool m_tool;
};

TEST_F(CRoadToolRoadTest, OuterEdgeDropsOntoTheLandAndTheRoadsidesBlend) {
    struct SCase {
        float roadside;
        int roadsidePolygons;  // as the tool has it when aligning
    };
    // A roadside with blending, no roadside at all, and a roadside that was built but whose
    // polygon count is zero when aligning. The third shows that the tool's current value decides,
    // not the one the road was made with.
    for (const SCase c : {SCase{20.0f, 2}, SCase{0.0f, 0}, SCase{20.0f, 0}}) {
        CWorld fresh;
        m_current = &fresh;
        ASSERT_NE(AddFlatGridObject(fresh, 20, 0, 0, 0), nullptr);
        fresh.RaiseIDCountersToIDsInUse();
        CRoad* road = Road(10.5f, 3.5f, 10.5f, 16.5f, 0.5f, 4.0f, 2.0f, 2, c.roadside, c.roadside > 0 ? 2 : 0);
        m_tool.m_roadsidePolygonsNum = c.roadsidePolygons;
        m_tool.m_roadsideSlopeExponent = 3.0f;
        ASSERT_TRUE(m_tool.DefineSrcPolygonsDontDivideLandscape(road));
        // The alignment moves the corners in place, so their positions are copied first, four for
        // each polygon; corner k of polygon i is at i * 4 + k.
        std::vector<CSpaceVertex> before;
        for (int i = 0; i < road->m_polygonCount; ++i) {
            for (int k = 0; k < 4; ++k) before.push_back(*road->GetRoadPolygon(i)->GetSpaceVertex(k));
        }
        m_tool.AlignmentRoadVertices(road);
        const int outer = road->m_polygonsAcross;
        for (int i = 0; i < road->m_polygonCount; ++i) {
            const CRoadPolygonInfo* info = road->GetRoadPolygonInfo(i);
            for (int k = 0; k < 4; ++k) {
                const CSpaceVertex& was = before[static_cast<std::size_t>(i * 4 + k)];
                const CSpaceVertex& now = *road->GetRoadPolygon(i)->GetSpaceVertex(k);
                const int column = info->m_cornerColumn[k];
                // Corners neither on the outer edge nor in a blended column keep the line's
                // height.
                float expected = 0.5f;
                if (info->m_cornerOnEdge[k] != 0) {
                    // The road lies at 0.5 over land at 0, so the drop is 0.5 + 0.05 = 0.55.
                    expected = -0.05f;  // 0.05 beyond the land along the normal
                    EXPECT_NEAR(info->m_cornerOffset[k].y, -0.55f, 1e-4f);
                } else if (c.roadsidePolygons > 0 && (column == 1 || column == outer - 1)) {
                    // One column in from the edge is half of a two-polygon roadside, and the
                    // exponent is 3, so it takes an eighth of the drop: 0.5 - 0.06875 = 0.43125.
                    expected = 0.5f - 0.125f * 0.55f;  // (1 - 1/2)^3 of the drop
                }
                EXPECT_NEAR(now.y, expected, 1e-4f) << c.roadside << " " << i << " " << k << " col " << column;
                // The drop is purely vertical, so the road's outline on the ground must not
                // change.
                EXPECT_NEAR(now.x, was.x, 1e-5f);
                EXPECT_NEAR(now.z, was.z, 1e-5f);
            }
        }
        // The tool and the fixture outlive fresh, which is destroyed at the end of this pass, so
        // both pointers to it are cleared.
        m_tool.m_world = nullptr;
        m_current = nullptr;
    }
}

TEST_F(CRoadToolRoadTest, RoadObjectsOfSixteenRowsWithTheirLayers) {
    // 39.5 long at a step of 1: 40 rows of 3 polygons.
    CRoad* road = Road(0.0f, 0.0f, 0.0f, 39.5f, 0.0f, 3.0f, 1.0f, 3, 0.0f, 0);
    ASSERT_EQ(road->m_polygonCount, 120);
    road->GetRoadPolygon(0)->m_shaderCode = 0x1003;
    CWJObject* earlier = AddFlatGridObject(m_world, 2, 100, 100, 0);
    // Stands in for an object still marked from before. The build has to clear that mark so that
    // afterwards the new objects alone carry it.
    earlier->m_loaded = 1;
    m_world.RaiseIDCountersToIDsInUse();
    // Read before the build, since the name shared by the road's objects is formed from the last
    // id in use at that moment.
    const std::uint64_t last = m_world.GetLastWJObjectID();
    char name[32];
    std::snprintf(name, sizeof name, "road%llu", static_cast<unsigned long long>(last));
    const CPolygon* source = road->GetRoadPolygon(0);
    const std::string layer0 = source->GetTextureName(0) != nullptr ? source->GetTextureName(0) : "";

    ASSERT_TRUE(m_tool.CreateRoadWJObject(road));
    EXPECT_EQ(earlier->m_loaded, 0);
    ASSERT_EQ(road->m_builtObjectIDs.size(), 3u);
    // Forty rows cut into runs of sixteen leave 16, 16 and 8; the last object is simply shorter.
    const int rows[3] = {16, 16, 8};
    for (int n = 0; n < 3; ++n) {
        const std::uint64_t id = road->m_builtObjectIDs.at(n);
        CWJObject* object = m_world.FindWJObjectByID(static_cast<std::uint32_t>(id), 0);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetName(), name);
        EXPECT_STREQ(object->GetClassName(), "block_road");
        EXPECT_EQ(object->m_objectType, CWJObject::kRoad);
        EXPECT_EQ(object->m_loaded, 1);
        EXPECT_EQ(object->m_blockNumber, m_world.GetBlockIDAtPoint(&object->m_centre));
        const CPolygonsGrid* grid = MainGrid(object);
        ASSERT_EQ(grid->GetPolygonNum(), rows[n] * 3);
        // Layers 1 and 2 are named after the object's own id, unlike the object name, which is the
        // same for the three. The names are set while no texture is attached yet.
        char own[32];
        std::snprintf(own, sizeof own, "road%llu", static_cast<unsigned long long>(id));
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            for (int layer = 1; layer <= 2; ++layer) {
                EXPECT_STREQ(polygon->GetTextureName(layer), own);
                EXPECT_EQ(polygon->GetTexture(layer), nullptr);
            }
            EXPECT_EQ(polygon->m_impositionModes[1], 6);
            EXPECT_EQ(polygon->m_impositionModes[2], 4);
            EXPECT_EQ(polygon->m_impositionModes[3], 240);
        }
        // The remaining checks concern the first object, which begins with road polygon 0 and so
        // takes over its shader code and layer 0 name.
        if (n != 0) continue;
        EXPECT_EQ(grid->GetPolygon(0)->m_shaderCode, 0x1003u);
        EXPECT_EQ(std::string(grid->GetPolygon(0)->GetTextureName(0) ? grid->GetPolygon(0)->GetTextureName(0) : ""),
                  layer0);
        // du = 1/3, dv = -1/16: row 0 column 0 and row 15 column 2.
        const float du = 1.0f / 3.0f;
        const float dv = -1.0f / 16.0f;
        struct SCorner {
            int index;
            float u;
            float v;
        };
        // Index 47 is the last of the 48 polygons. It runs in u from 2/3 to 1 and in v from 1/16
        // down to 0, so one texture covers the whole object exactly.
        for (const SCorner c : {SCorner{0, 0.0f, 1.0f}, SCorner{15 * 3 + 2, 2 * du, 1.0f + 15 * dv}}) {
            const CPolygon* polygon = grid->GetPolygon(c.index);
            // Corners 0 to 1 go one row along the road, and 1 to 2 one column across it, so u
            // changes between the second and third entries and v between the first two and the
            // last two.
            const float us[4] = {c.u, c.u, c.u + du, c.u + du};
            const float vs[4] = {c.v, c.v + dv, c.v + dv, c.v};
            for (std::uint8_t layer = 1; layer <= 3; ++layer) {
                for (std::uint8_t k = 0; k < 4; ++k) {
                    EXPECT_NEAR(polygon->GetTextureVertex(layer, k)->u, us[k], 1e-5f) << c.index << " " << int(k);
                    EXPECT_NEAR(polygon->GetTextureVertex(layer, k)->v, vs[k], 1e-5f) << c.index << " " << int(k);
                }
            }
        }
    }
    EXPECT_EQ(m_shell.Entries("text:"), (std::vector<std::string>{"text:stage 7 of 8"}));
}

}  // namespace
