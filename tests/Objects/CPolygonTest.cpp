/*
 * Checks polygons from small hand-built shapes whose results can be worked out on paper. Corners
 * reach a polygon in two ways: as an array of its own, built by the helpers below, or as 16-bit
 * indices into borrowed grid arrays. On top of these the tests cover triangle splits, geometry,
 * texture layers, mode switches, copies, lists and failed allocations. The live block counts are
 * shared by the whole process, and the two slab tests start by requiring a count of zero, so a
 * polygon left alive by an earlier test in the same run makes them fail.
 */
#include "WJEngine2/Objects/CPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "WJEngine2/Textures/CTexture.h"
#include "tests/Objects/GridFixtures.h"

namespace {

using PolygonPtr = std::unique_ptr<CPolygon>;

// A polygon with its own corners.
PolygonPtr OwnPolygon(std::initializer_list<CSpaceVertex> corners) {
    // The allocation sets the corner count as well as the array, so callers need not touch
    // m_vertexCount. The count is passed as 8 bits, which limits a list to 255 corners.
    PolygonPtr polygon(new CPolygon);
    EXPECT_TRUE(polygon->AllocateMemForSpaceVertex(static_cast<std::uint8_t>(corners.size())));
    int i = 0;
    for (const CSpaceVertex& p : corners) polygon->m_ownPositions[i++] = p;
    return polygon;
}

// Corners 0 to 3 go round a unit square in the plane y = 0, so 0 and 2 are opposite, as are 1 and
// 3. The expected corner numbers in many tests rest on this order.
PolygonPtr UnitQuad() { return OwnPolygon({P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1)}); }

// Compares addresses, not values, so it proves that a getter returned a pointer into the polygon's
// own array. A null or foreign pointer gives -1.
int CornerOf(const CPolygon& polygon, const CSpaceVertex* p) {
    for (int c = 0; c < polygon.GetVertexNum(); ++c) {
        if (polygon.m_ownPositions + c == p) return c;
    }
    return -1;
}

// Each triangle as corner numbers, read back through the positions.
std::vector<int> TriangleCorners(const CPolygon& polygon, int i) {
    // The marker -9 lies outside the shapes used here. If GetTriangle writes nothing, no corner
    // matches and the result reads {-1, -1, -1}.
    CSpaceVertex out[3] = {P(-9, -9, -9), P(-9, -9, -9), P(-9, -9, -9)};
    polygon.GetTriangle(i, out);
    std::vector<int> corners;
    for (const CSpaceVertex& p : out) {
        int found = -1;
        // The search does not stop at a hit, so of several equal corners the last one is reported.
        // The numbers are therefore clear only for polygons with distinct corners.
        for (int c = 0; c < polygon.GetVertexNum(); ++c) {
            const CSpaceVertex& q = polygon.m_ownPositions[c];
            if (q.x == p.x && q.y == p.y && q.z == p.z) found = c;
        }
        corners.push_back(found);
    }
    return corners;
}

}  // namespace

TEST(CPolygonTest, NewPolygonHasTheDefaultsAndAnswersSafelyWithoutCorners) {
    CPolygon polygon;
    EXPECT_EQ(polygon.GetVertexNum(), 0);
    EXPECT_EQ(polygon.m_shaderCode, 0x1001u);
    EXPECT_EQ(polygon.m_graphicFlags, 0x01);
    EXPECT_EQ(polygon.m_lightingFlags, 0x17);
    EXPECT_EQ(polygon.m_shading, 3);
    EXPECT_EQ(polygon.m_physicFlags, 0x01);
    EXPECT_EQ(polygon.m_physicSurface, 3);
    EXPECT_EQ(polygon.GetMode(), 1);
    // No corners: nothing is reduced modulo 0.
    EXPECT_EQ(polygon.GetSpaceVertex(0), nullptr);
    EXPECT_EQ(polygon.GetSpaceVertex(7), nullptr);
    EXPECT_EQ(polygon.GetVertexIndex(3), -1);
    // The stepping functions answer 0 when there are no corners, while GetVertexIndex above
    // answers -1. Callers cannot use one test for both.
    EXPECT_EQ(polygon.GetNextVertexIndex(5), 0);
    EXPECT_EQ(polygon.GetPrevVertexIndex(5), 0);
    EXPECT_EQ(polygon.FindSpaceVertex(nullptr), -1);
    // Filling the output with 5 beforehand shows that GetTriangle leaves the caller's array alone
    // when there is nothing to give.
    CSpaceVertex out[3] = {P(5, 5, 5), P(5, 5, 5), P(5, 5, 5)};
    polygon.GetTriangle(0, out);
    EXPECT_EQ(out[0].x, 5.0f);
    polygon.CalcGeometry();
    EXPECT_EQ(polygon.m_boxMax.x, 0.0f);
    // Asking for zero coordinates counts as success, so true does not promise that an entry
    // exists: the count is 0 and the lookup gives null.
    EXPECT_TRUE(polygon.AllocateMemForTextureVertex(0));
    EXPECT_EQ(polygon.m_textureVertexCount, 0);
    EXPECT_EQ(polygon.GetTextureVertex(0, 0), nullptr);
}

TEST(CPolygonTest, CornerIndicesAreTakenModuloTheCornerCount) {
    PolygonPtr quad = UnitQuad();
    // Index 9 on four corners gives 9 mod 4 = 1. The negative case matters because -1 % 4 is -1 in
    // C++, so a plain signed remainder would point before the array instead of at corner 3.
    const struct {
        int i;
        int corner;
    } cases[] = {{0, 0}, {3, 3}, {4, 0}, {5, 1}, {-1, 3}, {9, 1}};
    for (const auto& c : cases) EXPECT_EQ(CornerOf(*quad, quad->GetSpaceVertex(c.i)), c.corner) << c.i;
    EXPECT_EQ(quad->GetNextVertexIndex(3), 0);
    EXPECT_EQ(quad->GetPrevVertexIndex(0), 3);
    EXPECT_EQ(quad->GetPrevVertexIndex(2), 1);
    // In these three cases the result is the neighbour of the second argument that is not the
    // first argument. Corner 2 has neighbours 1 and 3, so with 3 given first the answer is 1, and
    // with 0 given first it is 3.
    EXPECT_EQ(quad->StepVertexIndex(0, 2), 3);
    EXPECT_EQ(quad->StepVertexIndex(3, 2), 1);
    EXPECT_EQ(quad->StepVertexIndex(1, 0), 3);
}

TEST(CPolygonTest, GridCornersGoThroughTheVertexIndices) {
    CSpaceVertex positions[6] = {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(0, 0, 1), P(1, 0, 1), P(2, 0, 1)};
    CSpaceVertex copy[6] = {P(0, 1, 0), P(1, 1, 0), P(2, 1, 0), P(0, 1, 1), P(1, 1, 1), P(2, 1, 1)};
    // Only normal 4 gets a value here, and corner 3 of the polygon maps to grid point 4, so
    // reading z = 1 below shows that the lookup went through the index.
    CVector3 normals[6];
    normals[4].Set(0, 0, 1);
    // Corners 0 to 3 stand for grid points 1, 2, 5 and 4. Corner 2 is therefore positions[5], and
    // corner 7 wraps to 3 and gives copy[4].
    std::uint16_t indices[4] = {1, 2, 5, 4};
    CPolygon polygon;
    polygon.m_vertexCount = 4;
    // The grid arrays are locals, so the polygon only borrows them and must not free them. They
    // are declared before the polygon and so outlive it.
    polygon.m_gridPositions = positions;
    polygon.m_gridPositionCopy = copy;
    polygon.m_gridNormals = normals;
    polygon.m_vertexIndices = indices;
    EXPECT_EQ(polygon.GetSpaceVertex(2), &positions[5]);
    EXPECT_EQ(polygon.GetSpaceVertexCopy(7), &copy[4]);
    EXPECT_EQ(polygon.GetVertexNormal(3)->z, 1.0f);
    EXPECT_EQ(polygon.GetVertexIndex(1), 2);
    // The argument is a grid index, not a corner number: 5 is in the run, while 0 is not, although
    // the polygon does have a corner 0.
    EXPECT_TRUE(polygon.HasVertexIndex(5));
    EXPECT_FALSE(polygon.HasVertexIndex(0));
    // Indices are not cut to 16 bits: 65536 + 5 is no index of the polygon.
    EXPECT_FALSE(polygon.HasVertexIndex(65536 + 5));
    // Membership goes by address in the position array. Point 4 belongs to the polygon, but the
    // entry with the same index in the copy array does not count.
    EXPECT_TRUE(polygon.UsesGridVertex(&positions[4]));
    EXPECT_FALSE(polygon.UsesGridVertex(&positions[0]));
    EXPECT_FALSE(polygon.UsesGridVertex(&copy[4]));

    // Indices and a corner count without any position array must give null, so the count alone
    // does not show that a corner can be read.
    CPolygon loose;
    loose.m_vertexCount = 4;
    loose.m_vertexIndices = indices;
    EXPECT_EQ(loose.GetSpaceVertex(0), nullptr);
    EXPECT_EQ(loose.GetSpaceVertexCopy(0), nullptr);
    EXPECT_FALSE(loose.UsesGridVertex(&positions[1]));
}

TEST(CPolygonTest, QuadSplitFollowsTheDiagonalAndTriangleIndexWraps) {
    PolygonPtr quad = UnitQuad();
    EXPECT_EQ(quad->GetTriangleNum(), 2);
    // Diagonal 0 cuts from corner 0 to corner 2. Both triangles start at corner 0, and index 2
    // wraps to triangle 0 because a quad has two.
    EXPECT_EQ(TriangleCorners(*quad, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(TriangleCorners(*quad, 1), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(TriangleCorners(*quad, 2), (std::vector<int>{0, 1, 2}));
    // Diagonal 1 cuts from corner 1 to corner 3. The second triangle comes out as 3, 2, 1, and
    // that order decides which output slot belongs to which corner in the coordinate checks below.
    quad->SetDiagonal(1);
    EXPECT_EQ(TriangleCorners(*quad, 0), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(TriangleCorners(*quad, 1), (std::vector<int>{3, 2, 1}));
    // A diagonal other than 0 or 1 gives a quad no split, so nothing is written and the helper
    // finds only its markers.
    quad->SetDiagonal(2);
    EXPECT_EQ(TriangleCorners(*quad, 0), (std::vector<int>{-1, -1, -1}));

    PolygonPtr triangle = OwnPolygon({P(0, 0, 0), P(1, 0, 0), P(1, 0, 1)});
    // A triangle has a single triangle to give, so index 1 wraps back to 0.
    EXPECT_EQ(TriangleCorners(*triangle, 1), (std::vector<int>{0, 1, 2}));
    triangle->SetDiagonal(1);
    // Corner 3 of a triangle is corner 0 again.
    EXPECT_EQ(TriangleCorners(*triangle, 0), (std::vector<int>{0, 1, 0}));

    // The split carries the layer's coordinates and the corner normals.
    quad->SetDiagonal(1);
    ASSERT_TRUE(quad->AllocateMemForTextureVertex(2));
    quad->SetTextureVertexUV(0.5f, 0.25f, 1, 3);
    CSpaceVertex corners[3];
    CTextureVertex coords[3];
    // With diagonal 1, triangle 1 begins at corner 3, so coords[0] must hold the pair just set for
    // layer 1, corner 3.
    quad->GetTexturedTriangle(1, corners, 1, coords);
    EXPECT_EQ(coords[0].u, 0.5f);
    EXPECT_EQ(coords[0].v, 0.25f);
    // Takes its coordinates from layer 0 without being told a layer. Triangle 0 is now corners 0,
    // 1, 3, so corner 3 ends up in slot 2.
    quad->GetTriangleWithUV(0, corners, coords);
    EXPECT_EQ(coords[2].u, 0.0f);  // layer 0, corner 3: (0, 1)
    EXPECT_EQ(coords[2].v, 1.0f);
}

TEST(CPolygonTest, GeometryOfAQuadAndATriangle) {
    // The first two edges are (0, 0, 2) and (4, 0, 0). Their cross product is (0, 8, 0), which is
    // why the normal points up; listing the corners the other way round would turn it down.
    PolygonPtr quad = OwnPolygon({P(0, 2, 0), P(0, 2, 2), P(4, 2, 2), P(4, 2, 0)});
    quad->CalcGeometry();
    EXPECT_FLOAT_EQ(quad->m_plane.normal.y, 1.0f);
    EXPECT_FLOAT_EQ(quad->m_centre.x, 2.0f);
    EXPECT_FLOAT_EQ(quad->m_centre.z, 1.0f);
    EXPECT_EQ(quad->m_boxMin.x, 0.0f);
    EXPECT_EQ(quad->m_boxMax.z, 2.0f);
    // The box is 4 by 2 with no height, so from the centre (2, 2, 1) a corner is 2 away in x and 1
    // in z, which gives the square root of 4 + 1.
    EXPECT_FLOAT_EQ(quad->GetBoundingRadius(), std::sqrt(5.0f));
    EXPECT_TRUE(quad->IsPointInBoundingSphere(&quad->m_centre));
    // This point is 8 from the centre while the radius is about 2.24. It is outside the sphere,
    // but a margin of 6 extends the reach to about 8.24.
    CSpaceVertex far = P(10, 2, 1);
    EXPECT_FALSE(quad->IsPointInBoundingSphere(&far));
    EXPECT_TRUE(quad->IsPointNearBoundingSphere(&far, 6.0f));
    EXPECT_FALSE(quad->IsPointNearBoundingSphere(nullptr, 100.0f));

    // Calls CalcPlane alone to show that the plane needs no box or centre first. The plane's point
    // is taken from the second corner, not the first.
    PolygonPtr triangle = OwnPolygon({P(0, 0, 0), P(0, 0, 1), P(1, 0, 0)});
    triangle->CalcPlane();
    EXPECT_FLOAT_EQ(triangle->m_plane.normal.y, 1.0f);
    EXPECT_EQ(triangle->m_plane.point.z, 1.0f);  // the second corner
}

TEST(CPolygonTest, GridPolygonGeometryInOnePassGivesTheStepByStepValues) {
    // Awkward positions: rounding shows in the last bits if any operation
    // differs in kind or order.
    CSpaceVertex positions[7] = {P(0.1f, 1.3f, -0.7f),   P(10.37f, 1.9f, 0.2f),   P(10.1f, -2.6f, 9.93f),
                                 P(-0.3f, 3.3f, 10.01f), P(1e-7f, 0.0f, 1e-7f), P(5.0f, 5.0f, 5.0f),
                                 P(5.0f, 5.0f, 5.0f)};
    // Each row is an index run into positions. Points 5 and 6 have the same coordinates, so row 2
    // is a quad with two equal corners and row 3 shrinks to a single point although its indices
    // differ.
    std::uint16_t runs[][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {4, 5, 6, 0}, {5, 6, 5, 6}};
    // The run field picks a row above, and fast is the expected answer of CalcGridPolygonGeometry.
    // It refuses a quad whose diagonal is neither 0 nor 1, and a polygon of two corners.
    struct SCase {
        const char* what;
        int run;
        std::uint8_t corners;
        std::uint8_t diagonal;
        bool fast;
    };
    const SCase cases[] = {
        {"quad", 0, 4, 0, true},
        {"quad, other diagonal", 0, 4, 1, true},
        {"quad the other way round", 1, 4, 0, true},
        {"triangle", 0, 3, 0, true},
        {"triangle with a diagonal", 1, 3, 1, true},
        {"degenerate quad", 2, 4, 1, true},
        {"quad of one point", 3, 4, 0, true},
        {"quad without a split", 0, 4, 2, false},
        {"two corners", 0, 2, 0, false},
    };
    // Comparing bit patterns is stricter than comparing floats: it tells 0.0 from -0.0, and it can
    // match two NaN results, which == would call different.
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    auto expectSame = [&](const CSpaceVertex& a, const CSpaceVertex& b) {
        EXPECT_EQ(bits(a.x), bits(b.x));
        EXPECT_EQ(bits(a.y), bits(b.y));
        EXPECT_EQ(bits(a.z), bits(b.z));
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPolygon one;
        CPolygon steps;
        // Both polygons get the same inputs, so a difference in the results can come only from the
        // way they were calculated.
        for (CPolygon* polygon : {&one, &steps}) {
            polygon->m_vertexCount = c.corners;
            polygon->SetDiagonal(c.diagonal);
            polygon->m_gridPositions = positions;
            polygon->m_vertexIndices = runs[c.run];
        }
        // The one-pass function is called directly to check whether it accepts the polygon.
        // CalcGeometry then runs on the same polygon, so the refused cases also have complete
        // values to compare.
        EXPECT_EQ(one.CalcGridPolygonGeometry(), c.fast);
        one.CalcGeometry();
        steps.CalcPlane();
        steps.CalcBoundingBox();
        steps.CalcCentre();
        steps.CalcBoundingRadius();
        EXPECT_EQ(bits(one.m_plane.normal.x), bits(steps.m_plane.normal.x));
        EXPECT_EQ(bits(one.m_plane.normal.y), bits(steps.m_plane.normal.y));
        EXPECT_EQ(bits(one.m_plane.normal.z), bits(steps.m_plane.normal.z));
        expectSame(one.m_plane.point, steps.m_plane.point);
        EXPECT_EQ(bits(one.m_plane.d), bits(steps.m_plane.d));
        expectSame(one.m_boxMin, steps.m_boxMin);
        expectSame(one.m_boxMax, steps.m_boxMax);
        expectSame(one.m_centre, steps.m_centre);
        EXPECT_EQ(bits(one.GetBoundingRadius()), bits(steps.GetBoundingRadius()));
    }
}

TEST(CPolygonTest, CoincidenceSearchesUseTheToleranceOfAThousandth) {
    PolygonPtr quad = UnitQuad();
    // Corner 2 is at (1, 0, 1). An offset of 0.0009 in x still matches it and 0.0011 does not,
    // which brackets the tolerance from both sides.
    const CSpaceVertex nearCorner2 = P(1.0009f, 0, 1);
    const CSpaceVertex offCorner2 = P(1.0011f, 0, 1);
    EXPECT_EQ(quad->FindSpaceVertex(&nearCorner2), 2);
    EXPECT_EQ(quad->FindSpaceVertex(&offCorner2), -1);
    EXPECT_TRUE(quad->ContainsSpaceVertex(&nearCorner2));
    EXPECT_FALSE(quad->ContainsSpaceVertex(nullptr));

    // Shares the edge x = 1 with the unit quad: corners 1 and 2 there lie on corners 0 and 3 here.
    // The arrays are separate, so the match is by position, not by address.
    PolygonPtr neighbour = OwnPolygon({P(1, 0, 0), P(2, 0, 0), P(2, 0, 1), P(1, 0, 1)});
    EXPECT_EQ(quad->CountCommonVertices(neighbour.get()), 2);
    EXPECT_TRUE(quad->HasCommonVertices(neighbour.get(), 2));
    EXPECT_FALSE(quad->HasCommonVertices(neighbour.get(), 3));
    EXPECT_EQ(quad->CountCommonVertices(nullptr), 0);
    // A null polygon is refused even when zero common corners are asked for, so the answer is more
    // than a comparison of the count with the wanted number.
    EXPECT_FALSE(quad->HasCommonVertices(nullptr, 0));
}

TEST(CPolygonTest, FourTextureLayersOfCoordinates) {
    PolygonPtr quad = UnitQuad();
    ASSERT_TRUE(quad->AllocateMemForTextureVertex(6));
    // Six layers are asked for and cut to four: 4 layers x 4 corners = 16 entries. The call still
    // reports success, so callers must read the count to know what they got.
    EXPECT_EQ(quad->m_textureVertexCount, 16);  // four layers at most
    // Layer 0 starts with the corners of the unit texture square, so a new polygon shows its
    // texture once across. The higher layers start at zero.
    const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(quad->GetTextureVertex(0, static_cast<std::uint8_t>(v))->u, square[v][0]);
        EXPECT_EQ(quad->GetTextureVertex(0, static_cast<std::uint8_t>(v))->v, square[v][1]);
        for (int layer = 1; layer < 4; ++layer) {
            EXPECT_EQ(quad->GetTextureVertex(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(v))->u, 0.0f);
        }
    }
    // Entry layer x corner count + corner.
    EXPECT_TRUE(quad->SetTextureVertexUV(0.5f, 0.75f, 2, 1));
    // Layer 2, corner 1 is entry 2 x 4 + 1 = 9. With 16 entries the last valid number is 15, so 16
    // gives null below.
    EXPECT_EQ(quad->GetTextureVertexByIndex(9)->u, 0.5f);
    EXPECT_EQ(quad->GetTextureVertices(2) + 1, quad->GetTextureVertexByIndex(9));
    EXPECT_EQ(quad->GetTextureVertexByIndex(16), nullptr);
    EXPECT_FALSE(quad->SetTextureVertexUV(1, 1, 4, 0));
    EXPECT_FALSE(quad->SetTextureVertexFrom(nullptr, 0, 0));
    // Layer 4 does not exist, so the copy must leave the target as it was. The 7 would be
    // overwritten if a default were written instead.
    CTextureVertex untouched;
    untouched.u = 7;
    quad->CopyTextureVertexTo(4, 0, &untouched);
    EXPECT_EQ(untouched.u, 7.0f);

    // Re-allocation keeps the entries in flat order; layer 0 is not reset.
    quad->SetTextureVertexUV(9, 9, 0, 0);
    // Three layers leave 12 entries. Entry 9, set above, is below 12 and therefore survives as
    // layer 2, corner 1.
    ASSERT_TRUE(quad->ReAllocateMemForTextureVertex(3));
    EXPECT_EQ(quad->m_textureVertexCount, 12);
    EXPECT_EQ(quad->GetTextureVertex(0, 0)->u, 9.0f);
    EXPECT_EQ(quad->GetTextureVertex(2, 1)->u, 0.5f);

    PolygonPtr triangle = OwnPolygon({P(0, 0, 0), P(1, 0, 0), P(1, 0, 1)});
    ASSERT_TRUE(triangle->AllocateMemForTextureVertex(2));
    EXPECT_EQ(triangle->GetTextureVertex(3, 3), nullptr);  // entry 12 is not below 6
    EXPECT_EQ(triangle->GetTextureVertex(1, 2)->u, 0.0f);
    // A triangle takes the first three corners of the texture square, so corner 2 is (1, 1).
    EXPECT_EQ(triangle->GetTextureVertex(0, 2)->v, 1.0f);
}

TEST(CPolygonTest, TextureNamesAreStoredLowerCaseWithTheirHash) {
    CPolygon polygon;
    // A writable array is needed because SetTextureName lower-cases the caller's text in place. A
    // string literal could not be passed this way.
    char name[] = "Grass_ABC";
    polygon.SetTextureName(1, name);
    EXPECT_STREQ(polygon.GetTextureName(1), "grass_abc");
    EXPECT_STREQ(name, "grass_abc");  // the caller's text as well
    char abc[] = "abc";
    polygon.SetTextureName(0, abc);
    EXPECT_EQ(polygon.GetTextureNameHash(0), 30598);
    char empty[] = "";
    polygon.SetTextureName(2, empty);
    EXPECT_EQ(polygon.GetTextureNameHash(2), 0);
    EXPECT_EQ(polygon.CountTextureNames(), 3);
    // A polygon can be given its own stored name.
    polygon.SetTextureName(1, polygon.m_textureNames[1]);
    EXPECT_STREQ(polygon.GetTextureName(1), "grass_abc");
    // Layers run from 0 to 3. The two calls outside that range and the null name must change
    // nothing, which the reads below confirm.
    polygon.SetTextureName(4, abc);
    polygon.SetTextureName(-1, abc);
    polygon.SetTextureName(3, nullptr);
    EXPECT_EQ(polygon.GetTextureName(3), nullptr);
    EXPECT_EQ(polygon.GetTextureName(4), nullptr);
    EXPECT_EQ(polygon.GetTextureNameHash(7), 0);

    CTexture texture;
    ASSERT_TRUE(texture.SetName("Rock"));
    // Assigning a texture also names the layer, in lower case like other names. The polygon
    // borrows the texture, which is a local here and must not be deleted by it.
    polygon.SetTexture(3, &texture);
    polygon.SetTexture(4, &texture);
    EXPECT_EQ(polygon.GetTexture(3), &texture);
    EXPECT_EQ(polygon.GetTexture(4), nullptr);
    EXPECT_STREQ(polygon.GetTextureName(3), "rock");
    // Counts textures, not names: the other layers have names but no texture, so the result is 1.
    // The stored m_textureCount has to agree.
    EXPECT_EQ(polygon.CalcTextureNum(), 1);
    EXPECT_EQ(polygon.m_textureCount, 1);
}

TEST(CPolygonTest, ShaderLayerBitsAndCodeClass) {
    // Layer n stands for bit n, so layer 2 turns 0x1001 into 0x1005 and layer 5 into 0x1021.
    // Layers 0 and 6 change nothing. The last row shows that 0x3fffffff is still edited, while
    // 0x40000001 is left alone.
    const struct {
        std::uint32_t code;
        int layer;
        std::uint32_t set;
        std::uint32_t cleared;
    } cases[] = {
        {0x1001, 2, 0x1005, 0x1001},   {0x1001, 1, 0x1003, 0x1001},   {0x1001, 5, 0x1021, 0x1001},
        {0x100f, 3, 0x100f, 0x1007},   {0x1001, 0, 0x1001, 0x1001},   {0x1001, 6, 0x1001, 0x1001},
        {0x40000001, 2, 0x40000001, 0x40000001}, {0x3fffffff, 1, 0x3fffffff, 0x3ffffffd},
    };
    for (const auto& c : cases) {
        CPolygon polygon;
        polygon.m_shaderCode = c.code;
        polygon.SetShaderLayerBit(c.layer);
        EXPECT_EQ(polygon.m_shaderCode, c.set) << std::hex << c.code << " layer " << c.layer;
        // The set call has changed the code, so it is put back before clearing; otherwise the
        // second check would start from the result of the first.
        polygon.m_shaderCode = c.code;
        polygon.ClearShaderLayerBit(c.layer);
        EXPECT_EQ(polygon.m_shaderCode, c.cleared) << std::hex << c.code << " layer " << c.layer;
    }
    CPolygon polygon;
    EXPECT_EQ(polygon.GetShaderCodeClass(), 1);
    // The three codes tried differ only in bits 0x200 and 0x400: neither set gives class 1, the
    // first gives 2 and the second gives 3.
    polygon.m_shaderCode = 0x1201;
    EXPECT_EQ(polygon.GetShaderCodeClass(), 2);
    polygon.m_shaderCode = 0x1401;
    EXPECT_EQ(polygon.GetShaderCodeClass(), 3);
}

TEST(CPolygonTest, ModeTwoThenBackWithoutKeepRestoresTheBackedUpState) {
    CSpaceVertex positions[4] = {P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1)};
    std::uint16_t indices[4] = {0, 1, 2, 3};
    CPolygon polygon;
    polygon.m_vertexCount = 4;
    polygon.m_gridPositions = positions;
    polygon.m_vertexIndices = indices;
    polygon.m_polygonID = 77;
    polygon.m_selected = 1;
    polygon.m_closed = 1;
    // Gives the box a real value, x up to 1, so that the restore can be told from a box left at
    // its defaults.
    polygon.CalcGeometry();
    ASSERT_TRUE(polygon.AllocateMemForTextureVertex(1));

    polygon.SwitchToMode(2, 0);
    EXPECT_EQ(polygon.GetMode(), 2);
    EXPECT_EQ(polygon.m_gridPositions, nullptr);
    EXPECT_EQ(polygon.m_vertexIndices, nullptr);
    // A second backup at this point would record the grid pointers as null and lose the ones
    // needed for the way back.
    polygon.SwitchToMode(2, 0);  // already there: nothing
    // The fields up to m_boxMax belong to the backup and must return to their old values. The
    // three after it do not, and must keep the values written here.
    polygon.m_polygonID = 5;
    polygon.m_selected = 0;
    polygon.m_closed = 0;
    polygon.m_graphicFlags = 0x80;
    polygon.m_boxMax.x = 50;
    polygon.m_shaderCode = 0x1003;
    polygon.m_physicSurface = 7;
    polygon.m_lightMaterialIndex = 4;
    // A fresh coordinate array in mode 2 goes back to the backed-up one.
    ASSERT_TRUE(polygon.AllocateMemForTextureVertex(2));
    polygon.SetTextureVertexUV(0.5f, 0.5f, 1, 0);

    polygon.SwitchToMode(1, 0);
    EXPECT_EQ(polygon.GetMode(), 1);
    EXPECT_EQ(polygon.m_polygonID, 77u);
    EXPECT_EQ(polygon.m_selected, 1);
    EXPECT_EQ(polygon.m_closed, 1);
    EXPECT_EQ(polygon.m_graphicFlags, 0x01);
    EXPECT_EQ(polygon.m_boxMax.x, 1.0f);
    EXPECT_EQ(polygon.m_gridPositions, positions);
    EXPECT_EQ(polygon.m_vertexIndices, indices);
    // Not part of the backup.
    EXPECT_EQ(polygon.m_shaderCode, 0x1003u);
    EXPECT_EQ(polygon.m_physicSurface, 7);
    EXPECT_EQ(polygon.m_lightMaterialIndex, 4);
    // The backup held one layer of 4 entries and the edit made 8. After the restore, layer 1,
    // corner 0 would be entry 4, which no longer exists.
    EXPECT_EQ(polygon.m_textureVertexCount, 4);
    EXPECT_EQ(polygon.GetTextureVertex(1, 0), nullptr);
    EXPECT_EQ(polygon.m_backup, nullptr);

    polygon.SwitchToMode(2, 0);
    polygon.m_polygonID = 9;
    // With keep set, the edited ID stays. The backup is released all the same, so both ways back
    // end without one.
    polygon.SwitchToMode(1, 1);
    EXPECT_EQ(polygon.m_polygonID, 9u);
    EXPECT_EQ(polygon.m_backup, nullptr);
}

// Coordinates written in mode 2 come back on a switch without keep and stay
// with keep, whether the edit wrote in place or replaced the array (inline
// room or a block of its own on either side).
TEST(CPolygonTest, ModeTwoCoordinateEditsAreUndoneOnlyWithoutKeep) {
    // The array size is layers x corners, and 16 entries fit inside the polygon. So 4 x 4 = 16 is
    // inline, 4 x 8 = 32 needs a block, and with 5 corners a change between 1 and 4 layers moves
    // between 5 and 20 entries, across the limit.
    const struct {
        const char* edit;
        int layersBefore;  // 0: no coordinates
        int layersAfter;   // the edit's array; equal to before: written in place
        int vertexCount;
    } cases[] = {
        {"in place, inline", 4, 4, 4},
        {"in place, own block", 4, 4, 8},
        {"grown out of the inline room", 1, 4, 5},
        {"shrunk into the inline room", 4, 1, 5},
        {"made where there were none", 0, 2, 4},
    };
    for (const auto& c : cases) {
        for (std::uint8_t keep : {0, 1}) {
            SCOPED_TRACE(std::string(c.edit) + (keep != 0 ? ", kept" : ", cancelled"));
            CPolygon polygon;
            polygon.m_vertexCount = static_cast<std::uint8_t>(c.vertexCount);
            std::vector<float> before;
            if (c.layersBefore > 0) {
                ASSERT_TRUE(polygon.AllocateMemForTextureVertex(static_cast<std::uint8_t>(c.layersBefore)));
                for (int i = 0; i < polygon.m_textureVertexCount; ++i) {
                    // Gives each entry its own pair; entry 2 becomes (0.5, -3). The v values are
                    // negative, so they cannot be mistaken for the defaults of a new array.
                    polygon.m_textureVertices[i].u = 0.25f * static_cast<float>(i);
                    polygon.m_textureVertices[i].v = -1.0f - static_cast<float>(i);
                }
            }
            // Reads whatever array the polygon has at the time of the call. The entry count shows
            // in the length of the result, so a polygon without coordinates gives an empty list.
            const auto coords = [&] {
                std::vector<float> values;
                for (int i = 0; i < polygon.m_textureVertexCount; ++i) {
                    values.push_back(polygon.m_textureVertices[i].u);
                    values.push_back(polygon.m_textureVertices[i].v);
                }
                return values;
            };
            before = coords();

            polygon.SwitchToMode(2, 0);
            ASSERT_EQ(polygon.GetMode(), 2);
            // With equal layer counts the loop below writes into the existing array. Undoing that
            // works only if the backup holds the old values themselves and not just a pointer to
            // the array.
            if (c.layersAfter != c.layersBefore) {
                ASSERT_TRUE(polygon.AllocateMemForTextureVertex(static_cast<std::uint8_t>(c.layersAfter)));
            }
            // The largest u written before is 0.25 x 31 = 7.75, so 9 marks an entry as edited
            // without doubt.
            for (int i = 0; i < polygon.m_textureVertexCount; ++i) polygon.m_textureVertices[i].u = 9.0f;
            const std::vector<float> edited = coords();
            polygon.SwitchToMode(1, keep);

            EXPECT_EQ(coords(), keep != 0 ? edited : before);
            EXPECT_EQ(polygon.m_backup, nullptr);
        }
    }
}

TEST(CPolygonTest, DuplicateCopiesDrawingStateCornersAndLayersButNoIdentity) {
    PolygonPtr source = UnitQuad();
    // The ID, the selection and the physics surface are set away from their defaults because the
    // copy must not take them over. The checks at the end expect 0, 0 and the default surface 3.
    source->m_polygonID = 12;
    source->m_selected = 1;
    source->m_diagonal = 1;
    source->m_shaderCode = 0x1003;
    source->m_physicSurface = 6;
    source->m_indexOffset = 8;
    source->m_impositionModes[1] = CPolygon::kImposePaint;
    source->m_layerValues[2] = -4;
    source->m_layerBytes[3] = 9;
    char name[] = "paint";
    source->SetTextureName(1, name);
    ASSERT_TRUE(source->AllocateMemForTextureVertex(2));
    source->SetTextureVertexUV(0.25f, 0.5f, 1, 3);
    source->CalcGeometry();

    CPolygon target;
    source->DuplicatePolygon(&target);
    EXPECT_EQ(target.GetVertexNum(), 4);
    // Corners and names must be separate copies. Source and target each release their own memory,
    // so a shared pointer would be freed twice.
    EXPECT_NE(target.m_ownPositions, source->m_ownPositions);
    EXPECT_EQ(target.GetSpaceVertex(2)->x, 1.0f);
    EXPECT_EQ(target.m_diagonal, 1);
    EXPECT_EQ(target.m_shaderCode, 0x1003u);
    EXPECT_EQ(target.m_indexOffset, 8);
    EXPECT_EQ(target.m_impositionModes[1], CPolygon::kImposePaint);
    EXPECT_EQ(target.m_layerValues[2], -4);
    EXPECT_EQ(target.m_layerBytes[3], 9);
    EXPECT_STREQ(target.GetTextureName(1), "paint");
    EXPECT_NE(target.m_textureNames[1], source->m_textureNames[1]);
    // Two layers of four corners make 8 entries, and layer 1, corner 3 is the last of them, so the
    // copy has to reach the end of the array.
    EXPECT_EQ(target.m_textureVertexCount, 8);
    EXPECT_EQ(target.GetTextureVertex(1, 3)->v, 0.5f);
    EXPECT_EQ(target.m_centre.x, source->m_centre.x);
    EXPECT_EQ(target.m_polygonID, 0u);
    EXPECT_EQ(target.m_selected, 0);
    EXPECT_EQ(target.m_physicSurface, 3);
}

TEST(CPolygonTest, ListOperationsLeaveTheCachedFieldsToTheOwner) {
    PolygonPtr owner(new CPolygon);
    CPolygon* head = owner.get();
    EXPECT_EQ(head->CountPolygons(), 0);  // nothing cached yet
    // Returns the last of the new polygons, not the first. The cached number stays 0 until
    // RecountPolygons runs, so whoever changes the list has to recount afterwards.
    CPolygon* last = head->AddNewPolygons(3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(head->AddNewPolygons(0), nullptr);
    EXPECT_EQ(head->GetPolygonNum(), 0);
    head->RecountPolygons();
    // The head counts as well, so 1 + 3 = 4, and the last polygon reports the same number as the
    // head. Positions start at 0 with the head, which makes the last one number 3.
    EXPECT_EQ(last->GetPolygonNum(), 4);
    EXPECT_EQ(last->CountPolygons(), 4);
    EXPECT_EQ(head->GetPolygon(3), last);
    EXPECT_EQ(head->GetPolygon(4), nullptr);
    EXPECT_EQ(last->GetFirstPolygon(), head);

    CPolygon stranger;
    // A polygon outside the list must be refused and not deleted. This one is on the stack, so
    // deleting it would be an error in itself.
    EXPECT_FALSE(head->DeletePolygon(&stranger));
    EXPECT_TRUE(head->DeletePolygon(head->GetPolygon(1)));
    head->RecountPolygons();
    EXPECT_EQ(head->GetPolygonNum(), 3);
    while (head->GetNextPolygon() != nullptr) head->DeletePolygon(head->GetNextPolygon());
    // Only the owner is left on the heap. The stranger is a local and is not counted, and the
    // owner goes when its pointer leaves scope.
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 1);
}

TEST(CPolygonTest, AllocationFailuresAreLoggedAndLeaveAUsablePolygon) {
    LogCapture log;
    PolygonPtr quad = UnitQuad();

    // The argument 0 makes the next allocation fail. It works once, as the successful allocation
    // further down shows, so it is armed again before each failing call.
    InjectAllocationFailure(0);
    EXPECT_FALSE(quad->AllocateMemForSpaceVertex(3));
    EXPECT_TRUE(log.Has("Error: CPolygon :: AllocateMemForSpaceVertex() = NULL"));
    EXPECT_EQ(quad->m_ownPositions, nullptr);
    // The corner count stays at 4 although the array is gone. Code that reads corners must
    // therefore check the array, not only the count.
    EXPECT_EQ(quad->GetVertexNum(), 4);
    EXPECT_EQ(quad->GetSpaceVertex(1), nullptr);

    InjectAllocationFailure(0);
    // Four entries would fit inside the polygon without a block, yet the injected failure is still
    // reported, so callers have to check the result for small sizes too.
    EXPECT_FALSE(quad->AllocateMemForTextureVertex(1));
    EXPECT_TRUE(log.Has("Error: CPolygon :: AllocateMemForTextureVertex() = NULL"));
    EXPECT_EQ(quad->GetTextureVertex(0, 0), nullptr);

    ASSERT_TRUE(quad->AllocateMemForTextureVertex(1));
    InjectAllocationFailure(0);
    EXPECT_FALSE(quad->ReAllocateMemForTextureVertex(2));
    EXPECT_TRUE(log.Has("Error: CPolygon :: ReAllocateMemForTextureVertex() = NULL"));
    // A failed re-allocation gives up the old coordinates as well. The count drops to 0, so there
    // is nothing to fall back on.
    EXPECT_EQ(quad->m_textureVertexCount, 0);

    CSpaceVertex positions[4];
    std::uint16_t indices[4] = {0, 1, 2, 3};
    quad->m_gridPositions = positions;
    quad->m_vertexIndices = indices;
    // The switch needs memory for its backup. When that fails, the polygon must stay in mode 1
    // with its grid pointers, because they could not be restored later.
    InjectAllocationFailure(0);
    quad->SwitchToMode(2, 0);
    EXPECT_TRUE(log.Has("Error: CPolygon :: SwitchToMode() = NULL"));
    EXPECT_EQ(quad->GetMode(), 1);
    EXPECT_EQ(quad->m_backup, nullptr);
    EXPECT_EQ(quad->m_gridPositions, positions);
}

// Polygons come from slabs of many slots: deleting them in any order, across
// several slabs, keeps the live count exact, frees slots for reuse, and
// gives every slab back with the last polygon; blocks of another size (an
// array of polygons) share the count; the test hook fails a pooled polygon
// like any block.
TEST(CPolygonTest, PooledPolygonsAreMadeAndDeletedOneByOne) {
    ASSERT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
    constexpr int kCount = 12000;  // several slabs
    std::vector<CPolygon*> polygons;
    for (int i = 0; i < kCount; ++i) {
        polygons.push_back(new CPolygon);
        ASSERT_NE(polygons.back(), nullptr);
        // The index serves as a mark: if two polygons shared a slot, one mark would overwrite the
        // other and show in the later check.
        polygons.back()->m_polygonID = static_cast<std::uint64_t>(i);
    }
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), kCount);
    // An array counts as one block whatever its length, so three polygons add 1 to the count.
    CPolygon* array = new CPolygon[3];
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), kCount + 1);

    // Every third polygon goes, then comes back: the survivors keep their state.
    for (int i = 0; i < kCount; i += 3) {
        delete polygons[static_cast<std::size_t>(i)];
        polygons[static_cast<std::size_t>(i)] = nullptr;
    }
    // The multiples of 3 below 12000 number (12000 + 2) / 3 = 4000 in integer division, so 12000 -
    // 4000 + 1 for the array leaves 8001.
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), kCount - (kCount + 2) / 3 + 1);
    for (int i = 0; i < kCount; i += 3) {
        polygons[static_cast<std::size_t>(i)] = new CPolygon;
        polygons[static_cast<std::size_t>(i)]->m_polygonID = static_cast<std::uint64_t>(i);
    }
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(polygons[static_cast<std::size_t>(i)]->m_polygonID, static_cast<std::uint64_t>(i));
        EXPECT_EQ(polygons[static_cast<std::size_t>(i)]->GetVertexNum(), 0);
    }

    InjectAllocationFailure(0);
    // A new expression yields null only when the class's operator new is declared not to throw.
    // The constructor is then skipped, and the count below stays the same.
    EXPECT_EQ(new CPolygon, nullptr);
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), kCount + 1);

    // From the back, from the front, and the array last.
    for (int i = kCount - 1; i >= kCount / 2; --i) delete polygons[static_cast<std::size_t>(i)];
    for (int i = 0; i < kCount / 2; ++i) delete polygons[static_cast<std::size_t>(i)];
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 1);
    // The array alone keeps the heap in existence. Only when the count reaches 0 is the heap
    // itself given back.
    EXPECT_TRUE(CClassHeap<CPolygon>::HasHeap());
    delete[] array;
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
    EXPECT_FALSE(CClassHeap<CPolygon>::HasHeap());
}

// Slabs emptied while another polygon lives are kept and handed out again:
// the polygons made in them start as new ones, the survivor keeps its state,
// and everything goes with the last polygon.
TEST(CPolygonTest, EmptiedSlabsServeTheNextPolygonsAndGoWithTheLast) {
    ASSERT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
    CPolygon* survivor = new CPolygon;
    ASSERT_NE(survivor, nullptr);
    // The value 7 lies outside the marks from 1000 upwards used below, so a stray write into the
    // survivor would be noticed.
    survivor->m_polygonID = 7;
    constexpr int kCount = 10000;  // several slabs
    std::vector<CPolygon*> polygons(kCount);
    // The second pass is the real check: its polygons can land in slots that still held marks from
    // the first pass, and must nevertheless start with ID 0 and no corners.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kCount; ++i) {
            polygons[static_cast<std::size_t>(i)] = new CPolygon;
            ASSERT_NE(polygons[static_cast<std::size_t>(i)], nullptr);
            EXPECT_EQ(polygons[static_cast<std::size_t>(i)]->m_polygonID, 0u);
            EXPECT_EQ(polygons[static_cast<std::size_t>(i)]->GetVertexNum(), 0);
            polygons[static_cast<std::size_t>(i)]->m_polygonID = static_cast<std::uint64_t>(1000 + i);
        }
        EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), kCount + 1);
        // Runs after the whole batch is made, so it also catches a later polygon that was placed
        // over an earlier one.
        for (int i = 0; i < kCount; ++i) {
            EXPECT_EQ(polygons[static_cast<std::size_t>(i)]->m_polygonID, static_cast<std::uint64_t>(1000 + i));
        }
        for (CPolygon* polygon : polygons) delete polygon;
        EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 1);
        EXPECT_TRUE(CClassHeap<CPolygon>::HasHeap());
        EXPECT_EQ(survivor->m_polygonID, 7u);
    }
    delete survivor;
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
    EXPECT_FALSE(CClassHeap<CPolygon>::HasHeap());
}

// A polygon keeps up to 16 coordinates in itself and takes a block only for
// more; growing and shrinking across that limit keeps the coordinates that
// still fit and zeroes the new ones.
TEST(CPolygonTest, CoordinatesMoveBetweenThePolygonAndABlockWithoutLoss) {
    // Five corners put the limit of 16 between three and four layers: 15 entries stay inside the
    // polygon and 20 need a block.
    PolygonPtr polygon = OwnPolygon({P(0, 0, 0), P(1, 0, 0), P(2, 0, 1), P(1, 0, 2), P(0, 0, 1)});
    ASSERT_TRUE(polygon->AllocateMemForTextureVertex(3));  // 15: inside the polygon
    EXPECT_EQ(CClassHeap<CTextureVertex>::LiveBlocks(), 0);
    for (int i = 0; i < 15; ++i) {
        polygon->m_textureVertices[i].u = static_cast<float>(i);
        polygon->m_textureVertices[i].v = 0.5f;
    }

    struct Step {
        std::uint8_t layers;
        int count;
        int blocks;  // coordinate blocks of their own
    };
    // The sizes run 20, 10, 15, 20, 5, crossing the limit in both directions and also growing once
    // without leaving the polygon.
    const Step steps[] = {{4, 20, 1}, {2, 10, 0}, {3, 15, 0}, {4, 20, 1}, {1, 5, 0}};
    int kept = 15;
    for (const Step& step : steps) {
        ASSERT_TRUE(polygon->ReAllocateMemForTextureVertex(step.layers)) << int(step.layers);
        EXPECT_EQ(polygon->m_textureVertexCount, step.count);
        EXPECT_EQ(CClassHeap<CTextureVertex>::LiveBlocks(), step.blocks) << int(step.layers);
        // Tracks the smallest size so far, since a value dropped by shrinking must not reappear.
        // After the step to 10, growing to 15 leaves entries 0 to 9 intact and expects zeros in 10
        // to 14.
        kept = std::min(kept, step.count);
        for (int i = 0; i < step.count; ++i) {
            const float u = i < kept ? static_cast<float>(i) : 0.0f;
            const float v = i < kept ? 0.5f : 0.0f;
            EXPECT_EQ(polygon->m_textureVertices[i].u, u) << int(step.layers) << " " << i;
            EXPECT_EQ(polygon->m_textureVertices[i].v, v) << int(step.layers) << " " << i;
        }
    }
    // Ends with 20 entries in a block of their own, so that destroying the polygon has something
    // to release and the final count of 0 means something.
    ASSERT_TRUE(polygon->AllocateMemForTextureVertex(4));
    EXPECT_EQ(CClassHeap<CTextureVertex>::LiveBlocks(), 1);
    polygon.reset();
    EXPECT_EQ(CClassHeap<CTextureVertex>::LiveBlocks(), 0);
}

