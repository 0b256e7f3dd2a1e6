// The light-map and shadow-map compiler.
// The engine creates one per document and hands it the world and the driver
// table at Init; the commands fill in its parameters.
//
// Light maps are computed on the processor: every lit polygon gets a 32 x 32
// map of its lighting on layer 3, shared with every earlier map of the world
// that matches within 8 per channel.
//
// Shadow maps are drawn by the render driver: every caster grid is seen from
// a camera towards the world light, and its picture projected into the
// layer-2 map ("shadowmap_" + grid ID) of every receiver grid in reach.
#pragma once

#include <cstdint>
#include <memory>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CLight;
class CPolygon;
class CPolygonsGrid;
class CTexture;
class CWorld;
class CTextureVertex;
class CWJObject;
class CCamera;
struct DriverTable;

class CLightCompiler {
public:
    WJ_CLASS_HEAP(CLightCompiler)

    CLightCompiler() = default;
    ~CLightCompiler();
    CLightCompiler(const CLightCompiler&) = delete;
    CLightCompiler& operator=(const CLightCompiler&) = delete;

    // Side of a light map in texels.
    static constexpr int kLightmapSize = 32;
    // Lighting flags of a polygon.
    static constexpr std::uint8_t kEnableLighting = 0x01;
    static constexpr std::uint8_t kAmbient = 0x10;
    static constexpr std::uint8_t kShadowReceiver = 0x20;
    static constexpr std::uint8_t kShadowCaster = 0x40;

    // Light maps for every polygon of the world's main and level-of-detail
    // grids, after the old light-map packs are deleted.
    void CompileLightMaps();
    // The light map of one polygon with "Enable Lighting", bound to layer 3.
    void CompileLightMap(CPolygon* polygon);
    // The shadow of one caster grid, from one light, in the receiver grid's
    // shadow map, by rays from sample points of the receiver's triangles.
    void CompileRaytracingShadowMap(CPolygonsGrid* receiver, CPolygonsGrid* caster, CLight* light);
    // One receiver triangle: the sample triangle (3 corners in its x-y
    // plane), the receiver triangle's corners and layer-2 coordinates.
    void RaytraceTriangle(const CSpaceVertex* sample, const CSpaceVertex* corners, const CTextureVertex* coords,
                          int count, CTexture* map, CPolygon* receiver, CPolygonsGrid* caster, CLight* light);
    // Whether the caster's centre lies within 1.35 x (both radii) of the
    // segment from the receiver's centre to the light.
    bool IsCasterPolygonInReach(const CPolygon* receiver, const CPolygon* caster, const CSpaceVertex& light) const;

    // Shadow maps of the whole world from the world light; the maps of an
    // earlier run never survive. A run that cannot start (no world, object
    // list or driver, a size outside 1 to 4096, no scratch texture) logs and
    // leaves everything as it was. A call during a run returns at once.
    void CompileShadowMaps();
    // The shadows one caster object throws into every receiver grid in
    // reach; the bright pass of the same pairs. Nothing without the scratch
    // texture, the object or the world.
    void CompileShadowMap(CWJObject* caster);
    void BrightPassShadowMap(CWJObject* caster);
    // Whether the receiver grid's stored centre lies within 1.35 x (both
    // radii) of the segment from the light camera through the caster's
    // centre, lengthened past the receiver; false for null.
    bool IsReceiverInReach(const CPolygonsGrid* receiver, const CSpaceVertex& casterCentre, float casterRadius,
                           const CSpaceVertex& cameraPosition) const;

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // Light-map ambient colour, blue, green, red.
    std::uint8_t ambientColor[3] = {0, 0, 0};
    // Factor on every light's contribution to a light map.
    float lightScale = 1.0f;
    // Light maps cast shadow rays against casters.
    std::uint8_t shadowRays = 0;
    // Running number of the "lightmap" textures.
    int lightmapCounter = 0;
    // The render driver the compiler draws its maps with; not owned.
    DriverTable* m_driverTable = nullptr;
    // Size of new shadow maps; valid once the command has set them.
    int shadowMapWidth = 0;
    int shadowMapHeight = 0;
    float shadowBrightness = 0.0f;
    // The render target the casters are drawn into; owned, exists only
    // while CompileShadowMaps runs.
    CTexture* m_shadowTexture = nullptr;
    // Layer-2 atlas coordinates generated for receivers of each type.
    std::uint8_t generateLandscapeCoords = 0;
    std::uint8_t generateRoadCoords = 1;
    std::uint8_t generateInsertedCoords = 1;
    // Layer-0 coordinates copied into layer 2 before drawing, per type.
    std::uint8_t defaultLandscapeCoords = 0;
    std::uint8_t defaultRoadCoords = 0;
    std::uint8_t defaultInsertedCoords = 0;

    // Largest shadow map side accepted.
    static constexpr int kMaxShadowMapSize = 4096;

private:
    struct SLightmapIndex;
    struct SLightmapIndexDeleter {
        void operator()(SLightmapIndex* index) const;
    };
    struct SShadowShaders;
    struct STexel {
        float r, g, b;
    };
    void LightTexels(const CSpaceVertex* positions, const CVector3* normals, int count, STexel* colours) const;
    void CastShadowRays(const CPolygon* polygon, const CSpaceVertex* positions, STexel* colours) const;
    CTexture* FindMatchingLightmap(const STexel* colours) const;
    // The caster passes of one caster object; `bright` picks the bright
    // pass instead of the shadow projection.
    void RunCasterPasses(CWJObject* caster, bool bright);
    void DrawIntoReceivers(CWJObject* caster, const CCamera& camera, const CSpaceVertex& centre, float radius,
                           const SShadowShaders& shaders, bool bright, bool maskProjection);
    void ReleaseShadowTexture();

    // Set while CompileShadowMaps runs.
    bool m_shadowRunActive = false;
    // The reuse index of the light-map packs, alive while CompileLightMaps
    // runs; the main grid being compiled (object and patch index) or -1.
    std::unique_ptr<SLightmapIndex, SLightmapIndexDeleter> m_lightmapIndex;
    int m_indexObject = -1;
    int m_indexPatch = -1;
    // The grid whose polygons CompileLightMaps is compiling; null outside.
    CPolygonsGrid* m_compiledGrid = nullptr;
};
