// Water surfaces as objects.
//
// Lake water: the Water panel clicks a contour point by point; each create
// replaces the lake object by a flat grid at the water level over the
// contour's extent, with an optional band of wave quads along the shore.
//
// Sea water: the world sets the fields of a local tool per surface (the
// water level, the segment counts, the texture repeats and its own address
// for the texture look-ups) and builds the sea surfaces and the under-water
// surface, flat ring discs around the origin, into objects it owns.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/GeneratedObject.h"

class CLine;
class CMeshBuilder;
class CPolygonsGrid;
class CSpaceVertex;
class CWJObject;
class CWorld;

class CWaterTool {
public:
    WJ_CLASS_HEAP(CWaterTool)

    CWaterTool();
    // Deletes the lake contour.
    ~CWaterTool();
    CWaterTool(const CWaterTool&) = delete;
    CWaterTool& operator=(const CWaterTool&) = delete;

    // Appends the position, moved to the water level, to the contour (made
    // by the first point; logged when it cannot be).
    void OnAddContourSegment(const CSpaceVertex& position);
    void DeleteContour();
    // Without a world or with a contour of 2 points or fewer: null, the
    // previous object kept. Otherwise the previous object (when this tool
    // made it and it is still in the world) is deleted and the new lake
    // object returned: "water", kind 2, common material 4, the lake surface
    // and, with waves, a second patch with the wave band; every polygon
    // code 0x21001, every normal up, textures resolved. Null, logged, with
    // nothing left in the world, when it cannot be built.
    CWJObject* OnCreateWater(CWJObject* previous, const char* textureName, const char* normalMapName);
    // Deletes the object when this tool made it and it is still in the world.
    void DeleteWaterObject(CWJObject* object);
    // The contour triangulated within itself; null without a contour of 3
    // points or more, or (logged) when memory runs out.
    CMeshBuilder* CreateWater();
    // The wave band: per contour edge a quad from the inner points (wave
    // length inside the corners on their bisectors) to the outer points
    // (wave out length beyond the shore, raised by the wave height offset),
    // textured with "waterwave.tga" when the world has it. Null without a
    // contour of 3 points or more, or (logged) when memory runs out.
    CMeshBuilder* CreateWaves();
    // The lake plane over the mesh's extent, written into the grid.
    void CreateWaterSurfaceFromMesh(const CMeshBuilder* mesh, CPolygonsGrid* grid);
    // The lake plane (height segments x width segments vertices, one
    // segment fewer each way, at least one) into the grid (logged when it
    // cannot be made).
    void CreateWaterSurfaceByPlane(const CSpaceVertex& corner, float width, float length, CPolygonsGrid* grid);
    void ResetProjection();
    // (x, z) of the position turned by the projection's rotation.
    C2DVertex ProjectTo2D(const CSpaceVertex& position) const;
    // The wave texture and its corner coordinates on layer 0. Nothing
    // without a grid, a world or the texture.
    void TextureWaves(CPolygonsGrid* grid);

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

    // Set while the Water panel takes contour points.
    std::uint8_t m_contourInput = 0;
    std::uint8_t m_waves = 0;
    float m_waterLevel = 0.0f;
    float m_waveLength = 1.0f;
    float m_waveOutLength = 0.5f;
    float m_waveHeightOffset = 0.25f;
    std::int32_t m_widthSegments = 24;   // sectors around the centre
    float m_texRepeatU = 1.0f;
    std::int32_t m_heightSegments = 12;  // rings outwards
    float m_texRepeatV = 1.0f;
    CWorld* m_world = nullptr;  // not owned
    // Handed to the surface builder; the disc's size follows from the ring
    // count alone.
    float m_seaSize = 2000.0f;
    // The lake contour, owned, no line of the world; made by the first
    // contour point.
    CLine* m_contour = nullptr;
    CMatrix4 m_projectionMatrix;
    SGeneratedObjectTrack m_track;

private:
    // The lake plane of CreateWaterSurfaceByPlane as a mesh.
    CMeshBuilder* CreateLakePlane(const CSpaceVertex& corner, float width, float length);
    // The plane over the mesh's extent.
    CMeshBuilder* CreateLakePlaneOverMesh(const CMeshBuilder& mesh);
    void BuildSurface(CWJObject* object, const char* name, bool water, const char* textureName,
                      const char* normalMapName);
    void TextureGrid(CPolygonsGrid* grid, const char* textureName, const char* normalMapName, bool water);
};
