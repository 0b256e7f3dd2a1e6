/*
 * Checks how a tunnel tool turns a cross-section contour and a path into a tube mesh, cuts it
 * against a landscape and records the result in the world. The fixture supplies a world and a
 * configured tool; tests either build the meshes directly with CreateBaseTunnel and
 * CreateClosedBaseTunnel or run OnCreateTunnel, which leaves the tunnel's number in tunnelNum.
 * That number leads through FindTunnelByNum to the element and its object, whose patch 0 holds the
 * tube and patch 1 the cut landscape. Marks on landscape polygons tie a build to a later rebuild,
 * cancel or apply.
 */
#include "WJEngine2/Modelling/CTunnelTool.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Rand.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// A closed square cross-section of side 2 about (10, 0) at z = 5 and a
// straight path from (10, 0, 5) to (10, 0, 15).
class CTunnelToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tool.m_world = &m_world;
        // Wound so that its negated normal points along the path.
        m_tool.firstContour = Line({WorldPoint(9, -1, 5), WorldPoint(9, 1, 5), WorldPoint(11, 1, 5),
                                    WorldPoint(11, -1, 5), WorldPoint(9, -1, 5)});
        m_tool.pathContour = Line({WorldPoint(10, 0, 5), WorldPoint(10, 0, 15)});
        // Count and length are two ways to sample the contour. The -1 on the next line switches
        // the length off, so the count decides; SamplingByLengthAndTheEndContourBlend turns this
        // round.
        m_tool.SetContourSegmentNum(1);
        m_tool.SetContourSegmentLength(-1.0f);
        m_tool.SetPathSegmentLength(5.0f);
        // With no noise the rings keep exact positions, which the coordinate checks below rely on.
        m_tool.SetNoiseMaxOffset(0.0f);
        m_tool.SetNoiseIntensity(0.0f);
    }

    // Lines have to come from the world: RefusedParametersChangeNothing shows a build refused for
    // a path that was made outside it.
    CLine* Line(std::initializer_list<CSpaceVertex> points) { return AddWorldLine(m_world, points); }

    // The world has no tunnel list at all while it holds no tunnel, so a null list counts as zero.
    int TunnelCount() const { return m_world.GetTunnelList() != nullptr ? m_world.GetTunnelList()->CalcTunnelNum() : 0; }

    // Polygons of the landscape with the flag set.
    int LandCount(const std::function<bool(const CPolygon*)>& test) const {
        // Needs AddLand first, since the grid is taken from m_land, which starts out null.
        int n = 0;
        const CPolygonsGrid* grid = MainGrid(m_land);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) n += test(grid->GetPolygon(i)) ? 1 : 0;
        return n;
    }

    // ASSERT_NE returns from the function it stands in, so this helper has to return void.
    void AddLand() {
        m_land = AddFlatGridObject(m_world, 20, 0, 0, 0);
        ASSERT_NE(m_land, nullptr);
        m_world.RaiseIDCountersToIDsInUse();
    }

    LogCapture m_log;
    FakeShell m_shell;
    // Members are destroyed in reverse order, so m_tool goes before the world it points to. Keep
    // the world declared first.
    CWorld m_world;
    CTunnelTool m_tool;
    CWJObject* m_land = nullptr;
};

TEST_F(CTunnelToolTest, SquareContourAlongAStraightPath) {
    struct SCase {
        int firstMode;
        int endMode;
        int vertices;
        int quads;
        int triangles;
    };
    // Mode 1 closes an end with geometry, modes 2 and 3 add none. With 3 closing segments each end
    // gains two rings of 4 vertices and a centre, so 16 + 2 * 9 = 34 vertices, 12 + 2 * 8 = 28
    // quads and 2 * 4 = 8 triangles.
    for (const SCase c : {SCase{1, 1, 34, 28, 8}, SCase{2, 3, 16, 12, 0}, SCase{3, 2, 16, 12, 0}}) {
        m_tool.SetFirstClosingMode(c.firstMode);
        m_tool.SetEndClosingMode(c.endMode);
        m_tool.SetFirstClosingSegmentNum(3);
        m_tool.SetEndClosingSegmentNum(3);
        // The caller owns the builder that comes back, hence the unique_ptr.
        std::unique_ptr<CMeshBuilder> base(m_tool.CreateBaseTunnel());
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(m_tool.m_contourSampleNum, 5);
        // The path is 10 long and the wanted length is 5: floor(10 / 5) + 1 = 3 segments of 10 / 3
        // each. An exact division therefore still gets one more segment than the quotient.
        EXPECT_EQ(m_tool.m_pathSegmentNumResult, 3);
        EXPECT_FLOAT_EQ(m_tool.m_pathSegmentLengthResult, 10.0f / 3.0f);
        // Three segments need four rings. The contour's fifth sample repeats its first, so a ring
        // has 4 vertices: 4 * 4 = 16 vertices and 3 * 4 = 12 quads.
        EXPECT_EQ(base->GetVertexNum(), 16);
        EXPECT_EQ(base->GetQuadNum(), 12);
        // Ring k lies at the rails' point k / 3 and keeps the square's corners.
        for (int v = 0; v < 16; ++v) {
            const CSpaceVertex* p = base->GetVertex(v);
            CSpaceVertex onRail;
            // The integer division v / 4 gives the ring: vertex 9 lies in ring 2, at parameter 2 /
            // 3.
            m_tool.rails[0].GetPointAtParam(static_cast<float>(v / 4) / 3.0f, &onRail);
            EXPECT_NEAR(p->z, onRail.z, 1e-4f) << v;
            if (v < 4) {
                EXPECT_NEAR(p->z, 5.0f, 1e-4f);
            }
            if (v >= 12) {
                EXPECT_NEAR(p->z, 15.0f, 1e-4f);
            }
            EXPECT_NEAR(std::fabs(p->x - 10.0f), 1.0f, 1e-4f) << v;
            EXPECT_NEAR(std::fabs(p->y), 1.0f, 1e-4f) << v;
        }
        // Closing builds a second mesh and leaves the base with its owner, so both are freed
        // separately.
        std::unique_ptr<CMeshBuilder> closed(m_tool.CreateClosedBaseTunnel(base.get()));
        ASSERT_NE(closed, nullptr);
        EXPECT_EQ(closed->GetVertexNum(), c.vertices);
        EXPECT_EQ(closed->GetQuadNum(), c.quads);
        EXPECT_EQ(closed->GetTriangleNum(), c.triangles);
        for (int t = 0; t < closed->GetTriangleNum(); ++t) {
            CSpaceVertex corners[3];
            closed->GetTriangle(t, corners);
            // Triangles occur only as the innermost fan of a closed end, so each must touch the
            // centre at (10, 0, 5) or (10, 0, 15). For modes 2 and 3 the loop has nothing to
            // visit.
            bool centre = false;
            for (const CSpaceVertex& p : corners) {
                centre = centre || (std::fabs(p.x - 10.0f) < 1e-4f && std::fabs(p.y) < 1e-4f &&
                                    (std::fabs(p.z - 5.0f) < 1e-4f || std::fabs(p.z - 15.0f) < 1e-4f));
            }
            EXPECT_TRUE(centre) << t;
        }
    }
}

TEST_F(CTunnelToolTest, SamplingByLengthAndTheEndContourBlend) {
    // A count of -1 hands the choice to the segment length.
    m_tool.SetContourSegmentNum(-1);
    m_tool.SetContourSegmentLength(3.0f);
    std::unique_ptr<CMeshBuilder> base(m_tool.CreateBaseTunnel());
    ASSERT_NE(base, nullptr);
    // a = floor(L / length) + 1 over the contour as a Bezier of 32 samples
    // per segment, and L / a stored.
    CLine bezier;
    // The expected length is measured on a separate copy, so the tool's own contour line keeps its
    // curve type and sampling.
    for (int i = 0; i < m_tool.firstContour->GetPointNum(); ++i) {
        bezier.AddNewPointFromVector(*m_tool.firstContour->GetPoint(i));
    }
    bezier.curveType = CLine::kBezier;
    bezier.samplesPerSegment = 32;
    bezier.PrepeareSplineData();
    const float length = bezier.CalcLength();
    // A measured length of 8, for instance, would give floor(8 / 3) + 1 = 3 samples and a stored
    // length of 8 / 3, which never exceeds the wanted 3.
    const int a = static_cast<int>(std::floor(length / 3.0f)) + 1;
    EXPECT_EQ(m_tool.m_contourSampleNum, a);
    EXPECT_FLOAT_EQ(m_tool.m_contourSegmentLengthResult, length / static_cast<float>(a));

    // A three-point path and an end square twice as large around the path's
    // end: the middle ring lies halfway between the two cross-sections.
    m_tool.SetContourSegmentNum(1);
    m_tool.pathContour = Line({WorldPoint(10, 0, 5), WorldPoint(10, 0, 10), WorldPoint(10, 0, 15)});
    // Wound the other way: its normal, not negated, points along the path.
    m_tool.endContour = Line({WorldPoint(8, -2, 15), WorldPoint(12, -2, 15), WorldPoint(12, 2, 15),
                              WorldPoint(8, 2, 15), WorldPoint(8, -2, 15)});
    m_tool.SetPathSegmentLength(5.0f);
    base.reset(m_tool.CreateBaseTunnel());
    ASSERT_NE(base, nullptr);
    // The rail has one point for each of the three path points, not one for each ring of the mesh.
    ASSERT_EQ(m_tool.rails[0].GetPointNum(), 3);
    // Half the side of the square at each path point: 1 at the start, 2 at the end and (1 + 2) / 2
    // = 1.5 between them.
    const float halves[3] = {1.0f, 1.5f, 2.0f};
    for (int x = 0; x < 3; ++x) {
        const CSpaceVertex* p = m_tool.rails[0].GetPoint(x);
        EXPECT_NEAR(std::fabs(p->x - 10.0f), halves[x], 1e-3f) << x;
        EXPECT_NEAR(std::fabs(p->y), halves[x], 1e-3f) << x;
        EXPECT_NEAR(p->z, 5.0f + 5.0f * static_cast<float>(x), 1e-3f) << x;
    }
    // The end contour's own line is not moved.
    EXPECT_EQ(m_tool.endContour->GetPoint(0)->x, 8.0f);
}

TEST_F(CTunnelToolTest, ClipsTheLandscapeAndRebuildsAppliesAndCancels) {
    AddLand();
    const int objects = m_world.GetWJObjectNum();
    // The argument 0 builds without an end contour; 1 asks for one.
    m_tool.OnCreateTunnel(0);
    ASSERT_EQ(TunnelCount(), 1);
    ASSERT_EQ(m_world.GetWJObjectNum(), objects + 1);
    CTunnel* element = m_world.FindTunnelByNum(m_tool.tunnelNum);
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->m_object, nullptr);
    CWJObject* tunnel = element->m_object;
    // Both patches are expected whatever the clipping yields; the element keeps their IDs in the
    // same order.
    ASSERT_EQ(tunnel->GetPatchNum(), 2);
    EXPECT_EQ(element->m_patchID1, tunnel->GetPatch(0)->m_patchID);
    EXPECT_EQ(element->m_patchID2, tunnel->GetPatch(1)->m_patchID);
    ASSERT_NE(tunnel->GetPatch(1)->GetPolygonsGrid(), nullptr);
    EXPECT_GT(tunnel->GetPatch(1)->GetPolygonsGrid()->GetPolygonNum(), 0);
    // The tube is divided by the ground: more pieces than the closed tube.
    EXPECT_GT(tunnel->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum(), 28 + 8);
    // The tunnel clip mark identifies the landscape polygons gathered for this tunnel. The count
    // is kept as the reference for the rebuild and the apply below.
    const int gathered = LandCount([](const CPolygon* p) { return p->m_tunnelClipMark != 0; });
    EXPECT_GT(gathered, 0);
    // Each gathered polygon must also carry the clip mark and be hidden, and no other polygon may
    // have both. Equal counts on this line and the one above express that.
    EXPECT_EQ(LandCount([](const CPolygon* p) { return p->m_clipMark != 0 && p->m_closed != 0; }), gathered);
    EXPECT_EQ(element->m_polygonFill, gathered);
    // The whole landscape is one patch, so a single patch ID is recorded however many polygons
    // were gathered.
    EXPECT_EQ(element->m_patchFill, 1);
    EXPECT_EQ(element->GetPatchID(0), m_land->GetPatch(0)->m_patchID);

    // A rebuild undoes the marks first and leaves one object.
    m_tool.OnCreateTunnel(0);
    EXPECT_EQ(m_world.GetWJObjectNum(), objects + 1);
    EXPECT_EQ(TunnelCount(), 1);
    EXPECT_EQ(LandCount([](const CPolygon* p) { return p->m_tunnelClipMark != 0; }), gathered);

    // Cancel: nothing of the tunnel left, every polygon shown.
    m_tool.OnCancelTunnel();
    EXPECT_EQ(m_world.GetWJObjectNum(), objects);
    EXPECT_EQ(TunnelCount(), 0);
    EXPECT_EQ(m_tool.tunnelNum, 0);
    EXPECT_EQ(LandCount([](const CPolygon* p) { return p->m_closed != 0 || p->m_clipMark != 0 || p->m_tunnelClipMark != 0; }),
              0);

    // Apply keeps object and element and clears the marks.
    m_tool.OnCreateTunnel(0);
    m_tool.OnApplyTunnel();
    // Apply ends the tool's hold on the tunnel by setting tunnelNum to 0, as cancel does, but the
    // object and the list entry remain.
    EXPECT_EQ(m_world.GetWJObjectNum(), objects + 1);
    EXPECT_EQ(TunnelCount(), 1);
    EXPECT_EQ(m_tool.tunnelNum, 0);
    EXPECT_EQ(LandCount([](const CPolygon* p) { return p->m_clipMark != 0 || p->m_tunnelClipMark != 0; }), 0);
    // The originals stay hidden after the marks are gone, because the pieces in patch 1 now stand
    // in for them.
    EXPECT_EQ(LandCount([](const CPolygon* p) { return p->m_closed != 0; }), gathered);
}

TEST_F(CTunnelToolTest, WithoutWorldClippingTheSecondPatchIsEmpty) {
    AddLand();
    m_tool.SetClipWorldByTunnel(0);
    m_tool.OnCreateTunnel(0);
    CTunnel* element = m_world.FindTunnelByNum(m_tool.tunnelNum);
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->m_object, nullptr);
    ASSERT_EQ(element->m_object->GetPatchNum(), 2);
    const CPolygonsGrid* grid = element->m_object->GetPatch(1)->GetPolygonsGrid();
    EXPECT_TRUE(grid == nullptr || grid->GetPolygonNum() == 0);
    // The patch exists but is empty, and the element records 0 for it instead of the patch's ID.
    EXPECT_EQ(element->m_patchID2, 0u);
}

TEST_F(CTunnelToolTest, AFailedFirstBuildLeavesNoElement) {
    // Fail one allocation at a spread of places: a first build either
    // stands (element with its object) or leaves neither element nor mark.
    for (int pass : {0, 1, 2, 5, 10, 30, 100, 300, 1000, 3000}) {
        // Each pass gets its own world and tool, so what one failed build leaves cannot influence
        // the next.
        CWorld world;
        ASSERT_NE(AddFlatGridObject(world, 20, 0, 0, 0), nullptr);
        world.RaiseIDCountersToIDsInUse();
        CTunnelTool tool;
        tool.m_world = &world;
        CLine* contour = world.CreateNewLine();
        for (const CSpaceVertex& p : {WorldPoint(9, -1, 5), WorldPoint(9, 1, 5), WorldPoint(11, 1, 5),
                                      WorldPoint(11, -1, 5), WorldPoint(9, -1, 5)}) {
            contour->AddNewPointFromVector(p);
        }
        contour->PrepeareSplineData();
        CLine* path = world.CreateNewLine();
        path->AddNewPointFromVector(WorldPoint(10, 0, 5));
        path->AddNewPointFromVector(WorldPoint(10, 0, 15));
        path->PrepeareSplineData();
        tool.firstContour = contour;
        tool.pathContour = path;
        tool.SetContourSegmentNum(1);
        tool.SetPathSegmentLength(5.0f);
        const int objects = world.GetWJObjectNum();
        // Armed only after the contour, path and settings exist, so that the failure falls inside
        // OnCreateTunnel. The -1 afterwards disarms it before the checks and the cancel run.
        InjectAllocationFailure(pass);
        tool.OnCreateTunnel(0);
        InjectAllocationFailure(-1);
        // A tunnelNum of 0 means the tool holds no tunnel, so no lookup is made.
        CTunnel* element = tool.tunnelNum != 0 ? world.FindTunnelByNum(tool.tunnelNum) : nullptr;
        if (element != nullptr) {
            EXPECT_NE(element->m_object, nullptr) << pass;
            EXPECT_EQ(world.GetWJObjectNum(), objects + 1) << pass;
        } else {
            EXPECT_EQ(world.GetTunnelList(), nullptr) << pass;
            EXPECT_EQ(world.GetWJObjectNum(), objects) << pass;
        }
        // Cancel has to work in both outcomes, including when the build left no element, and bring
        // the world back to its starting state.
        tool.OnCancelTunnel();
        EXPECT_EQ(world.GetWJObjectNum(), objects) << pass;
        EXPECT_EQ(world.GetTunnelList(), nullptr) << pass;
    }
}

TEST_F(CTunnelToolTest, NoiseFollowsTheSeededSequence) {
    // With both clippings off, patch 0 holds the uncut tube and its vertex 0 is still the first
    // ring point.
    m_tool.SetClipTunnelByWorld(0);
    m_tool.SetClipWorldByTunnel(0);
    m_tool.SetNoiseMaxOffset(0.5f);
    m_tool.SetNoiseIntensity(1.0f);
    // Seeded directly before the build, because any earlier draw would shift the whole sequence.
    win32::srand(1);
    m_tool.OnCreateTunnel(0);
    CTunnel* element = m_world.FindTunnelByNum(m_tool.tunnelNum);
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->m_object, nullptr);
    const CPolygonsGrid* grid = element->m_object->GetPatch(0)->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    // Draws 41 (moves), 18467 (+), 6334, 26500 (+), 19169, 15724 (-), 11478
    // of 32767, each times 0.5 on the first ring point (9, -1, 5).
    const CSpaceVertex* p = grid->GetVertex(0);
    // One draw decides whether the point moves, then each axis takes a sign and an amount. For x
    // that is 0.5 * 6334 / 32767, about 0.0967, giving 9.0967.
    EXPECT_NEAR(p->x, 9.0f + 0.5f * 6334.0f / 32767.0f, 1e-5f);
    EXPECT_NEAR(p->y, -1.0f + 0.5f * 19169.0f / 32767.0f, 1e-5f);
    EXPECT_NEAR(p->z, 5.0f - 0.5f * 11478.0f / 32767.0f, 1e-5f);
}

TEST_F(CTunnelToolTest, RefusedParametersChangeNothing) {
    AddLand();
    m_tool.OnCreateTunnel(0);
    CWJObject* built = m_world.FindTunnelByNum(m_tool.tunnelNum)->m_object;
    ASSERT_NE(built, nullptr);
    const int objects = m_world.GetWJObjectNum();
    CLine* onePoint = Line({WorldPoint(10, 0, 5)});
    // The closing point is left out, which makes 4 points against the 5 of the first contour.
    CLine* fourPoints = Line({WorldPoint(8, -2, 15), WorldPoint(12, -2, 15), WorldPoint(12, 2, 15), WorldPoint(8, 2, 15)});
    // Lives on the stack and is unknown to the world; its two points would otherwise make a valid
    // path.
    CLine foreign;
    foreign.AddNewPointFromVector(WorldPoint(0, 0, 0));
    foreign.AddNewPointFromVector(WorldPoint(0, 0, 10));
    struct SCase {
        const char* what;
        // Applied on top of a valid setup, so each case spoils one thing and the refusal can be
        // traced to it.
        std::function<void(CTunnelTool&)> set;
    };
    const std::vector<SCase> cases = {
        {"one path point", [&](CTunnelTool& t) { t.pathContour = onePoint; }},
        {"one contour point", [&](CTunnelTool& t) { t.firstContour = onePoint; }},
        {"path not of the world", [&](CTunnelTool& t) { t.pathContour = &foreign; }},
        {"segment count 0", [](CTunnelTool& t) { t.SetContourSegmentNum(0); }},
        {"segment length 0", [](CTunnelTool& t) {
             t.SetContourSegmentNum(-1);
             t.SetContourSegmentLength(0.0f);
         }},
        {"segment length beyond the contour", [](CTunnelTool& t) {
             // By floor(L / 100) + 1 a contour shorter than 100 would come down to a single
             // sample.
             t.SetContourSegmentNum(-1);
             t.SetContourSegmentLength(100.0f);
         }},
        {"path segment length 0", [](CTunnelTool& t) { t.SetPathSegmentLength(0.0f); }},
        {"end contour of other point count", [&](CTunnelTool& t) { t.endContour = fourPoints; }},
        {"closing count 0", [](CTunnelTool& t) { t.SetFirstClosingSegmentNum(0); }},
    };
    for (const SCase& c : cases) {
        CTunnelTool tool;
        tool.m_world = &m_world;
        tool.firstContour = m_tool.firstContour;
        tool.pathContour = m_tool.pathContour;
        tool.SetContourSegmentNum(1);
        tool.SetContourSegmentLength(-1.0f);
        tool.SetPathSegmentLength(5.0f);
        // Taking over the number makes the call a rebuild of the existing tunnel, so a refusal
        // that came after the old object was removed would show up below.
        tool.tunnelNum = m_tool.tunnelNum;
        c.set(tool);
        const int before = m_log.Count("Error: CTunnelTool :: OnCreateTunnel()");
        tool.OnCreateTunnel(0);
        EXPECT_EQ(m_log.Count("Error: CTunnelTool :: OnCreateTunnel()"), before + 1) << c.what;
        EXPECT_EQ(m_world.GetWJObjectNum(), objects) << c.what;
        // The same pointer, not merely an equal count, proves that the object was not deleted and
        // built again.
        EXPECT_EQ(m_world.FindTunnelByNum(m_tool.tunnelNum)->m_object, built) << c.what;
        EXPECT_EQ(TunnelCount(), 1) << c.what;
        // Gives the borrowed number back before this tool is destroyed; the tunnel belongs to
        // m_tool.
        tool.tunnelNum = 0;
    }
    // Missing lines: nothing, and nothing logged.
    const std::string lines = m_log.Lines();
    CTunnelTool idle;
    idle.m_world = &m_world;
    idle.OnCreateTunnel(0);
    idle.firstContour = m_tool.firstContour;
    idle.pathContour = m_tool.pathContour;
    idle.OnCreateTunnel(1);  // end contour asked for, none given
    EXPECT_EQ(m_log.Lines(), lines);
    EXPECT_EQ(TunnelCount(), 1);
}

// Area of a polygon seen from above.
double TunnelGroundArea(const CPolygon* polygon) {
    double twice = 0.0;
    const int n = polygon->GetVertexNum();
    for (int k = 0; k < n; ++k) {
        const CSpaceVertex* a = polygon->GetSpaceVertex(k);
        const CSpaceVertex* b = polygon->GetSpaceVertex((k + 1) % n);
        // Shoelace sum over x and z, with the last corner joined to the first. A square of side 4
        // gives 0 + 16 + 16 + 0 = 32, and half of it is 16. The sign depends on the winding, so
        // the caller takes the absolute value.
        twice += static_cast<double>(a->x) * b->z - static_cast<double>(b->x) * a->z;
    }
    return std::fabs(twice) * 0.5;
}

TEST_F(CTunnelToolTest, TheGatheredLandscapeStaysHiddenUnderItsPieces) {
    // The world patch holds the gathered polygons cut along the tube: they
    // take the place of the originals, which stay hidden so that no ground
    // is drawn twice.
    struct SCase {
        std::uint8_t clipTunnel;
        std::uint8_t clipWorld;
    };
    for (const SCase c : {SCase{1, 1}, SCase{0, 1}, SCase{1, 0}}) {
        // Traces read 11, 1 and 10 for the three cases.
        SCOPED_TRACE(c.clipTunnel * 10 + c.clipWorld);
        CWorld world;
        CWJObject* land = AddFlatGridObject(world, 20, 0, 0, 0);
        ASSERT_NE(land, nullptr);
        world.RaiseIDCountersToIDsInUse();
        CTunnelTool tool;
        tool.m_world = &world;
        tool.firstContour = AddWorldLine(world, {WorldPoint(9, -1, 5), WorldPoint(9, 1, 5), WorldPoint(11, 1, 5),
                                                 WorldPoint(11, -1, 5), WorldPoint(9, -1, 5)});
        tool.pathContour = AddWorldLine(world, {WorldPoint(10, 0, 5), WorldPoint(10, 0, 15)});
        tool.SetContourSegmentNum(1);
        tool.SetPathSegmentLength(5.0f);
        tool.SetClipTunnelByWorld(c.clipTunnel);
        tool.SetClipWorldByTunnel(c.clipWorld);
        tool.OnCreateTunnel(0);
        const CTunnel* element = world.FindTunnelByNum(tool.tunnelNum);
        ASSERT_NE(element, nullptr);
        ASSERT_NE(element->m_object, nullptr);
        const CPolygonsGrid* grid = MainGrid(land);
        int gathered = 0;
        double gatheredArea = 0.0;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            if (polygon->m_tunnelClipMark == 0) continue;
            ++gathered;
            gatheredArea += TunnelGroundArea(polygon);
            // Hidden in all three cases, even when the world is not clipped and no pieces replace
            // the polygon.
            EXPECT_EQ(polygon->m_closed, 1) << i;
        }
        EXPECT_GT(gathered, 0);
        EXPECT_EQ(element->m_polygonFill, gathered);
        if (c.clipWorld == 0) continue;
        const CPolygonsGrid* pieces = element->m_object->GetPatch(1)->GetPolygonsGrid();
        ASSERT_NE(pieces, nullptr);
        EXPECT_GT(pieces->GetPolygonNum(), gathered);
        double piecesArea = 0.0;
        for (int i = 0; i < pieces->GetPolygonNum(); ++i) piecesArea += TunnelGroundArea(pieces->GetPolygon(i));
        // Cutting must neither lose ground nor cover it twice, so the pieces add up to the area of
        // the polygons they came from.
        EXPECT_NEAR(piecesArea, gatheredArea, 1e-3);
    }
}

TEST_F(CTunnelToolTest, UnhideShowsOnlyTunnelClipMarkedPolygons) {
    AddLand();
    CPatch* temporary = AddFlatGridObject(m_world, 2, 30, 30, 0)->GetPatch(0);
    // Polygons of a temporary patch are passed over, which the last row of the table checks.
    temporary->m_temporary = 1;
    struct SCase {
        CPolygon* polygon;
        std::uint8_t clip;
        std::uint8_t tunnelClip;
        std::uint8_t hiddenAfter;
    };
    // The tunnel clip mark alone decides: rows 0 and 1 are shown with either clip mark, row 2
    // stays hidden although its clip mark is set.
    const SCase cases[] = {
        {MainGrid(m_land)->GetPolygon(0), 0, 1, 0},
        {MainGrid(m_land)->GetPolygon(1), 1, 1, 0},
        {MainGrid(m_land)->GetPolygon(2), 1, 0, 1},
        {MainGrid(m_land)->GetPolygon(3), 0, 0, 1},
        {temporary->GetPolygonsGrid()->GetPolygon(0), 0, 1, 1},
    };
    for (const SCase& c : cases) {
        c.polygon->m_closed = 1;
        c.polygon->m_clipMark = c.clip;
        c.polygon->m_tunnelClipMark = c.tunnelClip;
    }
    m_tool.UnhideMarkedPolygons();
    for (const SCase& c : cases) {
        // c has to be a reference into the array, since the pointer difference yields the row
        // number for the message.
        EXPECT_EQ(c.polygon->m_closed, c.hiddenAfter) << &c - cases;
        // The marks themselves stay.
        EXPECT_EQ(c.polygon->m_tunnelClipMark, c.tunnelClip) << &c - cases;
    }
}

}  // namespace
