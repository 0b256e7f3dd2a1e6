/*
 * Runs one set of tests over five mesh generators by calling each through a table of plain
 * functions. A test hands the object from one create back as the previous object of the next, and
 * checks which objects the world then holds. The tools live in the fixture, so whatever a tool
 * keeps from one create is still there at the next. The world is local to the test body and is
 * destroyed before the tools are. The last test makes allocations fail inside a create, so the
 * fixture switches that injection off again.
 */
#include <gtest/gtest.h>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/CBoxTool.h"
#include "WJEngine2/Modelling/CConeTool.h"
#include "WJEngine2/Modelling/CCylinderTool.h"
#include "WJEngine2/Modelling/CPlaneTool.h"
#include "WJEngine2/Modelling/CSphereTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// One tool of each generator, fresh for each test.
struct STools {
    CBoxTool box;
    CPlaneTool plane;
    CConeTool cone;
    CCylinderTool cylinder;
    CSphereTool sphere;
};

// The generators' create operations behind one signature; `segments` 0 is
// a rejected count.
struct SGenerator {
    const char* name;
    CWJObject* (*create)(STools& tools, CWorld* world, CWJObject* previous, int segments);
    // Matched against the captured log, so it has to agree with the text the tool writes when its
    // create returns null.
    const char* errorLine;
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// SGenerator.
const SGenerator kGenerators[] = {
    {"box",
     [](STools& tools, CWorld* w, CWJObject* p, int n) {
         CBoxTool& t = tools.box;
         t.m_world = w;
         t.m_xSegments = n;
         return t.OnCreateBox(p);
     },
     "Error: CBoxTool :: OnCreateBox() = NULL"},
    {"plane",
     [](STools& tools, CWorld* w, CWJObject* p, int n) {
         CPlaneTool& t = tools.plane;
         t.m_world = w;
         t.m_xSegments = n;
         return t.OnCreatePlaneWithoutTexture(p);
     },
     "Error: CPlaneTool :: OnCreatePlane() = NULL"},
    {"cone",
     [](STools& tools, CWorld* w, CWJObject* p, int n) {
         CConeTool& t = tools.cone;
         t.m_world = w;
         // Scales the shared count to a number of sides: 1 gives 8, 2 gives 16, and 0 stays 0 so
         // that it is still rejected.
         t.m_sides = n * 8;
         return t.OnCreateCone(p);
     },
     "Error: CConeTool :: OnCreateCone() = NULL"},
    {"cylinder",
     [](STools& tools, CWorld* w, CWJObject* p, int n) {
         CCylinderTool& t = tools.cylinder;
         t.m_world = w;
         t.m_heightSegments = n;
         return t.OnCreateCylinder(p);
     },
     "Error: CCylinderTool :: OnCreateCylinder() = NULL"},
    {"sphere",
     [](STools& tools, CWorld* w, CWJObject* p, int n) {
         CSphereTool& t = tools.sphere;
         t.m_world = w;
         t.m_rings = n * 6;
         return t.OnCreateSphere(p);
     },
     "Error: CSphereTool :: OnCreateSphere() = NULL"},
};

class GeneratedObject : public testing::TestWithParam<SGenerator> {
protected:
    // Runs even when an ASSERT leaves the test body early, so an armed failure cannot reach the
    // next test.
    void TearDown() override { InjectAllocationFailure(-1); }
    CWJObject* Create(CWorld* world, CWJObject* previous, int segments) {
        return GetParam().create(m_tools, world, previous, segments);
    }
    STools m_tools;
};

}  // namespace

TEST_P(GeneratedObject, ReplacesItsOwnObjectAndNumbersAfterTheWorld) {
    CWorld world;
    EXPECT_EQ(Create(nullptr, nullptr, 1), nullptr);
    // Starting values other than zero show that numbering goes on from the world's counters: the
    // grid becomes 7 + 1 = 8 and the first polygon 100 + 1 = 101.
    world.lastPolygonID = 100;
    world.lastPolygonsGridID = 7;
    CWJObject* first = Create(&world, nullptr, 1);
    ASSERT_NE(first, nullptr);
    const CPolygonsGrid* grid = first->GetPatch(0)->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->GetPolygonNum(), 0);
    EXPECT_EQ(first->GetPatch(0)->GetPolygonsGridId(), 8u);
    EXPECT_EQ(grid->GetPolygon(0)->m_polygonID, 101u);
    EXPECT_EQ(world.lastPolygonID, 100u + grid->GetPolygonNum());
    EXPECT_EQ(world.lastPolygonsGridID, 8u);

    CWJObject* second = Create(&world, first, 2);
    ASSERT_NE(second, nullptr);
    // One object, not two: the create removed `first` before or while adding its replacement.
    EXPECT_EQ(world.GetWJObjectNum(), 1);
    EXPECT_EQ(world.GetWJObject(0), second);
    EXPECT_EQ(second->GetPatch(0)->GetPolygonsGridId(), 9u);
    EXPECT_EQ(world.lastPolygonsGridID, 9u);
}

TEST_P(GeneratedObject, LeavesObjectsItDidNotMakeOrThatAreGone) {
    CWorld world;
    CWJObject* foreign = AddGridObject(world, {GroundQuad(0, 0)});
    ASSERT_NE(foreign, nullptr);
    // `foreign` did not come from the tool, so passing it as the previous object must not delete
    // it.
    CWJObject* made = Create(&world, foreign, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 2);

    // Deleted by other means, then the stale pointer passed back (ASan).
    ASSERT_TRUE(world.DeleteWJObject(made));
    CWJObject* again = Create(&world, made, 1);
    ASSERT_NE(again, nullptr);
    // The foreign object and the new one. `made` is only an address by now and must not be read
    // through.
    EXPECT_EQ(world.GetWJObjectNum(), 2);
    EXPECT_EQ(world.GetWJObject(0), foreign);
}

TEST_P(GeneratedObject, FailuresLeaveNoNewObject) {
    LogCapture log;
    CWorld world;
    CWJObject* previous = Create(&world, nullptr, 1);
    ASSERT_NE(previous, nullptr);
    // A rejected count: the previous preview goes, nothing replaces it.
    EXPECT_EQ(Create(&world, previous, 0), nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 0);
    EXPECT_EQ(log.Count(GetParam().errorLine), 1);

    // Each allocation of the create in turn fails once.
    for (int pass = 0; pass < 300; ++pass) {
        SCOPED_TRACE(pass);
        InjectAllocationFailure(pass);
        CWJObject* object = Create(&world, nullptr, 1);
        // Switched off before the checks and the delete, so the failure can only hit the create
        // itself.
        InjectAllocationFailure(-1);
        // The lists themselves, not the indexes, which a failure may leave
        // short.
        if (object == nullptr) {
            EXPECT_EQ(world.GetWJObjectList(), nullptr);
            continue;
        }
        EXPECT_EQ(world.GetWJObjectList(), object);
        EXPECT_EQ(object->GetNextNode(), nullptr);
        const CPatch* patch = object->GetPatchList();
        ASSERT_NE(patch, nullptr);
        ASSERT_NE(patch->GetPolygonsGrid(), nullptr);
        EXPECT_GT(patch->GetPolygonsGrid()->GetPolygonNum(), 0);
        // Empties the world, so the next pass can again expect its object to be the only one.
        world.DeleteWJObject(object);
    }
    // The rejected count logged one line, so more than one proves that an injected failure also
    // made a create return null.
    EXPECT_GT(log.Count(GetParam().errorLine), 1);
}

INSTANTIATE_TEST_SUITE_P(Generators, GeneratedObject, testing::ValuesIn(kGenerators),
                         [](const testing::TestParamInfo<SGenerator>& info) { return std::string(info.param.name); });
