/*
 * Checks what the engine's 3D editing overlays (wire frame, selection and mask outlines, normals,
 * bounding boxes, edited polygons) send to the graphics driver. A test builds a scene, sets flags
 * on its object, patch, grid or polygons, calls a Draw method of the engine and compares the calls
 * that the fake driver recorded. Calls are compared mostly as text: Dumps gives the whole record
 * in order, state changes included, while Lines gives just the current-colour lines. Expected
 * outlines are exact strings, so corner order and drawing order both count.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"

namespace {

// An engine on the fake driver with a world of one inserted object drawn
// this frame: one patch whose main grid holds two unit quads side by side
// along x at height 0 (x 0 to 2, z 0 to 1).
struct OverlayScene {
    // Members are destroyed in reverse order, so the engine goes before the fake driver that gave
    // it its table.
    FakeDriver fake;
    CEngine engine;
    CCamera camera = PerspectiveCamera();
    CWJObject* object = nullptr;
    CPatch* patch = nullptr;
    CPolygonsGrid* grid = nullptr;
    OverlayScene() {
        ExpectFrameSlots(fake);
        // Needed beside the frame slots because overlays end a draw batch themselves: the wire
        // frame calls EndDraw3D before its own BeginDraw3D.
        fake.Expect(&DriverTable::EndDraw3D);
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
        engine.currentCamera = &camera;
        object = AddBox(*engine.world, CWJObject::kInserted, P(1, 0, 0.5f), 1.0f);
        // The wire frame and the masked items skip an object with 0 here. Selected items and both
        // kinds of normals are drawn regardless, as the filter test shows.
        object->m_frameVisible = 1;
        patch = object->AddNewPatch();
        grid = patch->CreateCleanPolygonsGrid();
        grid->m_kind = CPolygonsGrid::kUnordered;
        for (int k = 0; k < 2; ++k) {
            // Quad k spans x from k to k + 1, so the two quads share the edge at x 1. The expected
            // outlines follow the corner order given here.
            const float x = static_cast<float>(k);
            const CSpaceVertex quad[4] = {P(x, 0, 0), P(x + 1, 0, 0), P(x + 1, 0, 1), P(x, 0, 1)};
            grid->AddPolygon(quad, 4, static_cast<std::uint32_t>(k + 1), 0);
        }
        // Comes after both quads are added so that the geometry covers them. The filter test
        // asserts that the grid's normals exist afterwards.
        grid->CalcGeometry();
    }
    CPolygon* Polygon(int i) const { return grid->GetPolygon(i); }
    // Keeps the order of the calls, so tests can address a call by its index. Index 0 is the
    // scene's first call, or the first after ClearCalls.
    std::vector<std::string> Dumps() const {
        std::vector<std::string> out;
        for (const FakeDriverCall& call : fake.Calls()) out.push_back(call.Dump());
        return out;
    }
    // The current-colour lines, as dumps without the slot name.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const FakeDriverCall& call : fake.CallsOf(&DriverTable::DrawLine3DCurrentColour)) {
            // Without the slot name a line reads like "(0, 0, 0, 1, 0, 0)", the start point
            // followed by the end point.
            out.push_back(call.Dump().substr(std::string("DrawLine3DCurrentColour").size()));
        }
        return out;
    }
};

// Each string is one edge from a corner to the next, and the fourth edge returns to the first
// corner. The line counts in the tests build on these four edges per quad.
const std::vector<std::string> kFirstQuad = {"(0, 0, 0, 1, 0, 0)", "(1, 0, 0, 1, 0, 1)", "(1, 0, 1, 0, 0, 1)",
                                             "(0, 0, 1, 0, 0, 0)"};
const std::vector<std::string> kSecondQuad = {"(1, 0, 0, 2, 0, 0)", "(2, 0, 0, 2, 0, 1)", "(2, 0, 1, 1, 0, 1)",
                                              "(1, 0, 1, 1, 0, 0)"};

// The first list is taken by value, so joining the shared constants leaves them unchanged.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Guards the fixture: if corner 2 of the second quad were not (2, 0, 1), the outline strings used
// elsewhere would fail for reasons that have nothing to do with overlays.
TEST(CEngine3DViewOverlays, FixtureQuadsHaveTheirDrawnPositions) {
    OverlayScene s;
    ASSERT_EQ(s.grid->GetPolygonNum(), 2);
    ASSERT_NE(s.Polygon(0)->GetSpaceVertexCopy(0), nullptr);
    EXPECT_EQ(*s.Polygon(1)->GetSpaceVertexCopy(2), P(2, 0, 1));
}

// The overlays do not share one filter. Polygon normals ignore the hidden, frozen and monopolistic
// flags but obey the type switch. Selected items do the opposite, and also ignore whether the
// object was drawn this frame. A change to one overlay's filter should alter just its own column.
TEST(CEngine3DViewOverlays, ObjectAndPatchFiltersPerOverlay) {
    // The order must match the columns of Row::drawn, and kOverlays, being last, is the number of
    // columns.
    enum { kWire, kMasked, kSelected, kPolygonNormals, kVertexNormals, kOverlays };
    struct Row {
        const char* name;
        void (*setUp)(OverlayScene&);
        bool drawn[kOverlays];
    } rows[] = {
        {"drawn", [](OverlayScene&) {}, {true, true, true, true, true}},
        {"not drawn this frame", [](OverlayScene& s) { s.object->m_frameVisible = 0; },
         {false, false, true, true, true}},
        {"hidden", [](OverlayScene& s) { s.object->m_hidden = 1; }, {false, false, false, true, false}},
        {"frozen", [](OverlayScene& s) { s.object->m_frozen = 1; }, {false, false, false, true, false}},
        {"outside monopolistic mode", [](OverlayScene& s) { s.engine.monopolisticMode = 1; },
         {false, false, false, true, false}},
        {"monopolistic member, patch not", [](OverlayScene& s) {
             // Membership of the object alone is not enough: its patch is tested too, so the
             // results equal those of an object outside the mode.
             s.engine.monopolisticMode = 1;
             s.object->m_monopolistic = 1;
         },
         {false, false, false, true, false}},
        {"type switched off", [](OverlayScene& s) { s.engine.drawInserted = 0; }, {false, false, true, false, false}},
        {"temporary patch", [](OverlayScene& s) { s.patch->m_temporary = 1; }, {false, false, false, true, true}},
        {"hills-tool patch", [](OverlayScene& s) { s.patch->m_hillsMark = 1; }, {false, false, false, true, true}},
    };
    for (const Row& row : rows) {
        bool drawn[kOverlays] = {};
        for (int overlay = 0; overlay < kOverlays; ++overlay) {
            // A new scene for each overlay keeps the calls of one overlay out of the record of the
            // next, and undoes whatever setUp changed.
            OverlayScene s;
            // The added wire frame depends on the 0x10 bit. With 4 alone it draws no lines, as a
            // later test checks.
            s.engine.polygonMode = 4 | 0x10;
            s.engine.polygonNormalsVisible = 1;
            s.engine.vertexNormalsVisible = 1;
            ASSERT_NE(s.grid->m_normals, nullptr);
            // The selection flag lets the overlay look into the object, and the own flag selects
            // the object whole. With the first flag alone, just the parts selected individually
            // are outlined. The mask flags work as a similar pair.
            s.object->m_selectionFlag = 1;
            s.object->m_selectedOwn = 1;
            s.object->m_maskFlag = 1;
            s.object->m_maskedOwn = 1;
            // Runs after the defaults above so that a row can override them.
            row.setUp(s);
            switch (overlay) {
                case kWire: s.engine.DrawAddedWireFrame(); break;
                case kMasked: s.engine.DrawMaskedItems3D(); break;
                case kSelected: s.engine.DrawSelectedItems3D(); break;
                case kPolygonNormals: s.engine.DrawPolygonNormals(); break;
                default: s.engine.DrawVertexNormals(); break;
            }
            // One line is enough to count as drawn. Normals go through the same current-colour
            // slot as outlines, so this check serves all five overlays.
            drawn[overlay] = !s.Lines().empty();
        }
        for (int overlay = 0; overlay < kOverlays; ++overlay) {
            EXPECT_EQ(drawn[overlay], row.drawn[overlay]) << row.name << ", overlay " << overlay;
        }
    }
}

TEST(CEngine3DViewOverlays, SelectedPolygonIsRedAndLeftOutOfTheWireFrame) {
    OverlayScene s;
    s.engine.polygonMode = 4 | 0x10;
    // Just this polygon is selected, not the object as a whole, so the selection outlines the
    // first quad and the wire frame is left with the second.
    s.Polygon(0)->m_selected = 1;
    s.object->m_selectionFlag = 1;
    s.engine.DrawAddedWireFrame();
    EXPECT_EQ(s.Lines(), kSecondQuad);
    const std::vector<std::string> dumps = s.Dumps();
    // Five state calls come first, at indices 0 to 4, and the quad's lines follow. The last two
    // calls put back the depth state and the identity matrix for whatever is drawn next.
    EXPECT_EQ(dumps[2], "SetDepthState(1, 2, 2)");
    EXPECT_EQ(dumps[4], "BeginDraw3D(ptr, 1) {200, 200, 200}");
    EXPECT_EQ(dumps.back(), "SetWorldMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}");
    EXPECT_EQ(dumps[dumps.size() - 2], "SetDepthState(2, 2, 1)");

    // Drops the wire frame's calls, so that index 0 below is the first call of the selection
    // overlay.
    s.fake.ClearCalls();
    s.engine.DrawSelectedItems3D();
    // Display grid, then the main grid again (the same grid here).
    EXPECT_EQ(s.Lines(), Join(kFirstQuad, kFirstQuad));
    const std::vector<std::string> selected = s.Dumps();
    EXPECT_EQ(selected[0], "BeginDraw3D(ptr, 1) {255, 10, 10}");
    EXPECT_EQ(selected[1], "SetDrawColourAndSize(ptr, 4) {255, 10, 10}");
    // The grid's visit stamps it as drawn.
    EXPECT_EQ(s.grid->m_culled, 0);
}

// Eight rows cover four overlays with closedPolygonsOperation off and on. Selected items alone
// react: 8 lines become 16, because both quads are drawn on the display grid and again on the main
// grid.
TEST(CEngine3DViewOverlays, HiddenPolygonsAreOutlinedOnlyAsSelectedItemsWhileClosedPolygonsAreOperated) {
    // The first quad is hidden; the object is selected, masked and holds the
    // camera.
    enum { kSelected, kWire, kMasked, kCameraObject };
    const std::vector<std::string> both = Join(kFirstQuad, kSecondQuad);
    struct Row {
        int overlay;
        std::uint8_t closedOperated;
        std::vector<std::string> lines;
    } rows[] = {
        {kSelected, 0, Join(kSecondQuad, kSecondQuad)}, {kSelected, 1, Join(both, both)},
        {kWire, 0, kSecondQuad},                        {kWire, 1, kSecondQuad},
        {kMasked, 0, kSecondQuad},                      {kMasked, 1, kSecondQuad},
        {kCameraObject, 0, kSecondQuad},                {kCameraObject, 1, kSecondQuad},
    };
    for (const Row& row : rows) {
        // The cast matters because a std::uint8_t would be streamed as a character rather than a
        // number.
        SCOPED_TRACE(::testing::Message() << "overlay " << row.overlay << ", operated " << int(row.closedOperated));
        OverlayScene s;
        s.Polygon(0)->m_closed = 1;
        s.engine.closedPolygonsOperation = row.closedOperated;
        s.engine.polygonMode = 4 | 0x10;
        // These two settings serve the camera object's outline. The other overlays run with them
        // set as well, so all rows share one set-up.
        s.engine.drawObjectWhereCameraIs = 1;
        s.engine.cameraObject = s.object;
        s.object->m_selectionFlag = 1;
        s.object->m_selectedOwn = 1;
        s.object->m_maskFlag = 1;
        s.object->m_maskedOwn = 1;
        switch (row.overlay) {
            case kSelected: s.engine.DrawSelectedItems3D(); break;
            case kWire: s.engine.DrawAddedWireFrame(); break;
            case kMasked: s.engine.DrawMaskedItems3D(); break;
            default: s.engine.DrawCameraObjectOutline(); break;
        }
        EXPECT_EQ(s.Lines(), row.lines);
    }
}

TEST(CEngine3DViewOverlays, WireFrameOffLeavesDepthOffAndTheIdentity) {
    OverlayScene s;
    // Without the 0x10 bit no line is drawn, yet the state calls are still made and undone. The
    // whole record is compared, so a single additional call fails the test.
    s.engine.polygonMode = 4;
    s.engine.DrawAddedWireFrame();
    const std::vector<std::string> expected = {
        "SetWorldMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}",
        "SetCullMode(2)",
        "SetDepthState(1, 2, 2)",
        "EndDraw3D()",
        "BeginDraw3D(ptr, 1) {200, 200, 200}",
        "SetDepthState(2, 2, 1)",
        "SetWorldMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}",
    };
    EXPECT_EQ(s.Dumps(), expected);
}

TEST(CEngine3DViewOverlays, TrianglesIncludeTheDiagonalBeforeTheOutline) {
    OverlayScene s;
    // Each quad becomes two triangles of three edges, 6 lines, followed by its outline of 4. One
    // selected quad on two grids gives 2 * (6 + 4) = 20 lines.
    s.engine.renderAsTriangles = 1;
    s.object->m_selectionFlag = 1;
    s.Polygon(1)->m_selected = 1;
    s.engine.DrawSelectedItems3D();
    const std::vector<std::string> lines = s.Lines();
    ASSERT_EQ(lines.size(), 2u * (6u + 4u));
    // Two triangles share a diagonal of the quad from x 1 to 2.
    int diagonals = 0;
    // Looks at the six triangle edges alone. Either diagonal is accepted, in either direction, so
    // the test does not fix how the quad is split, just that both triangles draw the shared edge.
    for (std::size_t i = 0; i < 6; ++i) {
        if (lines[i] == "(1, 0, 0, 2, 0, 1)" || lines[i] == "(2, 0, 1, 1, 0, 0)" ||
            lines[i] == "(2, 0, 0, 1, 0, 1)" || lines[i] == "(1, 0, 1, 2, 0, 0)") {
            ++diagonals;
        }
    }
    EXPECT_EQ(diagonals, 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 10), kSecondQuad);
}

TEST(CEngine3DViewOverlays, MaskedGridIsDrawnWholeAndMaskedVerticesAsPoints) {
    struct Row {
        const char* name;
        std::uint8_t gridMasked;
        std::uint8_t polygonMasked;
        std::vector<std::string> lines;
    } rows[] = {
        {"grid masked", 1, 0, Join(kFirstQuad, kSecondQuad)},
        {"one polygon masked", 0, 1, kFirstQuad},
        {"nothing masked", 0, 0, {}},
    };
    // Masking the grid outlines both quads although no polygon is masked itself. The masked vertex
    // gives one point in each row, even with no lines at all. The depth state must be the eighth
    // recorded call whether 8, 4 or 0 lines are drawn.
    for (const Row& row : rows) {
        OverlayScene s;
        s.object->m_maskFlag = 1;
        s.grid->m_masked = row.gridMasked;
        s.Polygon(0)->m_masked = row.polygonMasked;
        s.grid->SetVertexMasked(2, 1);
        s.engine.DrawMaskedItems3D();
        EXPECT_EQ(s.Lines(), row.lines) << row.name;
        const std::vector<FakeDriverCall> points = s.fake.CallsOf(&DriverTable::DrawPoint3DCurrentColour);
        ASSERT_EQ(points.size(), 1u) << row.name;
        const CSpaceVertex* vertex = s.grid->GetVertex(2);
        EXPECT_EQ(points[0].Real(0), vertex->x);
        EXPECT_EQ(points[0].Real(2), vertex->z);
        // Masked items stay depth-tested.
        EXPECT_EQ(s.Dumps()[7], "SetDepthState(1, 2, 4)") << row.name;
    }
}

TEST(CEngine3DViewOverlays, ReferenceVertexPointsOnlyForASelectedReference) {
    for (std::uint8_t referenceSelected : {0, 1}) {
        OverlayScene s;
        // The own flag stays 0, so the object's polygons are not outlined, and lines can come from
        // the selected reference alone.
        s.object->m_selectionFlag = 1;
        // Shows that the object's selected vertex is drawn even when the object itself was not
        // drawn this frame.
        s.object->m_frameVisible = 0;
        s.grid->SetVertexSelected(0, 1);
        CWJObjectRef* ref = s.object->AddNewRefWJObject();
        ASSERT_NE(ref, nullptr);
        ref->m_matrix = Translation(100, 0, 0);
        ref->m_frameVisible = 1;
        ref->m_selected = referenceSelected;
        s.engine.DrawSelectedItems3D();
        // The object's own point, and the reference's when it is selected.
        EXPECT_EQ(s.fake.CallsOf(&DriverTable::DrawPoint3DCurrentColour).size(), 1u + referenceSelected);
        // A selected reference outlines the polygons: first on the display
        // grid, then on the main grid.
        EXPECT_EQ(s.Lines().size(), referenceSelected != 0 ? 4u * 2u * 2u : 0u);
    }
}

// A selected object that is hidden gets no box: what is hidden is not drawn.
TEST(CEngine3DViewOverlays, BoundingBoxAboutTheCentreWithTheExtentsAsEdges) {
    // Of the three pairs of option and hidden flag, just the option on with a visible object draws
    // a box, with its 12 edges.
    for (const auto [option, hidden] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}}) {
        SCOPED_TRACE(hidden);
        OverlayScene s;
        s.engine.renderBoundingBoxes = static_cast<std::uint8_t>(option);
        s.object->m_selectionFlag = 1;
        s.object->m_hidden = static_cast<std::uint8_t>(hidden);
        // Extents are full edge lengths, halved on each side of the centre: x runs 1 - 1 to 1 + 1,
        // y runs -2 to 2, and z runs 0.5 - 3 to 0.5 + 3, which is -2.5 to 3.5. These values are
        // exact in binary, so the checks below can use ==.
        s.object->m_centre = P(1, 0, 0.5f);
        // Along x 2, along y 4, along z 6 (axes x, z, y).
        s.object->m_orientedBox.extents[0] = 2.0f;
        s.object->m_orientedBox.extents[1] = 4.0f;
        s.object->m_orientedBox.extents[2] = 6.0f;
        s.engine.DrawEditOverlays3D();
        const std::vector<FakeDriverCall> lines = s.fake.CallsOf(&DriverTable::DrawLine3DCurrentColour);
        ASSERT_EQ(lines.size(), option != 0 && hidden == 0 ? 12u : 0u);
        for (const FakeDriverCall& line : lines) {
            const std::vector<double> from = {line.Real(0), line.Real(1), line.Real(2)};
            const std::vector<double> to = {line.Real(3), line.Real(4), line.Real(5)};
            EXPECT_TRUE(from[0] == 0 || from[0] == 2) << line.Dump();
            EXPECT_TRUE(from[1] == -2 || from[1] == 2) << line.Dump();
            EXPECT_TRUE(from[2] == -2.5 || from[2] == 3.5) << line.Dump();
            // An edge parallel to an axis changes one coordinate, so the sum of the three
            // differences is its length.
            const double length = std::fabs(to[0] - from[0]) + std::fabs(to[1] - from[1]) + std::fabs(to[2] - from[2]);
            EXPECT_TRUE(length == 2 || length == 4 || length == 6) << line.Dump();
        }
        // The closing calls are required in all three cases, including those without a box.
        const std::vector<std::string> dumps = s.Dumps();
        EXPECT_EQ(dumps.back(), "SetWorldMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}");
        EXPECT_EQ(dumps[dumps.size() - 2], "EndDraw3D()");
    }
}

TEST(CEngine3DViewOverlays, EditedPolygonEdgesAndLastVertex) {
    OverlayScene s;
    // This overlay passes colour and size with each line and point, so it uses these two slots
    // instead of the current-colour ones.
    s.fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D);
    CPolygon polygon;
    // The vertices must be allocated before GetSpaceVertex is used to fill them in.
    ASSERT_TRUE(polygon.AllocateMemForSpaceVertex(3));
    *polygon.GetSpaceVertex(0) = P(0, 0, 0);
    *polygon.GetSpaceVertex(1) = P(4, 0, 0);
    *polygon.GetSpaceVertex(2) = P(4, 0, 3);
    s.engine.panelPolygon = &polygon;
    s.engine.DrawEditOverlays3D();
    // Three corners give three edges, the last one closing the polygon from (4, 0, 3) back to (0,
    // 0, 0).
    const std::vector<Line3D> lines = {{0, 0, 0, 4, 0, 0, 1.0, {255, 80, 10}},
                                       {4, 0, 0, 4, 0, 3, 1.0, {255, 80, 10}},
                                       {4, 0, 3, 0, 0, 0, 1.0, {255, 80, 10}}};
    EXPECT_EQ(Lines3D(s.fake), lines);
    // The last vertex is marked twice at the same place, first with size 3 and then with size 2 in
    // another colour. The order is part of the check.
    const std::vector<Point3D> points = {{4, 0, 3, 3.0, {255, 255, 10}}, {4, 0, 3, 2.0, {120, 255, 20}}};
    EXPECT_EQ(Points3D(s.fake), points);
    // The polygon is declared after the scene and so is destroyed first. Clearing the pointer
    // keeps the engine from holding a dangling one.
    s.engine.panelPolygon = nullptr;
}

TEST(CEngine3DViewOverlays, TemporaryPatchesInTheirColour) {
    OverlayScene s;
    s.fake.Expect(&DriverTable::DrawLine3D);
    // The wire frame, mask and selection overlays leave temporary patches out. Here they get their
    // own drawing, with triangles even though renderAsTriangles is not set.
    s.patch->m_temporary = 1;
    s.engine.DrawEditOverlays3D();
    const std::vector<Line3D> lines = Lines3D(s.fake);
    // Two triangles and the outline per quad.
    ASSERT_EQ(lines.size(), 2u * (6u + 4u));
    for (const Line3D& line : lines) EXPECT_EQ(line.colour, (Rgb{252, 254, 43}));
}

TEST(CEngine3DViewOverlays, VertexNormalsFromEveryGridVertex) {
    OverlayScene s;
    s.engine.vertexNormalsVisible = 1;
    // Replaces the computed normals with a known one of length 2, so a line must end exactly 2
    // above its vertex. This shows that the normal is drawn unscaled.
    for (int v = 0; v < s.grid->GetVertexNum(); ++v) s.grid->GetVertexNormal(v)->Set(0, 2, 0);
    s.engine.DrawVertexNormals();
    const std::vector<std::string> lines = s.Lines();
    ASSERT_EQ(static_cast<int>(lines.size()), s.grid->GetVertexNum());
    // The expected text is built from the grid's own first vertex, so the test does not depend on
    // how the grid orders its vertices.
    const CSpaceVertex* first = s.grid->GetVertex(0);
    std::ostringstream expected;
    expected << "(" << first->x << ", " << first->y << ", " << first->z << ", " << first->x << ", " << first->y + 2
             << ", " << first->z << ")";
    EXPECT_EQ(lines[0], expected.str());
    EXPECT_EQ(s.Dumps()[0], "BeginDraw3D(ptr, 1) {255, 255, 0}");
}

TEST(CEngine3DViewOverlays, SelectedObjectShowingALevelOfDetailIsOutlinedOnBothGrids) {
    OverlayScene s;
    s.patch->CreateLODPolygonsGrid();
    CPolygonsGrid* lod = s.patch->GetLODPolygonsGrid(0);
    ASSERT_NE(lod, nullptr);
    lod->m_kind = CPolygonsGrid::kUnordered;
    // One quad covers the whole 2 by 1 area, so its outline differs from that of the main grid. In
    // the other tests both passes use one grid and cannot be told apart.
    const CSpaceVertex quad[4] = {P(0, 0, 0), P(2, 0, 0), P(2, 0, 1), P(0, 0, 1)};
    lod->AddPolygon(quad, 4, 9, 0);
    lod->CalcGeometry();
    // Selects level 0 as the display grid. Its 4 lines come first, then the 8 lines of the main
    // grid.
    s.object->m_levelOfDetail = 0;
    s.object->m_selectionFlag = 1;
    s.object->m_selectedOwn = 1;
    s.engine.DrawSelectedItems3D();
    const std::vector<std::string> lodOutline = {"(0, 0, 0, 2, 0, 0)", "(2, 0, 0, 2, 0, 1)", "(2, 0, 1, 0, 0, 1)",
                                                 "(0, 0, 1, 0, 0, 0)"};
    EXPECT_EQ(s.Lines(), Join(lodOutline, Join(kFirstQuad, kSecondQuad)));
}

TEST(CEngine3DViewOverlays, AddedWireFrameMovesTheSeaWaterToTheCamera) {
    OverlayScene s;
    s.engine.polygonMode = 4 | 0x10;
    s.camera.position = P(5, 7, 9);
    CWJObject* sea = new CWJObject;
    s.engine.world->seaWaterObjects[0] = sea;
    // The starting place differs from the camera's (5, 7, 9) on all three axes, so each coordinate
    // shows whether it was moved.
    sea->m_objectMatrix = Translation(1, 2, 3);
    CPolygonsGrid* grid = sea->AddNewPatch()->CreateCleanPolygonsGrid();
    grid->m_kind = CPolygonsGrid::kUnordered;
    const CSpaceVertex quad[4] = {P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1)};
    grid->AddPolygon(quad, 4, 1, 0);
    grid->CalcGeometry();
    // The order matters: with the sea off the matrix must still hold its starting values, which
    // could not be seen once the second pass has moved it.
    for (std::uint8_t enabled : {0, 1}) {
        s.fake.ClearCalls();
        s.engine.world->seaEnabled = enabled;
        s.engine.DrawAddedWireFrame();
        // The object's two quads, after the sea's quad when the sea is on.
        EXPECT_EQ(s.Lines().size(), 8u + (enabled != 0 ? 4u : 0u));
        // Elements 12 to 14 hold the translation. With the sea on, x and z take the camera's 5 and
        // 9, while the height stays 2 and ignores the camera's 7.
        EXPECT_EQ(sea->m_objectMatrix.m[12], enabled != 0 ? 5.0 : 1.0);
        EXPECT_EQ(sea->m_objectMatrix.m[13], 2.0);
        EXPECT_EQ(sea->m_objectMatrix.m[14], enabled != 0 ? 9.0 : 3.0);
    }
}
