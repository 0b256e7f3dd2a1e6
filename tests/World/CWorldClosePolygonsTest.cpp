/*
 * Checks two world operations: closing the selected polygons of objects, and summing the normals
 * of clip-marked patches at a ground point. The closing test builds a fresh world for each row of
 * a table, sets the flags on the object by hand, runs the command and reads back m_closed in the
 * main and the LOD grid. The normal test shares one pair of opposed patches and marks them one
 * after the other, so its steps depend on their order.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CVector3.h"
#include "tests/World/WorldFixture.h"

namespace {

// A selected polygon is not enough: the object must carry the selection flag, be visible and, when
// monopolisticMode is 1, be a member. With mode 0 the member value 0 does not matter, as the
// "selected" row shows.
TEST(CWorldClosePolygonsTest, ClosesSelectedPolygonsOfSelectedVisibleMembersOnly) {
    struct Case {
        const char* name;
        bool selected;
        bool hidden;
        int monopolisticMode;
        std::uint8_t member;
        bool closes;
    };
    const Case cases[] = {
        {"selected", true, false, 0, 0, true},
        {"not selected", false, false, 0, 0, false},
        {"hidden", true, true, 0, 0, false},
        {"not a member", true, false, 1, 0, false},
        {"member", true, false, 1, 1, true},
    };
    for (const Case& c : cases) {
        CWorld world;
        CWJObject* object = world.CreateNewWJObject();
        CPatch* patch = AddSquarePatch(world, object, 0.0f, 0.0f, 10.0f, 4);
        ASSERT_NE(patch, nullptr);
        CPolygon* mainPolygon = patch->GetPolygonsGrid()->GetPolygon(1);
        CPolygon* lodPolygon = patch->GetLODPolygonsGrid(0)->GetPolygon(0);
        // Polygon 0 stays unselected in every row, so it catches a command that closes the whole
        // grid.
        CPolygon* unselected = patch->GetPolygonsGrid()->GetPolygon(0);
        mainPolygon->m_selected = 1;
        lodPolygon->m_selected = 1;
        // The selection flag as the summary left it (a selected polygon
        // would select the object on the next refresh).
        object->m_selectionFlag = c.selected ? 1 : 0;
        object->m_hidden = c.hidden ? 1 : 0;
        object->m_monopolistic = c.member;
        world.monopolisticMode = c.monopolisticMode;
        world.CloseSelPolygons();
        EXPECT_EQ(mainPolygon->m_closed, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(lodPolygon->m_closed, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(unselected->m_closed, 0) << c.name;
    }
}

// Two square patches over the same ground, the second mirrored so that its
// polygons face down; every polygon clip-marked.
struct FacingPatches {
    CWorld world;
    CPatch* up = nullptr;
    CPatch* down = nullptr;

    FacingPatches() {
        CWJObject* object = world.CreateNewWJObject();
        up = AddSquarePatch(world, object, 0.0f, 0.0f, 10.0f, 2);
        down = AddSquarePatch(world, object, 0.0f, 0.0f, 10.0f, 2);
        CSpaceVertex middle;
        middle.Set(5.0f, 0.0f, 5.0f);
        // Mirroring x about x = 5 maps 0..10 onto itself, so both patches still cover the same
        // ground while the winding, and with it the normal, turns over.
        down->GetPolygonsGrid()->Scale(-1.0f, 1.0f, 1.0f, 1.0f, middle);
        for (CPatch* patch : {up, down}) {
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            grid->CalcGeometry();
            for (int i = 0; i < grid->GetPolygonNum(); ++i) grid->GetPolygon(i)->m_clipMark = 1;
        }
    }
    CVector3 NormalAt(float x, float z) const {
        CSpaceVertex at;
        at.Set(x, 0.0f, z);
        // The result starts at 7 so that a zero read back proves the call wrote it.
        CVector3 normal(7.0f, 7.0f, 7.0f);
        world.CalcClipMarkedPatchNormal(&at, &normal);
        return normal;
    }
};

TEST(CWorldClosePolygonsTest, ClipMarkedNormalSumsTheMarkedPatches) {
    FacingPatches f;
    EXPECT_EQ(f.NormalAt(5.0f, 5.0f).y, 0.0f);  // no patch marked
    EXPECT_EQ(f.NormalAt(5.0f, 5.0f).x, 0.0f);

    f.up->m_clipMark = 1;
    const CVector3 one = f.NormalAt(5.0f, 5.0f);
    // The sign depends on the winding the fixture gives, so just the length along y is checked.
    EXPECT_NEAR(std::fabs(one.y), 1.0f, 1e-5f);

    // Opposite normals cancel; the zero sum is written without normalising.
    f.down->m_clipMark = 1;
    const CVector3 both = f.NormalAt(5.0f, 5.0f);
    EXPECT_FALSE(std::isnan(both.y));
    EXPECT_NEAR(both.Length(), 0.0f, 1e-6f);

    // A world without objects leaves the caller's vector alone, unlike a world whose patches are
    // merely unmarked, which writes zero.
    CWorld empty;
    CVector3 untouched(7.0f, 7.0f, 7.0f);
    CSpaceVertex at;
    empty.CalcClipMarkedPatchNormal(&at, &untouched);
    EXPECT_EQ(untouched.x, 7.0f);
}

}  // namespace
