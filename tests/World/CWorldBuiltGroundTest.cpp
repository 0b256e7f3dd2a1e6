// The ground a builder's object hid, found again when no record of it is
// left (the world was opened from its files since): the hidden polygons that
// stay, seen from above under the object the delete takes whole and under
// nothing that stays.
#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CPaintTool.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// An 8 x 8 ground of unit quads from (0, 0); a 2 x 2 object over the
// ground's (2..4, 2..4), raised as a builder's mountain stands; a unit
// square object over (3..4, 3..4) that stays (another builder's).
class UnrecordedGroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ground = Square(0.0f, 0.0f, 8.0f, 8);
        m_made = Square(2.0f, 2.0f, 2.0f, 2, 0.5f);
        m_other = Square(3.0f, 3.0f, 1.0f, 1, 0.25f);
        ASSERT_NE(m_ground, nullptr);
        ASSERT_NE(m_made, nullptr);
        ASSERT_NE(m_other, nullptr);
    }
    CWJObject* Square(float x, float z, float size, int cells, float lift = 0.0f) {
        CWJObject* object = m_world.CreateNewWJObject();
        CPatch* patch = AddSquarePatch(m_world, object, x, z, size, cells);
        if (patch == nullptr) return nullptr;
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        for (int i = 0; i < grid->GetVertexNum(); ++i) grid->GetVertex(i)->y += lift;
        grid->CalcGeometry();
        object->CalcGeometry();
        m_world.CalcWJObjectNum();
        return object;
    }
    // The ground quad over the unit square from (x, z).
    CPolygon* GroundQuad(int x, int z) const {
        CPolygonsGrid* grid = MainGrid(m_ground);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            if (std::floor(polygon->m_centre.x) == x && std::floor(polygon->m_centre.z) == z) return polygon;
        }
        return nullptr;
    }
    std::set<std::pair<int, int>> Hidden() const {
        std::set<std::pair<int, int>> hidden;
        CPolygonsGrid* grid = MainGrid(m_ground);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            if (polygon->m_closed != 0)
                hidden.emplace(static_cast<int>(std::floor(polygon->m_centre.x)),
                               static_cast<int>(std::floor(polygon->m_centre.z)));
        }
        return hidden;
    }

    CWorld m_world;
    CWJObject* m_ground = nullptr;
    CWJObject* m_made = nullptr;
    CWJObject* m_other = nullptr;
};

TEST_F(UnrecordedGroundTest, TheHiddenGroundUnderTheObjectAndNothingElseIsFoundAndShown) {
    using Quads = std::set<std::pair<int, int>>;
    const struct {
        const char* what;
        Quads hidden;                  // the ground quads hidden, by lower corner
        bool whole;                    // the object selected as a whole
        bool recorded;                 // a mountain element names it
        Quads shown;                   // what showing the found ground leaves hidden
    } cases[] = {
        {"under the object: found; under the other too or away from it: kept",
         {{2, 2}, {3, 2}, {2, 3}, {3, 3}, {6, 6}}, true, false, {{3, 3}, {6, 6}}},
        {"nothing hidden under it", {{6, 6}, {0, 0}}, true, false, {{6, 6}, {0, 0}}},
        {"its own record tells", {{2, 2}, {3, 2}}, true, true, {{2, 2}, {3, 2}}},
        {"only a part of it selected", {{2, 2}, {3, 2}}, false, false, {{2, 2}, {3, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < MainGrid(m_ground)->GetPolygonNum(); ++i) MainGrid(m_ground)->GetPolygon(i)->m_closed = 0;
        for (auto [x, z] : c.hidden) {
            ASSERT_NE(GroundQuad(x, z), nullptr);
            GroundQuad(x, z)->m_closed = 1;
        }
        m_world.UnselectAll();
        if (c.whole) {
            m_made->m_selectedOwn = 1;
        } else {
            MainGrid(m_made)->GetPolygon(0)->SetSelected(1);
        }
        m_world.UpdateSelectionFlags();
        ASSERT_EQ(m_world.GetSelectedWJObjectNum(), 1);
        CMountain* element = c.recorded ? m_world.CreateNewMountain() : nullptr;
        if (element != nullptr) element->m_object = m_made;

        const std::unique_ptr<CPaintTool> found = m_world.FindUnrecordedGroundUnderSelection();
        EXPECT_EQ(found != nullptr, c.shown != c.hidden);
        m_world.ShowRecordedGround(found.get());
        EXPECT_EQ(Hidden(), c.shown);
        if (element != nullptr) m_world.DeleteMountain(element);
    }
}

}  // namespace
