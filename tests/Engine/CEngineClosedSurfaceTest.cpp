#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Curves/CurvesTestSupport.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/WorldFixtures.h"

namespace {

// A square ring in the ground plane from (0, 0, 0) to (12, 0, 12) as four
// lines of three points, each line starting where the one before ends.
class CEngineClosedSurface : public LoggedTest {
protected:
    void SetUp() override {
        engine.world = new CWorld;
        world = engine.world;
    }

    CLine* AddLine(std::initializer_list<CSpaceVertex> points) {
        lines.push_back(std::make_unique<CLine>());
        FillLine(lines.back().get(), points);
        return lines.back().get();
    }

    std::vector<CLine*> Ring(int sides = 4) {
        const CSpaceVertex corner[4] = {V(0, 0, 0), V(12, 0, 0), V(12, 0, 12), V(0, 0, 12)};
        std::vector<CLine*> ring;
        for (int i = 0; i < sides; ++i) {
            const CSpaceVertex a = corner[i];
            const CSpaceVertex b = corner[(i + 1) % 4];
            ring.push_back(AddLine({a, (a + b) * 0.5f, b}));
        }
        return ring;
    }

    CWJObject* Build(std::vector<CLine*> ring, int type, int peak, int sides, float constriction, int depthCount = 2,
                     float extrusion = 5.0f) {
        const int before = world->GetWJObjectNum();
        engine.CreateClosedSplineSurface(ring.data(), static_cast<int>(ring.size()), type, peak, sides, 4.0f, 0,
                                         constriction, depthCount, 1, extrusion, 0);
        return world->GetWJObjectNum() > before ? world->GetWJObject(world->GetWJObjectNum() - 1) : nullptr;
    }

    CEngine engine;
    CWorld* world = nullptr;
    std::vector<std::unique_ptr<CLine>> lines;
};

// The surface point at (u, v) as fractions of the rows and the columns.
CSpaceVertex SurfaceAt(CPatch* patch, float u, float v) {
    CSpaceVertex out;
    patch->GetSplineSurface()->PrepeareSplineSurfaceData_NURBS();
    patch->GetSplineSurface()->GetSurfacePoint(v, u, &out);
    return out;
}

}  // namespace

TEST_F(CEngineClosedSurface, FourLinesGiveFourWallsNarrowedByTheConstrictionAndARaisedCap) {
    struct Case {
        float constriction;
        float farEdgeX;  // of the first wall's far rim at its start (line 0 from x 0)
    };
    // The normal of the ring points along -y or +y; the walls rise 4 along it.
    for (const Case c : {Case{0.0f, 0.0f}, Case{1.0f, 6.0f}, Case{-0.5f, -3.0f}}) {
        SCOPED_TRACE(c.constriction);
        CWJObject* object = Build(Ring(), 0, 1, 1, c.constriction);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(object->GetPatchNum(), 5);
        for (int i = 0; i < 5; ++i) {
            CPatch* patch = object->GetPatch(i);
            EXPECT_EQ(patch->m_originKind, 3);
            EXPECT_EQ(patch->m_temporary, 1);
            ASSERT_NE(patch->GetPolygonsGrid(), nullptr);
            EXPECT_EQ(patch->GetSplineSurface()->nu, 4);
            EXPECT_EQ(patch->GetSplineSurface()->nv, 4);
            EXPECT_EQ(patch->GetAdjacentPatchNum(), 4);
        }
        // Wall 0 starts on line 0's first point and ends at depth 4 with the
        // point pulled towards the centre (6, 0, 6).
        CPatch* wall = object->GetPatch(0);
        EXPECT_TRUE(Near(SurfaceAt(wall, 0, 0), V(0, 0, 0), 1e-3f));
        const CSpaceVertex far = SurfaceAt(wall, 0, 1);
        EXPECT_NEAR(std::fabs(far.y), 4.0f, 1e-3f);
        EXPECT_NEAR(far.x, c.farEdgeX, 1e-3f);
        EXPECT_NEAR(far.z, c.farEdgeX, 1e-3f);
        // The cap's middle rises 5 beyond its rim's plane.
        CPatch* cap = object->GetPatch(4);
        const CSpaceVertex middle = SurfaceAt(cap, 0.5f, 0.5f);
        EXPECT_GT(std::fabs(middle.y) - 4.0f, 1.0f);
        EXPECT_EQ(std::signbit(middle.y), std::signbit(far.y));
        world->DeleteAllWJObjects();
    }
}

TEST_F(CEngineClosedSurface, APeakNeedsFourOutlineLines) {
    CWJObject* object = Build(Ring(3), 0, 1, 1, 0.5f);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetPatchNum(), 3);
}

TEST_F(CEngineClosedSurface, WithoutWallsTheCapSpansTheLines) {
    CWJObject* object = Build(Ring(), 0, 1, 0, 0.0f, 2, 0.0f);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetPatchNum(), 1);
    CPatch* cap = object->GetPatch(0);
    // Its top row runs along line 0 reversed, its bottom row along line 2.
    EXPECT_TRUE(Near(SurfaceAt(cap, 0, 0), V(12, 0, 0), 1e-3f));
    EXPECT_TRUE(Near(SurfaceAt(cap, 1, 0), V(0, 0, 0), 1e-3f));
    EXPECT_TRUE(Near(SurfaceAt(cap, 1, 1), V(0, 0, 12), 1e-3f));
    EXPECT_TRUE(Near(SurfaceAt(cap, 0, 1), V(12, 0, 12), 1e-3f));
    EXPECT_TRUE(Near(SurfaceAt(cap, 0.5f, 0.5f), V(6, 0, 6), 0.1f));
}

TEST_F(CEngineClosedSurface, BadInputBuildsNothingAndLogs) {
    struct Case {
        const char* name;
        int type;
        int depthCount;
        int profilePoints;
        int wallPoints;
    };
    const Case cases[] = {
        {"one-point profile", 2, 2, 1, 3},
        {"depth count 0", 0, 0, 0, 3},
        {"depth count 255", 0, 255, 0, 3},
        {"256-point line", 0, 2, 0, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogStart();
        std::vector<CLine*> ring = Ring();
        for (int i = 3; i < c.wallPoints; ++i) ring[0]->AddNewPoint(static_cast<float>(i) * 0.01f, 0, 0);
        if (c.type == 2) {
            ring.push_back(AddLine({}));
            for (int i = 0; i < c.profilePoints; ++i) ring.back()->AddNewPoint(0, static_cast<float>(i), 0);
        }
        EXPECT_EQ(Build(ring, c.type, 1, 1, 0.5f, c.depthCount), nullptr);
        EXPECT_TRUE(Logged("Error: CEngine :: CreateClosedSplineSurface() = NULL "));
        EXPECT_EQ(world->GetWJObjectNum(), 0);
    }
}

TEST_F(CEngineClosedSurface, ASharedPointCountsOnceInTheCentre) {
    // Two lines meeting at (10, 0, 0): the centre of the three distinct
    // points (0, 0, 0), (10, 0, 0), (10, 0, 10) is (20/3, 0, 10/3); with the
    // shared point counted twice it would be (7.5, 0, 2.5).
    std::vector<CLine*> ring = {AddLine({V(0, 0, 0), V(10, 0, 0)}), AddLine({V(10, 0, 0), V(10, 0, 10)})};
    CWJObject* object = Build(ring, 0, 0, 1, 1.0f, 1);
    ASSERT_NE(object, nullptr);
    const CSpaceVertex far = SurfaceAt(object->GetPatch(0), 0, 1);
    EXPECT_NEAR(far.x, 20.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(far.z, 10.0f / 3.0f, 1e-3f);
}

TEST_F(CEngineClosedSurface, OnlyTouchingPatchesOfTheWorldAreLinked) {
    CWJObject* touching = AddFlatGridObject(*world, 4, -4, 0, 0);  // its edge x = 0 on the ring
    CWJObject* distant = AddFlatGridObject(*world, 4, 100, 100, 0);
    CWJObject* object = Build(Ring(), 0, 1, 1, 0.5f);
    ASSERT_NE(object, nullptr);
    CPatch* wall = object->GetPatch(0);
    EXPECT_TRUE(touching->GetPatch(0)->IsAdjacentPatch(object->GetPatch(3)));
    EXPECT_EQ(distant->GetPatch(0)->GetAdjacentPatchNum(), 0);
    EXPECT_FALSE(wall->IsAdjacentPatch(distant->GetPatch(0)));

    // Deleting the preview's patches leaves the others' lists as before.
    const int touchingBefore = 0;
    while (object->GetPatchList() != nullptr) object->DeletePatch(object->GetPatchList());
    EXPECT_EQ(touching->GetPatch(0)->GetAdjacentPatchNum(), touchingBefore);
}

TEST_F(CEngineClosedSurface, ResamplingPinsSourcePointsAndSpacesTheSlotsBetween) {
    // Three source points onto five slots: the ends pin the end slots, the
    // middle point the slot nearest it; the slots between are even.
    CSpaceVertex points[3] = {V(0, 0, 0), V(1, 0, 0), V(4, 0, 0)};
    CSpaceVertex* source[3] = {&points[0], &points[1], &points[2]};
    struct Case {
        int slots;
        std::vector<float> x;
    };
    const Case cases[] = {
        {5, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}},  // even slots 0..4: the middle point pins slot 1
        {3, {0.0f, 1.0f, 4.0f}},               // equal counts: one to one
        {2, {0.0f, 4.0f}},                     // fewer slots: evenly by length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots);
        std::vector<CSpaceVertex> storage(static_cast<std::size_t>(c.slots));
        std::vector<CSpaceVertex*> slots;
        for (CSpaceVertex& s : storage) slots.push_back(&s);
        engine.ResampleBorder(slots.data(), source, c.slots, 3);
        for (int i = 0; i < c.slots; ++i) EXPECT_FLOAT_EQ(storage[static_cast<std::size_t>(i)].x, c.x[static_cast<std::size_t>(i)]) << i;
    }
}
