#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/WorldFixtures.h"

namespace {

struct UV {
    float u, v;
};

UV Coordinate(const CWJObject* object, int polygon, int layer, int corner, int grid = -1) {
    const CPatch* patch = object->GetPatch(0);
    const CPolygonsGrid* g = grid < 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(grid);
    const CTextureVertex* t = g->GetPolygon(polygon)->GetTextureVertex(static_cast<std::uint8_t>(layer),
                                                                        static_cast<std::uint8_t>(corner));
    return {t->u, t->v};
}

void Select(CWJObject* object) {
    object->m_selectedOwn = 1;
    object->UpdateSelectionFlag();
}

#define EXPECT_UV(actual, eu, ev)                \
    do {                                         \
        const UV got = (actual);                 \
        EXPECT_NEAR(got.u, (eu), 1e-5f);         \
        EXPECT_NEAR(got.v, (ev), 1e-5f);         \
    } while (false)

}  // namespace

TEST(CTexCoordGeneratorToolTest, CellularGivesEveryPolygonItsCellRowByRow) {
    struct Case {
        int polygons;
        bool triangles;
        float offset;
        int probe;
        UV first, third;  // corners 0 and 2 of the probed polygon
    };
    const Case cases[] = {
        // 5 polygons: 3 x 3 cells of 1/3; polygon 4 sits in row 1, column 1.
        {5, false, 0.0f, 4, {1 / 3.0f, 1 / 3.0f}, {2 / 3.0f, 2 / 3.0f}},
        // 9 polygons: still 3 x 3; polygon 8 is the last cell.
        {9, false, 0.1f, 8, {2 / 3.0f + 1 / 30.0f, 2 / 3.0f + 1 / 30.0f}, {1 - 1 / 30.0f, 1 - 1 / 30.0f}},
        // 10 polygons: 4 x 4 cells of 0.25; polygon 5 in row 1, column 1.
        {10, false, 0.1f, 5, {0.275f, 0.275f}, {0.475f, 0.475f}},
        {10, false, 0.5f, 9, {0.375f, 0.625f}, {0.375f, 0.625f}},
        // Triangles are inset twice as far.
        {10, true, 0.1f, 6, {0.55f, 0.3f}, {0.7f, 0.45f}},
        {5, true, 0.0f, 3, {0.0f, 1 / 3.0f}, {1 / 3.0f, 2 / 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.polygons << (c.triangles ? " triangles" : " quads") << ", offset "
                                        << c.offset);
        CWorld world;
        std::vector<PolygonCorners> polygons = FlatQuads(c.polygons, 1);
        if (c.triangles) {
            for (PolygonCorners& p : polygons) p.pop_back();
        }
        CWJObject* object = AddGridObject(world, polygons);
        Select(object);  // every polygon of the grid takes part, none selected itself
        CTexCoordGeneratorTool tool;
        tool.m_world = &world;
        tool.layer = 1;
        tool.cellularOffset = c.offset;
        tool.GenerateTextureCoordinates();
        EXPECT_UV(Coordinate(object, c.probe, 1, 0), c.first.u, c.first.v);
        EXPECT_UV(Coordinate(object, c.probe, 1, 2), c.third.u, c.third.v);
        if (!c.triangles) {
            EXPECT_UV(Coordinate(object, c.probe, 1, 1), c.third.u, c.first.v);
            EXPECT_UV(Coordinate(object, c.probe, 1, 3), c.first.u, c.third.v);
        }
        // Layer 0 keeps its default square.
        EXPECT_UV(Coordinate(object, 0, 0, 0), 0.0f, 0.0f);
        EXPECT_UV(Coordinate(object, 0, 0, 2), 1.0f, 1.0f);
    }
}

TEST(CTexCoordGeneratorToolTest, PlanarMapsTheSelectionOnceThroughTheFrame) {
    // Two quads: x from 0 to 2, z from 0 to 1 in the ground plane.
    CMatrix4 turned;
    CVector3 up(0.0f, 1.0f, 0.0f);
    turned.RotateAboutAxis(&up, 90.0f);
    struct Case {
        const char* name;
        CMatrix4 frame;
        UV corner2OfSecond;  // the point (2, 0, 1)
        UV corner0OfFirst;   // the point (0, 0, 0)
        UV corner1OfFirst;   // the point (1, 0, 0)
    };
    const Case cases[] = {
        {"identity", CMatrix4(), {1.0f, 1.0f}, {0.0f, 0.0f}, {0.5f, 0.0f}},
        // The inverse frame takes (x, z) to (-z, x): u runs along -z over
        // 0..1, v along x over 0..2.
        {"turned 90 degrees about y", turned, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorld world;
        CWJObject* object = AddGridObject(world, FlatQuads(2, 1));
        Select(object);
        CTexCoordGeneratorTool tool;
        tool.m_world = &world;
        tool.coordinateType = CTexCoordGeneratorTool::kPlanar;
        tool.layer = 2;
        tool.SetMatrix(c.frame);
        tool.GenerateTextureCoordinates();
        EXPECT_UV(Coordinate(object, 1, 2, 2), c.corner2OfSecond.u, c.corner2OfSecond.v);
        EXPECT_UV(Coordinate(object, 0, 2, 0), c.corner0OfFirst.u, c.corner0OfFirst.v);
        EXPECT_UV(Coordinate(object, 0, 2, 1), c.corner1OfFirst.u, c.corner1OfFirst.v);
        // The shared corner gets one pair in both polygons.
        EXPECT_UV(Coordinate(object, 1, 2, 0), c.corner1OfFirst.u, c.corner1OfFirst.v);
    }
}

TEST(CTexCoordGeneratorToolTest, BoxFacesWriteTheirLayoutAndTheHighestFaceWins) {
    // A ground quad faces exactly down: face 1 only (the side faces are
    // exactly 90 degrees away). A quad tilted 45 degrees about x lies
    // within 89.999 degrees of face 1 (down) and of face 2 (+z), which wins
    // with its place (0.66, 0); its frame runs v against the height.
    const PolygonCorners tilted = {WorldPoint(0, 0, 0), WorldPoint(1, 0, 0), WorldPoint(1, 1, 1), WorldPoint(0, 1, 1)};
    struct Case {
        const char* name;
        PolygonCorners quad;
        UV corner0, corner2;
    };
    const Case cases[] = {
        {"aligned", GroundQuad(0, 0), {0.33f, 0.0f}, {0.63f, 0.45f}},
        {"tilted", tilted, {0.66f, 0.45f}, {0.96f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorld world;
        CWJObject* object = AddGridObject(world, {c.quad});
        Select(object);
        CTexCoordGeneratorTool tool;
        tool.m_world = &world;
        tool.coordinateType = CTexCoordGeneratorTool::kBox;
        tool.GenerateTextureCoordinates();
        EXPECT_UV(Coordinate(object, 0, 0, 0), c.corner0.u, c.corner0.v);
        EXPECT_UV(Coordinate(object, 0, 0, 2), c.corner2.u, c.corner2.v);
    }
}

TEST(CTexCoordGeneratorToolTest, OnlyTakingPartPolygonsAndGridsAreWritten) {
    struct Case {
        const char* name;
        int masking, LODs;
        bool written[3];  // selected polygon, masked polygon, LOD polygon
    };
    const Case cases[] = {
        {"selection", 0, 0, {true, false, false}},
        {"masking", 1, 0, {false, true, false}},
        {"selection with LODs", 0, 1, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorld world;
        CWJObject* object = AddGridObject(world, FlatQuads(3, 1));
        CWJObject* untouched = AddGridObject(world, FlatQuads(1, 1));
        CPatch* patch = object->GetPatch(0);
        CPolygonsGrid* lod = patch->AllocatePolygonsGridLOD(1);
        ASSERT_NE(lod, nullptr);
        FillFreeGrid(*lod, {GroundQuad(0, 0, 3)});
        lod->GetPolygon(0)->SetSelected(1);
        MainGrid(object)->GetPolygon(0)->SetSelected(1);
        MainGrid(object)->GetPolygon(1)->SetMasked(1);
        object->UpdateSelectionFlag();
        object->UpdateMaskFlag();
        ASSERT_TRUE(object->IsSelected());
        ASSERT_TRUE(object->IsMasked());

        CTexCoordGeneratorTool tool;
        tool.m_world = &world;
        tool.coordinateType = CTexCoordGeneratorTool::kPlanar;
        tool.masking = c.masking;
        tool.LODs = c.LODs;
        tool.layer = 3;
        tool.GenerateTextureCoordinates();
        // Untouched coordinates stay (0, 0); a written corner 2 is not.
        auto written = [&](const CWJObject* o, int k, int grid) { return Coordinate(o, k, 3, 2, grid).u != 0.0f; };
        EXPECT_EQ(written(object, 0, -1), c.written[0]);
        EXPECT_EQ(written(object, 1, -1), c.written[1]);
        EXPECT_EQ(written(object, 0, 1), c.written[2]);
        EXPECT_FALSE(written(object, 2, -1));
        EXPECT_FALSE(written(untouched, 0, -1));
    }
}

TEST(CTexCoordGeneratorToolTest, ByMainTextureCopiesLayerZeroAndOtherLayerValuesMeanLayerZero) {
    CWorld world;
    CWJObject* object = AddGridObject(world, FlatQuads(1, 1));
    Select(object);
    CTexCoordGeneratorTool tool;
    tool.m_world = &world;
    tool.coordinateType = CTexCoordGeneratorTool::kByMainTexture;
    tool.layer = 2;
    tool.GenerateTextureCoordinates();
    EXPECT_UV(Coordinate(object, 0, 2, 2), 1.0f, 1.0f);

    // No choice (-1) and out-of-range layers write layer 0: cellular with
    // an inset moves its corners.
    for (int layer : {-1, 0, 4}) {
        SCOPED_TRACE(layer);
        tool.coordinateType = CTexCoordGeneratorTool::kCellular;
        tool.cellularOffset = 0.5f;
        tool.layer = layer;
        tool.GenerateTextureCoordinates();
        EXPECT_UV(Coordinate(object, 0, 0, 2), 0.5f, 0.5f);
        EXPECT_UV(Coordinate(object, 0, 2, 2), 1.0f, 1.0f);
        tool.cellularOffset = 0.0f;
        tool.GenerateTextureCoordinates();
    }
    // Types outside 0..3 and a missing world do nothing.
    tool.coordinateType = 4;
    tool.cellularOffset = 0.5f;
    tool.GenerateTextureCoordinates();
    tool.coordinateType = CTexCoordGeneratorTool::kCellular;
    tool.m_world = nullptr;
    tool.GenerateTextureCoordinates();
    EXPECT_UV(Coordinate(object, 0, 0, 2), 1.0f, 1.0f);
}

TEST(CTexCoordGeneratorToolTest, AZeroExtentGivesZeroAndNoNaN) {
    // A wall at x = 0: every corner shares one x in the identity frame.
    CWorld world;
    CWJObject* object = AddGridObject(
        world, {{WorldPoint(0, 0, 0), WorldPoint(0, 1, 0), WorldPoint(0, 1, 1), WorldPoint(0, 0, 1)}});
    Select(object);
    for (int type : {CTexCoordGeneratorTool::kPlanar, CTexCoordGeneratorTool::kBox}) {
        SCOPED_TRACE(type);
        CTexCoordGeneratorTool tool;
        tool.m_world = &world;
        tool.coordinateType = type;
        tool.GenerateTextureCoordinates();
        for (int corner = 0; corner < 4; ++corner) {
            const UV uv = Coordinate(object, 0, 0, corner);
            EXPECT_FALSE(std::isnan(uv.u));
            EXPECT_FALSE(std::isnan(uv.v));
        }
    }
    CTexCoordGeneratorTool planar;
    planar.m_world = &world;
    planar.coordinateType = CTexCoordGeneratorTool::kPlanar;
    planar.GenerateTextureCoordinates();
    EXPECT_UV(Coordinate(object, 0, 0, 2), 0.0f, 1.0f);
}
