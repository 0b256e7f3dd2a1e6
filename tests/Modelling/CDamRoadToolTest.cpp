/*
 * Checks the dam road tool on a flat grid landscape, first step by step and then through whole
 * builds. The step tests mark polygons, trace their outline, narrow it to a contour and turn both
 * into band vertices that are shifted by the depth. The build tests go through OnCreateDamRoad and
 * DeleteDamRoad and compare the world's elements, objects, hidden polygons and corners before and
 * after. The fixture shares one world, one tool and one landscape among its helpers, so tests that
 * change the tool's settings or the region marks must set them back before relying on the old
 * state. The last test makes allocations fail during a build and expects either a whole dam road
 * or an unchanged world.
 */
#include "WJEngine2/Modelling/CDamRoadTool.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CDamRoad.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CTriangulator.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Area of the grid's polygons seen from above.
double GroundArea(const CPolygonsGrid* grid) {
    // Shoelace formula over x and z for each polygon. The absolute value is taken per polygon, so
    // winding does not matter and overlapping polygons add up instead of cancelling. A unit quad
    // gives twice = 2 or -2 and so an area of 1.
    double area = 0.0;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        const CPolygon* polygon = grid->GetPolygon(i);
        double twice = 0.0;
        const int n = polygon->GetVertexNum();
        for (int k = 0; k < n; ++k) {
            const CSpaceVertex* a = polygon->GetSpaceVertex(k);
            const CSpaceVertex* b = polygon->GetSpaceVertex((k + 1) % n);
            twice += static_cast<double>(a->x) * b->z - static_cast<double>(b->x) * a->z;
        }
        area += std::fabs(twice) * 0.5;
    }
    return area;
}

// What a pick on the landscape gives the tool.
struct SPick {
    CWJObject* object;
    CPatch* patch;
    CPolygonsGrid* grid;
    CPolygon* polygon;
};

// The world seen by a dam road: per landscape polygon its hidden flag, its
// region mark and its corners; the objects and the dam road elements.
struct SSnapshot {
    int objects = 0;
    int elements = 0;
    std::vector<int> hidden;
    std::vector<int> marks;
    std::vector<float> corners;
    // Compares member by member, the corner floats exactly, so a landscape that was moved and
    // moved back with a rounding error counts as changed.
    bool operator==(const SSnapshot&) const = default;
};

// A flat 20 x 20 landscape of unit quads at height 0.
class CDamRoadToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_land = AddFlatGridObject(m_world, 20, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(m_land, nullptr);
        m_world.RaiseIDCountersToIDsInUse();
        // The tool holds a plain pointer to the world. Tests that point it elsewhere have to set
        // it back to m_world before the other world goes out of scope.
        m_tool.m_world = &m_world;
        m_tool.depth = 2.0f;
        m_tool.alongSegments = 2;
        m_tool.depthSegments = 2;
        m_tool.steepness = 0.0f;
        m_tool.narrowing = 1;
    }

    // The landscape quad from (x, z) to (x + 1, z + 1).
    CPolygon* Quad(int x, int z) const {
        // Finds the quad by its centre, so quad (5, 5) is the one centred at x = 5.5, z = 5.5,
        // whatever its place in the grid's list. The callers use the result without a null check,
        // so x and z must each lie in 0 .. 19.
        const CPolygonsGrid* grid = MainGrid(m_land);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            CSpaceVertex centre;
            polygon->GetCentrePosition(&centre);
            if (std::fabs(centre.x - (static_cast<float>(x) + 0.5f)) < 1e-3f &&
                std::fabs(centre.z - (static_cast<float>(z) + 0.5f)) < 1e-3f) {
                return polygon;
            }
        }
        ADD_FAILURE() << "no quad at " << x << ", " << z;
        return nullptr;
    }

    SPick Pick(int x, int z) const {
        return {m_land, m_land->GetPatch(0), MainGrid(m_land), Quad(x, z)};
    }

    // The number is the run the build belongs to: builds with the same number may be joined to one
    // dam road, as the drag test shows.
    void Build(int x, int z, int number) {
        const SPick pick = Pick(x, z);
        m_tool.OnCreateDamRoad(&pick, number);
    }

    // Sets marks and clears none. A test that traces several regions has to reset them itself, or
    // the next outline would take in the earlier quads too.
    void MarkRegion(const std::vector<std::pair<int, int>>& quads) const {
        for (const auto& [x, z] : quads) Quad(x, z)->m_regionMark = 1;
    }

    // An empty list is a null head, so the count is asked for only when there is one.
    int Elements() const { return m_world.GetDamRoadList() != nullptr ? m_world.GetDamRoadList()->CalcDamRoadNum() : 0; }

    // Counts the landscape m_land points to, not the one in m_world, so it follows when a test
    // swaps m_land.
    int Hidden() const {
        int n = 0;
        const CPolygonsGrid* grid = MainGrid(m_land);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) n += grid->GetPolygon(i)->m_closed != 0 ? 1 : 0;
        return n;
    }

    SSnapshot Snapshot() const {
        SSnapshot s;
        s.objects = m_world.GetWJObjectNum();
        s.elements = Elements();
        const CPolygonsGrid* grid = MainGrid(m_land);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            s.hidden.push_back(polygon->m_closed);
            // Packs both marks into one number: with marks of 0 or 1, the polygon's mark adds 1
            // and the patch's adds 2, so 0 .. 3 tells the four combinations apart.
            s.marks.push_back(polygon->m_regionMark + 2 * m_land->GetPatch(0)->m_regionMark);
            for (int k = 0; k < polygon->GetVertexNum(); ++k) {
                s.corners.push_back(polygon->GetSpaceVertex(k)->x);
                s.corners.push_back(polygon->GetSpaceVertex(k)->y);
                s.corners.push_back(polygon->GetSpaceVertex(k)->z);
            }
        }
        return s;
    }

    // The outline of the region-marked polygons as the tool traces it.
    std::unique_ptr<CLine> Outline() {
        std::unique_ptr<CLine> line(new CLine);
        // EXPECT rather than ASSERT, because googletest's fatal assertions cannot be used in a
        // function that returns a value. The line is handed over even when the trace failed.
        EXPECT_EQ(m_tool.CreateContourLine(line.get()), 1);
        return line;
    }

    // Members are destroyed in reverse order, so the tool goes before the world it points to, and
    // the log capture outlasts both.
    LogCapture m_log;
    CWorld m_world;
    CDamRoadTool m_tool;
    // Pick, Quad, Build and Hidden read this pointer at each call and can be redirected by
    // swapping it. Elements keeps reading m_world, and so does the object count in Snapshot.
    CWJObject* m_land = nullptr;
};

TEST_F(CDamRoadToolTest, OutlinesAreClosedOnTheirStartPoint) {
    struct SCase {
        const char* name;
        std::vector<std::pair<int, int>> quads;
        int points;  // closing point included
    };
    // The outline has one point per border edge plus the closing point. A lone quad has 4 edges,
    // hence 5 points. The row, the L and the block each have a border of 8 unit edges, hence 9;
    // the corner in the middle of the 2 x 2 block is no outline point.
    const SCase cases[] = {
        {"lone quad", {{5, 5}}, 5},
        {"three in a row", {{5, 5}, {6, 5}, {7, 5}}, 9},
        {"L of three", {{5, 5}, {6, 5}, {5, 6}}, 9},
        {"block of 2 x 2", {{5, 5}, {6, 5}, {5, 6}, {6, 6}}, 9},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        MarkRegion(c.quads);
        std::unique_ptr<CLine> line = Outline();
        ASSERT_EQ(line->GetPointNum(), c.points);
        // The difference must be exactly 0: the last point repeats the first one's coordinates
        // without rounding.
        EXPECT_EQ(SquaredDistance(*line->GetPoint(0), *line->GetPoint(c.points - 1)), 0.0f);
        // Every point is a corner of the region, none twice but the closing one.
        for (int i = 0; i + 1 < c.points; ++i) {
            for (int j = i + 1; j + 1 < c.points; ++j) EXPECT_GT(SquaredDistance(*line->GetPoint(i), *line->GetPoint(j)), 1e-6f);
        }
        // MarkRegion marks polygons only, yet the patch is expected to carry the mark once the
        // outline has been traced.
        EXPECT_EQ(m_land->GetPatch(0)->m_regionMark, 1);
        // Without this the next case would trace its quads together with these.
        for (const auto& [x, z] : c.quads) Quad(x, z)->m_regionMark = 0;
    }
    // A lone quad's outline is its four corners.
    MarkRegion({{5, 5}});
    std::unique_ptr<CLine> line = Outline();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Quad(5, 5)->ContainsSpaceVertex(line->GetPoint(i))) << i;
}

TEST_F(CDamRoadToolTest, ContourIsTheOutlineAsBezierNarrowedInwards) {
    MarkRegion({{5, 5}, {6, 5}, {5, 6}, {6, 6}});
    std::unique_ptr<CLine> outline = Outline();
    // Set away from the fixture's 0 so that the check below shows the value being passed on to the
    // contour.
    m_tool.steepness = 0.75f;
    for (int narrowing : {0, 2}) {
        SCOPED_TRACE(narrowing);
        m_tool.narrowing = narrowing;
        std::unique_ptr<CLine> contour(m_tool.CreateSplineContourLine(outline.get()));
        ASSERT_NE(contour, nullptr);
        ASSERT_EQ(contour->GetPointNum(), outline->GetPointNum());
        EXPECT_EQ(contour->curveType, CLine::kBezier);
        EXPECT_EQ(contour->samplesPerSegment, 3);
        EXPECT_EQ(contour->bezierSteepness, 0.75f);
        for (int i = 0; i < outline->GetPointNum(); ++i) {
            const CSpaceVertex& o = *outline->GetPoint(i);
            const CSpaceVertex& c = *contour->GetPoint(i);
            // Towards the block's centre (6, 0, 6), by 0.25 per step along
            // the unit inner direction (corners diagonally).
            const float dx = 6.0f - o.x;
            const float dz = 6.0f - o.z;
            const float reach = std::sqrt(dx * dx + dz * dz);
            const float moved = 0.25f * static_cast<float>(narrowing);
            EXPECT_NEAR(c.x, o.x + dx / reach * moved, 1e-4f) << i;
            EXPECT_NEAR(c.y, 0.0f, 1e-4f) << i;
            EXPECT_NEAR(c.z, o.z + dz / reach * moved, 1e-4f) << i;
        }
    }
}

TEST_F(CDamRoadToolTest, ANarrowingStepThatCrossesTheContourIsTakenBack) {
    // A 3 x 3 block with an arm one quad wide flush with its lower edge:
    // three steps of 0.25 take the arm's sides past each other and the
    // arm's upper side across the lower one at the block's corner.
    MarkRegion({{5, 5}, {6, 5}, {7, 5}, {5, 6}, {6, 6}, {7, 6}, {5, 7}, {6, 7}, {7, 7}, {8, 5}, {9, 5}, {10, 5}});
    std::unique_ptr<CLine> outline = Outline();
    // The arm lies between z = 5 and z = 6. Three steps move each side by 0.75, so the lower one
    // reaches 5.75 and the upper one 5.25: they have changed places. Two steps would only bring
    // them together at 5.5.
    m_tool.narrowing = 3;
    m_tool.fastCreating = 1;
    std::unique_ptr<CLine> fast(m_tool.CreateSplineContourLine(outline.get()));
    ASSERT_NE(fast, nullptr);
    EXPECT_TRUE(fast->IsSelfIntersecting());
    // Same outline and same narrowing as before, so the difference in the result comes from this
    // switch alone.
    m_tool.fastCreating = 0;
    std::unique_ptr<CLine> careful(m_tool.CreateSplineContourLine(outline.get()));
    ASSERT_NE(careful, nullptr);
    EXPECT_FALSE(careful->IsSelfIntersecting());
}

TEST_F(CDamRoadToolTest, BandRowsColumnsAndTheShiftByColumn) {
    // A 3 x 3 block: its four inner corners lie inside the contour.
    struct SCase {
        int along;
        int depthSegments;
        float depth;
    };
    // The third case has a negative depth, so its band is shifted against the normal instead of
    // along it.
    const SCase cases[] = {{1, 1, 2.0f}, {2, 3, 2.0f}, {3, 2, -1.5f}};
    MarkRegion({{5, 5}, {6, 5}, {7, 5}, {5, 6}, {6, 6}, {7, 6}, {5, 7}, {6, 7}, {7, 7}});
    std::unique_ptr<CLine> outline = Outline();
    // Twelve border edges plus the closing point; the 12 comes back below as the number of band
    // rows per along segment.
    ASSERT_EQ(outline->GetPointNum(), 13);
    CVector3 up;
    Quad(6, 6)->GetNormal(&up);
    up.Normalize();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.along * 10 + c.depthSegments);
        m_tool.alongSegments = c.along;
        m_tool.depthSegments = c.depthSegments;
        m_tool.depth = c.depth;
        m_tool.narrowing = 2;
        // The vertex step is called directly here, outside a build, so the test hands the tool a
        // fresh triangulator for each case. The old one is deleted first because the plain pointer
        // would lose it.
        delete m_tool.m_triangulator;
        m_tool.m_triangulator = new CTriangulator;
        std::unique_ptr<CLine> contour(m_tool.CreateSplineContourLine(outline.get()));
        ASSERT_NE(contour, nullptr);
        CVector3 normal;
        std::unique_ptr<CMeshBuilder> mesh(m_tool.MakeDamRoadVertices(outline.get(), contour.get(), &normal));
        ASSERT_NE(mesh, nullptr);
        // Both vectors are unit length if the dot product is 1, so this checks that the returned
        // normal points the same way as the quad's and needs no further scaling.
        EXPECT_NEAR(normal.Dot(up), 1.0f, 1e-5f);
        EXPECT_EQ(m_tool.bandRows, 12 * c.along);
        EXPECT_EQ(m_tool.bandColumns, c.depthSegments + 1);
        const int band = m_tool.bandRows * m_tool.bandColumns;
        // The band comes first, row by row, then the block's 4 inner corners. In the second case
        // 12 * 2 = 24 rows of 3 + 1 = 4 columns make 96 band vertices, 100 in all. The index of a
        // band vertex is row * bandColumns + column.
        ASSERT_EQ(mesh->GetVertexNum(), band + 4);
        // Column 0 of each row lies on the outline.
        for (int r = 0; r < m_tool.bandRows; ++r) {
            const CSpaceVertex& p = *mesh->GetVertex(r * m_tool.bandColumns);
            EXPECT_TRUE(p.x == 5.0f || p.x == 8.0f || p.z == 5.0f || p.z == 8.0f) << r;
        }
        // The shift works on the mesh in place, so the positions before it are copied out first.
        std::vector<CSpaceVertex> before;
        for (int i = 0; i < mesh->GetVertexNum(); ++i) before.push_back(*mesh->GetVertex(i));
        m_tool.ShiftDamRoadVertices(mesh.get(), normal);
        for (int i = 0; i < mesh->GetVertexNum(); ++i) {
            // The profile rises with the square root of the column: depth 2 with 4 columns gives
            // 0, about 1.155, about 1.633 and 2. Column 0 therefore stays on the landscape, the
            // last column gets the whole depth, and so do the inner vertices behind the band.
            const float k = i < band ? static_cast<float>(i % m_tool.bandColumns) : 0.0f;
            const float expected =
                i < band ? c.depth * std::sqrt(k / static_cast<float>(m_tool.bandColumns - 1)) : c.depth;
            const CSpaceVertex& a = before[static_cast<std::size_t>(i)];
            const CSpaceVertex& b = *mesh->GetVertex(i);
            EXPECT_NEAR(b.x, a.x + up.x * expected, 1e-4f) << i;
            EXPECT_NEAR(b.y, a.y + up.y * expected, 1e-4f) << i;
            EXPECT_NEAR(b.z, a.z + up.z * expected, 1e-4f) << i;
        }
    }
}

TEST_F(CDamRoadToolTest, MergedBandVerticesKeepTheirColumn) {
    // Narrowing 0: the contour's points lie on the outline's, so the
    // region's outline corners, which the interior adds again, merge into
    // the band's column 0 and stay where the landscape is; the block's
    // centre moves by the whole depth. The 2 x 2 block grows by a drag.
    m_tool.narrowing = 0;
    m_tool.alongSegments = 1;
    m_tool.depthSegments = 3;
    // All four builds use run number 1, and each quad touches one built before it, so the element
    // ends up with the whole block of 4 polygons.
    for (const auto& [x, z] : std::vector<std::pair<int, int>>{{5, 5}, {6, 5}, {5, 6}, {6, 6}}) Build(x, z, 1);
    ASSERT_EQ(Elements(), 1);
    ASSERT_EQ(m_world.GetDamRoadList()->m_polygonFill, 4);
    const CWJObject* dam = m_world.GetDamRoadList()->m_object;
    ASSERT_NE(dam, nullptr);
    CVector3 up;
    Quad(5, 5)->GetNormal(&up);
    up.Normalize();
    const CPolygonsGrid* grid = MainGrid(dam);
    int lattice = 0;
    bool centre = false;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        const CPolygon* polygon = grid->GetPolygon(i);
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const CSpaceVertex& p = *polygon->GetSpaceVertex(k);
            // The block's centre (6, 0, 6) moved by the depth of 2 along the normal. The centre is
            // the only corner of the block that does not lie on its outline.
            if (p.x == 6.0f + 2.0f * up.x && p.z == 6.0f + 2.0f * up.z && std::fabs(p.y - 2.0f * up.y) < 1e-5f) {
                centre = true;
            }
            // Only vertices still at height 0 are looked at from here on. They must include
            // outline corners, but not the centre.
            if (p.y != 0.0f) continue;
            const bool onLattice = (p.x == 5.0f || p.x == 6.0f || p.x == 7.0f) && (p.z == 5.0f || p.z == 6.0f || p.z == 7.0f);
            EXPECT_FALSE(p.x == 6.0f && p.z == 6.0f) << "the centre stayed down";
            lattice += onLattice ? 1 : 0;
        }
    }
    EXPECT_TRUE(centre);
    EXPECT_GT(lattice, 0);
    // None of the eight outline points was lifted.
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        const CPolygon* polygon = grid->GetPolygon(i);
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const CSpaceVertex& p = *polygon->GetSpaceVertex(k);
            // Takes the depth off again to see where a vertex would have come from. If the normal
            // is (0, 1, 0), a vertex at (5, 2, 5) goes back to (5, 0, 5), an outline corner, and
            // fails the test: that corner was lifted although it belongs to column 0.
            const CSpaceVertex down = WorldPoint(p.x - 2.0f * up.x, p.y - 2.0f * up.y, p.z - 2.0f * up.z);
            const bool liftedOutline = (down.x == 5.0f || down.x == 7.0f || down.z == 5.0f || down.z == 7.0f) &&
                                       std::fabs(down.y) < 1e-5f && std::fabs(p.y) > 1e-5f &&
                                       std::fabs(down.x - std::round(down.x)) < 1e-5f &&
                                       std::fabs(down.z - std::round(down.z)) < 1e-5f;
            EXPECT_FALSE(liftedOutline) << p.x << " " << p.y << " " << p.z;
        }
    }
}

TEST_F(CDamRoadToolTest, ADamRoadHidesAndListsItsRegionAndIsRemovedWhole) {
    const SSnapshot before = Snapshot();
    const int objects = m_world.GetWJObjectNum();
    Build(5, 5, 1);
    ASSERT_EQ(Elements(), 1);
    const CDamRoad* element = m_world.GetDamRoadList();
    ASSERT_NE(element->m_object, nullptr);
    EXPECT_EQ(m_world.GetWJObjectNum(), objects + 1);
    EXPECT_EQ(element->m_damRoadNum, 1);
    // The element refers to its own patch and to the hidden landscape polygons by ID, so the IDs
    // are compared here rather than pointers.
    EXPECT_EQ(element->m_patchID, element->m_object->GetPatch(0)->m_patchID);
    ASSERT_EQ(element->m_patchFill, 1);
    EXPECT_EQ(element->GetPatchObjectID(0), m_land->m_objectID);
    EXPECT_EQ(element->GetPatchID(0), m_land->GetPatch(0)->m_patchID);
    ASSERT_EQ(element->m_polygonFill, 1);
    EXPECT_EQ(element->GetPolygonID(0), Quad(5, 5)->m_polygonID);
    EXPECT_EQ(Quad(5, 5)->m_closed, 1);
    EXPECT_EQ(Hidden(), 1);
    // The object's IDs follow the world's counters.
    EXPECT_EQ(m_world.GetLastPolygonID(), element->m_object->GetPatch(0)->GetMaxPolygonId());
    // Raised by the depth along the quad's normal, away from the landscape.
    CVector3 up;
    Quad(5, 5)->GetNormal(&up);
    up.Normalize();
    // The dot product with the unit normal is a vertex's height above the landscape plane, which
    // goes through the origin; the largest one must be the depth.
    float highest = 0.0f;
    const CPolygonsGrid* grid = MainGrid(element->m_object);
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        const CPolygon* polygon = grid->GetPolygon(i);
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const CSpaceVertex& p = *polygon->GetSpaceVertex(k);
            highest = std::max(highest, p.x * up.x + p.y * up.y + p.z * up.z);
        }
    }
    EXPECT_NEAR(highest, 2.0f, 1e-4f);
    // The triangles cover the quad once: no hole, no overlap.
    EXPECT_NEAR(GroundArea(grid), 1.0, 1e-4);

    // A number no element has changes nothing.
    const SSnapshot built = Snapshot();
    // The only element has number 1, so 2 matches nothing and the snapshot must not change.
    m_tool.DeleteDamRoad(2);
    EXPECT_TRUE(Snapshot() == built);
    m_tool.DeleteDamRoad(1);
    // Deleting has to undo the build entirely: the object gone, the quad shown again, the marks
    // cleared and the landscape's corners untouched.
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(CDamRoadToolTest, ADragGrowsOneDamRoadOfItsNumber) {
    struct SCase {
        const char* name;
        int secondNumber;
        std::uint8_t single;
        int elements;
    };
    // Three adjacent quads are built in turn. In the last case the first one belongs to run 1 and
    // the other two to run 2, so those two are joined and leave the first alone.
    const SCase cases[] = {
        {"one run", 1, 0, 1},
        {"always single", 1, 1, 3},
        {"another run's dam road", 2, 0, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWorld world;
        CWJObject* land = AddFlatGridObject(world, 20, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(land, nullptr);
        world.RaiseIDCountersToIDsInUse();
        // From here Build and Hidden work on this case's landscape. The element count is read from
        // the local world, because Elements would still ask m_world.
        std::swap(m_land, land);
        m_tool.m_world = &world;
        m_tool.alwaysSingleDamRoad = c.single;
        const char* emptied = "Error: CDamRoadTool :: CombineAllAdjacent(), NULL";
        // The log runs on through the cases, so only lines added after this count belong to the
        // present one.
        const int emptiedBefore = m_log.Count(emptied);
        Build(5, 5, 1);
        Build(6, 5, c.secondNumber);
        Build(7, 5, c.secondNumber);
        EXPECT_EQ(world.GetDamRoadList() != nullptr ? world.GetDamRoadList()->CalcDamRoadNum() : 0, c.elements);
        EXPECT_EQ(world.GetWJObjectNum(), 1 + c.elements);
        int listed = 0;
        for (const CDamRoad* e = world.GetDamRoadList(); e != nullptr; e = e->GetNext()) {
            EXPECT_NE(e->m_object, nullptr);
            listed += e->m_polygonFill;
        }
        EXPECT_EQ(listed, 3);
        EXPECT_EQ(Hidden(), 3);
        // Absorbing the only element empties the list, which is logged.
        EXPECT_EQ(m_log.Count(emptied) > emptiedBefore, c.elements == 1);
        if (c.secondNumber == 2) {
            // The first run's dam road is left whole.
            EXPECT_EQ(world.GetDamRoadList()->m_damRoadNum, 1);
            EXPECT_EQ(world.GetDamRoadList()->m_polygonFill, 1);
        }
        // Two calls must clear the list even where three single elements were built, so one
        // deletion takes more than one element of its number.
        m_tool.DeleteDamRoad(1);
        m_tool.DeleteDamRoad(2);
        EXPECT_EQ(world.GetDamRoadList(), nullptr);
        EXPECT_EQ(Hidden(), 0);
        // Both pointers go back to the fixture's world before the local one is destroyed at the
        // end of this pass.
        std::swap(m_land, land);
        m_tool.m_world = &m_world;
    }
}

TEST_F(CDamRoadToolTest, PicksThatBuildNothing) {
    Build(5, 5, 1);
    ASSERT_EQ(Elements(), 1);
    const SSnapshot built = Snapshot();
    CWJObject* dam = m_world.GetDamRoadList()->m_object;
    // A pick on the dam road's own mesh.
    SPick own{dam, dam->GetPatch(0), MainGrid(dam), MainGrid(dam)->GetPolygon(0)};
    m_tool.OnCreateDamRoad(&own, 1);
    // No pick, a polygon of another patch, counts of 0.
    m_tool.OnCreateDamRoad(static_cast<const SPick*>(nullptr), 1);
    // The overload that takes patch and polygon directly, here with a landscape patch and a
    // polygon of the dam road's mesh.
    m_tool.OnCreateDamRoad(m_land->GetPatch(0), MainGrid(dam)->GetPolygon(0), 1);
    // Quad (10, 10) is free and far from the first dam road, so the zero count is what stops the
    // build. Each count is set back before the next condition is tried.
    m_tool.alongSegments = 0;
    Build(10, 10, 1);
    m_tool.alongSegments = 2;
    m_tool.depthSegments = 0;
    Build(10, 10, 1);
    EXPECT_TRUE(Snapshot() == built);
    EXPECT_EQ(m_world.GetDamRoadList()->m_object, dam);
    // Without a world.
    m_tool.m_world = nullptr;
    m_tool.depthSegments = 2;
    Build(10, 10, 1);
    m_tool.DeleteDamRoad(1);
    m_tool.m_world = &m_world;
    EXPECT_TRUE(Snapshot() == built);
}

TEST_F(CDamRoadToolTest, ASecondDamRoadElsewhereOutlinesOnlyItsOwnRegion) {
    Build(5, 5, 1);
    Build(12, 12, 1);
    ASSERT_EQ(Elements(), 2);
    const CDamRoad* second = m_world.GetDamRoadList()->GetNext();
    ASSERT_EQ(second->m_polygonFill, 1);
    EXPECT_EQ(second->GetPolygonID(0), Quad(12, 12)->m_polygonID);
    const CPolygonsGrid* grid = MainGrid(second->m_object);
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        const CPolygon* polygon = grid->GetPolygon(i);
        // The first region ends at x = 6 and z = 6. If it were still marked, its outline would be
        // traced along with the new one and vertices below 12 would turn up.
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            EXPECT_GE(polygon->GetSpaceVertex(k)->x, 12.0f - 1e-4f);
            EXPECT_GE(polygon->GetSpaceVertex(k)->z, 12.0f - 1e-4f);
        }
    }
}

TEST_F(CDamRoadToolTest, AFailedBuildLeavesNothing) {
    // One allocation failing at a spread of places: either the dam road
    // stands whole, or there is no element, no new object, no mark and no
    // hidden polygon, and the failure is logged.
    const SSnapshot before = Snapshot();
    int failed = 0;
    // The passes are 0 .. 39 one by one, then 40, 47, 54 and so on up to 397: dense over the early
    // allocations, sparse over the later ones.
    for (int pass = 0; pass < 400; pass += pass < 40 ? 1 : 7) {
        SCOPED_TRACE(pass);
        const std::string logBefore = m_log.Lines();
        // Armed directly before the build and disarmed directly after it, so that the checks,
        // which allocate too, do not use up or meet the failure.
        InjectAllocationFailure(pass);
        Build(5, 5, 1);
        InjectAllocationFailure(-1);
        if (Elements() == 1) {
            EXPECT_NE(m_world.GetDamRoadList()->m_object, nullptr);
            EXPECT_EQ(m_world.GetWJObjectNum(), before.objects + 1);
            EXPECT_EQ(Hidden(), 1);
            m_tool.DeleteDamRoad(1);
        } else {
            ++failed;
            EXPECT_NE(m_log.Lines().size(), logBefore.size());
        }
        // Holds for both outcomes: a finished dam road has just been deleted, and a failed one
        // must have cleaned up after itself.
        EXPECT_TRUE(Snapshot() == before);
    }
    // If no pass had hit an allocation of the build, the loop would have shown nothing about
    // failures.
    EXPECT_GT(failed, 0);
    // The steps' own lines: the triangulator, and the builder, array,
    // object or element.
    EXPECT_TRUE(m_log.Has("Error: CDamRoadTool :: CDamRoadTool() = NULL"));
    EXPECT_TRUE(m_log.Has("Error: CDamRoadTool :: CreateDamRoad() = NULL"));
}

}  // namespace
