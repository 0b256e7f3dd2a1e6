/*
 * Carries a grid's vertex selection into a CVertexSelectionSet and from there onto other grids,
 * including a smaller one and one without arrays.
 */
#include "WJEngine2/Objects/CPolygonsGrid.h"

#include <gtest/gtest.h>

#include "WJEngine2/Objects/CVertexSelectionSet.h"
#include "tests/Objects/GridFixtures.h"

TEST(CPolygonsGridSetsTest, SelectionSetRoundTrip) {
    GridPtr grid = QuadRow(3);
    grid->SetVertexSelected(5, 1);
    grid->SetVertexSelected(2, 1);
    CVertexSelectionSet set;
    grid->FillSelectionSet(&set);
    ASSERT_EQ(set.GetVertexNum(), 2);
    // The indices come out in ascending order although vertex 5 was selected before vertex 2.
    EXPECT_EQ(set.GetVertexIndex(0), 2);
    EXPECT_EQ(set.GetVertexIndex(1), 5);

    GridPtr fresh = QuadRow(3);
    fresh->SetVertexSelected(0, 1);
    fresh->ApplySelectionSet(&set);
    for (int i = 0; i < fresh->GetVertexNum(); ++i) {
        EXPECT_EQ(fresh->IsVertexSelected(i), (i == 0 || i == 2 || i == 5) ? 1 : 0) << i;  // adds to the selection
    }

    // Indices beyond the grid are ignored.
    ASSERT_TRUE(set.AllocateMem(2));
    set.SetVertexIndex(100, 0);
    // A single quad has the vertices 0 to 3, so both stored indices miss it.
    set.SetVertexIndex(7, 1);
    GridPtr small = QuadRow(1);
    small->ApplySelectionSet(&set);
    for (int i = 0; i < small->GetVertexNum(); ++i) EXPECT_EQ(small->IsVertexSelected(i), 0);

    // No selection, no grid arrays, no set.
    CPolygonsGrid empty;
    empty.FillSelectionSet(&set);
    // Filling replaces what the set held: the two indices from above are gone.
    EXPECT_EQ(set.GetVertexNum(), 0);
    empty.FillSelectionSet(nullptr);
    empty.ApplySelectionSet(nullptr);
}
