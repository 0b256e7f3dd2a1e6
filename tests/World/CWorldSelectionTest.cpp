/*
 * Checks how CWorld works out which of its objects are selected, and what masking, hiding and
 * freezing do with the result. An object counts as selected through its own byte or through a
 * selected part below it, such as a patch or polygon. Bytes written directly show up in the counts
 * and walks only after UpdateSelectionFlags, so tests that write them call it first. Markers,
 * lights and lines are counted and walked from their own bytes. The block lookup by point is
 * covered here too.
 */
#include <gtest/gtest.h>

#include "WorldFixture.h"

namespace {

// Three objects with one grid patch of two polygons each.
struct SelectionWorld {
    CWorld world;
    CWJObject* objects[3] = {};

    SelectionWorld() {
        for (int i = 0; i < 3; ++i) {
            objects[i] = world.CreateNewWJObject();
            AddGridPatch(objects[i], 10 + i, 2, 100 + 10 * i);
        }
    }
    // Reaches the polygon through patch 0, so it holds only while the object keeps the patch the
    // constructor gave it.
    CPolygon* Polygon(int object) const { return objects[object]->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0); }
};

TEST(CWorldSelectionTest, SelectedPolygonSelectsItsObjectForTheWalk) {
    SelectionWorld s;
    s.Polygon(1)->m_selected = 1;
    EXPECT_EQ(s.world.GetSelectedWJObjectNum(), 0);  // flags not yet refreshed
    s.world.UpdateSelectionFlags();
    EXPECT_EQ(s.world.GetSelectedWJObjectNum(), 1);
    EXPECT_EQ(s.world.GetSelectedWJObject(0), s.objects[1]);
    EXPECT_EQ(s.world.GetSelectedWJObject(1), nullptr);  // n equal to the count
    EXPECT_EQ(s.world.GetSelectedWJObject(-1), nullptr);
    // Selection found through a part is kept apart from the object's own byte, which stays 0.
    EXPECT_EQ(s.objects[1]->m_selectedOwn, 0);
}

TEST(CWorldSelectionTest, ClearingOwnBytesKeepsObjectWithSelectedPatch) {
    SelectionWorld s;
    s.world.SelectAllWJObjects(1);
    EXPECT_EQ(s.world.GetSelectedWJObjectNum(), 3);
    s.objects[2]->GetPatch(0)->SetSelected(1);
    // Clears the own bytes alone. Object 2 stays selected through its patch, and no separate
    // refresh is needed after this call.
    s.world.SelectAllWJObjects(0);
    EXPECT_EQ(s.world.GetSelectedWJObjectNum(), 1);
    EXPECT_EQ(s.world.GetSelectedWJObject(0), s.objects[2]);
    for (CWJObject* object : s.objects) EXPECT_EQ(object->m_selectedOwn, 0);
}

TEST(CWorldSelectionTest, SelectAllOfEachPartKindSelectsEveryObject) {
    using Select = void (CWorld::*)(std::int32_t);
    const Select kinds[] = {&CWorld::SelectAllPatches, &CWorld::SelectAllPolygonsGrids, &CWorld::SelectAllPolygons};
    for (Select kind : kinds) {
        // A fresh world for each kind, so bytes left by one kind cannot make the next one pass.
        SelectionWorld s;
        (s.world.*kind)(1);
        EXPECT_EQ(s.world.GetSelectedWJObjectNum(), 3);
        (s.world.*kind)(0);
        EXPECT_EQ(s.world.GetSelectedWJObjectNum(), 0);
    }
}

TEST(CWorldSelectionTest, EmptyWorldSelectsNothingAndCountsZero) {
    CWorld world;
    world.SelectAllWJObjects(1);
    world.SelectAllPatches(1);
    world.SelectAllMarkers(1);
    EXPECT_EQ(world.GetSelectedWJObjectNum(), 0);
    EXPECT_EQ(world.GetSelectedWJObject(0), nullptr);
    EXPECT_EQ(world.GetSelectedLineNum(), 0);
    EXPECT_EQ(world.GetSelectedLightNum(), 0);
    EXPECT_EQ(world.GetSelectedMarkerNum(), 0);
    EXPECT_EQ(world.GetBlockIDAtPoint(nullptr), 0);
}

TEST(CWorldSelectionTest, MarkersLightsAndLinesWalkTheirSelectedOnesInOrder) {
    CWorld world;
    CMarker* markers[3] = {world.CreateNewMarker(), world.CreateNewMarker(), world.CreateNewMarker()};
    CLight* lights[2] = {world.CreateNewLight(), world.CreateNewLight()};
    CLine* lines[2] = {world.CreateNewLine(), world.CreateNewLine()};
    world.CalcLightNum();
    // Unlike objects, these bytes count at once, with no UpdateSelectionFlags in between.
    markers[0]->m_selected = 1;
    markers[2]->m_selected = 1;
    lights[1]->m_selected = 1;
    lines[1]->selected = 1;
    EXPECT_EQ(world.GetSelectedMarkerNum(), 2);
    // Index 1 means the second selected marker, which is markers[2] because markers[1] is passed
    // over.
    EXPECT_EQ(world.GetSelectedMarker(1), markers[2]);
    EXPECT_EQ(world.GetSelectedMarker(2), nullptr);
    EXPECT_EQ(world.GetSelectedLightNum(), 1);
    EXPECT_EQ(world.GetSelectedLight(0), lights[1]);
    EXPECT_EQ(world.GetSelectedLineNum(), 1);
    EXPECT_EQ(world.GetSelectedLine(0), lines[1]);
    world.SelectAllMarkers(1);
    EXPECT_EQ(world.GetSelectedMarkerNum(), 3);
    EXPECT_NE(lines[0], nullptr);
}

TEST(CWorldSelectionTest, MaskSelectedMasksTheSelectedObjectsOnly) {
    SelectionWorld s;
    s.objects[0]->m_selectedOwn = 1;
    s.world.UpdateSelectionFlags();
    s.world.MaskSelected();
    EXPECT_EQ(s.objects[0]->IsMasked(), 1);
    EXPECT_EQ(s.objects[1]->IsMasked(), 0);
}

TEST(CWorldSelectionTest, BlockAtPointSkipsObjectsWithoutBlockAndTakesTheEarlier) {
    CWorld world;
    CWJObject* objects[3];
    // All three patches cover the same square, so the inside point lies in each. The object with
    // -1 is skipped, and 3 wins over 5 because its object was created earlier.
    const std::int32_t blocks[3] = {-1, 3, 5};
    for (int i = 0; i < 3; ++i) {
        objects[i] = world.CreateNewWJObject();
        ASSERT_NE(AddSquarePatch(world, objects[i], 0.0f, 0.0f, 10.0f, 2), nullptr);
        objects[i]->CalcGeometry();
        objects[i]->m_blockNumber = blocks[i];
    }
    CSpaceVertex inside;
    inside.Set(5.0f, 0.0f, 5.0f);
    CSpaceVertex outside;
    outside.Set(500.0f, 0.0f, 5.0f);
    EXPECT_EQ(world.GetBlockIDAtPoint(&inside), 3);
    // No hit gives 0, the same answer as an empty world.
    EXPECT_EQ(world.GetBlockIDAtPoint(&outside), 0);
}

TEST(CWorldSelectionTest, HideAndFreezeFollowTheSelectionAndLeaveIt) {
    struct Case {
        void (CWorld::*operation)();
        bool selectFirst;
        int hidden[3];
        int frozen[3];
    };
    // Only object 0 is ever selected. With nothing selected, the "unselected" operations reach all
    // three objects, as the third and fifth rows show.
    const Case cases[] = {
        {&CWorld::HideSelected, true, {1, 0, 0}, {0, 0, 0}},
        {&CWorld::HideUnselected, true, {0, 1, 1}, {0, 0, 0}},
        {&CWorld::HideUnselected, false, {1, 1, 1}, {0, 0, 0}},
        {&CWorld::FreezeSelected, true, {0, 0, 0}, {1, 0, 0}},
        {&CWorld::FreezeUnselected, false, {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SelectionWorld s;
        if (c.selectFirst) s.objects[0]->m_selectedOwn = 1;
        s.world.UpdateSelectionFlags();
        (s.world.*c.operation)();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.objects[i]->m_hidden, c.hidden[i]) << i;
            EXPECT_EQ(s.objects[i]->m_frozen, c.frozen[i]) << i;
        }
        // A hidden or frozen object stays selected, so the count is the same as before the
        // operation.
        EXPECT_EQ(s.world.GetSelectedWJObjectNum(), c.selectFirst ? 1 : 0);
        s.world.UnhideAll();
        s.world.UnfreezeAll();
        for (CWJObject* object : s.objects) EXPECT_EQ(object->m_hidden + object->m_frozen, 0);
    }
}

}  // namespace
