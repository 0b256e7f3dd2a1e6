/*
 * Exercises a polyline node that owns its point arrays and doubles as an element of a doubly
 * linked list. The cases cover fresh state, point indexing, selection, colour, list editing and
 * destruction. Leaks are detected through CClassHeap<T>::LiveBlocks(), a count shared by all
 * objects of a type, so each test has to free what it allocates or the zero checks fail.
 * InjectAllocationFailure(n) lets n allocations succeed before one fails, and -1 switches it off
 * again.
 */
#include "WJEngine2/Curves/CLine.h"

#include <gtest/gtest.h>

#include "tests/Curves/CurvesTestSupport.h"

TEST(CLine, NewLineDefaults) {
    CLine* line = new CLine;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 1);
    EXPECT_EQ(line->GetPointNum(), 0);
    EXPECT_EQ(line->curveType, CLine::kPolyline);
    EXPECT_EQ(line->GetMode(), 1);
    EXPECT_EQ(line->samplesPerSegment, 8);
    EXPECT_EQ(line->nurbsOrder, 4);
    EXPECT_EQ(line->bezierSteepness, 1.5f);
    const CColorRGBA* color = line->GetColor();
    EXPECT_EQ(color->r, 255);
    EXPECT_EQ(color->g, 255);
    EXPECT_EQ(color->b, 255);
    EXPECT_EQ(color->a, 1);
    EXPECT_EQ(line->aiLineFlags, 1u);
    EXPECT_EQ(line->lineID, 0u);
    EXPECT_EQ(line->toolMark, 0);
    EXPECT_EQ(line->GetAIPathPoint(0), nullptr);
    EXPECT_EQ(line->GetPrev(), nullptr);
    EXPECT_EQ(line->GetNext(), nullptr);
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so this expects the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(line->localMatrix.m[i], (i % 5 == 0) ? 1.0 : 0.0);
    delete line;
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
}

TEST(CLine, PointIndexWrapsByTruncatingRemainder) {
    CLine line;
    CSpaceVertex out = V(9, 9, 9);
    EXPECT_EQ(line.GetPoint(0), nullptr);
    EXPECT_FALSE(line.CopyPoint(0, &out));
    // A refused copy must leave the caller's vertex alone; the 9s would show a write.
    EXPECT_TRUE(Same(out, V(9, 9, 9)));

    line.AddNewPoint(0, 0, 0);
    line.AddNewPoint(1, 0, 0);
    line.AddNewPoint(2, 0, 0);
    struct Case {
        int index;
        float x;  // -1: null
    };
    // With three points the index is reduced by C++ %, which keeps the sign of the dividend: 4 % 3
    // = 1 gives point 1, -4 % 3 = -1 gives null, while -3 % 3 = 0 gives point 0.
    const Case cases[] = {{0, 0}, {2, 2}, {3, 0}, {4, 1}, {-1, -1}, {-2, -1}, {-3, 0}, {-4, -1}, {7, 1}};
    for (const Case& c : cases) {
        const CSpaceVertex* p = line.GetPoint(c.index);
        if (c.x < 0) {
            EXPECT_EQ(p, nullptr) << "index " << c.index;
            EXPECT_FALSE(line.CopyPoint(c.index, &out));
        } else {
            ASSERT_NE(p, nullptr) << "index " << c.index;
            EXPECT_EQ(p->x, c.x) << "index " << c.index;
            ASSERT_TRUE(line.CopyPoint(c.index, &out));
            EXPECT_EQ(out.x, c.x);
        }
    }
    EXPECT_FALSE(line.CopyPoint(0, nullptr));
}

TEST(CLine, SelectionBytesAndMonopolisticMembership) {
    CLine line;
    line.AddNewPoint(0, 0, 0);
    line.AddNewPoint(1, 0, 0);
    EXPECT_FALSE(line.HasSelection());
    line.SetPointSelected(1, 3);
    line.SetPointSelected(2, 1);   // outside: ignored
    line.SetPointSelected(-1, 1);  // outside: ignored
    EXPECT_EQ(line.IsPointSelected(1), 3);
    EXPECT_EQ(line.IsPointSelected(0), 0);
    EXPECT_EQ(line.IsPointSelected(2), 0);
    EXPECT_TRUE(line.HasSelection());

    // Mode 1 sets the membership from the current selection, here point 1, and mode 3 clears it.
    line.SetMonopolisticMode(1);
    EXPECT_EQ(line.monopolisticMember, 1);
    line.SetMonopolisticMode(3);
    EXPECT_EQ(line.monopolisticMember, 0);
    // With every selection byte cleared, mode 1 has nothing to go by and membership stays 0.
    line.SelectAllPoints(0);
    line.SetMonopolisticMode(1);
    EXPECT_EQ(line.monopolisticMember, 0);
    line.selected = 1;  // only the whole line
    line.SetMonopolisticMode(1);
    EXPECT_EQ(line.monopolisticMember, 1);
    line.selected = 0;
    // Mode 2 leaves membership as it is: still 1 although nothing is selected any more.
    line.SetMonopolisticMode(2);
    EXPECT_EQ(line.monopolisticMember, 1);
}

TEST(CLine, ColourKeepsItsFourthByte) {
    CLine line;
    line.GetColor()->a = 77;
    line.SetColor(1, 2, 3);
    EXPECT_EQ(line.GetColor()->r, 1);
    EXPECT_EQ(line.GetColor()->g, 2);
    EXPECT_EQ(line.GetColor()->b, 3);
    EXPECT_EQ(line.GetColor()->a, 77);
}

TEST(CLine, ListOperations) {
    CLine* first = new CLine;
    CLine* second = first->AddNew();
    CLine* third = second->AddNew();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetFirst(), first);
    EXPECT_EQ(first->GetLast(), third);
    EXPECT_EQ(second->CalcLineNum(), 3);
    EXPECT_EQ(third->GetLine(0), first);
    EXPECT_EQ(first->GetLine(2), third);
    EXPECT_EQ(first->GetLine(3), nullptr);
    EXPECT_EQ(first->GetLine(-1), nullptr);

    CLine* stranger = new CLine;
    EXPECT_FALSE(first->DeleteLine(stranger));
    EXPECT_FALSE(first->DeleteLine(nullptr));
    EXPECT_EQ(first->CalcLineNum(), 3);
    // The refused line was not freed by DeleteLine, so it still belongs to the test.
    delete stranger;

    second->AddNewPoint(1, 2, 3);
    // This call frees the node, so second must not be used afterwards; its neighbours are joined
    // to each other.
    EXPECT_TRUE(first->DeleteLine(second));
    EXPECT_EQ(first->CalcLineNum(), 2);
    EXPECT_EQ(first->GetNext(), third);
    EXPECT_EQ(third->GetPrev(), first);

    // A failed allocation leaves the list as it was.
    InjectAllocationFailure(0);
    EXPECT_EQ(first->AddNew(), nullptr);
    InjectAllocationFailure(-1);
    EXPECT_EQ(first->CalcLineNum(), 2);

    // A node can be asked to delete itself, which leaves the pointer third dangling; only first
    // may be used from here on.
    EXPECT_TRUE(third->DeleteLine(third));
    EXPECT_EQ(first->CalcLineNum(), 1);
    delete first;
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
    // The point added to second was freed together with that line.
    EXPECT_EQ(CClassHeap<CSpaceVertex>::LiveBlocks(), 0);
}

TEST(CLine, DestructorFreesEveryArray) {
    {
        CLine line;
        line.curveType = CLine::kNURBS;
        for (int i = 0; i < 5; ++i) line.AddNewPoint(static_cast<float>(i), 0, 0);
        line.AllocateMemForAIPath();
        line.PrepeareSplineData();
        line.SwitchToMode(2, 0);  // a backup still held when the line goes
        // Proves that the arrays really exist before the scope ends; otherwise the zero checks
        // below would pass without testing anything.
        EXPECT_GT(CClassHeap<CSpaceVertex>::LiveBlocks(), 0);
        EXPECT_GT(CClassHeap<CAIPathPoint>::LiveBlocks(), 0);
    }
    EXPECT_EQ(CClassHeap<CSpaceVertex>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CAIPathPoint>::LiveBlocks(), 0);
}
