// Pictures of the world taken with the engine's own scene drawing and kept
// as textures: the six imposter views of an object, the environment cube
// maps of objects, of the world and of the sea water, and the car-mode sky
// cube map. Each picture is drawn into a render-target texture by a camera
// made for it, the engine's current camera pointing at that camera while the
// scene is drawn; every path gives the current camera back as it found it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Textures/PlaceholderTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldScene.h"
#include "render-driver/DriverTable.h"

namespace {

constexpr int kViews = 6;
constexpr std::uint32_t kImposterSize = 64;
constexpr std::uint32_t kObjectFace = 64;
constexpr std::uint32_t kSeaWaterFace = 256;
constexpr std::uint32_t kWorldFace = 512;
constexpr float kCaptureLift = 15.0f;

constexpr char kImpostersMessage[] = "Error: CEngine :: GenerateImposters()";
constexpr char kImposterViewMessage[] = "Error: CEngine :: GenerateImposters";
constexpr char kObjectCubeMessage[] = "Error: CEngine :: GenerateCubMapEnv()";
constexpr char kWorldCubeMessage[] = "Error: CEngine :: GenerateWorldCubMapEnv()";
constexpr char kSeaWaterCubeMessage[] = "Error: CEngine :: GenerateCubMapEnvForSeaWater()";
constexpr char kSeaWaterProgress[] = "Progress, please wait...GenerateCubMapEnvForSeaWater";
// What the window of a run of the world's and the objects' cube maps says.
constexpr char kAllCubeMapsProgress[] = "Progress, please wait...GenerateAllCubMapEnv";
constexpr char kAroundWorldProgress[] = "Progress, please wait...GenerateCubMapEnvAroundWorld";
constexpr char kCubeName[] = "cubmapenv.tga";

// The extents EX, EY, EZ by index 0, 1, 2.
enum Extent { kEX = 0, kEY = 1, kEZ = 2 };

// View n: its picture's name, the direction looked along and the side
// direction (both in object space), and the extents giving the picture's
// width and height and the margin (half an extent) before the object.
struct SImposterView {
    const char* name;
    float direction[3];
    float side[3];
    Extent width;
    Extent height;
    Extent margin;
};

constexpr SImposterView kImposterViews[kViews] = {
    {"imposter_front.tga", {0, 0, 1}, {1, 0, 0}, kEX, kEY, kEZ},
    {"imposter_right.tga", {-1, 0, 0}, {0, 0, 1}, kEZ, kEY, kEX},
    {"imposter_back.tga", {0, 0, -1}, {-1, 0, 0}, kEX, kEY, kEZ},
    {"imposter_left.tga", {1, 0, 0}, {0, 0, -1}, kEZ, kEY, kEX},
    {"imposter_top.tga", {0, -1, 0}, {1, 0, 0}, kEX, kEZ, kEY},
    {"imposter_bottom.tga", {0, 1, 0}, {1, 0, 0}, kEX, kEZ, kEY},
};

// Cube face i in the order the driver numbers them: +X, -X, +Y, -Y, +Z, -Z.
constexpr float kFaceDirections[kViews][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr float kFaceSides[kViews][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};

enum class FaceDrawing { Scene, Sky };

CVector3 Vector(const float v[3]) { return CVector3(v[0], v[1], v[2]); }

void Fail(const char* message, const char* file, int line) {
    LogLine(message);
    LogPlace(file, line);
}

// The current camera set back to the one current before the generator, and
// its matrices on the device again (none to set when there was none).
void RestoreCamera(CEngine& e, CCamera* camera) {
    e.currentCamera = camera;
    if (camera == nullptr) return;
    e.driverTable->SetViewMatrix(&camera->view);
    e.driverTable->SetProjectionMatrix(&camera->projection);
}

// A new white picture of the pack: 32-bit direct colour, marked as not
// white until it is read back. Null when the texture cannot be added or
// gets no pixel buffer (it then stays in the pack, without pixels).
CTexture* AddPicture(CTexturePack& pack, std::uint32_t width, std::uint32_t height, const char* name) {
    CTexture* texture = pack.AddNewTexture();
    if (texture == nullptr) return nullptr;
    texture->m_nonWhite = 1;
    texture->m_width = width;
    texture->m_height = height;
    texture->SetName(name);
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    std::uint8_t* pixels = texture->AllocatePixels(bytes);
    if (pixels == nullptr) return nullptr;
    std::memset(pixels, 0xFF, bytes);
    texture->m_bitsPerPixel = 32;
    texture->m_format = CTexture::kRaw;
    return texture;
}

// Deletes the generated imposter pictures of the pack: texture n (n = 0 to
// 5) when it carries view n's name. Every other texture stays.
void RemoveImposterPictures(CTexturePack& pack) {
    CTexture* pictures[kViews] = {};
    for (int n = 0; n < kViews; ++n) {
        CTexture* texture = pack.GetTexture(n);
        if (texture != nullptr && texture->GetName() != nullptr &&
            std::strcmp(texture->GetName(), kImposterViews[n].name) == 0) {
            pictures[n] = texture;
        }
    }
    for (CTexture* texture : pictures) {
        if (texture != nullptr) pack.DeleteTexture(texture);
    }
}

// The old pack's textures other than its generated pictures move, as the
// same records, behind the object's new pictures, and the old pack goes.
// When the move cannot be made the new pack gives way and the object keeps
// the old one (without its old pictures): false.
bool KeepOwnTextures(CWJObject& object, CTexturePack* old) {
    if (old == nullptr) return true;
    RemoveImposterPictures(*old);
    if (old->GetTextureNum() == 0 || object.m_texturePack->TakeTexturesFrom(*old)) {
        delete old;
        return true;
    }
    Fail(kImpostersMessage, __FILE__, __LINE__);
    object.DeleteTexturePack();
    object.m_texturePack = old;
    return false;
}

// The object's generated pictures and its imposter quads go; the rest of its
// own pack stays, and the pack goes only when nothing is left in it.
void DropImposterPictures(CWJObject& object) {
    CTexturePack* pack = object.m_texturePack;
    if (pack == nullptr) return;
    // Released with the pack held aside, so that the device copies of the
    // textures that stay are not released with the quads.
    object.m_texturePack = nullptr;
    object.ReleaseImpostersRenderSet();
    object.m_texturePack = pack;
    RemoveImposterPictures(*pack);
    if (pack->GetTextureNum() == 0) object.DeleteTexturePack();
}

// What a generator makes depends on the world alone: neither on what the
// views show (the display options, the car and cockpit views, objects the
// user hid) nor on what was drawn before (the fog and HDR state of the last
// frame, the levels of detail the views chose, imposter pictures an earlier
// run made). While it lives the display options stand as a new document has
// them, the scene is drawn as a frame above the water draws it, with the
// shader models a new document draws with, and a main texture that is
// missing shows the placeholder as in the perspective view. (The passes draw
// every object whole, hidden ones too, while a cube map is taken, and the
// source object alone while imposters are.) The device states of a picture
// are set where it is drawn (see BeginPicture). Everything is given back
// when it ends.
class PictureScope;
PictureScope* g_pPictureScope = nullptr;

class PictureScope {
public:
    explicit PictureScope(CEngine& e)
        : m_engine(e),
          m_polygonMode(e.polygonMode),
          m_lighting(e.lighting),
          m_drawLandscape(e.drawLandscape),
          m_drawRoad(e.drawRoad),
          m_drawInserted(e.drawInserted),
          m_monopolisticMode(e.monopolisticMode),
          m_sceneDetail(e.sceneDetail),
          m_carMode(e.carMode),
          m_cockpitMode(e.cockpitMode),
          m_fogOn(e.fogOn),
          m_hdrTarget(e.hdrTarget),
          m_noBlend(e.noBlend),
          m_afterHDR(e.afterHDR),
          m_placeholder(e.missingTexturePlaceholder),
          m_outer(g_pPictureScope) {
        g_pPictureScope = this;
        const CEngine fresh;
        e.polygonMode = fresh.polygonMode;
        e.lighting = fresh.lighting;
        e.drawLandscape = fresh.drawLandscape;
        e.drawRoad = fresh.drawRoad;
        e.drawInserted = fresh.drawInserted;
        e.monopolisticMode = fresh.monopolisticMode;
        e.sceneDetail = fresh.sceneDetail;
        e.carMode = 0;
        e.cockpitMode = 0;
        e.hdrTarget = 0;
        e.noBlend = 0;
        e.afterHDR = 0;
        e.fogOn = 0;
        // The shader-model limit is the driver's own, the same on every
        // device: set once for the run, not at each picture.
        e.driverTable->SetShaderModelLimit(fresh.shaderForcing);
        const CTexturePack* packs = e.world != nullptr ? e.world->GetTexturePackList() : nullptr;
        e.missingTexturePlaceholder =
            packs != nullptr ? packs->FindTextureInAllPacks(kPlaceholderTextureName) : nullptr;
    }
    ~PictureScope() {
        CEngine& e = m_engine;
        e.polygonMode = m_polygonMode;
        e.lighting = m_lighting;
        e.drawLandscape = m_drawLandscape;
        e.drawRoad = m_drawRoad;
        e.drawInserted = m_drawInserted;
        e.monopolisticMode = m_monopolisticMode;
        e.sceneDetail = m_sceneDetail;
        e.carMode = m_carMode;
        e.cockpitMode = m_cockpitMode;
        e.fogOn = m_fogOn;
        e.hdrTarget = m_hdrTarget;
        e.noBlend = m_noBlend;
        e.afterHDR = m_afterHDR;
        e.missingTexturePlaceholder = m_placeholder;
        // As the views' next 3D frame sets it (a frame of the other views
        // reads none).
        e.driverTable->SetShaderModelLimit(e.shaderForcing);
        g_pPictureScope = m_outer;
    }
    PictureScope(const PictureScope&) = delete;
    PictureScope& operator=(const PictureScope&) = delete;

    // Whether a generator's picture is being drawn (the car-mode sky map,
    // drawn within a view's frame, is none).
    static bool Active() { return g_pPictureScope != nullptr; }

private:
    CEngine& m_engine;
    std::uint8_t m_polygonMode, m_lighting, m_drawLandscape, m_drawRoad, m_drawInserted;
    std::int32_t m_monopolisticMode;
    std::uint8_t m_sceneDetail, m_carMode, m_cockpitMode, m_fogOn;
    std::int32_t m_hdrTarget, m_noBlend, m_afterHDR;
    CTexture* m_placeholder;
    PictureScope* const m_outer;
};

// Sets up the device a picture is drawn on, once its target is pushed and
// its scene begun. The driver draws a picture on the device of the view it
// keeps its resources on (the 3D view's while one is shown), which is not
// the device of whichever view drew last: a state set before the target is
// pushed goes to the last view's device, and the picture would inherit what
// the 3D view's last frame left on its own (the screen matrices of its
// overlays, say), or, in a layout of orthographic views alone, what an
// orthographic frame left. So everything a picture reads and the scene's
// passes do not set themselves is set here, on the picture's device: the
// camera's matrices; and for a generator's picture no fog, clip plane,
// scissor or depth bias, solid polygons, the default texture stages and an
// empty texture cache.
void BeginPicture(CEngine& e, const CCamera& camera) {
    DriverTable& d = *e.driverTable;
    const CMatrix4 identity;
    d.SetWorldMatrix(&identity);
    d.SetViewMatrix(&camera.view);
    d.SetProjectionMatrix(&camera.projection);
    if (!PictureScope::Active()) return;
    d.SetFog(1, 10, 0.0f, 0.25f, 0.4f, 50, 120);
    d.EnableClipPlane(2);
    d.EnableScissorTest(0);
    d.SetDepthBias(0.0f);
    d.SetFillMode(4);
    d.SetDefaultTextureStages();
    d.ResetTextureCache();
}

// A picture shows the world, not what the views last drew of it. The views
// let an object's buffers go once none of them has drawn it for a while
// (View > ManageVIB), and never draw what the user hid; the passes skip an
// object without buffers. While a scope lives, every object of the world
// that lacks its buffers (mesh buffers, its paint textures' device copies)
// gets them before each picture, and they go again
// when the scope ends; what the pictures' cameras saw is kept out of the
// views' history: each object's drawn time and visibility marks are given
// back as they were, so the views let go and make again exactly what they
// would have without the generator. Scopes nest: the outermost one of a run
// makes and lets go, so that a run of many pictures makes each buffer once.
class WholeObjects;
WholeObjects* g_pWholeObjects = nullptr;

// An object's own pack and cube-map pack held aside while its buffers are
// made or let go for a picture: their device copies are not the picture's
// to touch. The pictures a generator makes keep the render targets they were
// drawn into (the export saves what the device holds), and a picture needs
// neither pack (a cube map's reflections show the sky's map, an imposter's
// source draws no imposters).
class PacksAside {
public:
    explicit PacksAside(CWJObject& object)
        : m_object(object), m_pack(object.m_texturePack), m_cube(object.m_cubeMapPack) {
        object.m_texturePack = nullptr;
        object.m_cubeMapPack = nullptr;
    }
    ~PacksAside() {
        m_object.m_texturePack = m_pack;
        m_object.m_cubeMapPack = m_cube;
    }
    PacksAside(const PacksAside&) = delete;
    PacksAside& operator=(const PacksAside&) = delete;

private:
    CWJObject& m_object;
    CTexturePack* m_pack;
    CTexturePack* m_cube;
};

class WholeObjects {
public:
    // Only the object given gets what it lacks, when one is given (the
    // imposter pictures draw their source alone).
    explicit WholeObjects(CEngine& e, CWJObject* only = nullptr)
        : m_engine(e), m_outer(g_pWholeObjects == nullptr), m_only(only) {
        if (!m_outer || e.world == nullptr) return;
        g_pWholeObjects = this;
        for (int i = 0; i < e.world->GetWJObjectNum(); ++i) {
            const CWJObject* object = e.world->GetWJObject(i);
            if (object == nullptr) continue;
            m_marks[object] = {object->m_lastDrawnTime, object->m_frameVisible, object->m_secondView};
        }
        Complete();
    }
    ~WholeObjects() {
        if (!m_outer) return;
        g_pWholeObjects = nullptr;
        CWorld* world = m_engine.world;
        if (world == nullptr) return;
        // Only objects still in the world: a pump during the run cannot edit
        // it (input is held), but nothing is touched that is not there.
        for (int i = 0; i < world->GetWJObjectNum(); ++i) {
            CWJObject* object = world->GetWJObject(i);
            if (object == nullptr) continue;
            if (m_made.count(object) != 0 && object->m_renderSetPrepared != 0) {
                const PacksAside aside(*object);
                object->ReleaseRenderSet();
                object->ReleaseGridDriverTextures();
            }
            const auto marks = m_marks.find(object);
            if (marks == m_marks.end()) continue;
            object->m_lastDrawnTime = marks->second.lastDrawn;
            object->m_frameVisible = marks->second.frameVisible;
            object->m_secondView = marks->second.secondView;
        }
    }
    WholeObjects(const WholeObjects&) = delete;
    WholeObjects& operator=(const WholeObjects&) = delete;

    // Makes what an object lacks for a picture: before each one, since a
    // view's frame drawn while the run pumps its messages may let buffers go.
    static void CompleteForPicture() {
        if (g_pWholeObjects != nullptr) g_pWholeObjects->Complete();
    }

private:
    struct SMarks {
        std::uint32_t lastDrawn;
        std::uint8_t frameVisible;
        std::uint8_t secondView;
    };
    void Complete() {
        CWorld* world = m_engine.world;
        if (world == nullptr) return;
        for (int i = 0; i < world->GetWJObjectNum(); ++i) {
            CWJObject* object = world->GetWJObject(i);
            if (object == nullptr || object->m_renderSetPrepared != 0 || object->GetPatchList() == nullptr) continue;
            if (m_only != nullptr && object != m_only) continue;
            {
                const PacksAside aside(*object);
                object->PrepeareRenderSet();
            }
            object->CreateGridDriverTextures();
            m_made.insert(object);
        }
    }

    CEngine& m_engine;
    const bool m_outer;
    CWJObject* const m_only;
    std::unordered_set<const CWJObject*> m_made;
    std::unordered_map<const CWJObject*, SMarks> m_marks;
};

// A picture is drawn with the world's device resources: its shaders, the
// device copies of its main, paint and shadow-map textures (the sky's and
// the placeholder among them), the buffers of its own objects (sea
// surfaces, under-water, sun) and the sky's cube map every reflection in a
// picture shows. The perspective view makes them on its device; a world
// opened straight into an orthographic view has none of them (it was read
// before any device existed, and those views draw without them), and its
// pictures would show the world without. While a scope lives, what the
// world lacks is made on the generator's driver; when it ends only what it
// made goes again, so the views carry on with what they had whatever the
// generator drew. The sky's map is the exception: once taken it stays, with
// its device copy, as the perspective view or the open of the world leaves
// it. Scopes nest: the outermost one of a run makes and lets go.
class WorldOnDevice;
WorldOnDevice* g_pWorldOnDevice = nullptr;

class WorldOnDevice {
public:
    // A picture of the sky alone (the sky's cube map itself) needs only the
    // shaders and textures: neither the world's own objects nor a sky map.
    enum class Picture { OfTheWorld, OfTheSky };
    explicit WorldOnDevice(CEngine& e, Picture picture = Picture::OfTheWorld)
        : m_engine(e), m_outer(g_pWorldOnDevice == nullptr), m_picture(picture) {
        if (!m_outer || e.world == nullptr || e.driverTable == nullptr) return;
        g_pWorldOnDevice = this;
        Make(*e.world, *e.driverTable);
    }
    ~WorldOnDevice() {
        if (!m_outer || g_pWorldOnDevice != this) return;
        g_pWorldOnDevice = nullptr;
        if (m_engine.world != nullptr && m_engine.driverTable != nullptr) LetGo(*m_engine.world, *m_engine.driverTable);
    }
    WorldOnDevice(const WorldOnDevice&) = delete;
    WorldOnDevice& operator=(const WorldOnDevice&) = delete;

private:
    // The world's own objects by their slot: a run may build them again
    // (the sun sphere is a new object after CreateVIB), and what the slot
    // lacked at the start is what it lacks at the end.
    static constexpr int kOwnSlots = CWorld::kMaxSeaWaterObjects + 2;
    static CWJObject* OwnObject(const CWorld& world, int slot) {
        if (slot < CWorld::kMaxSeaWaterObjects) return world.seaWaterObjects[slot];
        return slot == CWorld::kMaxSeaWaterObjects ? world.underWaterObject : world.sunSphereObject;
    }
    template <typename Fn>
    static void ForEachGrid(const CWJObject& object, Fn&& fn) {
        for (int i = 0; i < object.GetPatchNum(); ++i) {
            CPatch* patch = object.GetPatch(i);
            if (patch != nullptr && patch->GetPolygonsGrid() != nullptr)
                world_scene::ForEachGridOfPatch(patch, [&](CPolygonsGrid* grid) { fn(*grid); });
        }
    }
    // The object's sets that can be sent: whether any has its buffers.
    static bool HasBuffers(const CWJObject& object) {
        bool any = false;
        ForEachGrid(object, [&](const CPolygonsGrid& grid) {
            for (int i = 0; i < grid.GetRenderSetNum(); ++i) {
                const SRenderSet* set = grid.GetRenderSet(i);
                if (set != nullptr && set->m_driverRecord != nullptr) any = true;
            }
        });
        return any;
    }
    static bool HasDriverShader(const CShader* shader) { return shader != nullptr && shader->m_driverShader != nullptr; }
    template <typename Get>
    static bool LacksShaders(int count, Get get) {
        for (int i = 0; i < count; ++i)
            if (HasDriverShader(get(i))) return false;
        return count > 0;
    }
    template <typename Fn>
    static void ForEachTexture(const CWorld& world, Fn&& fn) {
        for (const CTexturePack* list :
             {world.GetTexturePackList(), world.GetTexturePackPaintList(), world.GetTexturePackShadowMapList()}) {
            for (int i = 0; list != nullptr && i < list->GetTexturePackNum(); ++i) {
                CTexturePack* pack = list->GetTexturePack(i);
                for (int t = 0; pack != nullptr && t < pack->GetTextureNum(); ++t)
                    if (CTexture* texture = pack->GetTexture(t)) fn(*pack, *texture);
            }
        }
    }

    void Make(CWorld& world, DriverTable& driver) {
        if (LacksShaders(world.GetVertexShaderNum(), [&](int i) { return world.GetVertexShader(i); })) {
            world.CreateDriverVertexShaders();
            m_vertexShaders = true;
        }
        if (LacksShaders(world.GetPixelShaderNum(), [&](int i) { return world.GetPixelShader(i); })) {
            world.CreateDriverPixelShaders();
            m_pixelShaders = true;
        }
        ForEachTexture(world, [&](CTexturePack& pack, CTexture& texture) {
            if (texture.m_driverResource != nullptr) return;
            // A pack read without a driver gets the picture's for the run.
            if (pack.GetDriverTable() == nullptr) {
                pack.SetDriverTable(&driver);
                m_packs.insert(&pack);
            }
            pack.CreateDriverTexture(&texture);
            if (texture.m_driverResource != nullptr) m_textures.insert(&texture);
        });
        if (m_picture == Picture::OfTheSky) return;
        for (int slot = 0; slot < kOwnSlots; ++slot) {
            CWJObject* object = OwnObject(world, slot);
            if (object == nullptr || (object->m_renderSetPrepared != 0 && HasBuffers(*object))) continue;
            if (object->m_renderSetPrepared == 0) {
                m_own[slot] = Own::Prepared;
                object->PrepeareRenderSet();
            } else {
                m_own[slot] = Own::Uploaded;
                ForEachGrid(*object, [&](CPolygonsGrid& grid) { grid.UploadRenderSets(&driver); });
            }
        }
        // Last, drawn with all the above: the sky's cube map. A sea built
        // while no perspective view has painted has none, or a white one
        // without a device copy (its picture could not be taken then). The
        // one taken here stays (see above).
        if (CWJObject* sea = world.seaWaterObjects[1]) {
            const CTexturePack* maps = sea->GetCubMapEnvTextures();
            const CTexture* map = maps != nullptr ? maps->GetTexture(0) : nullptr;
            if (map == nullptr || map->m_driverResource == nullptr) m_engine.GenerateCubMapEnvForSeaWater();
        }
    }

    void LetGo(CWorld& world, DriverTable& driver) {
        for (int slot = 0; slot < kOwnSlots; ++slot) {
            CWJObject* object = OwnObject(world, slot);
            if (object == nullptr || m_own[slot] == Own::Had) continue;
            if (m_own[slot] == Own::Prepared) {
                if (object->m_renderSetPrepared != 0) object->ReleaseRenderSet();
            } else {
                ForEachGrid(*object, [&](CPolygonsGrid& grid) { grid.ReleaseRenderSetBuffers(&driver); });
            }
        }
        // Only textures and packs still in the world.
        ForEachTexture(world, [&](CTexturePack&, CTexture& texture) {
            if (m_textures.count(&texture) != 0 && texture.m_driverResource != nullptr) driver.ReleaseTexture(&texture);
        });
        for (const CTexturePack* list :
             {world.GetTexturePackList(), world.GetTexturePackPaintList(), world.GetTexturePackShadowMapList()}) {
            for (int i = 0; list != nullptr && i < list->GetTexturePackNum(); ++i) {
                CTexturePack* pack = list->GetTexturePack(i);
                if (pack != nullptr && m_packs.count(pack) != 0) pack->SetDriverTable(nullptr);
            }
        }
        if (m_pixelShaders) world.ReleaseDriverPixelShaders();
        if (m_vertexShaders) world.ReleaseDriverVertexShaders();
    }

    CEngine& m_engine;
    const bool m_outer;
    const Picture m_picture;
    bool m_vertexShaders = false;
    bool m_pixelShaders = false;
    // What a slot's object lacked: nothing, its buffers, or its render set.
    enum class Own { Had, Uploaded, Prepared };
    Own m_own[kOwnSlots] = {};
    std::unordered_set<const CTexture*> m_textures;
    std::unordered_set<const CTexturePack*> m_packs;
};

// The faces a run of cube maps has drawn of all it draws, while one runs
// (see FaceCount); null otherwise.
struct SFaceCount {
    int drawn = 0;
    int total = 0;
};
SFaceCount* g_pFaceCount = nullptr;

// A face drawn: in a run of cube maps, the bar moves on by one face and the
// display is let catch up (a face of a large world takes seconds, and the
// progress window is painted for as long as it is up).
void FaceDrawn() {
    if (g_pFaceCount == nullptr || g_pFaceCount->total <= 0) return;
    ++g_pFaceCount->drawn;
    SetProgressPos(static_cast<float>(g_pFaceCount->drawn) / static_cast<float>(g_pFaceCount->total));
    PumpWaitingMessage();
}

// Counts the faces drawn while it lives, out of the total given.
class FaceCount {
public:
    explicit FaceCount(int total) {
        m_count.total = total;
        g_pFaceCount = &m_count;
    }
    ~FaceCount() { g_pFaceCount = nullptr; }
    FaceCount(const FaceCount&) = delete;
    FaceCount& operator=(const FaceCount&) = delete;

private:
    SFaceCount m_count;
};

// The six faces of the cube texture seen from the point, each by the face
// camera (near 20, far 1250, a square 90-degree view), with the excluded
// object left out of the scene (the car-mode map leaves the excluded object
// as it is: setExcluded false). The caller restores the current camera.
void DrawCubeFaces(CEngine& e, CCamera& camera, CTexture* target, const CSpaceVertex& point, CWJObject* excluded,
                   bool setExcluded, FaceDrawing drawing) {
    DriverTable& d = *e.driverTable;
    for (int i = 0; i < kViews; ++i) {
        const CVector3 direction = Vector(kFaceDirections[i]);
        const CVector3 side = Vector(kFaceSides[i]);
        camera.SetOrientation(&direction, &side);
        camera.position = point;
        camera.UpdateViewMatrix();
        camera.SetNearFar(20.0f, 1250.0f);
        e.currentCamera = &camera;
        d.PushCubeRenderTarget(target, i);
        d.BeginScene(0, 0, 0);
        BeginPicture(e, camera);
        d.Clear(16, 180, 255, 255, 1, 1, 0);
        d.SetDepthState(2, 2, 8);
        d.SetAlphaBlend(2, 0, 0);
        d.SetAlphaTest(2, 0, 0);
        // The exclusion is on exactly while a face is drawn: the passes take
        // it as "a cube map is being taken" (waves at phase 0, reflections of
        // the sky's map, never of a map being drawn into).
        e.exclusion = 1;
        if (setExcluded) e.SetExcludedObject(excluded);
        if (drawing == FaceDrawing::Scene) {
            WholeObjects::CompleteForPicture();
            e.RenderSceneMaterials();
        } else {
            d.SetCullMode(2);
            d.SetTextureFilter(0, 2, 2);
            d.EnableLighting(2);
            d.SetDepthState(1, 1, 2);
            e.RenderSkyBox();
        }
        e.exclusion = 0;
        if (setExcluded) e.SetExcludedObject(nullptr);
        d.EndScene();
        d.PopRenderTarget();
        FaceDrawn();
    }
}

// A stored cube map: a new picture of six square faces in the pack, drawn
// from the point and read back into its pixels. A picture or render target
// that cannot be made is logged with the generator's message and ends it;
// the current camera is given back either way.
void TakeCubePicture(CEngine& e, CTexturePack* pack, std::uint32_t face, const char* message,
                     const CSpaceVertex& point, CWJObject* excluded, FaceDrawing drawing) {
    if (pack == nullptr) {
        Fail(message, __FILE__, __LINE__);
        return;
    }
    CTexture* texture = AddPicture(*pack, 6 * face, face, kCubeName);
    if (texture == nullptr) {
        Fail(message, __FILE__, __LINE__);
        return;
    }
    DriverTable& d = *e.driverTable;
    if (d.CreateRenderTargetCubeTexture(texture) == 0) {
        Fail(message, __FILE__, __LINE__);
        return;
    }
    CCamera* previous = e.currentCamera;
    CCamera camera;
    {
        const WorldOnDevice resources(
            e, drawing == FaceDrawing::Sky ? WorldOnDevice::Picture::OfTheSky : WorldOnDevice::Picture::OfTheWorld);
        const PictureScope scope(e);
        const WholeObjects whole(e);
        DrawCubeFaces(e, camera, texture, point, excluded, true, drawing);
    }
    d.ReadBackCubeRenderTarget(texture);
    RestoreCamera(e, previous);
}

}  // namespace

void CEngine::GenerateAllImposters() {
    if (world == nullptr || driverTable == nullptr) return;
    const WorldOnDevice resources(*this);
    ShowProgress(1);
    const int total = world->GetWJObjectNum();
    SetProgressPos(0.0f);
    int count = 0;
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (object == nullptr) continue;
        ++count;
        if ((object->m_graphicFlags & CWJObject::kGraphicImposters) == 0) {
            DropImposterPictures(*object);
            continue;
        }
        GenerateImposters(object);
        SetProgressPos(static_cast<float>(count) / static_cast<float>(total));
        PumpWaitingMessage();
    }
    ShowProgress(0);
}

void CEngine::GenerateImposters(CWJObject* object) {
    if (object == nullptr || driverTable == nullptr) return;
    DriverTable& d = *driverTable;
    const CMatrix4& matrix = object->m_objectMatrix;

    // EX, EY, EZ: the box axes (stored X, Z, Y) turned by the matrix and
    // scaled by their extents (stored along X, Y, Z).
    const SOrientedBox& box = object->m_orientedBox;
    const CVector3* axes[3] = {&box.axes[0], &box.axes[2], &box.axes[1]};
    float extents[3];
    for (int k = 0; k < 3; ++k) {
        CVector3 axis = *axes[k];
        matrix.TransformVector(&axis);
        axis.x *= box.extents[k];
        axis.y *= box.extents[k];
        axis.z *= box.extents[k];
        extents[k] = axis.Length();
        // A flat or broken box gives no orthographic view.
        if (!(std::isfinite(extents[k]) && extents[k] > 0.0f)) {
            Fail(kImpostersMessage, __FILE__, __LINE__);
            return;
        }
    }
    CSpaceVertex centre = object->m_centre;
    matrix.TransformPoint(&centre);
    CCamera camera;
    CCamera* previous = currentCamera;
    const WorldOnDevice resources(*this);
    std::optional<WholeObjects> whole;
    whole.emplace(*this, object);

    bool preparedHere = false;
    if (object->m_renderSetPrepared == 0) {
        object->PrepeareRenderSet();
        preparedHere = true;
    }
    // The old pack is held aside: its own textures join the new one after
    // the new pictures.
    CTexturePack* old = object->m_texturePack;
    object->m_texturePack = nullptr;
    CTexturePack* pack = object->CreateTexturePack();
    if (pack == nullptr) {
        object->m_texturePack = old;
        Fail(kImpostersMessage, __FILE__, __LINE__);
        return;
    }

    bool complete = true;
    std::optional<PictureScope> scope;
    scope.emplace(*this);
    for (int n = 0; n < kViews && complete; ++n) {
        const SImposterView& view = kImposterViews[n];
        const float w = extents[view.width];
        float h = extents[view.height];
        const float margin = extents[view.margin] / 2.0f;
        const float h0 = h;
        if (w > h) h = w;
        CVector3 direction = Vector(view.direction);
        CVector3 side = Vector(view.side);
        matrix.TransformVector(&direction);
        matrix.TransformVector(&side);
        camera.SetOrientation(&direction, &side);
        const float distance = h / 2.0f + margin;
        direction.Normalize();
        camera.position.Set(centre.x - direction.x * distance, centre.y - direction.y * distance,
                            centre.z - direction.z * distance);
        camera.UpdateViewMatrix();
        camera.SetOrthographicProjection(w / 2.0f, h0 / 2.0f, (distance + margin) * 1.05f);

        CTexture* texture = AddPicture(*pack, kImposterSize, kImposterSize, view.name);
        if (texture == nullptr) {
            Fail(kImposterViewMessage, __FILE__, __LINE__);
            complete = false;
            break;
        }
        currentCamera = &camera;
        if (d.CreateRenderTargetTexture(texture) == 0) {
            Fail(kImposterViewMessage, __FILE__, __LINE__);
            complete = false;
            break;
        }
        d.PushRenderTarget(texture);
        d.BeginScene(0, 0, 0);
        BeginPicture(*this, camera);
        d.Clear(0, 0, 0, 0, 1, 1, 0);
        imposterGeneration = 1;
        SetImposterSourceObject(object);
        d.SetDepthState(2, 2, 8);
        d.SetAlphaBlend(2, 0, 0);
        d.SetAlphaTest(2, 0, 0);
        WholeObjects::CompleteForPicture();
        RenderSceneMaterials();
        imposterGeneration = 0;
        SetImposterSourceObject(nullptr);
        d.EndScene();
        d.PopRenderTarget();
        d.ReadBackRenderTarget(texture);
    }

    scope.reset();
    const bool kept = KeepOwnTextures(*object, old);
    // The object's buffers, made here for the pictures alone, go before
    // its imposter quads are made for the new pictures.
    whole.reset();
    if (!complete) {
        RestoreCamera(*this, previous);
        return;
    }
    if (preparedHere) object->ReleaseRenderSet();
    RestoreCamera(*this, previous);
    if (kept) object->PrepeareImpostersRenderSet();
}

namespace {

// The world cube map, then every object's: a flagged one's taken anew, any
// other's dropped; the progress window shown.
// The bar goes from 0 to 1 over the faces drawn: the world's six, then six
// for each object that has its own cube map.
void WorldAndObjectCubeMaps(CEngine& e) {
    const auto takesCubeMap = [](const CWJObject& object) {
        return (object.m_graphicFlags & CWJObject::kGraphicCubeMapEnv) != 0;
    };
    int faces = kViews;
    for (int i = 0; i < e.world->GetWJObjectNum(); ++i) {
        const CWJObject* object = e.world->GetWJObject(i);
        if (object != nullptr && takesCubeMap(*object)) faces += kViews;
    }
    const FaceCount count(faces);
    SetProgressPos(0.0f);
    e.GenerateWorldCubMapEnv();
    for (int i = 0; i < e.world->GetWJObjectNum(); ++i) {
        CWJObject* object = e.world->GetWJObject(i);
        if (object == nullptr) continue;
        object->DeleteCubMapEnvTextures();
        if (!takesCubeMap(*object)) continue;
        e.GenerateCubMapEnv(object);
    }
}

}  // namespace

void CEngine::GenerateCubMapEnvAroundWorld() {
    if (world == nullptr || driverTable == nullptr) return;
    const WorldOnDevice resources(*this);
    const WholeObjects whole(*this);
    ShowProgress(1);
    SetProgressText(kAroundWorldProgress);
    WorldAndObjectCubeMaps(*this);
    ShowProgress(0);
}

void CEngine::GenerateAllCubMapEnv() {
    if (world == nullptr || driverTable == nullptr) return;
    const WorldOnDevice resources(*this);
    ShowProgress(1);
    SetProgressText(kAllCubeMapsProgress);
    {
        const WholeObjects whole(*this);
        WorldAndObjectCubeMaps(*this);
    }
    GenerateCubMapEnvForSeaWater();
    world->DestroyVIB();
    world->ReleaseSystemTextures();
    world->CreateVIB();
    world->CreateSystemTextures();
    ShowProgress(0);
}

void CEngine::GenerateCubMapEnv(CWJObject* object) {
    if (object == nullptr || driverTable == nullptr) return;
    // The stored centre, not moved by the object's matrix.
    CSpaceVertex point = object->m_centre;
    point.y += kCaptureLift;
    TakeCubePicture(*this, object->CreateCubMapEnvTextures(), kObjectFace, kObjectCubeMessage, point, object,
                    FaceDrawing::Scene);
}

void CEngine::GenerateWorldCubMapEnv() {
    if (world == nullptr || driverTable == nullptr) return;
    // The place the user looks from in the 3D view, not that of whichever
    // view drew last.
    const CCamera* viewer = sceneViewCamera != nullptr ? sceneViewCamera : currentCamera;
    if (viewer == nullptr) {
        Fail(kWorldCubeMessage, __FILE__, __LINE__);
        return;
    }
    const CSpaceVertex point = viewer->position;
    TakeCubePicture(*this, world->CreateCubMapEnvTextures(), kWorldFace, kWorldCubeMessage, point, nullptr,
                    FaceDrawing::Scene);
}

void CEngine::UpdateSeaWater() {
    if (world == nullptr) return;
    world->CreateSeaWater();
    GenerateCubMapEnvForSeaWater();
}

void CEngine::GenerateCubMapEnvForSeaWater() {
    if (world == nullptr || driverTable == nullptr) return;
    CWJObject* surface = world->seaWaterObjects[1];
    if (surface == nullptr) return;
    CSpaceVertex point = surface->m_centre;
    point.y += kCaptureLift;
    ShowProgress(1);
    SetProgressPos(0.5f);
    SetProgressText(kSeaWaterProgress);
    surface->DeleteCubMapEnvTextures();
    TakeCubePicture(*this, surface->CreateCubMapEnvTextures(), kSeaWaterFace, kSeaWaterCubeMessage, point, surface,
                    FaceDrawing::Sky);
    ShowProgress(0);
}

void CEngine::MakeDueCubMapEnvForSeaWater() {
    if (world == nullptr || driverTable == nullptr) return;
    // The scope takes the sea's map when it lacks one, and keeps it.
    const WorldOnDevice resources(*this);
}

void CEngine::GenerateCubMapEnvForCar(const CSpaceVertex* position) {
    if (world == nullptr || driverTable == nullptr || position == nullptr) return;
    world->MakeDueSystemTextures();
    CTexture* target = world->envCubeMapTexture;
    if (target == nullptr) return;
    CSpaceVertex point = *position;
    point.y += kCaptureLift;
    CCamera* previous = currentCamera;
    CCamera camera;
    driverTable->SetShaderModelLimit(1);
    DrawCubeFaces(*this, camera, target, point, nullptr, false, FaceDrawing::Sky);
    RestoreCamera(*this, previous);
    driverTable->SetShaderModelLimit(0);
}
