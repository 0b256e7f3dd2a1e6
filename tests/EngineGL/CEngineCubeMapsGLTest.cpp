// The picture generators through the built driver: the imposter pictures of
// a box of coloured faces and the cube map taken inside a room of coloured
// walls, read back and probed against the geometry drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CBoxTool.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/SWorldMaterial.h"
#include "tests/EngineGL/TexturedObjectsFixture.h"
#include "platform/win32/Clock.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

namespace {

constexpr int kCubeWidth = 96;
constexpr int kCubeHeight = 64;

// A flat rectangle of one colour: the points centre + a x right + b x up for
// a from a0 to a1 and b from b0 to b1, right and up as a viewer facing it
// sees them; its corners in the order that viewer sees as front facing.
struct Rect {
    CSpaceVertex centre;
    float right[3];
    float up[3];
    float a0, a1, b0, b1;
    std::uint32_t argb;
};

PolygonCorners Corners(const Rect& r) {
    auto at = [&](float a, float b) {
        return WorldPoint(r.centre.x + a * r.right[0] + b * r.up[0], r.centre.y + a * r.right[1] + b * r.up[1],
                          r.centre.z + a * r.right[2] + b * r.up[2]);
    };
    return {at(r.a0, r.b0), at(r.a0, r.b1), at(r.a1, r.b1), at(r.a1, r.b0)};
}

int Channel(std::uint32_t argb, int c) { return static_cast<int>(argb >> (16 - 8 * c) & 0xFF); }

class CEngineCubeMapsGL : public TexturedObjectsGLTest {
protected:
    void SetUp() override {
        TexturedObjectsGLTest::SetUp();
        if (HasFatalFailure()) return;
        CWorld& world = *engine.world;
        // Flat colours as they are: the objects' and the imposter source's
        // materials all emissive, no offsets.
        world.lightingOffsets = SWorldMaterial{};
        for (int index : {0, 151}) {
            world.materials[index] = SWorldMaterial{};
            SetRGBA(world.materials[index].Emissive, 1, 1, 1, 1);
            SetRGBA(world.materials[index].Diffuse, 0, 0, 0, 1);
        }
        viewer.SetViewType(CCamera::kPerspective);
        viewer.SetViewportWidth(kCubeWidth);
        viewer.SetViewportHeight(kCubeHeight);
        viewer.position.Set(0, 0, -500);
        viewer.farDistance = 1000;
        viewer.UpdateViewMatrix();
        engine.currentCamera = &viewer;
        CEngine::dispatchCounter = 0;
    }
    // An inserted object of the rectangles, its render sets in the driver and
    // visible. Its grid draws with one texture: a strip of two-texel wide
    // columns, one colour per rectangle, each rectangle's corners all at the
    // middle of its column.
    CWJObject* Object(const std::vector<Rect>& rects) {
        std::vector<PolygonCorners> quads;
        for (const Rect& r : rects) quads.push_back(Corners(r));
        std::uint32_t columns = 1;
        while (columns < rects.size()) columns *= 2;
        CTexture* texture = NewTexture();
        texture->m_width = 2 * columns;
        texture->m_height = 4;
        texture->m_bitsPerPixel = 32;
        std::uint8_t* pixels = texture->AllocatePixels(4 * 4 * texture->m_width);
        for (std::uint32_t row = 0; row < 4; ++row) {
            for (std::uint32_t u = 0; u < texture->m_width; ++u) {
                const std::uint32_t argb = rects[std::min<std::size_t>(u / 2, rects.size() - 1)].argb;
                for (int k = 0; k < 4; ++k)
                    pixels[4 * (row * texture->m_width + u) + k] = static_cast<std::uint8_t>(argb >> (8 * k));
            }
        }
        EXPECT_EQ(table->CreateTexture(texture, 1), 1);

        const float width = static_cast<float>(texture->m_width);
        return TexturedQuads(quads, CWJObject::kInserted, texture, [width](int i, int) {
            return std::pair{(2.0f * static_cast<float>(i) + 1.0f) / width, 0.5f};
        });
    }

    CCamera viewer;
};

// A read-back picture: width x height texels, 32-bit BGRA, rows bottom first.
struct Picture {
    const CTexture* texture;
    int left = 0;  // the first column of the part looked at
    // The texel at column u (from `left`), picture row w (from the top).
    std::uint32_t At(int u, int w) const {
        const std::size_t row = texture->m_height - 1 - static_cast<std::size_t>(w);
        const std::uint8_t* bgra = texture->m_pixels + 4 * (row * texture->m_width + static_cast<std::size_t>(left + u));
        return static_cast<std::uint32_t>(bgra[3]) << 24 | static_cast<std::uint32_t>(bgra[2]) << 16 |
               static_cast<std::uint32_t>(bgra[1]) << 8 | bgra[0];
    }
};

bool Near(std::uint32_t got, std::uint32_t want) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(Channel(got, c) - Channel(want, c)) > 3) return false;
    return true;
}

}  // namespace

// A box 6 wide, 2 high, 4 deep at the origin, each face its own colour,
// inside an imposter box of 8 x 8 x 8: each view's picture is clear (alpha
// 0) outside the box's silhouette and shows the face turned towards that
// view inside it, opaque.
TEST_F(CEngineCubeMapsGL, ImposterPicturesShowTheBoxFacingEachView) {
    const std::uint32_t front = 0xFFE04040, right = 0xFF40E040, back = 0xFF4040E0, left = 0xFFE0E040,
                        top = 0xFF40E0E0, bottom = 0xFFE040E0;
    // Each face seen from outside: right and up as a viewer in front of it
    // sees them.
    const std::vector<Rect> faces = {
        {WorldPoint(0, 0, -2), {1, 0, 0}, {0, 1, 0}, -3, 3, -1, 1, front},
        {WorldPoint(3, 0, 0), {0, 0, 1}, {0, 1, 0}, -2, 2, -1, 1, right},
        {WorldPoint(0, 0, 2), {-1, 0, 0}, {0, 1, 0}, -3, 3, -1, 1, back},
        {WorldPoint(-3, 0, 0), {0, 0, -1}, {0, 1, 0}, -2, 2, -1, 1, left},
        {WorldPoint(0, 1, 0), {1, 0, 0}, {0, 0, 1}, -3, 3, -2, 2, top},
        {WorldPoint(0, -1, 0), {1, 0, 0}, {0, 0, -1}, -3, 3, -2, 2, bottom},
    };
    CWJObject* box = Object(faces);
    ASSERT_NE(box, nullptr);
    box->m_centre.Set(0, 0, 0);
    for (int k = 0; k < 3; ++k) box->m_orientedBox.extents[k] = 8;
    box->m_graphicFlags = CWJObject::kGraphicImposters;
    engine.GenerateImposters(box);
    EXPECT_EQ(engine.currentCamera, &viewer);

    const CTexturePack* pack = box->GetTexturePack();
    ASSERT_NE(pack, nullptr);
    ASSERT_GE(pack->GetTextureNum(), 6);
    // Per view: the face it shows and the box's half width and half height
    // across the picture (the picture spans 8 x 8).
    const struct {
        const char* view;
        std::uint32_t face;
        float halfWidth, halfHeight;
    } views[] = {{"front", front, 3, 1}, {"right", right, 2, 1}, {"back", back, 3, 1},
                 {"left", left, 2, 1},   {"top", top, 3, 2},     {"bottom", bottom, 3, 2}};
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(views[n].view);
        const CTexture* texture = pack->GetTexture(n);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->m_pixels, nullptr);
        ASSERT_EQ(texture->m_width, 64u);
        ASSERT_EQ(texture->m_height, 64u);
        const Picture picture{texture};
        // Texels whose centres lie clearly inside or outside the silhouette
        // (those within half a texel of its edge may go either way).
        const double x1 = 32 + 32 * views[n].halfWidth / 4, x0 = 64 - x1;
        const double y1 = 32 + 32 * views[n].halfHeight / 4, y0 = 64 - y1;
        int wrongInside = 0, wrongOutside = 0;
        for (int w = 0; w < 64; ++w) {
            for (int u = 0; u < 64; ++u) {
                const double cu = u + 0.5, cw = w + 0.5;
                const bool inside = cu > x0 + 0.5 && cu < x1 - 0.5 && cw > y0 + 0.5 && cw < y1 - 0.5;
                const bool outside = cu < x0 - 0.5 || cu > x1 + 0.5 || cw < y0 - 0.5 || cw > y1 + 0.5;
                const std::uint32_t texel = picture.At(u, w);
                if (inside && (texel >> 24 != 0xFF || !Near(texel, views[n].face))) ++wrongInside;
                if (outside && texel >> 24 != 0) ++wrongOutside;
            }
        }
        EXPECT_EQ(wrongInside, 0) << "centre texel " << std::hex << picture.At(32, 32);
        EXPECT_EQ(wrongOutside, 0) << "corner texel " << std::hex << picture.At(0, 0);
    }
}

// A room of six walls 200 across around the capture point, each wall flat
// coloured with a band of another colour along the edge that is up in the
// cube face looking at it: the centre of each face read back is the wall in
// that face's direction and the top of the face is that wall's band. The
// object the map is made for stands in the way of the +Z face and is left
// out of the picture.
TEST_F(CEngineCubeMapsGL, CubeMapFacesShowTheWallsInTheirDirections) {
    struct Wall {
        const char* face;
        float direction[3];
        float right[3];
        float up[3];
        std::uint32_t colour, band;
    };
    // Face i of the cube in the driver's order: right and up as in the face
    // picture (up -Z looking up, +Z looking down).
    const Wall walls[6] = {
        {"+X", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0xFFE04040, 0xFF802020},
        {"-X", {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0xFF40E040, 0xFF208020},
        {"+Y", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 0xFF4040E0, 0xFF202080},
        {"-Y", {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 0xFFE0E040, 0xFF808020},
        {"+Z", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0xFF40E0E0, 0xFF208080},
        {"-Z", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, 0xFFE040E0, 0xFF802080},
    };
    std::vector<Rect> room;
    for (const Wall& wall : walls) {
        const CSpaceVertex centre = WorldPoint(100 * wall.direction[0], 100 * wall.direction[1], 100 * wall.direction[2]);
        room.push_back({centre, {wall.right[0], wall.right[1], wall.right[2]}, {wall.up[0], wall.up[1], wall.up[2]},
                        -100, 100, -100, 50, wall.colour});
        room.push_back({centre, {wall.right[0], wall.right[1], wall.right[2]}, {wall.up[0], wall.up[1], wall.up[2]},
                        -100, 100, 50, 100, wall.band});
    }
    ASSERT_NE(Object(room), nullptr);
    // The object: a white square at z = 50 facing the capture point; the
    // point is 15 above its stored centre.
    CWJObject* object = Object({{WorldPoint(0, 0, 50), {1, 0, 0}, {0, 1, 0}, -30, 30, -30, 30, 0xFFFFFFFF}});
    ASSERT_NE(object, nullptr);
    object->m_centre.Set(0, -15, 0);
    object->m_graphicFlags = CWJObject::kGraphicCubeMapEnv;
    engine.GenerateCubMapEnv(object);
    EXPECT_EQ(engine.currentCamera, &viewer);

    const CTexturePack* pack = object->GetCubMapEnvTextures();
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->GetTextureNum(), 1);
    const CTexture* texture = pack->GetTexture(0);
    ASSERT_NE(texture->m_pixels, nullptr);
    ASSERT_EQ(texture->m_width, 6u * 64u);
    ASSERT_EQ(texture->m_height, 64u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(walls[i].face);
        const Picture face{texture, 64 * i};
        EXPECT_PRED2(Near, face.At(32, 32), walls[i].colour) << "centre";
        EXPECT_PRED2(Near, face.At(32, 4), walls[i].band) << "top";
        EXPECT_PRED2(Near, face.At(32, 60), walls[i].colour) << "bottom";
    }
}

namespace {

// The clock the engine reads, set by the test.
std::uint32_t g_now = 0;
std::uint32_t Now() { return g_now; }

// Every file of the folder by name, with its bytes.
std::map<std::string, std::string> FilesIn(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files[entry.path().filename().string()] = TempDir::Read(entry.path().string());
    return files;
}

// The export's five files in both folders, byte for byte the same.
void ExpectSameFiles(const TempDir& first, const TempDir& second) {
    const auto a = FilesIn(first);
    const auto b = FilesIn(second);
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), a.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_EQ(b.count(name), 1u) << name;
        const std::string& other = b.at(name);
        ASSERT_EQ(other.size(), bytes.size()) << name;
        std::size_t differing = 0;
        std::size_t firstAt = bytes.size();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == other[i]) continue;
            if (differing++ == 0) firstAt = i;
        }
        EXPECT_EQ(differing, 0u) << name << " differs in " << differing << " bytes from offset " << firstAt;
    }
}

}  // namespace

// File > Export with "Calculate EnvCubeMaps" on a new world with the sea on
// and ground that reflects: the cube maps taken anew (the world's, whose
// scene shows the sea and the reflecting ground, and the sea's), then the
// track written. Exported twice into two folders with nothing changed in
// between, the files are the same, byte for byte, whether the clock stood
// still or ran on between the two (the sea's waves follow the clock).
TEST_F(CEngineCubeMapsGL, AnUnchangedWorldExportsTheSameBytesTwice) {
    LogCapture log;
    StartAsTheEditor(log);
    ASSERT_FALSE(HasFatalFailure());
    TempDir project;
    NewWorldWithSea(project, -2.0f);
    ASSERT_FALSE(HasFatalFailure());
    CWorld& world = *engine.world;
    CWJObject* ground = world.GetWJObject(0);
    ground->m_selectedOwn = 1;
    ground->UpdateSelectionFlag();
    world.ApplyMaterialLayer(4, nullptr, 0, 0);
    ground->m_selectedOwn = 0;
    ground->UpdateSelectionFlag();
    // The view's camera, from which the world's cube map is taken: above
    // the ground, the sea in reach around it.
    viewer.position.Set(48, 10, 48);
    viewer.UpdateViewMatrix();
    engine.currentCamera = &viewer;

    struct ClockOverride {
        ClockOverride() { win32::SetClockForTests(&Now); }
        ~ClockOverride() { win32::SetClockForTests(nullptr); }
    } clock;
    const struct Case {
        const char* what;
        std::uint32_t step;
    } cases[] = {{"the clock held", 0}, {"the clock 1.5 s on", 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_now = 250000;
        TempDir first;
        TempDir second;
        for (const TempDir* dir : {&first, &second}) {
            engine.GenerateAllCubMapEnv();
            ASSERT_NE(world.GetCubMapEnvTexturePack(), nullptr);
            ASSERT_EQ(world.ExportSceneToWJ2World(dir->File("track.trk").c_str()), 1);
            g_now += c.step;
        }
        ExpectSameFiles(first, second);
    }
}

namespace {

// A box of the box tool (no texture: its main texture is missing), w wide,
// h high and deep, selected, moved by the offset as the Moving panel moves
// it, and left unselected; its render sets made as a frame's buffer
// management makes them.
CWJObject* MovedBox(CEngine& engine, DriverTable* table, CCamera* camera, float w, float h, CVector3 offset) {
    CBoxTool& tool = *engine.boxTool;
    tool.m_width = tool.m_depth = w;
    tool.m_height = h;
    CWJObject* box = tool.OnCreateBox(nullptr);
    if (box == nullptr) return nullptr;
    CWorld& world = *engine.world;
    world.CalcWJObjectNum();
    world.UnselectAll();
    box->m_selectedOwn = 1;
    box->UpdateSelectionFlag();
    engine.SwitchAllToMode(2, false);
    engine.MoveSelected(camera, &offset, 1);
    engine.SwitchAllToMode(3, true);
    world.UpdateSelectedWJObjects();
    world.UnselectAll();
    box->m_driver = table;
    box->PrepeareRenderSet();
    return box;
}

}  // namespace

// A box without its main texture in front of the point the world's cube map
// is taken from: the face looking at it shows the box as the perspective
// view does, with the default pack's placeholder, not the clear colour.
TEST_F(CEngineCubeMapsGL, CubeMapsShowAnObjectWithoutItsMainTexture) {
    LogCapture log;
    StartAsTheEditor(log);
    ASSERT_FALSE(HasFatalFailure());
    CWorld& world = *engine.world;
    world.materials[0] = SWorldMaterial{};
    SetRGBA(world.materials[0].Emissive, 1, 1, 1, 1);
    CWJObject* box = MovedBox(engine, table, &viewer, 20, 20, CVector3(0, 0, 0));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(MainGrid(box)->m_mainTexture, nullptr);
    viewer.position.Set(0, 0, -40);
    viewer.UpdateViewMatrix();
    engine.GenerateWorldCubMapEnv();
    EXPECT_EQ(engine.missingTexturePlaceholder, nullptr);
    const CTexturePack* pack = world.GetCubMapEnvTexturePack();
    ASSERT_NE(pack, nullptr);
    const CTexture* texture = pack->GetTexture(0);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->m_pixels, nullptr);
    // Face 4 looks along +Z at the box's front, 30 away and 20 across.
    const Picture face{texture, 4 * 512};
    const std::uint32_t centre = face.At(256, 256);
    EXPECT_FALSE(Near(centre, 0xFF10B4FF)) << std::hex << centre;
    EXPECT_GT(Channel(centre, 0), 100) << std::hex << centre;
    for (int c = 1; c < 3; ++c) EXPECT_NEAR(Channel(centre, c), Channel(centre, 0), 3) << std::hex << centre;
    box->ReleaseRenderSet();
}

// File > Export with every picture generator on ("Calculate EnvCubeMaps",
// "Calculate Imposters"), as a user runs it on a new world with the sea and
// boxes: one with its own cube map and imposters near the view, one with
// imposters far from it (drawn as an imposter by the view) and one the user
// may hide. The views draw before and after each export. The first export
// is the same, byte for byte, as every one after it, whatever the views
// hide or how they draw.
TEST_F(CEngineCubeMapsGL, EveryExportOfAWorldIsTheSameFromTheFirst) {
    LogCapture log;
    StartAsTheEditor(log);
    ASSERT_FALSE(HasFatalFailure());
    TempDir project;
    NewWorldWithSea(project, -2.0f);
    ASSERT_FALSE(HasFatalFailure());
    CWorld& world = *engine.world;
    viewer.position.Set(48, 10, -20);
    viewer.farDistance = 1000;
    viewer.redrawAlways = 1;
    viewer.UpdateViewMatrix();
    CWJObject* near = MovedBox(engine, table, &viewer, 8, 8, CVector3(48, 4, 30));
    ASSERT_NE(near, nullptr);
    near->m_graphicFlags = CWJObject::kGraphicCubeMapEnv | CWJObject::kGraphicImposters;
    CWJObject* far = MovedBox(engine, table, &viewer, 40, 20, CVector3(40, 10, 420));
    ASSERT_NE(far, nullptr);
    far->m_graphicFlags = CWJObject::kGraphicImposters;
    CWJObject* other = MovedBox(engine, table, &viewer, 10, 10, CVector3(70, 5, 60));
    ASSERT_NE(other, nullptr);
    world.OnUpdateSpace();

    struct FixedClock {
        static std::uint32_t Now() { return 250000; }
        FixedClock() { win32::SetClockForTests(&Now); }
        ~FixedClock() { win32::SetClockForTests(nullptr); }
    } clock;
    auto frame = [&] {
        ASSERT_EQ(Begin(&window), 1);
        engine.RenderFrame(&viewer);
        EndAndPresent();
    };
    // The document's export with both generators on, between two frames.
    auto exportInto = [&](const TempDir& dir) {
        frame();
        engine.GenerateAllCubMapEnv();
        engine.GenerateAllImposters();
        ASSERT_EQ(world.ExportSceneToWJ2World(dir.File("track.trk").c_str()), 1);
        frame();
    };
    frame();
    ASSERT_EQ(far->m_levelOfDetail, 2);
    TempDir first;
    exportInto(first);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(far->GetTexturePack(), nullptr);
    ASSERT_NE(near->GetCubMapEnvTextures(), nullptr);

    const struct Case {
        const char* what;
        std::function<void()> change, undo;
    } cases[] = {
        {"the second export", [] {}, [] {}},
        {"an object hidden in the views",
         [&] {
             other->m_selectedOwn = 1;
             other->UpdateSelectionFlag();
             world.HideSelected();
             world.UnselectAll();
         },
         [&] { world.UnhideAll(); }},
        {"the views in wireframe, unlit, without inserted objects, showing the selection alone",
         [&] {
             engine.polygonMode = 8;
             engine.lighting = 0;
             engine.drawInserted = 0;
             engine.monopolisticMode = 1;
         },
         [&] {
             const CEngine fresh;
             engine.polygonMode = fresh.polygonMode;
             engine.lighting = fresh.lighting;
             engine.drawInserted = fresh.drawInserted;
             engine.monopolisticMode = fresh.monopolisticMode;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        TempDir again;
        exportInto(again);
        ExpectSameFiles(first, again);
        c.undo();
    }
    for (int i = 0; i < world.GetWJObjectNum(); ++i) world.GetWJObject(i)->ReleaseRenderSet();
}

// The generators draw the world, not the views' history. The same world
// exported while the clock runs on, from the same place in the 3D view,
// after: another view drew last (an orthographic one, a second perspective
// one elsewhere); the 3D view looked away long enough for the buffer
// management to let the boxes' buffers go; as long with a box hidden. Each export is the same, byte for byte, as the first, and leaves
// the buffers as the views had them.
TEST_F(CEngineCubeMapsGL, AnExportIsTheSameWhateverTheViewsDrewOrLetGo) {
    LogCapture log;
    StartAsTheEditor(log);
    ASSERT_FALSE(HasFatalFailure());
    TempDir project;
    NewWorldWithSea(project, -2.0f);
    ASSERT_FALSE(HasFatalFailure());
    CWorld& world = *engine.world;
    viewer.position.Set(48, 10, -20);
    viewer.farDistance = 1000;
    viewer.redrawAlways = 1;
    viewer.UpdateViewMatrix();
    engine.sceneViewCamera = &viewer;
    CWJObject* near = MovedBox(engine, table, &viewer, 8, 8, CVector3(48, 4, 30));
    ASSERT_NE(near, nullptr);
    near->m_graphicFlags = CWJObject::kGraphicCubeMapEnv | CWJObject::kGraphicImposters;
    CWJObject* far = MovedBox(engine, table, &viewer, 40, 20, CVector3(40, 10, 420));
    ASSERT_NE(far, nullptr);
    far->m_graphicFlags = CWJObject::kGraphicImposters;
    CWJObject* other = MovedBox(engine, table, &viewer, 10, 10, CVector3(70, 5, 60));
    ASSERT_NE(other, nullptr);
    world.OnUpdateSpace();

    struct RunningClock {
        RunningClock() {
            g_now = 250000;
            win32::SetClockForTests(&Now);
        }
        ~RunningClock() { win32::SetClockForTests(nullptr); }
    } clock;
    CCamera top;
    top.SetViewType(CCamera::kTop);
    top.SetViewportWidth(kCubeWidth);
    top.SetViewportHeight(kCubeHeight);
    top.position.Set(0, 500, 0);
    top.redrawAlways = 1;
    CCamera second;
    second.SetViewportWidth(kCubeWidth);
    second.SetViewportHeight(kCubeHeight);
    second.position.Set(-300, 80, 900);
    second.redrawAlways = 1;
    second.UpdateViewMatrix();
    auto frame = [&](CCamera* camera) {
        ASSERT_EQ(Begin(&window), 1);
        engine.RenderFrame(camera);
        EndAndPresent();
    };
    // The views drawn for the milliseconds given, a frame every 100 ms.
    auto draw = [&](CCamera* camera, std::uint32_t ms) {
        for (std::uint32_t t = 0; t < ms; t += 100) {
            g_now += 100;
            frame(camera);
        }
    };
    auto exportInto = [&](const TempDir& dir) {
        engine.GenerateAllCubMapEnv();
        engine.GenerateAllImposters();
        ASSERT_EQ(world.ExportSceneToWJ2World(dir.File("track.trk").c_str()), 1);
    };
    draw(&viewer, 500);
    ASSERT_TRUE(near->m_renderSetPrepared != 0 && other->m_renderSetPrepared != 0);
    TempDir first;
    exportInto(first);
    ASSERT_FALSE(HasFatalFailure());

    const CMatrix4 ahead = viewer.orientation;
    auto lookAway = [&] {
        CVector3 back(0, 0, -1);
        CVector3 side(-1, 0, 0);
        viewer.SetOrientation(&back, &side);
        viewer.UpdateViewMatrix();
        draw(&viewer, 30000);
    };
    auto lookBack = [&] {
        viewer.orientation = ahead;
        viewer.UpdateViewMatrix();
        draw(&viewer, 5000);
    };
    const struct Case {
        const char* what;
        std::function<void()> change, undo;
        bool letGo;  // the boxes' buffers are gone when the export runs
    } cases[] = {
        {"the Top view drew last", [&] { draw(&top, 300); }, [] {}, false},
        {"a second perspective view drew last", [&] { draw(&second, 300); }, [] {}, false},
        {"the 3D view looked away for 30 s", lookAway, lookBack, true},
        {"a box hidden, the 3D view looked away for 30 s",
         [&] {
             other->m_selectedOwn = 1;
             other->UpdateSelectionFlag();
             world.HideSelected();
             world.UnselectAll();
             lookAway();
         },
         [&] {
             world.UnhideAll();
             lookBack();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        std::vector<std::uint8_t> prepared;
        for (const CWJObject* box : {near, far, other}) prepared.push_back(box->m_renderSetPrepared);
        if (c.letGo) {
            EXPECT_EQ(other->m_renderSetPrepared, 0) << "the buffer management let nothing go";
        }
        TempDir again;
        exportInto(again);
        ExpectSameFiles(first, again);
        std::vector<std::uint8_t> after;
        for (const CWJObject* box : {near, far, other}) after.push_back(box->m_renderSetPrepared);
        EXPECT_EQ(after, prepared) << "the generators left buffers made or let go";
        c.undo();
    }
    for (int i = 0; i < world.GetWJObjectNum(); ++i) world.GetWJObject(i)->ReleaseRenderSet();
}

// Imposter Generator run again and again on a fresh engine, with the views
// drawing between the runs and however they draw, the 3D view or another
// window's orthographic view (as the split view's Top pane) drawing last:
// every run makes the same six pictures as the first, none of them empty.
TEST_F(CEngineCubeMapsGL, ImposterPicturesAreTheSameEveryRun) {
    LogCapture log;
    StartAsTheEditor(log);
    ASSERT_FALSE(HasFatalFailure());
    wjtest::CaptureWindow topWindow{kCubeWidth, kCubeHeight};
    ASSERT_EQ(MakeView(&topWindow, 0), 0);
    CCamera top;
    top.SetViewType(CCamera::kTop);
    top.SetViewportWidth(kCubeWidth);
    top.SetViewportHeight(kCubeHeight);
    top.position.Set(0, 500, 0);
    top.redrawAlways = 1;
    CWorld& world = *engine.world;
    viewer.redrawAlways = 1;
    CWJObject* box = MovedBox(engine, table, &viewer, 8, 6, CVector3(0, 0, 300));
    ASSERT_NE(box, nullptr);
    box->m_graphicFlags = CWJObject::kGraphicImposters;
    world.OnUpdateSpace();
    auto pictures = [&] {
        std::vector<std::string> bytes;
        const CTexturePack* pack = box->GetTexturePack();
        for (int n = 0; pack != nullptr && n < 6; ++n) {
            const CTexture* texture = pack->GetTexture(n);
            if (texture == nullptr || texture->m_pixels == nullptr) continue;
            bytes.emplace_back(reinterpret_cast<const char*>(texture->m_pixels), 64 * 64 * 4);
        }
        return bytes;
    };
    // Whether some texel of the picture is opaque.
    auto drawn = [](const std::string& picture) {
        for (std::size_t i = 3; i < picture.size(); i += 4)
            if (picture[i] != 0) return true;
        return false;
    };
    engine.GenerateAllImposters();
    const std::vector<std::string> first = pictures();
    ASSERT_EQ(first.size(), 6u);
    for (int n = 0; n < 6; ++n) EXPECT_TRUE(drawn(first[n])) << "view " << n << " is empty";
    const struct Case {
        const char* what;
        std::uint8_t polygonMode, lighting;
        bool topLast;  // the orthographic window's frame is drawn after the 3D view's
    } cases[] = {{"as before", 4, 1, false},
                 {"the views drawing no polygons", 1, 1, false},
                 {"the views unlit", 4, 0, false},
                 {"the orthographic view drawing last", 4, 1, true},
                 {"the 3D view drawing last again", 4, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.polygonMode = c.polygonMode;
        engine.lighting = c.lighting;
        ASSERT_EQ(Begin(&window), 1);
        engine.RenderFrame(&viewer);
        EndAndPresent();
        if (c.topLast) {
            ASSERT_EQ(Begin(&topWindow), 1);
            engine.RenderFrame(&top);
            EndAndPresent();
        }
        engine.GenerateAllImposters();
        const std::vector<std::string> again = pictures();
        ASSERT_EQ(again.size(), 6u);
        for (int n = 0; n < 6; ++n) EXPECT_TRUE(again[n] == first[n]) << "view " << n;
    }
    box->ReleaseRenderSet();
}
