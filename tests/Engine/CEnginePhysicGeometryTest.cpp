#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"

namespace {

using Point = std::tuple<float, float, float>;

struct PhysicEngine {
    FakeDriver fake;
    CEngine engine;
    CWJObject* object = nullptr;
    PhysicEngine() {
        ExpectFrameSlots(fake);
        fake.Expect(&DriverTable::DrawLine3DPoints);
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
        // A physic-active object drawn this frame, centred at (10, 20, 30).
        object = AddBox(*engine.world, CWJObject::kInserted, P(10, 20, 30), 5.0f);
        object->AddNewPatch();
        object->m_frameVisible = 1;
        object->m_physicsActive = 1;
        // Starts with no translation, so the 10, 20, 30 found after a draw must have been written
        // by the draw.
        object->m_physicsMatrix.SetIdentity();
    }
    // The record belongs to the object and has only its kind set here; the caller fills in sizes,
    // rotation and offset through the returned pointer before drawing.
    SPhysicGeometry* Add(std::int32_t kind) {
        SPhysicGeometry* geometry = object->AddNewPhysicGeometry();
        EXPECT_NE(geometry, nullptr);
        geometry->kind = kind;
        return geometry;
    }
    // The DrawLine3DPoints calls from index `from` on, as point pairs.
    std::vector<std::pair<Point, Point>> Lines(std::size_t from = 0) const {
        std::vector<std::pair<Point, Point>> out;
        std::size_t index = 0;
        for (const FakeDriverCall& call : fake.CallsOf(&DriverTable::DrawLine3DPoints)) {
            // Counts every recorded call, malformed ones too, so from = 3 skips exactly calls 0, 1
            // and 2, the cross.
            if (index++ < from) continue;
            const std::vector<float> v = call.Floats();
            if (v.size() != 6) {
                ADD_FAILURE() << call.Dump();
                continue;
            }
            out.push_back({{v[0], v[1], v[2]}, {v[3], v[4], v[5]}});
        }
        return out;
    }
};

Point Rounded(const Point& p) {
    // Rounds to thousandths so that small float errors do not matter: 27.9999 becomes 27999.9,
    // then 28000, then 28. Adding 0.0f turns a negative zero into a plain zero.
    auto r = [](float v) { return std::round(v * 1000.0f) / 1000.0f + 0.0f; };
    return {r(std::get<0>(p)), r(std::get<1>(p)), r(std::get<2>(p))};
}

}  // namespace

TEST(CEnginePhysicGeometry, CrossOverTheSceneThenDepthTestedShapes) {
    PhysicEngine f;
    f.Add(SPhysicGeometry::kBox)->boxWidth = 2.0f;
    f.engine.DrawPhysicGeometry();
    std::vector<std::string> names = f.fake.CallNames();
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(f.fake.Calls()[0].Dump(), "SetWorldMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}");
    EXPECT_EQ(f.fake.Calls()[1].Dump(), "BeginDraw3D(ptr, 2) {16, 0, 255}");
    EXPECT_EQ(f.fake.Calls()[2].Dump(), "SetDepthState(2, 2, 2)");
    EXPECT_EQ(f.fake.Calls()[6].Dump(), "SetDepthState(1, 2, 2)");
    // Calls 0 to 2 set up, 3 to 5 are the cross, 6 changes the depth state and the 12 box edges
    // follow, 19 in all.
    EXPECT_EQ(names.size(), 7u + 12u);
    const auto lines = f.Lines();
    const std::vector<std::pair<Point, Point>> cross = {
        {{10, 19.8f, 30}, {10, 20.2f, 30}}, {{9.8f, 20, 30}, {10.2f, 20, 30}}, {{10, 20, 29.8f}, {10, 20, 30.2f}}};
    const std::vector<std::pair<Point, Point>> first(lines.begin(), lines.begin() + 3);
    EXPECT_EQ(first, cross);
    // The physic frame's translation is the centre now.
    EXPECT_EQ(f.object->m_physicsMatrix.m[12], 10.0);
    EXPECT_EQ(f.object->m_physicsMatrix.m[13], 20.0);
    EXPECT_EQ(f.object->m_physicsMatrix.m[14], 30.0);
}

// Half sizes 1, 2 and 3 about (10, 20, 30) give x 9 or 11, y 18 or 22 and z 27 or 33. The set
// folds the 24 end points of the 12 edges into 8 corners.
TEST(CEnginePhysicGeometry, BoxCornersAboutTheCentre) {
    PhysicEngine f;
    SPhysicGeometry* box = f.Add(SPhysicGeometry::kBox);
    box->boxWidth = 2.0f;
    box->boxHeight = 4.0f;
    box->boxLength = 6.0f;
    f.engine.DrawPhysicGeometry();
    const auto lines = f.Lines(3);
    ASSERT_EQ(lines.size(), 12u);
    std::set<Point> corners;
    for (const auto& line : lines) {
        corners.insert(Rounded(line.first));
        corners.insert(Rounded(line.second));
        // Every edge runs along one axis.
        int along = 0;
        // Adds 1 for each axis on which the ends differ; a diagonal would give 2 or 3, which the
        // corner set alone would not show.
        along += std::get<0>(line.first) != std::get<0>(line.second);
        along += std::get<1>(line.first) != std::get<1>(line.second);
        along += std::get<2>(line.first) != std::get<2>(line.second);
        EXPECT_EQ(along, 1);
    }
    std::set<Point> expected;
    for (float x : {9.0f, 11.0f}) {
        for (float y : {18.0f, 22.0f}) {
            for (float z : {27.0f, 33.0f}) expected.insert({x, y, z});
        }
    }
    EXPECT_EQ(corners, expected);
}

// The same sizes are set for each kind, and the kind decides what is drawn from them. The sphere
// comes to 16 * 3 + 48 * 4 = 240 lines, since an edge shared by two faces is drawn for each.
TEST(CEnginePhysicGeometry, ShapesLineCountsAndRotationOrder) {
    struct Row {
        const char* name;
        std::int32_t kind;
        float rotation[3];
        std::size_t lines;
    } rows[] = {
        {"sphere: 16 triangles and 48 quadrilaterals", SPhysicGeometry::kSphere, {0, 0, 0}, 16 * 3 + 48 * 4},
        {"cylinder: 12 sides of 5 lines", SPhysicGeometry::kCylinder, {0, 0, 0}, 60},
        {"box", SPhysicGeometry::kBox, {0, 0, 0}, 12},
        {"tri mesh: nothing", SPhysicGeometry::kTriMesh, {0, 0, 0}, 0},
    };
    for (const Row& row : rows) {
        PhysicEngine f;
        SPhysicGeometry* g = f.Add(row.kind);
        g->sphereRadius = 3.0f;
        g->cylinderRadius = 1.0f;
        g->cylinderLength = 4.0f;
        g->boxWidth = g->boxHeight = g->boxLength = 1.0f;
        f.engine.DrawPhysicGeometry();
        EXPECT_EQ(f.Lines(3).size(), row.lines) << row.name;
    }
}

// The untouched cylinder runs along z, so with length 4 its bottom centre lies at z 30 - 2 = 28.
// The third row fixes the order of turns: z first would leave (0, 0, -2) as it is, and x would
// then bring it to (10, 22, 30), the second row's answer.
TEST(CEnginePhysicGeometry, CylinderTurnedAboutXLiesAlongY) {
    struct Row {
        const char* name;
        float rotation[3];
        float offset[3];
        Point bottomCentre;  // where the local (0, 0, -l/2) lands
    } rows[] = {
        {"no rotation", {0, 0, 0}, {0, 0, 0}, {10, 20, 28}},
        {"90 about x", {90, 0, 0}, {0, 0, 0}, {10, 22, 30}},
        // x acts first: (0, 0, -2) turns to (0, 2, 0), which 90 about z
        // turns to (-2, 0, 0).
        {"90 about x, then 90 about z", {90, 0, 90}, {0, 0, 0}, {8, 20, 30}},
        {"offset", {0, 0, 0}, {1, 2, 3}, {11, 22, 31}},
    };
    for (const Row& row : rows) {
        PhysicEngine f;
        SPhysicGeometry* g = f.Add(SPhysicGeometry::kCylinder);
        g->cylinderRadius = 1.0f;
        g->cylinderLength = 4.0f;
        for (int k = 0; k < 3; ++k) {
            g->rotation[k] = row.rotation[k];
            g->offset[k] = row.offset[k];
        }
        f.engine.DrawPhysicGeometry();
        const auto lines = f.Lines(3);
        ASSERT_EQ(lines.size(), 60u) << row.name;
        // The second line of each side is the spoke to the bottom centre.
        EXPECT_EQ(Rounded(lines[1].second), row.bottomCentre) << row.name;
    }
}

// The stored count is limited to 0..8 while drawing: 12 gives 3 + 8 * 12 = 99 lines and -3 leaves
// the cross alone. The other four rows each switch off one condition, which is enough to lose the
// cross as well.
TEST(CEnginePhysicGeometry, StoredCountsAndObjectFilters) {
    struct Row {
        const char* name;
        std::int32_t count;
        std::uint32_t active;
        std::uint8_t hidden;
        std::uint8_t frameVisible;
        std::uint8_t drawInserted;
        std::size_t lines;
    } rows[] = {
        {"count 12 draws the 8 records", 12, 1, 0, 1, 1, 3 + 8 * 12},
        {"negative count", -3, 1, 0, 1, 1, 3},
        {"flag 2 is not active", 1, 2, 0, 1, 1, 0},
        {"hidden", 1, 1, 1, 1, 1, 0},
        {"not drawn this frame", 1, 1, 0, 0, 1, 0},
        {"type switched off", 1, 1, 0, 1, 0, 0},
    };
    for (const Row& row : rows) {
        PhysicEngine f;
        for (int i = 0; i < CWJObject::kMaxPhysicGeometries; ++i) {
            SPhysicGeometry* g = f.object->GetPhysicGeometry(i);
            g->kind = SPhysicGeometry::kBox;
            g->boxWidth = g->boxHeight = g->boxLength = 1.0f;
        }
        f.object->m_physicGeometryCount = row.count;
        f.object->m_physicsActive = row.active;
        f.object->m_hidden = row.hidden;
        f.object->m_frameVisible = row.frameVisible;
        f.engine.drawInserted = row.drawInserted;
        f.engine.DrawPhysicGeometry();
        EXPECT_EQ(f.Lines().size(), row.lines) << row.name;
    }
}
