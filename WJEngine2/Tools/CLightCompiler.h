// The light-map and shadow-map compiler.
// The engine creates one per document and hands it the world and the driver
// table at Init; the commands fill in its parameters.
//
// Light maps are computed on the processor: every lit polygon gets a 32 x 32
// map of its lighting on layer 3, shared with every earlier map of the world
// that matches within 8 per channel.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CLight;
class CPolygon;
class CPolygonsGrid;
class CTexture;
class CWorld;
class CTextureVertex;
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

private:
    struct STexel {
        float r, g, b;
    };
    void LightTexels(const CSpaceVertex* positions, const CVector3* normals, int count, STexel* colours) const;
    void CastShadowRays(const CPolygon* polygon, const CSpaceVertex* positions, STexel* colours) const;
    CTexture* FindMatchingLightmap(const STexel* colours) const;
};
