// Water surfaces as objects. Here only what the world uses for its sea: the
// sea surfaces and the under-water surface, flat ring discs around the
// origin raised to the water level, built into objects the caller owns.
//
// The world sets the fields of a local tool per surface: the water level,
// the segment counts (sectors around and rings outwards), the texture
// repeats and its own address for the texture look-ups.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CLine;
class CPolygonsGrid;
class CSpaceVertex;
class CWJObject;
class CWorld;

class CWaterTool {
public:
    WJ_CLASS_HEAP(CWaterTool)

    CWaterTool() = default;
    // Deletes the lake contour.
    ~CWaterTool();
    CWaterTool(const CWaterTool&) = delete;
    CWaterTool& operator=(const CWaterTool&) = delete;

    // Turn the object into a sea surface ("water": material kind 0x21001,
    // kind value 2, common material 4, layer 0 the water texture, layer 3
    // the normal map) or the under-water surface ("underwater": 0x1001,
    // kind value 32, common material 0). One new patch with the disc, its
    // texture pointers bound in the world, normals straight up, render set
    // prepared. Nothing for a null object.
    void BuildWaterObject(CWJObject* object, const char* textureName, const char* normalMapName);
    void BuildUnderwaterObject(CWJObject* object, const char* textureName);

    // The disc of m_heightSegments rings and m_widthSegments sectors into a
    // free grid of at least its counts (logged when it cannot be made).
    void CreateWaterSurface(const CSpaceVertex* position, float width, float length, CPolygonsGrid* grid);
    // Layer 0 the world's texture of the name, every normal (0, 1, 0), the
    // layer-0 coordinates copied to layers 1 to 3; for water also the layer
    // functions (3 and 240 for the normal map named on layer 3) and the
    // water graphic flag. Nothing without a grid or a world.
    void TextureWaterGrid(CPolygonsGrid* grid, const char* textureName, const char* normalMapName);
    void TextureUnderwaterGrid(CPolygonsGrid* grid, const char* textureName);

    float m_waterLevel = 0.0f;
    std::int32_t m_widthSegments = 24;   // sectors around the centre
    float m_texRepeatU = 1.0f;
    std::int32_t m_heightSegments = 12;  // rings outwards
    float m_texRepeatV = 1.0f;
    CWorld* m_world = nullptr;  // not owned
    // Handed to the surface builder; the disc's size follows from the ring
    // count alone.
    float m_seaSize = 2000.0f;
    // Set while the Water panel takes contour points.
    std::uint8_t m_contourInput = 0;
    // The lake contour, owned; made by the first contour point.
    CLine* m_contour = nullptr;

private:
    void BuildSurface(CWJObject* object, const char* name, bool water, const char* textureName,
                      const char* normalMapName);
    void TextureGrid(CPolygonsGrid* grid, const char* textureName, const char* normalMapName, bool water);
};
