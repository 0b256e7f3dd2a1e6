// CWJObject: whole-object operations: counting, selection and masks, bounds
// and intersection, the object matrix, vertex normals, duplication, merging
// of patches, levels of detail, edit mode, physic geometries and materials.
#include <cmath>
#include <cstring>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"
#include "WJEngine2/Objects/ObjectPlacement.h"

namespace {

// Normals shorter than this do not count towards a vertex's base normal.
constexpr float kMinimumPlaneNormal = 0.1f;

// Calls fn(patch) for each patch in index order and skips empty places. The count is read again on
// each turn, so fn must not add or remove patches, which would shift the index under the loop.
template <class Fn>
void ForEachPatch(const CWJObject& object, Fn&& fn) {
    for (int i = 0; i < object.GetPatchNum(); ++i) {
        if (CPatch* patch = object.GetPatch(i)) fn(patch);
    }
}

}  // namespace

// ---------------------------------------------------------------- counting

int CWJObject::CalcPolygonNum() const {
    // Main grids only. The level-of-detail grids are counted one level at a time by
    // CalcLODPolygonNum, so the two can be compared.
    int count = 0;
    ForEachPatch(*this, [&count](CPatch* patch) {
        if (const CPolygonsGrid* grid = patch->GetPolygonsGrid()) count += grid->GetPolygonNum();
    });
    return count;
}

int CWJObject::CalcLODPolygonNum(int level) const {
    int count = 0;
    ForEachPatch(*this, [&count, level](CPatch* patch) {
        if (const CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level)) count += grid->GetPolygonNum();
    });
    return count;
}

bool CWJObject::IsLandscape() const {
    bool found = false;
    // One marked patch is enough. The helper has no early exit, so the remaining patches are still
    // visited and the result already found is carried along.
    ForEachPatch(*this, [&found](CPatch* patch) { found = found || patch->m_landscape != 0; });
    return found;
}

bool CWJObject::IsTransformedLandscape() const {
    bool found = false;
    ForEachPatch(*this, [&found](CPatch* patch) { found = found || patch->m_transformedLandscape != 0; });
    return found;
}

// ---------------------------------------------------------------- selection, masks, marks

void CWJObject::SelectAllPatches(std::uint8_t value) {
    ForEachPatch(*this, [value](CPatch* patch) { patch->SetSelected(value); });
}

void CWJObject::SelectAllSplineSurfaces(std::uint8_t value) {
    ForEachPatch(*this, [value](CPatch* patch) { patch->SetSplineSurfaceSelected(value); });
}

void CWJObject::SelectAllPolygonsGrids(std::uint8_t value) {
    ForEachPatch(*this, [value](CPatch* patch) { patch->SetPolygonsGridSelected(value); });
}

void CWJObject::SelectAllPolygons(std::uint8_t value) {
    ForEachPatch(*this, [value](CPatch* patch) { patch->SelectAllPolygons(value); });
}

int CWJObject::SelectAllRefWJObjects(std::uint8_t value) {
    for (int i = 0; i < GetRefWJObjectNum(); ++i) {
        if (CWJObjectRef* reference = GetRefWJObject(i)) reference->m_selected = value;
    }
    // The return value is the number of references, including any null ones that were skipped, and
    // not the number whose state changed.
    return GetRefWJObjectNum();
}

// Clears the selection at each depth: the object, its patches, their surfaces with their points,
// the main and level-of-detail grids, and the references. Vertex selection sets and joint vertex
// sets keep their own selected bytes; UnselectAllJoinVertexSets clears the latter.
void CWJObject::UnselectAll() {
    m_selectedOwn = 0;
    ForEachPatch(*this, [](CPatch* patch) {
        patch->SetSelected(0);
        if (CSplineSurface* surface = patch->GetSplineSurface()) {
            surface->wholeSelected = 0;
            surface->SelectAllPoints(0);
        }
        if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) grid->UnselectAll();
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            if (CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level)) grid->UnselectAll();
        }
    });
    SelectAllRefWJObjects(0);
    UpdateSelectionFlag();
}

void CWJObject::UnselectAllVertices() {
    ForEachPatch(*this, [](CPatch* patch) {
        // Only main grids are touched here, while UnselectAll also reaches the level-of-detail
        // grids.
        if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) grid->SelectAll(0);
    });
}

void CWJObject::UnselectAllJoinVertexSets() {
    for (int n = 0; n < m_joinVertexSetCount; ++n) m_joinVertexSets[n].m_selected = 0;
}

void CWJObject::MaskSelected() {
    // The mask is replaced by the selection, not added to it, so an object that was masked and is
    // not selected now loses its mask.
    m_maskedOwn = m_selectedOwn;
    ForEachPatch(*this, [](CPatch* patch) { patch->MaskSelected(); });
}

void CWJObject::ClearSourceFlags() {
    m_sourceMark = 0;
    ForEachPatch(*this, [](CPatch* patch) { patch->ClearSourceFlags(); });
}

// ---------------------------------------------------------------- bounds and intersection

bool CWJObject::IsPointInBoundingSphere(const CSpaceVertex* point) const {
    // A point exactly on the sphere counts as inside. A null pointer gives false.
    return point != nullptr && m_centre.Distance(*point) <= m_boundingRadius;
}

bool CWJObject::IsPointNearBoundingSphere(const CSpaceVertex* point, float margin) const {
    // The margin widens the sphere: with radius 5 and margin 2 a point 7 from the centre still
    // counts. A negative margin narrows it.
    return point != nullptr && m_centre.Distance(*point) <= m_boundingRadius + margin;
}

// Transforms the centre and two opposite corners of the box and takes the larger distance, so the
// stored bounds stay unchanged. Translation and rotation leave the result alone, and a uniform
// scale multiplies it: radius 5 under a scale of 2 gives 10. The track export uses this with the
// object matrix.
float CWJObject::CalcTransformedBoundingRadius(const CMatrix4& matrix) const {
    CSpaceVertex centre = m_centre;
    CSpaceVertex low = m_boxMin;
    CSpaceVertex high = m_boxMax;
    matrix.TransformPoint(&centre);
    matrix.TransformPoint(&low);
    matrix.TransformPoint(&high);
    return std::fmax(centre.Distance(low), centre.Distance(high));
}

namespace {

// The eight corners and six inward-facing planes of an object's oriented box.
struct SBoxSolid {
    // Corner k is found by the bits that Corner() builds, and the constructor fills the array by
    // the same bits. The planes are made from these corners, so the corners have to be complete
    // first.
    CSpaceVertex corners[8];
    CGeomPlane planes[6];

    // Corner of the signs (sa, sb, sc) along the half-vectors of the first,
    // second and third axis: bit 0, 1, 2 set for +.
    static int Corner(int sa, int sb, int sc) { return (sa > 0 ? 1 : 0) | (sb > 0 ? 2 : 0) | (sc > 0 ? 4 : 0); }

    // Puts the box symmetrically about m_centre, with half of each full extent on either side. The
    // box is used as stored, in the space of the grids; the object matrix plays no part.
    explicit SBoxSolid(const CWJObject& object) {
        const SOrientedBox& box = object.m_orientedBox;
        // Extents lie along the first, the third and the second axis.
        const CVector3 half[3] = {0.5f * box.extents[0] * box.axes[0], 0.5f * box.extents[2] * box.axes[1],
                                  0.5f * box.extents[1] * box.axes[2]};
        // Bits 0, 1 and 2 of k choose the side along the first, second and third axis. For k = 5
        // the corner is the centre plus the first half-vector, minus the second, plus the third,
        // which is what Corner(1, -1, 1) returns.
        for (int k = 0; k < 8; ++k) {
            const CVector3 offset = ((k & 1) ? half[0] : -half[0]) + ((k & 2) ? half[1] : -half[1]) +
                                    ((k & 4) ? half[2] : -half[2]);
            corners[k] = object.m_centre;
            corners[k].x += offset.x;
            corners[k].y += offset.y;
            corners[k].z += offset.z;
        }
        int face = 0;
        for (int axis = 0; axis < 3; ++axis) {
            for (int side = -1; side <= 1; side += 2) {
                // Three corners of the face: its side along `axis`, the
                // signs of the two other axes (-, -), (+, -), (+, +).
                static const int kFree[3][2] = {{-1, -1}, {1, -1}, {1, 1}};
                CSpaceVertex triangle[3];
                // For axis 0 and side +1 the signs are (+, -, -), (+, +, -) and (+, +, +), so the
                // triangle takes corners 1, 3 and 7. All three have bit 0 set and so lie on the
                // same face.
                for (int t = 0; t < 3; ++t) {
                    int s[3];
                    s[axis] = side;
                    s[(axis + 1) % 3] = kFree[t][0];
                    s[(axis + 2) % 3] = kFree[t][1];
                    triangle[t] = corners[Corner(s[0], s[1], s[2])];
                }
                CGeomPlane& plane = planes[face++];
                plane.SetFromTriangle(triangle);
                // The same sign pattern serves both sides of an axis, so the triangle's normal
                // points inwards on one and outwards on the other. Checking against the centre
                // turns every plane inwards, which Holds depends on.
                if (plane.GetSignedDistance(object.m_centre) < 0.0f) plane.Flip();
            }
        }
    }

    // A point is held when it is on the inner side of all six planes. A distance of 0 passes, so a
    // point on a face or corner counts as inside.
    bool Holds(const CSpaceVertex& point) const {
        for (const CGeomPlane& plane : planes) {
            if (plane.GetSignedDistance(point) < 0.0f) return false;
        }
        return true;
    }
};

}  // namespace

// True when a corner of either box lies in or on the other one. Both directions are needed: when a
// small box sits wholly inside a large one, only the small one's corners are held, and none of the
// large one's. Two boxes have to be in the same space, since neither object matrix is applied.
bool CWJObject::IntersectsWJObject(const CWJObject* other) const {
    if (other == nullptr) return false;
    const SBoxSolid mine(*this);
    const SBoxSolid theirs(*other);
    for (const CSpaceVertex& corner : mine.corners) {
        if (theirs.Holds(corner)) return true;
    }
    for (const CSpaceVertex& corner : theirs.corners) {
        if (mine.Holds(corner)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- matrix and normals

void CWJObject::SetMatrix(float scale, float xDegrees, float yDegrees, float zDegrees, const CSpaceVertex& position) {
    SetPlacementMatrix(&m_objectMatrix, scale, xDegrees, yDegrees, zDegrees, position);
}

void CWJObject::SetMatrixAligned(float scale, float xDegrees, float yDegrees, float zDegrees,
                                 const CSpaceVertex& position, const CVector3& a, const CVector3& b) {
    SetPlacementMatrix(&m_objectMatrix, scale, xDegrees, yDegrees, zDegrees, position, &a, &b);
}

// Adds the plane normals of the grid's polygons that use the vertex and normalises the sum. Each
// polygon has the weight of its normal's length, so unit normals count alike whatever the
// polygon's size. UpdateVertexNormals uses this as its slower way and relies on both ways choosing
// the same polygons.
bool CWJObject::CalcVertexBaseNormal(const CSpaceVertex* position, CVector3* out, const CPolygonsGrid* grid) const {
    if (position == nullptr || out == nullptr || grid == nullptr) return false;
    CVector3 sum;
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        const CPolygon* polygon = grid->GetPolygon(k);
        if (polygon == nullptr || !polygon->UsesGridVertex(position)) continue;
        if (polygon->m_plane.normal.Length() > kMinimumPlaneNormal) sum += polygon->m_plane.normal;
    }
    sum.Normalize();
    *out = sum;
    return true;
}

void CWJObject::UpdateVertexNormals() {
    // Rebuilds the normals of the main grids in two steps: the base normal from the surrounding
    // polygons, then the vertex's own offset on top. Level-of-detail grids are left alone. A grid
    // without vertices or without a normal array is skipped.
    ForEachPatch(*this, [this](CPatch* patch) {
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        if (grid == nullptr || grid->m_vertices == nullptr || grid->m_normals == nullptr) return;
        const int count = grid->m_vertexCount;
        // The sums of every vertex in one pass over the polygons, in the
        // order a per-vertex search would add them.
        auto* sums = static_cast<CVector3*>(EngineAlloc(sizeof(CVector3) * static_cast<std::size_t>(count)));
        if (sums != nullptr) {
            for (int v = 0; v < count; ++v) sums[v] = CVector3();
            for (int k = 0; k < grid->GetPolygonNum(); ++k) {
                const CPolygon* polygon = grid->GetPolygon(k);
                // Indices mean something for sums only if the polygon draws its positions from
                // this grid's own vertex array.
                if (polygon == nullptr || polygon->m_gridPositions != grid->m_vertices ||
                    polygon->m_vertexIndices == nullptr) {
                    continue;
                }
                // Written as a negated "greater than" so that a NaN length is skipped too, as the
                // test in CalcVertexBaseNormal does. One NaN normal would otherwise spoil the sum
                // of each vertex it touches.
                if (!(polygon->m_plane.normal.Length() > kMinimumPlaneNormal)) continue;
                for (int c = 0; c < polygon->m_vertexCount; ++c) {
                    const int v = polygon->m_vertexIndices[c];
                    // An index past the vertex count starts as already seen, so it never reaches
                    // sums.
                    bool seen = v >= count;
                    // A polygon may name a vertex more than once but adds its normal to it only
                    // once. With indices 4, 7, 7 the third corner finds the 7 before it and is
                    // skipped.
                    for (int e = 0; e < c && !seen; ++e) seen = polygon->m_vertexIndices[e] == v;
                    if (!seen) sums[v] += polygon->m_plane.normal;
                }
            }
        }
        for (int v = 0; v < count; ++v) {
            CVector3 base;
            if (sums != nullptr) {
                base = sums[v];
                base.Normalize();
            } else {
                // Without memory for the sums the result is still worked out, by searching all
                // polygons once per vertex. That takes time in proportion to vertices times
                // polygons.
                CalcVertexBaseNormal(&grid->m_vertices[v], &base, grid);
            }
            // The base is kept without the offset, so repeated updates do not pile offsets up.
            if (grid->m_baseNormals != nullptr) grid->m_baseNormals[v] = base;
            CVector3 normal = base;
            // The offset is added to a base of length 1 and the sum is normalised again. Base (0,
            // 0, 1) with offset (1, 0, 0) gives about (0.707, 0, 0.707).
            if (grid->m_normalOffsets != nullptr) normal += grid->m_normalOffsets[v];
            normal.Normalize();
            grid->m_normals[v] = normal;
        }
        EngineFree(sums);
    });
}

void CWJObject::SetAllVertexNormals(const CVector3& normal) {
    ForEachPatch(*this, [&normal](CPatch* patch) {
        if (patch->GetPolygonsGrid() == nullptr) return;
        // Writes the final normals only; base normals and offsets stay as they were. The next
        // UpdateVertexNormals therefore replaces these values in the main grids, but not in the
        // level-of-detail grids.
        auto set = [&normal](CPolygonsGrid* grid) {
            if (grid == nullptr || grid->m_normals == nullptr) return;
            for (int v = 0; v < grid->m_vertexCount; ++v) grid->m_normals[v] = normal;
        };
        set(patch->GetPolygonsGrid());
        for (int level = 0; level < CPatch::kLODLevels; ++level) set(patch->GetLODPolygonsGrid(level));
    });
}

// ---------------------------------------------------------------- copies and merging

void CWJObject::DuplicateWJObject(CWJObject* target) const {
    // Copies settings, bounds, sets and patches into an existing object. The target's object ID,
    // type, object matrix, texture packs and references are not set here, and copied patches are
    // added to those it already has. Copying an object onto itself is refused, since its sets
    // would be freed and its patches doubled.
    if (target == nullptr || target == this) return;
    target->m_physicsActive = m_physicsActive;
    target->m_mass = m_mass;
    target->m_centreOfMass = m_centreOfMass;
    target->m_slip = m_slip;
    target->m_friction = m_friction;
    target->m_bounce = m_bounce;
    target->m_objectFlags = m_objectFlags;
    target->m_commonMaterialIndex = m_commonMaterialIndex;
    target->m_useExtMaterials = m_useExtMaterials;
    std::memcpy(target->m_extMaterialIndices, m_extMaterialIndices, sizeof m_extMaterialIndices);
    target->m_exportValue = m_exportValue;
    target->m_graphicFlags = m_graphicFlags;
    target->m_lodBits = m_lodBits;
    target->m_renderingRadius = m_renderingRadius;
    target->m_stateByte = m_stateByte;
    target->m_loaded = m_loaded;
    target->m_selectionFlag = m_selectionFlag;
    target->m_maskFlag = m_maskFlag;
    target->m_blockNumber = m_blockNumber;
    target->SetName(m_name);
    target->SetClassName(m_className);
    target->m_orientedBox = m_orientedBox;
    // Only the two slots that CalcGeometryOf leaves alone are copied.
    target->m_cacheSlots[0] = m_cacheSlots[0];
    target->m_cacheSlots[1] = m_cacheSlots[1];
    target->m_boxMin = m_boxMin;
    target->m_boxMax = m_boxMax;
    target->m_centre = m_centre;
    target->m_boundingRadius = m_boundingRadius;
    target->m_direction = m_direction;
    target->m_sourceMark = m_sourceMark;
    target->m_selectedOwn = m_selectedOwn;
    target->m_maskedOwn = m_maskedOwn;
    target->m_hidden = m_hidden;
    target->m_physicsMatrix = m_physicsMatrix;
    target->m_physicGeometryCount = m_physicGeometryCount;
    for (int n = 0; n < m_physicGeometryCount && n < kMaxPhysicGeometries; ++n) {
        target->m_physicGeometries[n] = m_physicGeometries[n];
    }

    // Selection sets, then joint vertex sets: all copied or none.
    CWJObjectVertexSelectionSet* selectionSets = nullptr;
    if (m_selectionSetCount > 0) {
        selectionSets = new CWJObjectVertexSelectionSet[static_cast<std::size_t>(m_selectionSetCount)];
        bool ok = selectionSets != nullptr;
        // The copies are made in a new array while the target still has its own sets. Those are
        // freed only after each copy has succeeded, so running out of memory here leaves the
        // target's selection sets usable.
        for (int n = 0; ok && n < m_selectionSetCount; ++n) ok = selectionSets[n].Copy(&m_selectionSets[n]);
        if (!ok) {
            delete[] selectionSets;
            LogLine("Error: CWJObject :: DuplicateWJObject() = NULL ");
            LogPlace(__FILE__, __LINE__);
            return;
        }
    }
    target->FreeSelectionSets();
    target->m_selectionSets = selectionSets;
    target->m_selectionSetCount = m_selectionSetCount > 0 ? m_selectionSetCount : 0;

    CWJObjectJoinVertexSet* joinSets = nullptr;
    if (m_joinVertexSetCount > 0) {
        joinSets = new CWJObjectJoinVertexSet[static_cast<std::size_t>(m_joinVertexSetCount)];
        bool ok = joinSets != nullptr;
        for (int n = 0; ok && n < m_joinVertexSetCount; ++n) {
            ok = joinSets[n].Copy(&m_joinVertexSets[n]);
            // Copy carries over only the name and the entries, so these two bytes are set by hand.
            joinSets[n].m_selected = m_joinVertexSets[n].m_selected;
            joinSets[n].m_role = m_joinVertexSets[n].m_role;
        }
        if (!ok) {
            delete[] joinSets;
            LogLine("Error: CWJObject :: DuplicateWJObject() = NULL ");
            LogPlace(__FILE__, __LINE__);
            return;
        }
    }
    target->FreeJoinVertexSets();
    target->m_joinVertexSets = joinSets;
    target->m_joinVertexSetCount = m_joinVertexSetCount > 0 ? m_joinVertexSetCount : 0;

    const int count = GetPatchNum();
    // Patches come last, after the sets. One that cannot be added is logged and passed over, and
    // the remaining ones are still copied.
    for (int i = 0; i < count; ++i) {
        const CPatch* patch = GetPatch(i);
        if (patch == nullptr) continue;
        CPatch* copy = target->AddNewPatchNoId();
        if (copy == nullptr) {
            LogLine("Error: CWJObject :: DuplicateWJObject() = NULL ");
            LogPlace(__FILE__, __LINE__);
            continue;
        }
        patch->DuplicatePatch(copy);
    }
}

namespace {

// Polygon count of a grid, -1 for none.
int PolygonsOf(const CPolygonsGrid* grid) { return grid != nullptr ? grid->GetPolygonNum() : -1; }

// The copy holds what the source holds: the surface, the main grid with as
// many polygons and vertices, and each level-of-detail grid.
bool IsWholeCopy(const CPatch& source, const CPatch& copy) {
    // Comparing the two null tests asks whether both or neither have a surface; its contents are
    // not compared.
    if ((source.GetSplineSurface() == nullptr) != (copy.GetSplineSurface() == nullptr)) return false;
    const CPolygonsGrid* grid = source.GetPolygonsGrid();
    const CPolygonsGrid* copied = copy.GetPolygonsGrid();
    // Having no grid counts as -1 and an empty grid as 0, so a copy that lost an empty grid is
    // noticed as well.
    if (PolygonsOf(grid) != PolygonsOf(copied)) return false;
    // With equal counts, a source grid means there is a copied grid too, so copied can be read
    // here.
    if (grid != nullptr && grid->GetVertexNum() != copied->GetVertexNum()) return false;
    for (int level = 0; level < CPatch::kLODLevels; ++level)
        if (PolygonsOf(source.GetLODPolygonsGrid(level)) != PolygonsOf(copy.GetLODPolygonsGrid(level))) return false;
    return true;
}

}  // namespace

// Adds copies of the other object's patches to this one. The result is false when any patch is
// missing or incomplete, but the copies that were made stay in the object. With no other object
// there is nothing to attach, and that counts as success.
bool CWJObject::Attach(const CWJObject* other) {
    if (other == nullptr) return true;
    bool whole = true;
    // Taken once before the loop. If an object is attached to itself, the list grows with each
    // copy and a count read anew would never be reached.
    const int count = other->GetPatchNum();
    for (int i = 0; i < count; ++i) {
        const CPatch* patch = other->GetPatch(i);
        if (patch == nullptr) continue;
        CPatch* copy = AddNewPatch();
        if (copy == nullptr) {
            LogLine("Error: CWJObject :: Attach()");
            LogPlace(__FILE__, __LINE__);
            whole = false;
            continue;
        }
        // A part the copy could not make was logged by the copy.
        patch->DuplicatePatch(copy);
        if (!IsWholeCopy(*patch, *copy)) whole = false;
    }
    return whole;
}

// Replaces the patches with a single one, named after the object, that holds their main grids'
// polygons. Old patches are removed only at the very end, so until then a failure is undone by
// deleting the new patch. Patches without a main grid add nothing and are removed with the others.
void CWJObject::MakeOnePatch() {
    const int count = GetPatchNum();
    if (m_patchList == nullptr || count == 0) return;
    CPatch* merged = AddNewPatch();
    // A patch index that could not take the new patch fails the merge too.
    if (merged == nullptr || GetPatchNum() != count + 1) {
        if (merged != nullptr) DeletePatch(merged);
        LogLine("Error: CWJObject :: MakeOnePatch( )");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    merged->SetName(m_name);
    int expected = 0;
    for (int i = 0; i < count; ++i) {
        const CPatch* patch = GetPatch(i);
        if (patch == nullptr || patch == merged || patch->GetPolygonsGrid() == nullptr) continue;
        // Added up as the patches are merged, to be compared with the result. For patches of 10
        // and 20 polygons the merged grid must have 30; with 25 it is thrown away and both patches
        // stay.
        expected += patch->GetPolygonsGrid()->GetPolygonNum();
        merged->Attach(patch);
    }
    // The old patches go only when the merged one holds all their polygons:
    // a merge cut short by a lack of memory must not lose the object's
    // geometry.
    const int got = merged->GetPolygonsGrid() != nullptr ? merged->GetPolygonsGrid()->GetPolygonNum() : 0;
    if (got != expected) {
        DeletePatch(merged);
        LogLine("Error: CWJObject :: MakeOnePatch( )");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    // Walked along the list, not the index: an index rebuild that fails for
    // lack of memory on the way must not leave old patches beside the merged
    // one.
    for (CPatch* patch = m_patchList->FindFirstPatch(); patch != nullptr;) {
        // The next patch is fetched first, because the current one may be gone after DeletePatch.
        CPatch* next = patch->GetNextPatch();
        if (patch != merged) DeletePatch(patch);
        patch = next;
    }
}

// Makes the other object's main grids the given detail level of this object's patches. Patches are
// paired by index alone, so both objects must have the same number in the same order. A pair
// without a source grid is skipped, and its patch keeps what it had at that level.
void CWJObject::InsertLOD(const CWJObject* other, int level) {
    if (other == nullptr || other->GetPatchNum() != GetPatchNum()) return;
    if (level < 0 || level >= CPatch::kLODLevels) return;
    // Brings the other object's centre onto this one's. With centres at x = 10 here and x = 4
    // there, each copied grid moves by 6. All patches get the same shift, so their places relative
    // to each other are kept.
    CVector3 shift(m_centre.x - other->m_centre.x, m_centre.y - other->m_centre.y, m_centre.z - other->m_centre.z);
    for (int i = 0; i < GetPatchNum(); ++i) {
        CPatch* patch = GetPatch(i);
        const CPatch* source = other->GetPatch(i);
        if (patch == nullptr || source == nullptr || source->GetPolygonsGrid() == nullptr) continue;
        CPolygonsGrid* lod = patch->AllocatePolygonsGridLOD(level);
        if (lod == nullptr) continue;
        source->GetPolygonsGrid()->DuplicatePolygonsGrid(lod);
        lod->Move(shift);
    }
}

// ---------------------------------------------------------------- mode

void CWJObject::SwitchToMode(std::int32_t mode, std::uint8_t keep) {
    // References are switched before the object's own mode is looked at, so they are told even
    // when the object is already in that mode and returns early. For a mode other than 1 or 2 they
    // are the only ones told.
    for (int i = 0; i < GetRefWJObjectNum(); ++i) {
        if (CWJObjectRef* reference = GetRefWJObject(i)) reference->SwitchToMode(mode, keep);
    }
    if (mode == 2) {
        // Entering mode 2 a second time must not save again, or the values from before the first
        // entry would be overwritten by those changed since.
        if (m_mode == 2) return;
        m_savedSelectedOwn = m_selectedOwn;
        m_savedMaskedOwn = m_maskedOwn;
        m_savedOrientedBox = m_orientedBox;
        m_savedObjectMatrix = m_objectMatrix;
        m_savedPhysicsMatrix = m_physicsMatrix;
        m_mode = 2;
        m_mode2Mark = 1;
    } else if (mode == 1) {
        if (m_mode == 1) return;
        m_mode2Mark = 1;
        // With keep at 0 the values saved on entering mode 2 come back; otherwise the current ones
        // stay.
        if (keep == 0) {
            m_selectedOwn = m_savedSelectedOwn;
            m_maskedOwn = m_savedMaskedOwn;
            m_orientedBox = m_savedOrientedBox;
            m_objectMatrix = m_savedObjectMatrix;
        }
        m_mode = 1;
    }
}

// ---------------------------------------------------------------- physics and materials

SPhysicGeometry* CWJObject::GetPhysicGeometry(int n) {
    // The limit is the size of the array, not the number in use, so a slot beyond
    // m_physicGeometryCount can be had as well.
    if (n < 0 || n >= kMaxPhysicGeometries) return nullptr;
    return &m_physicGeometries[n];
}

SPhysicGeometry* CWJObject::AddNewPhysicGeometry() {
    if (m_physicGeometryCount < 0 || m_physicGeometryCount >= kMaxPhysicGeometries) return nullptr;
    // The slot is handed out with whatever it last held, so the caller has to fill it in.
    return &m_physicGeometries[m_physicGeometryCount++];
}

void CWJObject::DeletePhysicGeometry(int n) {
    if (n < 0 || n >= m_physicGeometryCount || m_physicGeometryCount > kMaxPhysicGeometries) return;
    // Closes the gap and keeps the order. Deleting 1 from A, B, C leaves A, C with a count of 2,
    // and pointers obtained earlier for slot 1 or later now see another geometry.
    for (int k = n; k + 1 < m_physicGeometryCount; ++k) m_physicGeometries[k] = m_physicGeometries[k + 1];
    --m_physicGeometryCount;
}

std::uint16_t CWJObject::GetMaterialIndex(int shaderIndex) const {
    // An index outside the table, such as -1, asks for the common material.
    if (shaderIndex < 0 || shaderIndex >= kShaderCodeCount) return m_commonMaterialIndex;
    return m_extMaterialIndices[shaderIndex];
}

void CWJObject::SetMaterialIndex(std::uint16_t value, int shaderIndex) {
    // Indices outside the table are ignored, so the common material cannot be changed through this
    // method although GetMaterialIndex returns it for them.
    if (shaderIndex < 0 || shaderIndex >= kShaderCodeCount) return;
    m_extMaterialIndices[shaderIndex] = value;
}

std::uint8_t CWJObject::IsShaderUsed(int shaderIndex) const {
    if (shaderIndex < 0 || shaderIndex >= kShaderCodeCount) return 0;
    // Tells what the last CalcUsedShaders found. Changes to the grids' render sets show up only
    // after it has run again.
    return m_shaderUsed[shaderIndex];
}
