// The shadowing brush: paints lighting into the vertex normals of the
// world's polygon grids. Under a spherical brush it bends each vertex's
// shading normal towards the world light (the vertex looks lit) or away from
// it (shadowed), sets it to a fixed vector, or fades earlier bending out.
//
// Each grid vertex keeps a base normal, an offset written here and the
// shading normal that is drawn. The brush works in edit mode 2: before it
// changes a grid it switches the patch and the object to mode 2, and bends
// from the saved copy, so repeated steps never add up: a bent normal depends
// only on the largest weight the vertex reached in the run (kept in the
// grid's float buffer). Clearing acts again at every step.
//
// The engine creates one per document and hands it the world; the panel
// writes the parameters and the engine the centre and normal before each
// ApplyShadowing. Nothing is kept between calls but the parameters.
// Single-threaded.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CPolygonsGrid;
class CWJObject;
class CWorld;

class CShadowingBrushTool {
public:
    WJ_CLASS_HEAP(CShadowingBrushTool)

    // Values of operation.
    static constexpr int kBend = 1;
    static constexpr int kClear = 2;

    CShadowingBrushTool() = default;
    ~CShadowingBrushTool();
    CShadowingBrushTool(const CShadowingBrushTool&) = delete;
    CShadowingBrushTool& operator=(const CShadowingBrushTool&) = delete;

    // One stroke step at the centre with the current parameters. Nothing
    // without a world, objects, or a radius above 0.
    void ApplyShadowing();
    // Rebuilds the render set of every source-marked object; the marks stay.
    void UpdateTouchedObjects();
    // The brush normal, for the brush overlay.
    CVector3 GetDirection() const { return brushNormal; }

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    float radius = 0.0f;
    // Scale of the effect, 0..1.
    float strength = 1.0f;
    // Every vertex inside the radius gets weight 1.
    std::uint8_t fullWeight = 0;
    // Only masked objects are brushed.
    std::uint8_t maskedOnly = 0;
    std::uint8_t landscapeFilter = 1;
    std::uint8_t insertedFilter = 1;
    std::uint8_t roadFilter = 1;
    CSpaceVertex centre;
    int operation = 0;
    // The picked surface's normal, for the overlay only.
    CVector3 brushNormal;
    // Bend: towards the light when set, away from it when clear.
    std::uint8_t towardsLight = 0;
    // Bend: replace the normals by fixedNormal, as it is.
    std::uint8_t fixedNormalFlag = 0;
    CVector3 fixedNormal{0.0f, 1.0f, 0.0f};

private:
    bool ObjectTakesPart(const CWJObject& object) const;
    // The vertex's weight W, raising the grid's stored largest weight; false
    // when the vertex lies outside the brush.
    bool Weight(CPolygonsGrid& grid, int i, float* weight) const;
    void Bend(CPolygonsGrid& grid, const CSpaceVertex& light) const;
    void Clear(CPolygonsGrid& grid) const;
};
