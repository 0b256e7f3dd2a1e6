// The texture-coordinate generator: writes the (u, v) pairs of one texture
// layer of the polygons of the selected (or masked) objects, by one of four
// methods: cellular (each polygon its own cell of a square grid over the
// texture), planar (one projection through the frame, the whole selection
// mapped once onto the texture), box (six projections side by side) and by
// main texture (a copy of layer 0).
//
// The engine creates one per document and hands it the world; the
// "Generate Texture Coordinate" window writes the parameters before each
// run, and the engine's stroke stores the frame with SetMatrix. Nothing is
// logged: missing objects, patches, grids or texture vertices are skipped.
// Single-threaded.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CPolygon;
class CPolygonsGrid;
class CWJObject;
class CWorld;

class CTexCoordGeneratorTool {
public:
    WJ_CLASS_HEAP(CTexCoordGeneratorTool)

    // Values of coordinateType.
    static constexpr int kCellular = 0;
    static constexpr int kPlanar = 1;
    static constexpr int kBox = 2;
    static constexpr int kByMainTexture = 3;

    CTexCoordGeneratorTool() = default;
    ~CTexCoordGeneratorTool();
    CTexCoordGeneratorTool(const CTexCoordGeneratorTool&) = delete;
    CTexCoordGeneratorTool& operator=(const CTexCoordGeneratorTool&) = delete;

    // Copies the projection frame of the planar and box methods.
    void SetMatrix(const CMatrix4& matrix);
    // Runs the method of coordinateType; a type outside 0..3, or no world,
    // does nothing. Each object that took part gets its render set prepared.
    void GenerateTextureCoordinates();
    // One face of the box method: the planar projection through the face
    // matrix over the taking-part polygons whose plane normal lies below
    // 89.999 degrees from the face direction, placed at the offsets with the
    // scales.
    void ProjectFace(const CMatrix4& faceMatrix, const CVector3& faceDirection, float uOffset, float vOffset,
                     float uScale, float vScale);

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // 1, 2 or 3 name that layer; any other value (-1: no choice) layer 0.
    int layer = 0;
    // Inset of a polygon's corners in its cell, as a fraction of the cell.
    float cellularOffset = 0.0f;
    // 0 X, 1 Y, 2 Z, 3 by the normal under the cursor (read by the engine).
    int planarAlignment = 0;
    // 0 default, 1 by normal (read by the engine).
    int boxAlignment = 0;
    // Non-zero: masked objects and polygons take part instead of selected.
    int masking = 0;
    int coordinateType = kCellular;
    // Non-zero: the level-of-detail grids of each patch take part too.
    int LODs = 0;
    CSpaceVertex frameOrigin;
    CVector3 frameUp;
    CMatrix4 frameMatrix;
    float planarAngle = 0.0f;
    float boxAngle = 0.0f;

private:
    int TargetLayer() const;
    bool ObjectTakesPart(const CWJObject& object) const;
    bool PolygonTakesPart(const CWJObject& object, const CPolygon& polygon) const;
    // Calls visit(object, grid) for every grid that takes part, object by
    // object, and prepares each visited object's render set when `prepare`.
    template <class Visit>
    void ForEachGrid(Visit visit, bool prepare) const;
    void Cellular();
    void Planar();
    void Box();
    void ByMainTexture();
    // The planar projection through `frame`: the polygons that `accept`
    // lets through are measured, then mapped to offset + scale x (0..1).
    template <class Accept>
    void Project(const CMatrix4& frame, Accept accept, float uOffset, float vOffset, float uScale, float vScale);
};
