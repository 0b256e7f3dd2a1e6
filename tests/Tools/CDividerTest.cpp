/*
 * Cuts flat polygons along upright walls and checks the pieces, their texture layers, the progress
 * shown, the errors logged and the memory given back. A divider gets an input set and a clip set,
 * Divide fills resultBuilder, and DefineTextureCoordinates then gives the pieces the layers of the
 * input quad they lie in. That order matters, since the second step works on the result of the
 * first. The ground lies in the plane y = 0, so the geometry checks need only x and z. Heap counts
 * are compared around the tests, including runs in which an allocation is made to fail.
 */
#include "WJEngine2/Tools/CDivider.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Tools/CDividerEdgeList.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"

namespace {

CSpaceVertex P(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// The ground quad (0, 0, 0) to (2, 0, 2); layer l carries u = x (l + 1) / 2,
// v = z (l + 1) / 2 and the name "layer<l>".
void AddGroundQuad(CMeshBuilder& builder, float size = 2.0f) {
    const CSpaceVertex corners[4] = {P(0, 0, 0), P(size, 0, 0), P(size, 0, size), P(0, 0, size)};
    // A failed ASSERT in a helper ends only the helper. The calling test carries on with whatever
    // the builder holds.
    ASSERT_EQ(builder.AddQuad(corners), 1);
    // The quad just added is the last one, so the layers below go to it and not to quads added
    // earlier.
    const int q = builder.GetQuadNum() - 1;
    for (int layer = 0; layer < 4; ++layer) {
        CTextureVertex pairs[4];
        // Dividing by size makes the far corner come out as layer + 1 whatever the size. With size
        // 2, layer 1 has scale 1, so x = 2 gives u = 2.
        const float scale = static_cast<float>(layer + 1) / size;
        for (int c = 0; c < 4; ++c) {
            pairs[c].u = corners[c].x * scale;
            pairs[c].v = corners[c].z * scale;
        }
        const std::string name = "layer" + std::to_string(layer);
        builder.SetQuadTextureLayer(q, layer, pairs, nullptr, name.c_str(), static_cast<std::uint8_t>(layer + 1),
                                    0x1001);
    }
}

// A vertical quad in the plane x = at (or z = at), from -1 to 1 in y and
// from `from` to `to` along the other axis.
void AddWall(CMeshBuilder& builder, bool alongZ, float at, float from = -1.0f, float to = 3.0f) {
    // The default range -1 to 3 reaches one unit past the 2-wide ground quad at both ends, so the
    // wall cuts right through it. Both branches list the corners in order around the edge.
    CSpaceVertex corners[4];
    if (alongZ) {
        corners[0] = P(at, -1, from);
        corners[1] = P(at, 1, from);
        corners[2] = P(at, 1, to);
        corners[3] = P(at, -1, to);
    } else {
        corners[0] = P(from, -1, at);
        corners[1] = P(to, -1, at);
        corners[2] = P(to, 1, at);
        corners[3] = P(from, 1, at);
    }
    ASSERT_EQ(builder.AddQuad(corners), 1);
}

// Cross product in (x, z). Its sign tells on which side of the line a-b the point p lies, 0 means
// on the line, and its size is twice the area of the triangle a, b, p. For a = (0, 0), b = (1, 0),
// p = (0, 1) it is 1.
float Side(float ax, float az, float bx, float bz, float px, float pz) {
    return (bx - ax) * (pz - az) - (bz - az) * (px - ax);
}

// Whether segment p-q crosses the open segment a-b in (x, z) away from ends.
bool CrossesInside(const CSpaceVertex& p, const CSpaceVertex& q, const CSpaceVertex& a, const CSpaceVertex& b) {
    // Points this close to a line count as lying on it. An edge that runs along a cut or ends on
    // it therefore does not count as crossing.
    const float tiny = 1e-5f;
    const float d1 = Side(a.x, a.z, b.x, b.z, p.x, p.z), d2 = Side(a.x, a.z, b.x, b.z, q.x, q.z);
    const float d3 = Side(p.x, p.z, q.x, q.z, a.x, a.z), d4 = Side(p.x, p.z, q.x, q.z, b.x, b.z);
    // Both halves are needed: p and q must lie on opposite sides of a-b, and a and b on opposite
    // sides of p-q. The first alone would also accept an edge that passes beyond the end of the
    // cut.
    return ((d1 > tiny && d2 < -tiny) || (d1 < -tiny && d2 > tiny)) &&
           ((d3 > tiny && d4 < -tiny) || (d3 < -tiny && d4 > tiny));
}

float TriangleArea(const CSpaceVertex* t) {
    // For (0, 0), (2, 0), (2, 2), Side gives 4 and the area is 2. The absolute value makes the
    // winding irrelevant.
    return std::fabs(Side(t[0].x, t[0].z, t[1].x, t[1].z, t[2].x, t[2].z)) / 2.0f;
}

class CDividerTest : public ::testing::Test {
protected:
    // The log and shell members already exist here, so blocks they hold are part of the starting
    // count.
    void SetUp() override { m_engineBlocks = EngineHeapState().liveBlocks; }
    void TearDown() override {
        // Turns injection off even when a test left early through a failed ASSERT, so the next
        // test starts with a working heap.
        InjectAllocationFailure(-1);
        // The test's local builders and dividers are destroyed before TearDown, so whatever is
        // still counted has leaked. The class heaps are compared with 0 because nothing of theirs
        // may be alive between tests.
        EXPECT_EQ(EngineHeapState().liveBlocks, m_engineBlocks);
        EXPECT_EQ(CClassHeap<CDividerEdgeList>::LiveBlocks(), 0);
        EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
    }

    LogCapture m_log;
    FakeShell m_shell;

private:
    int m_engineBlocks = 0;
};

}  // namespace

TEST_F(CDividerTest, UncutPolygonsPassWithTheirLayers) {
    struct Case {
        const char* name;
        bool farClip;
    };
    // Two ways to cut nothing: a wall at x = 40, well away from the input, and a clip builder that
    // is set but empty. The second is valid input, unlike a clip builder that was never set.
    for (const Case& c : {Case{"clip far away", true}, Case{"empty clip builder", false}}) {
        SCOPED_TRACE(c.name);
        CMeshBuilder input, clip;
        const CSpaceVertex triangle[3] = {P(5, 0, 5), P(6, 0, 5), P(6, 0, 6)};
        ASSERT_EQ(input.AddTriangle(triangle), 1);
        AddGroundQuad(input);
        if (c.farClip) AddWall(clip, true, 40.0f);
        CDivider divider;
        divider.SetInputPolygons(&input);
        divider.SetClipPolygons(&clip);
        divider.Divide();
        ASSERT_NE(divider.resultBuilder, nullptr);
        const CMeshBuilder& result = *divider.resultBuilder;
        ASSERT_EQ(result.GetTriangleNum(), 1);
        // An uncut quad stays a quad. Only polygons that are cut come out as triangles.
        ASSERT_EQ(result.GetQuadNum(), 1);
        CSpaceVertex corners[4];
        result.GetTriangle(0, corners);
        EXPECT_EQ(corners[2].z, 6.0f);
        result.GetQuad(0, corners);
        EXPECT_EQ(corners[2].x, 2.0f);
        for (int layer = 0; layer < 4; ++layer) {
            CTextureVertex pairs[4];
            char name[CMeshBuilder::kNameSize] = {};
            std::uint8_t function = 0;
            result.GetQuadTextureLayer(0, layer, pairs, nullptr, name, &function, nullptr);
            EXPECT_EQ(std::string(name), "layer" + std::to_string(layer));
            EXPECT_EQ(function, layer + 1);
            // Corner 2 is at x = 2, so u = 2 * (layer + 1) / 2 = layer + 1.
            EXPECT_FLOAT_EQ(pairs[2].u, static_cast<float>(layer + 1));
        }
    }
}

TEST_F(CDividerTest, CutSegmentsAreNeverCrossedAndCrossingCutsMeetAtAVertex) {
    struct Case {
        const char* name;
        bool second;  // a second wall across the first
    };
    for (const Case& c : {Case{"one wall", false}, Case{"two crossing walls", true}}) {
        SCOPED_TRACE(c.name);
        CMeshBuilder input, clip;
        AddGroundQuad(input);
        AddWall(clip, true, 1.0f);
        if (c.second) AddWall(clip, false, 1.0f);
        CDivider divider;
        divider.SetInputPolygons(&input);
        divider.SetClipPolygons(&clip);
        divider.Divide();
        ASSERT_NE(divider.resultBuilder, nullptr);
        const CMeshBuilder& result = *divider.resultBuilder;
        EXPECT_EQ(result.GetQuadNum(), 0);
        ASSERT_GT(result.GetTriangleNum(), 1);
        // The stretches of the two walls that lie inside the quad. The loop below uses the second
        // only when that wall was added.
        const std::vector<std::pair<CSpaceVertex, CSpaceVertex>> cuts = {
            {P(1, 0, 0), P(1, 0, 2)}, {P(0, 0, 1), P(2, 0, 1)}};
        float area = 0.0f;
        for (int t = 0; t < result.GetTriangleNum(); ++t) {
            CSpaceVertex tri[3];
            result.GetTriangle(t, tri);
            area += TriangleArea(tri);
            for (int i = 0; i < 3; ++i) {
                for (std::size_t k = 0; k < (c.second ? 2u : 1u); ++k) {
                    EXPECT_FALSE(CrossesInside(tri[i], tri[(i + 1) % 3], cuts[k].first, cuts[k].second))
                        << "triangle " << t << " edge " << i << " cut " << k;
                }
            }
        }
        // The pieces must add up to the 2 x 2 quad. A lost piece lowers the sum and a doubled one
        // raises it.
        EXPECT_NEAR(area, 4.0f, 1e-4f);
        const CSpaceVertex centre = P(1, 0, 1);
        // The walls cross at (1, 0, 1), so a vertex is needed there. With one wall the same point
        // is just the middle of the cut and must not become a vertex.
        EXPECT_EQ(result.FindVertex(&centre) >= 0, c.second);
    }
}

TEST_F(CDividerTest, ACutPointFoundFromBothSidesIsRecordedOnce) {
    // The wall ends exactly on the quad's edges at z = 0 and z = 2, so each
    // end point is found from the quad's edge and from the wall's edge.
    CMeshBuilder input, clip;
    AddGroundQuad(input);
    AddWall(clip, true, 1.0f, 0.0f, 2.0f);
    CPolygon polygon, wall;
    CSpaceVertex corners[4];
    input.GetQuad(0, corners);
    ASSERT_TRUE(polygon.AllocateMemForSpaceVertex(4));
    for (int c = 0; c < 4; ++c) *polygon.GetSpaceVertex(c) = corners[c];
    // Called only after the corners are filled in, since freshly allocated vertices do not
    // describe the polygon yet.
    polygon.CalcGeometry();
    clip.GetQuad(0, corners);
    ASSERT_TRUE(wall.AllocateMemForSpaceVertex(4));
    for (int c = 0; c < 4; ++c) *wall.GetSpaceVertex(c) = corners[c];
    wall.CalcGeometry();

    CDivider divider;
    divider.DividePolygon(&polygon, &wall, 1);
    ASSERT_NE(divider.cutPoints, nullptr);
    // Two end points found from two sides make four finds, but only two nodes may remain.
    EXPECT_EQ(divider.cutPoints->GetNodeNum(), 2);
    ASSERT_NE(divider.resultBuilder, nullptr);
    // The quad's four corners plus the two cut points. A point recorded twice would raise this
    // number.
    EXPECT_EQ(divider.resultBuilder->GetVertexNum(), 6);
    divider.Clear();
    EXPECT_EQ(divider.cutPoints, nullptr);
}

TEST_F(CDividerTest, PiecesTakeTheLayersOfTheQuadTheyLieIn) {
    CMeshBuilder input, clip;
    AddGroundQuad(input);
    AddWall(clip, true, 1.0f);
    AddWall(clip, false, 1.0f);
    CDivider divider;
    divider.SetInputPolygons(&input);
    divider.SetClipPolygons(&clip);
    divider.Divide();
    ASSERT_NE(divider.resultBuilder, nullptr);
    divider.DefineTextureCoordinates();
    const CMeshBuilder& result = *divider.resultBuilder;
    ASSERT_GT(result.GetTriangleNum(), 0);
    for (int t = 0; t < result.GetTriangleNum(); ++t) {
        CSpaceVertex tri[3];
        result.GetTriangle(t, tri);
        for (int layer = 0; layer < 4; ++layer) {
            CTextureVertex pairs[3];
            char name[CMeshBuilder::kNameSize] = {};
            result.GetTriangleTextureLayer(t, layer, pairs, nullptr, name, nullptr, nullptr);
            EXPECT_EQ(std::string(name), "layer" + std::to_string(layer));
            // The same factor as in AddGroundQuad. The mapping is linear, so it holds at new
            // vertices too: a cut vertex at x = 1 has u = 2 in layer 3, where the scale is 4 / 2.
            const float scale = static_cast<float>(layer + 1) / 2.0f;
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(pairs[c].u, tri[c].x * scale, 1e-5f) << "triangle " << t << " layer " << layer;
                EXPECT_NEAR(pairs[c].v, tri[c].z * scale, 1e-5f) << "triangle " << t << " layer " << layer;
            }
        }
    }
}

TEST_F(CDividerTest, ProgressGoesThroughTheShellInOrder) {
    CMeshBuilder input, clip;
    AddGroundQuad(input);
    AddGroundQuad(input, 1.0f);
    // At x = 0.5 the wall passes through both the 2-wide and the 1-wide quad.
    AddWall(clip, true, 0.5f);
    CDivider divider;
    divider.SetInputPolygons(&input);
    divider.SetClipPolygons(&clip);
    divider.Divide();
    // After the reset and the text comes one position per input polygon, index over count: 0 / 2
    // and 1 / 2.
    EXPECT_EQ(m_shell.Log(), (std::vector<std::string>{"show1", "pos:0.000", "text:dividing...", "pos:0.000",
                                                        "pos:0.500", "show0"}));
    ASSERT_NE(divider.resultBuilder, nullptr);
    const int triangles = divider.resultBuilder->GetTriangleNum();
    ASSERT_GT(triangles, 1);
    // Empties the log so that the second step's entries can be compared on their own.
    m_shell.Clear();
    divider.DefineTextureCoordinates();
    std::vector<std::string> expected = {"show1", "pos:0.000", "text:DefineTextureCoordinates 1 of 2"};
    for (int k = 0; k < triangles; ++k) {
        char buffer[32];
        // The position is triangle index over triangle count with three decimals, so triangle 1 of
        // 4 would read pos:0.250. The division is done in float before widening.
        std::snprintf(buffer, sizeof buffer, "pos:%.3f", static_cast<double>(static_cast<float>(k) / triangles));
        expected.push_back(buffer);
    }
    // The first show0 closes the pass over the triangles. The second pass opens and closes the bar
    // without a position per triangle.
    for (const char* entry : {"show0", "show1", "pos:0.000", "text:DefineTextureCoordinates 1 of 2", "show0"}) {
        expected.push_back(entry);
    }
    EXPECT_EQ(m_shell.Log(), expected);
}

TEST_F(CDividerTest, MissingBuildersAndOtherVertexCounts) {
    CMeshBuilder input;
    AddGroundQuad(input);
    CDivider divider;
    divider.Divide();
    EXPECT_TRUE(m_log.Has("Error: CDivider :: Divide()"));
    EXPECT_EQ(divider.resultBuilder, nullptr);
    divider.SetInputPolygons(&input);
    // The input is set now but the clip set is not, and that is still refused. The empty shell log
    // shows that the check comes before the progress bar is opened.
    divider.Divide();
    EXPECT_EQ(divider.resultBuilder, nullptr);
    EXPECT_TRUE(m_shell.Log().empty());
    // Without a result there is nothing to texture, and the call returns without touching the
    // shell.
    divider.DefineTextureCoordinates();
    EXPECT_TRUE(m_shell.Log().empty());

    // Only triangles and quads are taken from arrays.
    CPolygon polygons[3];
    for (int k = 0; k < 3; ++k) {
        // k + 3 gives polygons of 3, 4 and 5 corners, one of them beyond what the arrays accept.
        ASSERT_TRUE(polygons[k].AllocateMemForSpaceVertex(static_cast<std::uint8_t>(k + 3)));
        for (int c = 0; c < k + 3; ++c) {
            // Spreads the corners evenly on a unit circle, as 6.2831853 is a full turn. With four
            // corners, corner 1 is at a quarter turn, close to (0, 0, 1).
            const float a = 6.2831853f * static_cast<float>(c) / static_cast<float>(k + 3);
            *polygons[k].GetSpaceVertex(c) = P(std::cos(a), 0, std::sin(a));
        }
    }
    divider.SetInputPolygonArray(polygons, 3);
    divider.SetClipPolygonArray(polygons, 3);
    ASSERT_NE(divider.inputBuilder, nullptr);
    // The five-cornered polygon is left out without spoiling the others: three go in, one triangle
    // and one quad come out.
    EXPECT_EQ(divider.inputBuilder->GetTriangleNum(), 1);
    EXPECT_EQ(divider.inputBuilder->GetQuadNum(), 1);
    EXPECT_EQ(divider.clipBuilder->GetTriangleNum() + divider.clipBuilder->GetQuadNum(), 2);
    // A null array gives an empty builder even with a count of 2. It replaces the earlier set, so
    // the old triangle is gone.
    divider.SetInputPolygonArray(nullptr, 2);
    ASSERT_NE(divider.inputBuilder, nullptr);
    EXPECT_EQ(divider.inputBuilder->GetTriangleNum(), 0);
}

TEST_F(CDividerTest, EveryAllocationFailureIsLoggedAndLeaksNothing) {
    CMeshBuilder input, clip;
    AddGroundQuad(input);
    AddWall(clip, true, 1.0f);
    AddWall(clip, false, 1.0f);
    // Fail each allocation of a whole run in turn until the run needs no
    // more than it is given.
    for (int pass = 0; pass < 400; ++pass) {
        SCOPED_TRACE(pass);
        // A fresh capture for each pass, so an error logged in an earlier pass cannot hide that
        // this one ran clean.
        LogCapture log;
        {
            // The inner scope destroys the divider before the leak check below, which would
            // otherwise count blocks it still owns.
            CDivider divider;
            // Armed after the input and clip sets are built, so the failure hits the divider's
            // work. Pass 0 fails the first allocation, pass 1 the second, and so on.
            InjectAllocationFailure(pass);
            divider.SetInputPolygons(&input);
            divider.SetClipPolygons(&clip);
            divider.Divide();
            // Called even if Divide has just failed, so it must cope with a missing or partial
            // result.
            divider.DefineTextureCoordinates();
            InjectAllocationFailure(-1);
            // Relies on each failed allocation being logged as an error. A log without one means
            // the run needed no more than pass allocations, and the loop can end.
            if (log.Lines().find("Error: ") == std::string::npos) {
                // Nothing failed: the run is complete.
                ASSERT_NE(divider.resultBuilder, nullptr);
                EXPECT_GT(divider.resultBuilder->GetTriangleNum(), 0);
                break;
            }
        }
        // The clean pass leaves through break and skips this line, but TearDown checks the same
        // heap again along with the others.
        EXPECT_EQ(CClassHeap<CDividerEdgeList>::LiveBlocks(), 0);
    }
}
