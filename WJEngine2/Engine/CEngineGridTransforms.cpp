// Moving, rotating and scaling the selected parts of objects and their
// polygons grids, and the vertex and edge snapping of grid editing: the
// engine's snap result and the near-vertex and near-edge tests the grid
// rebuilds and the patch adjacency use.
#include <cmath>
#include <cstdint>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"

namespace {

// This level takes every vertex of a grid without looking at any selection.
constexpr int kEveryVertex = 255;
constexpr float kSnapTolerance = 2.0f;
// Axes shorter than this are refused, as normalising them would divide by almost nothing.
constexpr float kShortestAxis = 1e-8f;

// Runs visit(index) on every vertex of the grid the level chooses, each once.
template <class Visit>
void ForEachChosenVertex(bool objectSelected, const CPolygonsGrid* grid, int level, Visit&& visit) {
    const int count = grid->GetVertexNum();
    switch (level) {
        case 1:
            // At level 1 the grid is taken whole or not at all, and a selected object selects its
            // grids with it.
            if (grid->IsSelected() == 0 && !objectSelected) return;
            for (int i = 0; i < count; ++i) visit(i);
            return;
        case 2: {
            // One pass over the selected polygons marks the vertices they use.
            std::uint8_t* used = EngineAllocZeroed<std::uint8_t>(count);
            // Without the mark buffer the grid is asked about each vertex in turn, which still
            // visits no vertex twice.
            if (used == nullptr) {
                for (int i = 0; i < count; ++i) {
                    if (grid->IsVertexInSelectedPolygon(i)) visit(i);
                }
                return;
            }
            for (int p = 0; p < grid->GetPolygonNum(); ++p) {
                const CPolygon* polygon = grid->GetPolygon(p);
                if (polygon == nullptr || polygon->IsSelected() == 0) continue;
                for (int k = 0; k < polygon->GetVertexNum(); ++k) {
                    const int index = polygon->GetVertexIndex(k);
                    // The range check keeps a bad polygon index from writing outside the buffer.
                    if (index >= 0 && index < count) used[index] = 1;
                }
            }
            // Visiting from the marks rather than from the polygons matters for shared vertices:
            // one used by two selected polygons would otherwise be moved twice, by 10 instead of
            // 5.
            for (int i = 0; i < count; ++i) {
                if (used[i] != 0) visit(i);
            }
            EngineFree(used);
            return;
        }
        case 3:
            for (int i = 0; i < count; ++i) {
                if (grid->IsVertexSelected(i) != 0) visit(i);
            }
            return;
        case kEveryVertex:
            for (int i = 0; i < count; ++i) visit(i);
            return;
        default:
            return;
    }
}

// This runs after the whole vertex loop, because a polygon's geometry is right only when all its
// vertices have reached their final place.
void RecalcPolygons(CPolygonsGrid* grid) {
    for (int p = 0; p < grid->GetPolygonNum(); ++p) {
        CPolygon* polygon = grid->GetPolygon(p);
        if (polygon != nullptr) polygon->CalcGeometry();
    }
}

// The accepted levels must match the cases of ForEachChosenVertex. The object functions also
// change matrices and the centre of mass, which an unknown level would shift while no vertex
// moved.
bool ChoosesAnything(int level) { return level == 1 || level == 2 || level == 3 || level == kEveryVertex; }

// Runs visit(grid) on the main and level-of-detail grids of every patch the
// monopolistic filter passes.
template <class Visit>
void ForEachObjectGrid(const CWJObject* object, std::int32_t monopolisticMode, Visit&& visit) {
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPatch* patch = object->GetPatch(p);
        // A mode of 0 lets every patch through; otherwise only patches flagged monopolistic are
        // edited.
        if (patch == nullptr || (monopolisticMode != 0 && patch->m_monopolistic == 0)) continue;
        if (patch->GetPolygonsGrid() != nullptr) visit(patch->GetPolygonsGrid());
        // The level-of-detail grids get the same edit as the main grid, or the patch would change
        // place or shape when another level is drawn.
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            CPolygonsGrid* lod = patch->GetLODPolygonsGrid(level);
            if (lod != nullptr) visit(lod);
        }
    }
}

// Runs visit(matrix) on the object's own matrix and physics matrix (own
// selected byte set), then on every selected instance's matrix.
template <class Visit>
void ForEachSelectedMatrix(CWJObject* object, Visit&& visit) {
    if (object->m_selectedOwn != 0) {
        visit(object->m_objectMatrix);
        visit(object->m_physicsMatrix);
    }
    for (int r = 0; r < object->GetRefWJObjectNum(); ++r) {
        CWJObjectRef* instance = object->GetRefWJObject(r);
        if (instance != nullptr && instance->m_selected != 0) visit(instance->m_matrix);
    }
}

// This picks the way an object is edited. With instances, level 1 changes only placement matrices
// and leaves the grids alone; other levels edit the grids and leave the matrices alone. Without
// instances the grid vertices themselves are moved.
bool HasInstances(const CWJObject* object) { return object->GetRefWJObjectNum() > 0; }

// The unit axis of a rotation; false for a missing axis or one too short to
// give a direction.
bool UnitAxis(const CVector3* axis, CVector3* out) {
    // The comparison is written negated so that a length that is not a number is refused too. On
    // failure *out is not written.
    if (axis == nullptr || !(axis->Length() >= kShortestAxis)) return false;
    *out = *axis;
    out->Normalize();
    return true;
}

// The rotation matrix by the angle about the unit axis (rows give x', y', z').
struct SRotation {
    float r[3][3];

    // The axis must have unit length, which UnitAxis provides, or the matrix would distort as well
    // as turn. For the z axis and 90 degrees, r[0][1] is -1 and r[1][0] is 1, so (1, 0, 0) turns
    // to (0, 1, 0).
    SRotation(const CVector3& a, float degrees) {
        const float radians = degrees * DegToRadF;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        const float t = 1.0f - c;
        r[0][0] = a.x * a.x + c * (1.0f - a.x * a.x);
        r[0][1] = a.x * a.y * t - a.z * s;
        r[0][2] = a.x * a.z * t + a.y * s;
        r[1][0] = a.x * a.y * t + a.z * s;
        r[1][1] = a.y * a.y + c * (1.0f - a.y * a.y);
        r[1][2] = a.y * a.z * t - a.x * s;
        r[2][0] = a.x * a.z * t - a.y * s;
        r[2][1] = a.y * a.z * t + a.x * s;
        r[2][2] = a.z * a.z + c * (1.0f - a.z * a.z);
    }
    // pivot + R (p - pivot)
    void Apply(CSpaceVertex* p, const CSpaceVertex& pivot) const {
        // All three offsets are taken before the point is written, since each new coordinate needs
        // the old values of the others.
        const float dx = p->x - pivot.x;
        const float dy = p->y - pivot.y;
        const float dz = p->z - pivot.z;
        p->x = pivot.x + r[0][0] * dx + r[0][1] * dy + r[0][2] * dz;
        p->y = pivot.y + r[1][0] * dx + r[1][1] * dy + r[1][2] * dz;
        p->z = pivot.z + r[2][0] * dx + r[2][1] * dy + r[2][2] * dz;
    }
};

// The matrix's translation scaled about the pivot on the switched-on axes;
// its rotation columns by switch x factor where that is above 0.
void ScaleMatrix(CMatrix4& matrix, const float switches[3], const float factors[3], const CSpaceVertex& pivot) {
    const float centre[3] = {pivot.x, pivot.y, pivot.z};
    for (int i = 0; i < 3; ++i) {
        // A translation of 10 with the pivot at 4 and a factor of 2 becomes 4 + 6 * 2 = 16.
        // Elements 12 to 14 hold the translation.
        if (switches[i] != 0.0f) matrix.m[12 + i] = centre[i] + (matrix.m[12 + i] - centre[i]) * factors[i];
    }
    // Here the switch multiplies the factor, while above it only turns the axis on, so the two
    // agree when a switch is exactly 0 or 1.
    matrix.ScaleAxes(switches[0] * factors[0], switches[1] * factors[1], switches[2] * factors[2]);
}

}  // namespace

// Each chosen vertex is first moved by the full vector and then, with grid snapping on, pulled to
// a snap point by itself. Vertices can therefore end up with slightly different moves.
void CEngine::MoveGridSelection(bool objectSelected, CPolygonsGrid* grid, CCamera* camera, CVector3* vector,
                                int level) {
    if (grid == nullptr || camera == nullptr || vector == nullptr) return;
    ForEachChosenVertex(objectSelected, grid, level, [&](int i) {
        CSpaceVertex* vertex = grid->GetVertex(i);
        if (vertex == nullptr) return;
        vertex->Set(vertex->x + vector->x, vertex->y + vector->y, vertex->z + vector->z);
        if (snapToGrid != 0) {
            float sx = 0.0f;
            float sy = 0.0f;
            // The snap works on the vertex's projected position in the given camera, so the result
            // depends on the view. The vertex changes only if SnapToGrid reports success.
            camera->ProjectOrtho(*vertex, &sx, &sy);
            CSpaceVertex snapped;
            if (camera->SnapToGrid(sx, sy, &snapped, *vertex, kSnapTolerance) != 0) *vertex = snapped;
        }
    });
    RecalcPolygons(grid);
}

void CEngine::RotateGridSelection(bool objectSelected, CPolygonsGrid* grid, CCamera* camera, CVector3* axis,
                                  float angle, int level, const CSpaceVertex* pivot) {
    CVector3 unit;
    // A null camera stops the call although the rotation itself does not use it; callers must pass
    // one in any case.
    if (grid == nullptr || camera == nullptr || pivot == nullptr || !UnitAxis(axis, &unit)) return;
    // The matrix is built once and shared by all vertices; the angle is in degrees.
    const SRotation rotation(unit, angle);
    ForEachChosenVertex(objectSelected, grid, level, [&](int i) {
        CSpaceVertex* vertex = grid->GetVertex(i);
        if (vertex != nullptr) rotation.Apply(vertex, *pivot);
    });
    RecalcPolygons(grid);
}

void CEngine::ScaleGridSelection(bool objectSelected, CPolygonsGrid* grid, CCamera* camera, float xSwitch,
                                 float ySwitch, float zSwitch, float factor, int level, const CSpaceVertex* pivot) {
    ScaleGridSelectionAxes(objectSelected, grid, camera, xSwitch, ySwitch, zSwitch, factor, factor, factor, level,
                           pivot);
}

void CEngine::ScaleGridSelectionAxes(bool objectSelected, CPolygonsGrid* grid, CCamera* camera, float xSwitch,
                                     float ySwitch, float zSwitch, float xFactor, float yFactor, float zFactor,
                                     int level, const CSpaceVertex* pivot) {
    if (grid == nullptr || camera == nullptr || pivot == nullptr) return;
    ForEachChosenVertex(objectSelected, grid, level, [&](int i) {
        CSpaceVertex* v = grid->GetVertex(i);
        if (v == nullptr) return;
        // The switches only turn an axis on here, and their size does not matter. With the pivot
        // at 10 and a factor of 0.5, a vertex at 14 moves to 12.
        if (xSwitch != 0.0f) v->x = pivot->x + (v->x - pivot->x) * xFactor;
        if (ySwitch != 0.0f) v->y = pivot->y + (v->y - pivot->y) * yFactor;
        if (zSwitch != 0.0f) v->z = pivot->z + (v->z - pivot->z) * zFactor;
    });
    RecalcPolygons(grid);
}

void CEngine::MoveWJObjectSelection(CWJObject* object, CCamera* camera, CVector3* vector, int level) {
    if (object == nullptr || camera == nullptr || vector == nullptr || !ChoosesAnything(level)) return;
    CSpaceVertex offset;
    offset.Set(vector->x, vector->y, vector->z);
    // At level 1 an object with instances is moved through its matrices, the own ones and those of
    // the selected instances, so each can be placed apart without touching the grid vertices.
    if (HasInstances(object) && level == 1) {
        // The centre of mass follows the object's own body, not its instances, so it moves only
        // when the own part is selected.
        if (object->m_selectedOwn != 0) object->m_centreOfMass += *vector;
        ForEachSelectedMatrix(object, [&](CMatrix4& matrix) { matrix.Translate(offset); });
        return;
    }
    const bool objectSelected = object->m_selectedOwn != 0;
    ForEachObjectGrid(object, monopolisticMode,
                      [&](CPolygonsGrid* grid) { MoveGridSelection(objectSelected, grid, camera, vector, level); });
    // With instances present, an edit of polygons or vertices changes the shape but not the
    // placement, so the matrices and the centre of mass stay.
    if (HasInstances(object)) return;
    // The placement now lies in the moved vertices, so m_objectMatrix is left alone; the physics
    // matrix and centre of mass take the same offset to stay with them.
    object->m_physicsMatrix.Translate(offset);
    object->m_centreOfMass += *vector;
}

void CEngine::RotateWJObjectSelection(CWJObject* object, CCamera* camera, CVector3* axis, float angle, int level,
                                      const CSpaceVertex* pivot) {
    CVector3 unit;
    if (object == nullptr || camera == nullptr || pivot == nullptr || !ChoosesAnything(level)) return;
    if (!UnitAxis(axis, &unit)) return;
    if (HasInstances(object) && level == 1) {
        ForEachSelectedMatrix(object, [&](CMatrix4& matrix) {
            // The call takes a pointer to a non-const axis, so each matrix gets its own copy and
            // the shared unit axis cannot change between them.
            CVector3 turn = unit;
            matrix.RotateAboutAxisAtPoint(&turn, angle, *pivot);
        });
        return;
    }
    const bool objectSelected = object->m_selectedOwn != 0;
    ForEachObjectGrid(object, monopolisticMode, [&](CPolygonsGrid* grid) {
        RotateGridSelection(objectSelected, grid, camera, &unit, angle, level, pivot);
    });
    if (HasInstances(object)) return;
    CVector3 turn = unit;
    object->m_physicsMatrix.RotateAboutAxisAtPoint(&turn, angle, *pivot);
    CSpaceVertex mass;
    mass.Set(object->m_centreOfMass.x, object->m_centreOfMass.y, object->m_centreOfMass.z);
    // The centre of mass turns about the same pivot by the same axis and angle as the vertices, so
    // it keeps its place within the body.
    SRotation(unit, angle).Apply(&mass, *pivot);
    object->m_centreOfMass.Set(mass.x, mass.y, mass.z);
}

void CEngine::ScaleWJObjectSelection(CWJObject* object, CCamera* camera, float xSwitch, float ySwitch, float zSwitch,
                                     float factor, int level, const CSpaceVertex* pivot) {
    ScaleWJObjectSelectionAxes(object, camera, xSwitch, ySwitch, zSwitch, factor, factor, factor, level, pivot);
}

void CEngine::ScaleWJObjectSelectionAxes(CWJObject* object, CCamera* camera, float xSwitch, float ySwitch,
                                         float zSwitch, float xFactor, float yFactor, float zFactor, int level,
                                         const CSpaceVertex* pivot) {
    if (object == nullptr || camera == nullptr || pivot == nullptr || !ChoosesAnything(level)) return;
    const float switches[3] = {xSwitch, ySwitch, zSwitch};
    const float factors[3] = {xFactor, yFactor, zFactor};
    if (HasInstances(object) && level == 1) {
        // Scaling about the pivot also moves each matrix's translation, so selected instances draw
        // apart or together around the pivot as they grow or shrink.
        ForEachSelectedMatrix(object, [&](CMatrix4& matrix) { ScaleMatrix(matrix, switches, factors, *pivot); });
        return;
    }
    const bool objectSelected = object->m_selectedOwn != 0;
    ForEachObjectGrid(object, monopolisticMode, [&](CPolygonsGrid* grid) {
        ScaleGridSelectionAxes(objectSelected, grid, camera, xSwitch, ySwitch, zSwitch, xFactor, yFactor, zFactor,
                               level, pivot);
    });
    if (!HasInstances(object)) ScaleMatrix(object->m_physicsMatrix, switches, factors, *pivot);
}

// The result is cleared before anything is tested, so after a failed call snapResult holds its
// default and not an earlier hit.
bool CEngine::FindPolygonVertexNear(const CSpaceVertex* point, const CPolygon* polygon) {
    snapResult = SnapResult();
    if (point == nullptr || polygon == nullptr) return false;
    const float limit = snapDistance * snapDistance;
    for (int i = 0; i < polygon->GetVertexNum(); ++i) {
        const CSpaceVertex* vertex = polygon->GetSpaceVertexCopy(i);
        if (vertex == nullptr) continue;
        const float dx = vertex->x - point->x;
        const float dy = vertex->y - point->y;
        const float dz = vertex->z - point->z;
        // Squares are compared to avoid a root, and the limit itself counts as near. The first
        // vertex in range wins, not the nearest: with a snap distance of 2, index 0 at 1.9 is
        // taken before index 3 at 0.5.
        if (dx * dx + dy * dy + dz * dz <= limit) {
            snapResult.vertexIndex = i;
            snapResult.position = *vertex;
            return true;
        }
    }
    return false;
}

// Unlike FindPolygonVertexNear this leaves snapResult alone. Swapping a and b does not change the
// answer, as the range allowed along the segment is the same at both ends.
bool CEngine::IsPointNearSegment(const CSpaceVertex* point, const CSpaceVertex* a, const CSpaceVertex* b) const {
    if (point == nullptr || a == nullptr || b == nullptr) return false;
    const float dx = a->x - b->x;
    const float dy = a->y - b->y;
    const float dz = a->z - b->z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // This case is handled apart because the reach below divides by the length.
    if (length == 0.0f) {
        // Coincident ends: the segment is a point.
        const float px = point->x - a->x;
        const float py = point->y - a->y;
        const float pz = point->z - a->z;
        return std::sqrt(px * px + py * py + pz * pz) <= snapDistance;
    }
    float t = -1.0f;
    const float distance = DistancePointToSegment3DParam(point, a, b, &t);
    // The snap distance is turned into a share of the segment, so the ends are extended by the
    // same real distance whatever the length. For a length of 10 and a snap distance of 2 the
    // reach is 0.2, and t may run from -0.2 to 1.2.
    const float reach = snapDistance / length;
    return distance <= snapDistance && -reach <= t && t <= 1.0f + reach;
}
