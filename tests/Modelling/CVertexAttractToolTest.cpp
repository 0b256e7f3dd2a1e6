/*
 * Checks that a fresh tool's GetPlanePoint overwrites the point passed in with the origin, returns
 * the origin too, and accepts a null pointer.
 */
#include "WJEngine2/Modelling/CVertexAttractTool.h"

#include <gtest/gtest.h>

namespace {

TEST(CVertexAttractTool, FreshToolAnswersTheOriginWithItsDefaults) {
    CVertexAttractTool tool;
    CSpaceVertex point;
    point.Set(5.0f, 6.0f, 7.0f);
    const CSpaceVertex answer = tool.GetPlanePoint(&point);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.y, 0.0f);
    EXPECT_EQ(point.z, 0.0f);
    EXPECT_EQ(answer.x, 0.0f);
    EXPECT_EQ(tool.mode, 1);
    EXPECT_EQ(tool.radius, 0.0f);
    EXPECT_EQ(tool.GetPlanePoint(nullptr).y, 0.0f);
}

}  // namespace
