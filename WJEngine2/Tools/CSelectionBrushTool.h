// The selection brush: selects or deselects what of the world's objects lies
// within a sphere around the brush centre: spline-surface knot points, grid
// vertices, polygons, polygons grids or whole objects.
//
// The engine creates one per document and hands it the world; during a
// stroke the engine writes the centre and the brush normal and the panel the
// other fields before each ApplySelection. A point is inside when its
// distance to the centre is at most the radius. The cover rule: touch needs
// some inside point; whole inside needs some inside point and no outside
// one, counting only examined points (grids and polygons whose bounding
// sphere, widened by the radius, misses the centre are not examined).
// Hidden objects, frozen ones (unless unfrozenFlag) and objects of a type
// whose filter is clear never change. The tool keeps no history and no
// pointer into the world between calls. Single-threaded.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CPolygonsGrid;
class CWJObject;
class CWorld;

class CSelectionBrushTool {
public:
    WJ_CLASS_HEAP(CSelectionBrushTool)

    // Values of mode.
    static constexpr int kSelect = 1;
    static constexpr int kDeselect = 2;
    // Values of level.
    static constexpr int kVertices = 1;
    static constexpr int kPolygons = 2;
    static constexpr int kPolygonsGrids = 3;
    static constexpr int kObjects = 4;
    static constexpr int kKnotPoints = 5;
    // Values of cover.
    static constexpr int kTouch = 1;
    static constexpr int kWholeInside = 2;

    CSelectionBrushTool() = default;
    ~CSelectionBrushTool();
    CSelectionBrushTool(const CSelectionBrushTool&) = delete;
    CSelectionBrushTool& operator=(const CSelectionBrushTool&) = delete;

    // One application of the brush with the current fields; nothing without
    // a world or objects.
    void ApplySelection();
    // The brush normal, for the brush overlay.
    CVector3 GetDirection() const { return brushNormal; }

    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    float radius = 0.0f;
    CSpaceVertex centre;
    int mode = kSelect;
    // Written by the engine's stroke; the selection does not use it.
    CVector3 brushNormal;
    int level = kVertices;
    int cover = kTouch;
    std::uint8_t landscapeFilter = 1;
    std::uint8_t roadFilter = 0;
    std::uint8_t insertedFilter = 0;
    // Also the level-of-detail grids of each patch.
    std::uint8_t LODFlag = 0;
    // Frozen objects take part, and an object selected at object level is
    // unfrozen.
    std::uint8_t unfrozenFlag = 0;

private:
    // Some examined point inside, some outside.
    struct SMarks {
        bool inside = false;
        bool outside = false;
        void Add(const SMarks& other) {
            inside = inside || other.inside;
            outside = outside || other.outside;
        }
    };

    bool ObjectTakesPart(const CWJObject& object) const;
    bool IsInside(const CSpaceVertex& p) const;
    bool Covered(const SMarks& marks) const;
    std::uint8_t SelectedValue() const { return mode == kSelect ? 1 : 0; }
    // Examines the polygons and the vertices of one grid, selecting them at
    // the polygon and vertex levels; the grid's marks.
    SMarks ExamineGrid(CWJObject& object, CPolygonsGrid& grid);
};
