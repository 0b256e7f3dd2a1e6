// The perspective scene of a small world drawn through the built driver on
// the Direct3D stand-in: a sky box of six flat faces, a textured ground and a
// box, lit by a known light; probe pixels against the colours computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CBoxTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/SWorldLight.h"
#include "WJEngine2/World/SWorldMaterial.h"
#include "tests/support/BuildPaths.h"
#include "tests/EngineGL/TexturedObjectsFixture.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"
#include "platform/win32/Clock.h"

namespace {

constexpr int kSceneWidth = 96;
constexpr int kSceneHeight = 64;

// The frame of a perspective camera at the point looking along the
// direction (its side along x), the scene only (no sky, no overlays).
struct SceneShot {
    CCamera camera;
    SceneShot(const CSpaceVertex& at, CVector3 direction, float farDistance = 1000.0f) {
        camera.SetViewType(CCamera::kPerspective);
        camera.SetViewportWidth(kSceneWidth);
        camera.SetViewportHeight(kSceneHeight);
        camera.redrawAlways = 1;
        camera.position = at;
        camera.farDistance = farDistance;
        CVector3 side(1.0f, 0.0f, 0.0f);
        camera.SetOrientation(&direction, &side);
    }
};

class CEngineSceneGL : public TexturedObjectsGLTest {
protected:
    void ReleaseWorldTextures() override {
        for (auto& slot : engine.world->skyBoxSlots) slot.texture = nullptr;
        engine.world->ReleaseSystemTextures();
    }
    // A 4 x 4 texture of one colour 0xAARRGGBB, created in the driver.
    CTexture* Flat(std::uint32_t argb) {
        CTexture* texture = NewTexture();
        texture->m_width = texture->m_height = 4;
        texture->m_bitsPerPixel = 32;
        std::uint8_t* pixels = texture->AllocatePixels(64);
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < 4; ++k) pixels[4 * i + k] = static_cast<std::uint8_t>(argb >> (8 * k));
        EXPECT_EQ(table->CreateTexture(texture, 1), 1);
        return texture;
    }
    // One perspective scene of the camera into the window (visibility is
    // updated on the first dispatch).
    void DrawScene(CCamera* camera) {
        engine.currentCamera = camera;
        CEngine::dispatchCounter = 0;
        ASSERT_EQ(Begin(&window), 1);
        table->ClearDefault();
        engine.SetupPerspectiveView();
        engine.RenderPerspectiveScene();
        EndAndPresent();
    }
    // The engine started as the editor starts it, on a start folder holding
    // the default pack (the log's folder).
    void InitOnTheDefaultPack(LogCapture& log) {
        std::error_code error;
        std::filesystem::create_directories(log.Dir().File("Textures"));
        ASSERT_TRUE(std::filesystem::copy_file(WJ_DEFPACK_PATH, log.Dir().File("Textures/DefPack.trc"), error))
            << error.message();
        engine.Init();
        ASSERT_NE(engine.world, nullptr);
    }
    // An object of quads (corners counter-clockwise seen from outside) with
    // the texture stretched over each quad, its render sets in the driver.
    CWJObject* Quads(const std::vector<PolygonCorners>& quads, CTexture* texture, std::uint8_t type) {
        return TexturedQuads(quads, type, texture, [](int, int c) {
            return std::pair{c == 1 || c == 2 ? 1.0f : 0.0f, c >= 2 ? 1.0f : 0.0f};
        });
    }
};

TEST_F(CEngineSceneGL, SkyGroundAndBoxOfASmallWorld) {
    CWorld& world = *engine.world;
    const std::uint32_t faces[6] = {0xFF3060C0, 0xFF202020, 0xFF40A040, 0xFFA04040, 0xFF4080F0, 0xFFF0C040};
    for (int i = 0; i < 6; ++i) world.skyBoxSlots[i].texture = Flat(faces[i]);
    // Ground: y = 0, normal up; box face: z = 20, facing the camera.
    std::vector<PolygonCorners> ground = {{WorldPoint(-50, 0, -50), WorldPoint(-50, 0, 50), WorldPoint(50, 0, 50),
                                           WorldPoint(50, 0, -50)}};
    std::vector<PolygonCorners> box = {{WorldPoint(-5, 0, 20), WorldPoint(-5, 10, 20), WorldPoint(5, 10, 20),
                                        WorldPoint(5, 0, 20)}};
    Quads(ground, Flat(0xFF80C080), CWJObject::kLandscape);
    Quads(box, Flat(0xFFC08040), CWJObject::kInserted);

    // The light: white, no ambient, far above and behind the camera; the
    // sky's material shows its faces as they are, the objects' (material 0)
    // is diffuse only.
    world.worldLight.Type = SWorldLight::kPoint;
    for (float& c : world.worldLight.Ambient) c = 0.0f;
    for (float& c : world.worldLight.Specular) c = 0.0f;
    world.worldLight.Position[0] = 0.0f;
    world.worldLight.Position[1] = 1000.0f;
    world.worldLight.Position[2] = -1000.0f;
    world.materials[150] = SWorldMaterial{};
    SetRGBA(world.materials[150].Emissive, 1, 1, 1, 1);
    world.materials[0] = SWorldMaterial{};
    SetRGBA(world.materials[0].Diffuse, 0.8f, 0.8f, 0.8f, 1);

    SceneShot shot(WorldPoint(0.0f, 5.0f, 0.0f), CVector3(0.0f, -0.2f, 1.0f));
    CCamera& camera = shot.camera;
    DrawScene(&camera);
    ASSERT_EQ(window.frameWidth, kSceneWidth);
    EXPECT_EQ(engine.objectsDrawn, 2);

    // Probes: the sky faces show their textures (material 150 all emissive);
    // ground and box give texture x diffuse x N.L, the diffuse 0.8 of
    // material 0 with the world's lighting offset of -0.05 (ambient 0.0 -
    // 0.15 clamps to 0).
    auto lit = [&](std::uint32_t argb, int c, double ndl) { return ((argb >> (16 - 8 * c)) & 0xFF) * 0.75 * ndl; };
    auto ndlAt = [&](double x, double y, double z, double nx, double ny, double nz) {
        const double lx = 0 - x, ly = 1000 - y, lz = -1000 - z;
        return (lx * nx + ly * ny + lz * nz) / std::sqrt(lx * lx + ly * ly + lz * lz);
    };
    struct Probe {
        const char* what;
        int x, y;
        std::function<double(int)> expected;
    };
    const Probe probes[] = {
        {"sky, front", 48, 4, [&](int c) { return (faces[4] >> (16 - 8 * c)) & 0xFF; }},
        {"sky, left", 2, 4, [&](int c) { return (faces[2] >> (16 - 8 * c)) & 0xFF; }},
        {"sky, right", 93, 4, [&](int c) { return (faces[3] >> (16 - 8 * c)) & 0xFF; }},
        {"box", 48, 24, [&](int c) { return lit(0xFFC08040, c, ndlAt(0, 5, 20, 0, 0, -1)); }},
        {"ground", 48, 56, [&](int c) { return lit(0xFF80C080, c, ndlAt(0, 0, 12, 0, 1, 0)); }},
    };
    for (const Probe& probe : probes) {
        const std::uint32_t pixel = window.Pixel(probe.x, probe.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(static_cast<int>(pixel >> (16 - 8 * c) & 0xFF), probe.expected(c), 3) << probe.what << " " << c;
    }

    // The whole frame against the golden image, within a few levels.
    const std::string golden = std::string(WJ_GOLDEN_FOLDER) + "/SmallWorldScene.ppm";
    std::vector<std::uint8_t> image;
    if (std::FILE* file = std::fopen(golden.c_str(), "rb")) {
        int w = 0, h = 0, depth = 0;
        if (std::fscanf(file, "P6 %d %d %d", &w, &h, &depth) == 3 && w == kSceneWidth && h == kSceneHeight) {
            std::fgetc(file);
            image.resize(static_cast<std::size_t>(w) * h * 3);
            if (std::fread(image.data(), 1, image.size(), file) != image.size()) image.clear();
        }
        std::fclose(file);
    }
    int differing = 0;
    for (int y = 0; y < kSceneHeight && !image.empty(); ++y) {
        for (int x = 0; x < kSceneWidth; ++x) {
            const std::uint32_t pixel = window.Pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                const int want = image[3 * (static_cast<std::size_t>(y) * kSceneWidth + x) + c];
                if (std::abs(static_cast<int>(pixel >> (16 - 8 * c) & 0xFF) - want) > 3) ++differing;
            }
        }
    }
    if (image.empty() || differing != 0) {
        // Written for inspection (and, once checked by eye, as the new golden).
        const std::string got = testing::TempDir() + "SmallWorldScene.ppm";
        if (std::FILE* file = std::fopen(got.c_str(), "wb")) {
            std::fprintf(file, "P6 %d %d 255\n", kSceneWidth, kSceneHeight);
            for (int y = 0; y < kSceneHeight; ++y)
                for (int x = 0; x < kSceneWidth; ++x)
                    for (int c = 0; c < 3; ++c) std::fputc(static_cast<int>(window.Pixel(x, y) >> (16 - 8 * c) & 0xFF), file);
            std::fclose(file);
        }
        ADD_FAILURE() << "the frame differs from " << golden << " in " << differing << " channels; see " << got;
    }
}


// The reflection texture: an object above the sea level and one below, both
// reflecting; the texture shows the upper one mirrored in the water plane and
// nothing of the lower one.
TEST_F(CEngineSceneGL, ReflectionTextureShowsTheMirroredUpperObjectOnly) {
    CWorld& world = *engine.world;
    world.seaLevel = 0.0f;
    world.worldLight.Position[1] = 1000.0f;
    world.worldLight.Position[2] = -1000.0f;
    world.materials[0] = SWorldMaterial{};
    SetRGBA(world.materials[0].Emissive, 1, 1, 1, 1);
    const std::uint32_t upper = 0xFFE04040, lower = 0xFF40E040;
    CWJObject* above = Quads({{WorldPoint(-8, 2, 20), WorldPoint(-8, 6, 20), WorldPoint(-2, 6, 20),
                               WorldPoint(-2, 2, 20)}},
                             Flat(upper), CWJObject::kInserted);
    CWJObject* below = Quads({{WorldPoint(2, -6, 20), WorldPoint(2, -2, 20), WorldPoint(8, -2, 20),
                               WorldPoint(8, -6, 20)}},
                             Flat(lower), CWJObject::kInserted);
    above->m_graphicFlags |= CWJObject::kGraphicWaterReflection;
    below->m_graphicFlags |= CWJObject::kGraphicWaterReflection;
    world.CreateSystemTextures();
    ASSERT_NE(world.reflectionTexture, nullptr);

    CCamera camera;
    camera.SetViewType(CCamera::kPerspective);
    camera.SetViewportWidth(kSceneWidth);
    camera.SetViewportHeight(kSceneHeight);
    camera.position.Set(0.0f, 1.0f, 0.0f);
    camera.farDistance = 1000.0f;
    engine.currentCamera = &camera;
    CEngine::dispatchCounter = 0;
    ASSERT_EQ(Begin(&window), 1);
    table->ClearDefault();
    engine.SetupPerspectiveView();
    engine.RenderReflectionTexture();
    EndAndPresent();
    CTexture& texture = *world.reflectionTexture;
    ASSERT_EQ(table->ReadBackRenderTarget(&texture), 1);

    // Where the camera sees a world point in the texture (column, row).
    auto texel = [&](double x, double y, double z) {
        const double p[4] = {x, y, z, 1};
        double v[4] = {}, c[4] = {};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) v[j] += p[i] * camera.view.m[4 * i + j];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) c[j] += v[i] * camera.projection.m[4 * i + j];
        return std::pair<int, int>{static_cast<int>((c[0] / c[3] + 1) * 0.5 * texture.m_width),
                                   static_cast<int>((1 - c[1] / c[3]) * 0.5 * texture.m_height)};
    };
    // The pixel buffer holds rows bottom first: picture row w is buffer row
    // height - 1 - w.
    auto colour = [&](int u, int w) {
        const std::size_t row = texture.m_height - 1 - static_cast<std::size_t>(w);
        const std::uint8_t* bgra = texture.m_pixels + 4 * (row * texture.m_width + u);
        return static_cast<std::uint32_t>(bgra[2] << 16 | bgra[1] << 8 | bgra[0]);
    };
    auto near = [](std::uint32_t rgb, std::uint32_t argb) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>(rgb >> shift & 0xFF) - static_cast<int>(argb >> shift & 0xFF)) > 3) return false;
        return true;
    };
    // The texels of each colour.
    int upperTexels = 0, lowerTexels = 0, lowestRow = -1, highestRow = -1;
    for (std::uint32_t w = 0; w < texture.m_height; ++w) {
        for (std::uint32_t u = 0; u < texture.m_width; ++u) {
            const std::uint32_t rgb = colour(static_cast<int>(u), static_cast<int>(w));
            if (near(rgb, upper)) {
                ++upperTexels;
                if (highestRow < 0) highestRow = static_cast<int>(w);
                lowestRow = static_cast<int>(w);
            }
            if (near(rgb, lower)) ++lowerTexels;
        }
    }
    EXPECT_GT(upperTexels, 0) << "the upper object is reflected";
    EXPECT_EQ(lowerTexels, 0) << "the lower object is cut away by the water plane";
    // The reflection lies below the horizon, reaching down to the mirror
    // image of the upper object's far edge (y = -6) and up to that of its
    // near edge (y = -2), where the camera would see them through the water.
    EXPECT_NEAR(lowestRow, texel(-5, -6, 20).second, 2);
    EXPECT_NEAR(highestRow, texel(-5, -2, 20).second, 2);
    EXPECT_GT(highestRow, static_cast<int>(texture.m_height / 2));
}

std::uint32_t SceneChannel(std::uint32_t rgb, int c) { return rgb >> (16 - 8 * c) & 0xFF; }

// A standard object and an inserted object whose texture no pack holds have
// no main texture; the perspective view draws them with the default pack's
// checker and leaves their polygons as they were.
TEST_F(CEngineSceneGL, ObjectsWithoutTheirMainTextureShowTheDefaultPacksPlaceholder) {
    LogCapture log;
    InitOnTheDefaultPack(log);
    CWorld& world = *engine.world;
    world.materials[0] = SWorldMaterial{};
    SetRGBA(world.materials[0].Emissive, 1, 1, 1, 1);
    SceneShot shot(WorldPoint(0, 0, -30), CVector3(0.0f, 0.0f, 1.0f));
    auto frame = [&] {
        DrawScene(&shot.camera);
        return window.Pixel(kSceneWidth / 2, kSceneHeight / 2);
    };
    ASSERT_NE(engine.boxTool, nullptr);
    CBoxTool& boxTool = *engine.boxTool;
    boxTool.m_width = boxTool.m_height = boxTool.m_depth = 8.0f;
    const struct Case {
        const char* what;
        std::function<CWJObject*()> make;
    } cases[] = {
        {"a box of the box tool",
         [&] {
             CWJObject* box = boxTool.OnCreateBox(nullptr);
             box->m_driver = table;
             box->PrepeareRenderSet();
             return box;
         }},
        {"an inserted object whose texture no pack holds",
         [&] {
             CWJObject* object = Quads({{WorldPoint(-4, -4, 0), WorldPoint(-4, 4, 0), WorldPoint(4, 4, 0),
                                         WorldPoint(4, -4, 0)}},
                                       nullptr, CWJObject::kInserted);
             char name[] = "nosuch.tga";
             MainGrid(object)->GetPolygon(0)->SetTextureName(0, name);
             return object;
         }},
    };
    for (const Case& c : cases) {
        const std::uint32_t background = frame();
        CWJObject* object = c.make();
        ASSERT_NE(object, nullptr) << c.what;
        world.CalcWJObjectNum();
        CPolygonsGrid* grid = MainGrid(object);
        ASSERT_EQ(grid->m_mainTexture, nullptr) << c.what;

        const std::uint32_t drawn = frame();
        EXPECT_NE(drawn, background) << c.what;
        EXPECT_GT(engine.polygonsDrawn, 0) << c.what;
        // The checker's neutral grey.
        EXPECT_GT(SceneChannel(drawn, 0), 100u) << c.what;
        for (int k = 1; k < 3; ++k) EXPECT_NEAR(SceneChannel(drawn, k), SceneChannel(drawn, 0), 3) << c.what;
        // The polygons and the grid name no texture of the drawing.
        EXPECT_EQ(grid->m_mainTexture, nullptr) << c.what;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) EXPECT_EQ(grid->GetPolygon(i)->m_textures[0], nullptr);
        EXPECT_EQ(engine.missingTexturePlaceholder, nullptr) << c.what;

        object->ReleaseRenderSet();
        ASSERT_TRUE(world.DeleteWJObject(object)) << c.what;
        world.CalcWJObjectNum();
    }
}

// A new world's ground gets the default pack's grass and is drawn with it.
TEST_F(CEngineSceneGL, ANewWorldsGroundIsDrawnWithTheDefaultPacksGrass) {
    LogCapture log;
    InitOnTheDefaultPack(log);
    TempDir folder;
    ASSERT_TRUE(engine.CreateBaseWorld(1, 1, 1, 1, 96, 96, 16, 16, "Ground", folder.Path().c_str()));
    CWorld& world = *engine.world;
    world.project->SetWJOLoadFlag(0, 1);
    ASSERT_EQ(world.ManageLoadedBlocks(), 1);
    ASSERT_EQ(world.GetWJObjectNum(), 1);
    const CPolygonsGrid* grid = MainGrid(world.GetWJObject(0));
    ASSERT_STREQ(grid->GetPolygon(0)->GetTextureName(0), "grass.tga");
    ASSERT_NE(grid->m_mainTexture, nullptr);
    EXPECT_NE(grid->m_mainTexture->m_driverResource, nullptr);

    // Its render sets, as the frame's buffer management makes them for an
    // object in view.
    world.GetWJObject(0)->PrepeareRenderSet();
    world.materials[0] = SWorldMaterial{};
    SetRGBA(world.materials[0].Emissive, 1, 1, 1, 1);
    SceneShot shot(WorldPoint(48, 30, 20), CVector3(0.0f, -1.0f, 0.3f));
    DrawScene(&shot.camera);
    EXPECT_GT(engine.polygonsDrawn, 0);
    // Grass green (not the placeholder's grey) over most of the frame; the
    // polygon outlines of the scene's overlays cross it.
    int green = 0;
    for (int y = 0; y < kSceneHeight; ++y) {
        for (int x = 0; x < kSceneWidth; ++x) {
            const std::uint32_t pixel = window.Pixel(x, y);
            if (SceneChannel(pixel, 1) > SceneChannel(pixel, 0) + 20 && SceneChannel(pixel, 1) > SceneChannel(pixel, 2) + 20) ++green;
        }
    }
    EXPECT_GT(green, kSceneWidth * kSceneHeight / 2);
    for (int i = 0; i < world.GetWJObjectNum(); ++i) world.GetWJObject(i)->ReleaseRenderSet();
}

// File > Export runs the picture generators before it writes the track: with
// the export's default options the environment cube maps (of the world, of
// every object marked for one and of the sea) and the imposters. They draw
// the world from cameras of their own, far 1250; the objects the view sees
// beyond their reach must still be drawn in the view's next frame, which
// need not be one where the engine renews the objects' visibility anyway.
TEST_F(CEngineSceneGL, TheFrameAfterAnExportDrawsWhatTheFrameBeforeDrew) {
    struct FixedClock {
        static std::uint32_t Now() { return 250000; }
        FixedClock() { win32::SetClockForTests(&Now); }
        ~FixedClock() { win32::SetClockForTests(nullptr); }
    } clock;
    CWorld& world = *engine.world;
    CTexture* texture = Flat(0xFF80C080);
    // In view: an object with its own cube map near the camera and, 800
    // ahead, an inserted object within the view's reach (0.5 x 3000) but
    // beyond the cube maps' (0.5 x 1250). Behind the camera, out of view, an
    // object with imposters (a front and a top face, so that it has a box to
    // picture).
    CWJObject* cubeMapped = Quads({{WorldPoint(10, 0, 100), WorldPoint(10, 10, 100), WorldPoint(20, 10, 100),
                                    WorldPoint(20, 0, 100)}},
                                  texture, CWJObject::kInserted);
    cubeMapped->m_graphicFlags = CWJObject::kGraphicCubeMapEnv;
    Quads({{WorldPoint(-60, 0, 800), WorldPoint(-60, 40, 800), WorldPoint(-20, 40, 800), WorldPoint(-20, 0, 800)},
           {WorldPoint(-20, 0, 800), WorldPoint(-20, 40, 800), WorldPoint(20, 40, 800), WorldPoint(20, 0, 800)},
           {WorldPoint(20, 0, 800), WorldPoint(20, 40, 800), WorldPoint(60, 40, 800), WorldPoint(60, 0, 800)}},
          texture, CWJObject::kInserted);
    CWJObject* imposters = Quads({{WorldPoint(-20, 0, -900), WorldPoint(-20, 10, -900), WorldPoint(-10, 10, -900),
                                   WorldPoint(-10, 0, -900)},
                                  {WorldPoint(-20, 10, -900), WorldPoint(-20, 10, -890), WorldPoint(-10, 10, -890),
                                   WorldPoint(-10, 10, -900)}},
                                 texture, CWJObject::kInserted);
    imposters->m_graphicFlags = CWJObject::kGraphicImposters;
    world.OnUpdateSpace();
    for (int i = 0; i < world.GetWJObjectNum(); ++i) world.GetWJObject(i)->PrepeareRenderSet();

    // The camera's own far distance.
    SceneShot shot(WorldPoint(0.0f, 5.0f, 0.0f), CVector3(0.0f, 0.0f, 1.0f), CCamera().farDistance);
    CCamera& camera = shot.camera;
    // Which objects the frame found in view.
    auto inView = [&] {
        std::vector<int> marks;
        for (int i = 0; i < world.GetWJObjectNum(); ++i) marks.push_back(world.GetWJObject(i)->m_frameVisible);
        return marks;
    };
    auto frame = [&] {
        ASSERT_EQ(Begin(&window), 1);
        engine.RenderFrame(&camera);
        EndAndPresent();
    };
    CEngine::dispatchCounter = 0;
    CEngine::levelOfDetailCalls = 0;
    frame();
    const int polygons = engine.polygonsDrawn;
    const int objects = engine.objectsDrawn;
    ASSERT_EQ(objects, 2);
    ASSERT_EQ(polygons, 8);  // four quads of two triangles
    const std::vector<int> seen = inView();
    ASSERT_EQ(seen, (std::vector<int>{1, 1, 0}));

    // The export with every option that draws, as the document runs it.
    world.UpdateNormals(1);
    engine.GenerateAllCubMapEnv();
    engine.GenerateAllImposters();
    ASSERT_NE(imposters->GetTexturePack(), nullptr);
    ASSERT_NE(cubeMapped->GetCubMapEnvTextures(), nullptr);
    TempDir dir;
    ASSERT_EQ(world.ExportSceneToWJ2World(dir.File("track.trk").c_str()), 1);

    // A frame between two of the engine's periodic renewals, as most are.
    CEngine::dispatchCounter = 5;
    frame();
    EXPECT_EQ(inView(), seen);
    EXPECT_EQ(engine.objectsDrawn, objects);
    EXPECT_EQ(engine.polygonsDrawn, polygons);
    EXPECT_EQ(engine.currentCamera, &camera);
    for (int i = 0; i < world.GetWJObjectNum(); ++i) world.GetWJObject(i)->ReleaseRenderSet();
}

}  // namespace
