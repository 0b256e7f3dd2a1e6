/*
 * Checks a block of plain values that can be edited provisionally. Mode 2 stores one copy of the
 * values, and mode 1 puts that copy back unless the second argument asks to keep the edits.
 * Requests that do not change between these two modes are ignored.
 */
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"

#include <gtest/gtest.h>

#include "tests/Curves/CurvesTestSupport.h"

TEST(CPreWorldSplineBlock, NewBlockHoldsThePanelDefaults) {
    CPreWorldSplineBlock block;
    EXPECT_EQ(block.GetMode(), 1);
    EXPECT_EQ(block.length, 120.0f);
    EXPECT_EQ(block.regionsAcross, 1);
    EXPECT_EQ(block.regionsAlong, 4);
    EXPECT_EQ(block.polygonsWidth, 8);
    EXPECT_EQ(block.polygonsHeight, 8);
    EXPECT_EQ(block.width, 15.0f);
    EXPECT_TRUE(Same(block.startPoint, V(0, 0, 0)));
    for (const CSpaceVertex& corner : block.corners) EXPECT_TRUE(Same(corner, V(0, 0, 0)));
    EXPECT_EQ(block.GetPrev(), nullptr);
    EXPECT_EQ(block.GetNext(), nullptr);
}

TEST(CPreWorldSplineBlock, ModeTwoBacksUpEveryValueAndModeOneRestoresUnlessKept) {
    CPreWorldSplineBlock block;
    // Derives each field from v with a different offset, so a field that was missed or mixed up
    // with another in the backup shows up as a wrong value.
    auto edit = [](CPreWorldSplineBlock& b, float v) {
        b.length = v;
        b.regionsAcross = static_cast<int>(v) + 1;
        b.regionsAlong = static_cast<int>(v) + 2;
        b.polygonsWidth = static_cast<int>(v) + 3;
        b.polygonsHeight = static_cast<int>(v) + 4;
        b.width = v + 5;
        b.startPoint = V(v, v, v);
        b.sideDirection = CVector3(0, 0, v);
        for (int i = 0; i < 4; ++i) b.corners[i] = V(v, static_cast<float>(i), 0);
    };
    edit(block, 10);
    block.SwitchToMode(2, 0);
    EXPECT_EQ(block.GetMode(), 2);
    edit(block, 20);
    block.SwitchToMode(2, 0);  // no second backup
    // The values for 20 and 30 must both vanish. A backup taken by the second request would bring
    // back 20 instead of 10.
    edit(block, 30);
    block.SwitchToMode(1, 0);
    EXPECT_EQ(block.GetMode(), 1);
    // A fresh block edited with 10 supplies the expected values, so they need not be repeated by
    // hand.
    CPreWorldSplineBlock expected;
    edit(expected, 10);
    EXPECT_EQ(block.length, expected.length);
    EXPECT_EQ(block.regionsAcross, expected.regionsAcross);
    EXPECT_EQ(block.regionsAlong, expected.regionsAlong);
    EXPECT_EQ(block.polygonsWidth, expected.polygonsWidth);
    EXPECT_EQ(block.polygonsHeight, expected.polygonsHeight);
    EXPECT_EQ(block.width, expected.width);
    EXPECT_TRUE(Same(block.startPoint, expected.startPoint));
    // Tolerance 0 asks for an exact match, as the backup is a copy and involves no arithmetic.
    EXPECT_TRUE(Near(block.sideDirection, expected.sideDirection, 0));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Same(block.corners[i], expected.corners[i]));

    block.SwitchToMode(2, 0);
    edit(block, 40);
    // Keeps the edit: length 40 and, for corner 3, V(40, 3, 0).
    block.SwitchToMode(1, 1);
    EXPECT_EQ(block.length, 40.0f);
    EXPECT_TRUE(Same(block.corners[3], V(40, 3, 0)));
    // Mode 1 again, or another value: nothing.
    block.SwitchToMode(1, 0);
    // A value other than 1 or 2 neither changes the mode nor touches the fields.
    block.SwitchToMode(5, 0);
    EXPECT_EQ(block.length, 40.0f);
    EXPECT_EQ(block.GetMode(), 1);
}
