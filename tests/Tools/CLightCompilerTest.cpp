/*
 * Checks how CLightCompiler turns lights and an ambient colour into 32 x 32 light maps, shares
 * equal maps between polygons and casts shadows. Typically a test builds an SLitScene, adds quads
 * with lighting flags and, where needed, lights, then compiles one polygon or the whole world and
 * reads the result back from texture layer 3. The shadow-map test instead has the compiler draw
 * into a texture that it hands to the receiving grid. Flags, normals, colours and lights must be
 * in place before the compile call, because the map reflects the state at that moment.
 */
#include "WJEngine2/Tools/CLightCompiler.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

namespace {

// A quad of the ground plane whose plane normal points up (0, 1, 0).
PolygonCorners UpQuad(float x, float z, float size = 1.0f, float y = 0.0f) {
    // The corners go along z first and then along x, so the first two edges (0, 0, size) and
    // (size, 0, 0) have the cross product (0, size * size, 0), which points up. The reverse order
    // would turn the face downwards, away from lights above it. With size 0 the four corners
    // coincide.
    return {WorldPoint(x, y, z), WorldPoint(x, y, z + size), WorldPoint(x + size, y, z + size),
            WorldPoint(x + size, y, z)};
}

// Holds one world and a compiler aimed at it. The compiler has a plain pointer to the world
// member, so a copied scene would still point into the original. Members are destroyed in reverse
// order, so the compiler goes before the world it points to.
struct SLitScene {
    LogCapture log;
    CWorld world;
    CLightCompiler compiler;
    SLitScene() { compiler.m_world = &world; }
    // Gives the polygons of the new object's main grid the same flags and Lambert shading. The
    // flags replace the earlier value instead of being added to it, so a caller passes the full
    // set. Tests index the grid in the order of the quads.
    CWJObject* Add(const std::vector<PolygonCorners>& quads, std::uint8_t flags) {
        CWJObject* object = AddGridObject(world, quads);
        CPolygonsGrid* grid = MainGrid(object);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            grid->GetPolygon(i)->m_lightingFlags = flags;
            grid->GetPolygon(i)->m_shading = CPolygon::kShadingLambert;
        }
        return object;
    }
    // Uses one grey value for blue, green and red, so a test can check a single channel or expect
    // the same number in all three. Settings such as m_globalLight and m_rayTrace are left to the
    // caller, who makes them through the returned pointer before compiling.
    CLight* Light(float x, float y, float z, std::uint8_t ambient, std::uint8_t diffuse, float radius = 5.0f) {
        CLight* light = world.CreateNewLight();
        light->SetPosition(WorldPoint(x, y, z));
        light->m_ambient = CColorRGBA{ambient, ambient, ambient, 1};
        light->m_diffuse = CColorRGBA{diffuse, diffuse, diffuse, 1};
        light->m_radius = radius;
        return light;
    }
};

// Light-map texel (r, c) of a 32 x 32 texture: blue, green, red, alpha.
std::vector<int> Texel(const CTexture* map, int r, int c) {
    // Rows follow each other without padding at 4 bytes a texel: (16, 16) starts at byte (16 * 32
    // + 16) * 4 = 2112. Both r and c must lie within 0 to 31, and the map must be 32 texels wide
    // with 32 bits each.
    const std::uint8_t* p = map->m_pixels + (static_cast<std::size_t>(r) * 32 + c) * 4;
    return {p[0], p[1], p[2], p[3]};
}

constexpr std::uint8_t kLit = CLightCompiler::kEnableLighting;
constexpr std::uint8_t kLitAmbient = CLightCompiler::kEnableLighting | CLightCompiler::kAmbient;

}  // namespace

TEST(CLightCompilerTest, AmbientOnlyMapIsBoundToLayerThree) {
    SLitScene s;
    CPolygon* polygon = MainGrid(s.Add({UpQuad(0, 0)}, kLitAmbient))->GetPolygon(0);
    s.compiler.ambientColor[0] = 10;  // blue
    s.compiler.ambientColor[1] = 20;
    s.compiler.ambientColor[2] = 30;
    s.compiler.CompileLightMap(polygon);
    const CTexture* map = polygon->GetTexture(3);
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->GetName(), "lightmap0");
    EXPECT_EQ(polygon->m_layerBytes[3], 4);
    for (int r : {0, 17, 31}) {
        for (int c : {0, 5, 31}) EXPECT_EQ(Texel(map, r, c), (std::vector<int>{10, 20, 30, 255}));
    }
    CTextureVertex uv;
    polygon->CopyTextureVertexTo(3, 0, &uv);
    // The layer-3 coordinates stop one texel short of the border: 1 / 32 = 0.03125 and 31 / 32 =
    // 0.96875. Corner 0 has the low u and the high v; corner 2, diagonally opposite, has the
    // reverse.
    EXPECT_FLOAT_EQ(uv.u, 0.03125f);
    EXPECT_FLOAT_EQ(uv.v, 0.96875f);
    polygon->CopyTextureVertexTo(3, 2, &uv);
    EXPECT_FLOAT_EQ(uv.u, 0.96875f);
    EXPECT_FLOAT_EQ(uv.v, 0.03125f);

    // With no lighting flag the polygon gets no map, although an ambient colour is still set.
    CPolygon* unlit = MainGrid(s.Add({UpQuad(5, 5)}, 0))->GetPolygon(0);
    s.compiler.CompileLightMap(unlit);
    EXPECT_EQ(unlit->GetTexture(3), nullptr);
}

TEST(CLightCompilerTest, LightsAddAmbientAndFacingDiffuse) {
    struct Case {
        const char* what;
        float y;
        float radius;
        std::uint8_t global;
        int lights;
        int expected;  // every channel of the centre texel
    };
    // The light is over or under the middle of the quad. At distance 10 with radius 5 a point
    // light does not even give its ambient 30, whereas a global light ignores the radius. From
    // below, the upward plane normal faces away and the diffuse 100 is lost. Two global lights sum
    // to 2 * 130 = 260, which is held at 255 instead of wrapping round to 4.
    const Case cases[] = {
        {"a point light beyond its radius adds nothing", 10.0f, 5.0f, 0, 1, 0},
        {"a global light above adds ambient and diffuse", 1000.0f, 5.0f, 1, 1, 30 + 100},
        {"a global light below adds only its ambient", -1000.0f, 5.0f, 1, 1, 30},
        {"channels are limited to 255", 1000.0f, 5.0f, 1, 2, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lights add up within a world, so each case needs a fresh scene.
        SLitScene s;
        CPolygon* polygon = MainGrid(s.Add({UpQuad(0, 0)}, kLit))->GetPolygon(0);
        for (int i = 0; i < c.lights; ++i) s.Light(0.5f, c.y, 0.5f, 30, 100, c.radius)->m_globalLight = c.global;
        s.compiler.CompileLightMap(polygon);
        ASSERT_NE(polygon->GetTexture(3), nullptr);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(Texel(polygon->GetTexture(3), 16, 16)[channel], c.expected, 1);
        }
    }
}

TEST(CLightCompilerTest, EqualMapsAreSharedAndSmallOrOtherTexturesAreMatchedSafely) {
    SLitScene s;
    CWJObject* object = s.Add({UpQuad(0, 0), UpQuad(1, 0), UpQuad(2, 0)}, kLitAmbient);
    CPolygonsGrid* grid = MainGrid(object);
    // A small texture sits first in the pack: it is never read.
    CTexturePack* pack = grid->CreateLightmapTexturePack();
    AddRaw(*pack, "tiny", 4, 4, 32);
    // A 16-bit texture of red 24 (3 << 3) in its low five bits matches a
    // map of red 24.
    CTexture* sixteen = AddRaw(*pack, "sixteen", 32, 32, 16);
    // A texel is two bytes, low byte first, so the bytes 3 and 0 form the value 3 and leave the
    // higher colour bits at zero.
    for (int i = 0; i < 32 * 32; ++i) {
        sixteen->m_pixels[i * 2] = 3;
        sixteen->m_pixels[i * 2 + 1] = 0;
    }
    // The wanted red equals the widened 16-bit value, so polygon 0 takes the existing texture and
    // no new map is made.
    s.compiler.ambientColor[2] = 24;
    s.compiler.CompileLightMap(grid->GetPolygon(0));
    EXPECT_EQ(grid->GetPolygon(0)->GetTexture(3), sixteen);
    // Red 100 is far from 24, so polygon 1 needs a map of its own. It is still named lightmap0,
    // because the match before it did not advance the counter. Polygon 2 wants the same colours
    // and takes that map, which leaves the counter at 1.
    s.compiler.ambientColor[2] = 100;
    s.compiler.CompileLightMap(grid->GetPolygon(1));
    s.compiler.CompileLightMap(grid->GetPolygon(2));
    CTexture* made = grid->GetPolygon(1)->GetTexture(3);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "lightmap0");
    EXPECT_EQ(grid->GetPolygon(2)->GetTexture(3), made);
    EXPECT_EQ(s.compiler.lightmapCounter, 1);
}

TEST(CLightCompilerTest, CompileLightMapsRebuildsEveryMap) {
    SLitScene s;
    CWJObject* object = s.Add({UpQuad(0, 0), UpQuad(1, 0)}, kLitAmbient);
    s.compiler.CompileLightMaps();
    CTexture* first = MainGrid(object)->GetPolygon(0)->GetTexture(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MainGrid(object)->GetPolygon(1)->GetTexture(3), first);
    // The second run replaces the maps of the first, so the pointer in first must not be followed
    // after it. The new blue value shows that the map was really computed again.
    s.compiler.ambientColor[0] = 200;
    s.compiler.CompileLightMaps();
    CTexture* second = MainGrid(object)->GetPolygon(0)->GetTexture(3);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "lightmap0") << "the counter starts again";
    EXPECT_EQ(Texel(second, 0, 0)[0], 200);
}

TEST(CLightCompilerTest, ShadowRaysThroughCastersGiveTheAmbientColour) {
    for (const bool seeThrough : {false, true}) {
        SCOPED_TRACE(seeThrough);
        SLitScene s;
        CPolygon* receiver =
            MainGrid(s.Add({UpQuad(0, 0)}, kLitAmbient | CLightCompiler::kShadowReceiver))->GetPolygon(0);
        // The caster spans -2 to 3 in x and z at height 2. The straight line from the light at
        // height 10 to any point of the unit quad on the ground therefore crosses it.
        CPolygon* caster = MainGrid(s.Add({UpQuad(-2, -2, 5, 2)}, CLightCompiler::kShadowCaster))->GetPolygon(0);
        CTexturePack* main = s.world.CreateNewTexturePack();
        CTexture* clear = AddRaw(*main, "clear", 4, 4, 32);
        if (seeThrough) {
            // Byte 3 of a texel is its alpha. The low value 5 in all 16 texels makes the caster
            // see-through wherever the ray hits it. In the opaque pass the texture exists but is
            // not bound to the caster.
            for (int i = 0; i < 16; ++i) clear->m_pixels[i * 4 + 3] = 5;
            caster->SetTexture(0, clear);
            caster->m_layerBytes[0] = 2;
        }
        s.compiler.ambientColor[0] = s.compiler.ambientColor[1] = s.compiler.ambientColor[2] = 7;
        s.compiler.shadowRays = 1;
        // The light's own ambient is 0, so a blocked texel holds the compiler's ambient 7 and
        // nothing else. An open ray can add up to 100; asking for more than 80 leaves room for the
        // loss over distance.
        s.Light(0.5f, 10.0f, 0.5f, 0, 100, 100.0f)->m_rayTrace = 1;
        s.compiler.CompileLightMap(receiver);
        ASSERT_NE(receiver->GetTexture(3), nullptr);
        const int centre = Texel(receiver->GetTexture(3), 16, 16)[2];
        if (seeThrough) {
            EXPECT_GT(centre, 80);
        } else {
            EXPECT_EQ(centre, 7);
        }
    }
}

TEST(CLightCompilerTest, GouraudBlendsTheCornerColours) {
    SLitScene s;
    CPolygonsGrid* grid = MainGrid(s.Add({UpQuad(0, 0, 10)}, kLit));
    CPolygon* polygon = grid->GetPolygon(0);
    polygon->m_shading = CPolygon::kShadingGouraud;
    for (int k = 0; k < 4; ++k) polygon->GetVertexNormal(k)->Set(0.0f, 1.0f, 0.0f);
    // Only corner 0 at the origin lies within the light's radius, straight
    // under it: it takes the full diffuse colour (k = 1, d = 1 of 2).
    s.Light(0.0f, 1.0f, 0.0f, 0, 200, 2.0f);
    s.compiler.CompileLightMap(polygon);
    const CTexture* map = polygon->GetTexture(3);
    ASSERT_NE(map, nullptr);
    // Corner 0 is 1 away from a light of radius 2, so half of the diffuse 200 arrives, which is
    // 100. The other corners are at least 10 away and stay black.
    EXPECT_NEAR(Texel(map, 0, 0)[2], 100, 1);
    EXPECT_EQ(Texel(map, 31, 31)[2], 0);
    EXPECT_EQ(Texel(map, 0, 31)[2], 0);
    // Half way along both edges: a quarter of corner 0.
    EXPECT_NEAR(Texel(map, 15, 15)[2], 100.0f * (16.0f / 31) * (16.0f / 31), 1.5);
}

TEST(CLightCompilerTest, CasterReach) {
    SLitScene s;
    CPolygonsGrid* grid = MainGrid(s.Add({UpQuad(0, 0), UpQuad(0, 5), UpQuad(20, 0), UpQuad(0, 0, 1, 5)}, kLit));
    const CSpaceVertex light = WorldPoint(0.5f, 10.0f, 0.5f);
    // Polygon 3 hangs at height 5, straight between the light and polygon 0. Polygons 1 and 2 lie
    // in the plane of polygon 0, 5 and 20 units to the side, so they cannot shade it. A null
    // polygon gives false.
    EXPECT_TRUE(s.compiler.IsCasterPolygonInReach(grid->GetPolygon(0), grid->GetPolygon(3), light));
    EXPECT_FALSE(s.compiler.IsCasterPolygonInReach(grid->GetPolygon(0), grid->GetPolygon(1), light));
    EXPECT_FALSE(s.compiler.IsCasterPolygonInReach(grid->GetPolygon(0), grid->GetPolygon(2), light));
    EXPECT_FALSE(s.compiler.IsCasterPolygonInReach(nullptr, grid->GetPolygon(2), light));
}

TEST(CLightCompilerTest, RaytracedShadowMapDarkensWrappedTexels) {
    SLitScene s;
    // The caster covers 0 to 2 at height 2 under a light at (1, 10, 1). On the ground its shadow
    // grows by 10 / (10 - 2) = 1.25 and runs from -0.25 to 2.25, so it takes 2.25 of the
    // receiver's 4 units each way.
    CPolygonsGrid* receiver = MainGrid(s.Add({UpQuad(0, 0, 4), UpQuad(10, 10, 0)}, CLightCompiler::kShadowReceiver));
    CPolygonsGrid* caster = MainGrid(s.Add({UpQuad(0, 0, 2, 2)}, CLightCompiler::kShadowCaster));
    CPolygon* polygon = receiver->GetPolygon(0);
    // Layer-2 coordinates from -1 to 0: they wrap onto the whole map.
    const float uv[4][2] = {{-1, -1}, {-1, 0}, {0, 0}, {0, -1}};
    for (int k = 0; k < 4; ++k) polygon->SetTextureVertexUV(uv[k][0], uv[k][1], 2, static_cast<std::uint8_t>(k));
    CTexturePack pack;
    CTexture* map = AddRaw(pack, "shadowmap_1", 16, 16, 32);
    // Starting from white makes the counts below meaningful: texels outside the shadow keep 255,
    // and shadowed ones become 0 in blue and alpha.
    std::memset(map->m_pixels, 255, 16 * 16 * 4);
    receiver->m_shadowMapTexture = map;
    CLight* light = s.Light(1.0f, 10.0f, 1.0f, 0, 0);
    s.compiler.CompileRaytracingShadowMap(receiver, caster, light);
    // The texture belongs to the local pack, which is destroyed before the scene, so the grid has
    // to let go of it first.
    receiver->m_shadowMapTexture = nullptr;
    EXPECT_EQ(polygon->m_lightCompilerMark, 1);
    EXPECT_EQ(receiver->GetPolygon(1)->m_lightCompilerMark, 0) << "a triangle without extent is skipped";
    int black = 0, white = 0;
    for (int i = 0; i < 16 * 16; ++i) {
        const std::uint8_t* p = map->m_pixels + i * 4;
        if (p[0] == 0 && p[3] == 0) ++black;
        if (p[0] == 255) ++white;
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0) << "the caster covers only part of the receiver";
}

TEST(CLightCompilerTest, CompileLightMapsReusesTheFirstMatchInSearchOrder) {
    SLitScene s;
    // Maps in the packs of second patches survive the run's deletion (it
    // takes the first patch's packs only) and are searched in object,
    // patch and pack order.
    auto laterPack = [&](float x) {
        // Flags of 0 keep the first patch's quad from getting a map. The pack belongs to the grid
        // of the second patch, and x keeps the two objects apart.
        CWJObject* object = s.Add({UpQuad(x, x)}, 0);
        CPolygonsGrid* grid = object->AddNewPatch()->CreateCleanPolygonsGrid();
        FillFreeGrid(*grid, {UpQuad(x + 2, x)});
        return grid->CreateLightmapTexturePack();
    };
    auto filled = [](CTexturePack* pack, const char* name, int blue, int green, int red) {
        CTexture* map = AddRaw(*pack, name, 32, 32, 32);
        for (int i = 0; i < 32 * 32; ++i) {
            const std::uint8_t texel[4] = {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                                           static_cast<std::uint8_t>(red), 255};
            std::memcpy(map->m_pixels + i * 4, texel, 4);
        }
        return map;
    };
    CTexturePack* firstPack = laterPack(10);
    CTexturePack* secondPack = laterPack(20);
    // The wanted map is blue 10, green 20, red 30 everywhere.
    filled(firstPack, "red off by 9", 10, 20, 39);
    // The differences 18 - 10, 28 - 20 and 38 - 30 are all 8, the largest that still counts as
    // equal; 39 - 30 = 9 is refused. The exact map lies in a later pack and loses, because the
    // first acceptable map is taken, not the closest.
    CTexture* edge = filled(firstPack, "all off by 8", 18, 28, 38);
    CTexture* exact = filled(secondPack, "exact", 10, 20, 30);
    CWJObject* lit = s.Add({UpQuad(0, 0), UpQuad(1, 0)}, kLitAmbient);
    s.compiler.ambientColor[0] = 10;
    s.compiler.ambientColor[1] = 20;
    s.compiler.ambientColor[2] = 30;

    s.compiler.CompileLightMaps();
    EXPECT_EQ(MainGrid(lit)->GetPolygon(0)->GetTexture(3), edge);
    EXPECT_EQ(MainGrid(lit)->GetPolygon(1)->GetTexture(3), edge);
    // One texel of the edge map beyond 8: the next in order.
    edge->m_pixels[(31 * 32 + 31) * 4 + 2] = 39;
    // The changed byte, (31 * 32 + 31) * 4 + 2 = 4094, is in the last texel, so a comparison that
    // stopped early would still accept the edge map.
    s.compiler.CompileLightMaps();
    EXPECT_EQ(MainGrid(lit)->GetPolygon(0)->GetTexture(3), exact);
    // Both runs found existing maps, so no number was used.
    EXPECT_EQ(s.compiler.lightmapCounter, 0);
    // A map made during the run is found by the polygons after it.
    s.compiler.ambientColor[2] = 200;
    s.compiler.CompileLightMaps();
    CTexture* made = MainGrid(lit)->GetPolygon(0)->GetTexture(3);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "lightmap0");
    EXPECT_EQ(MainGrid(lit)->GetPolygon(1)->GetTexture(3), made);
    EXPECT_EQ(s.compiler.lightmapCounter, 1);
}
