/*
 * Turns the enabled entries of an object set into placements, and the placements into objects of
 * the edited world. OnCreateAdditionalInsertedObjectData picks points under the brush and fills
 * m_placements; OnCreateObjectInsertion reads that array, copies library objects or adds
 * references to a master, then aligns and joins the copies. The brush centre, m_normal and
 * m_placementMatrix have to be current before placements are computed. New objects carry m_loaded
 * until OnApplyObjectInsertion numbers their parts or OnCancelObjectInsertion deletes them. Within
 * a series, masterID and m_lastInsertedID link one placement to the next, until ForgetSeries
 * clears them.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Modelling/InsertionGeometry.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Rand.h"

namespace {

using namespace insertion_geometry;

// From this angle on, two edges count as opposite: infinitely many axes would turn one onto the
// other, so AutoJoinBodies does not ask for one.
constexpr float kOppositeDegrees = 179.999f;

CSpaceVertex Offset(const CSpaceVertex& p, const CVector3& v, float factor) {
    CSpaceVertex out;
    out.Set(p.x + factor * v.x, p.y + factor * v.y, p.z + factor * v.z);
    return out;
}

// Whether the segment crosses one of the twelve triangles of the object's
// oriented box.
bool SegmentCrossesBox(const CWJObject& object, const CSpaceVertex& c, const CSpaceVertex& d) {
    const SOrientedBox& box = object.m_orientedBox;
    // Half-edge vectors of the box. The pairing is crosswise: axes[1] is scaled by extents[2] and
    // axes[2] by extents[1].
    const CVector3 half[3] = {0.5f * box.extents[0] * box.axes[0], 0.5f * box.extents[2] * box.axes[1],
                              0.5f * box.extents[1] * box.axes[2]};
    CSpaceVertex corners[8];
    // Bits 0, 1 and 2 of k choose the sign along half[0], half[1] and half[2]. Corner 5 (binary
    // 101), for example, is +half[0] - half[1] + half[2]. The face table relies on this numbering.
    for (int k = 0; k < 8; ++k) {
        const CVector3 offset =
            ((k & 1) ? half[0] : -half[0]) + ((k & 2) ? half[1] : -half[1]) + ((k & 4) ? half[2] : -half[2]);
        corners[k] = Offset(object.m_centre, offset, 1.0f);
    }
    // Each face by its four corners (bit of the fixed axis, then the rest).
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    const CSpaceVertex segment[2] = {c, d};
    // The corners of a face are listed around its rim, so the triangles 0-1-2 and 0-2-3 cover it
    // without overlap. Only the faces are tested: a segment lying wholly inside the box does not
    // count as crossing, which is why callers pass a long one.
    for (const auto& face : kFaces) {
        const CSpaceVertex first[3] = {corners[face[0]], corners[face[1]], corners[face[2]]};
        const CSpaceVertex second[3] = {corners[face[0]], corners[face[2]], corners[face[3]]};
        if (IntersectSegmentTriangle(segment, first, nullptr) != 0) return true;
        if (IntersectSegmentTriangle(segment, second, nullptr) != 0) return true;
    }
    return false;
}

// An object qualifies by its own source mark or by that of a single patch; FindSurfacePoint skips
// the others before doing any geometry.
bool UnderBrush(const CWJObject& object) {
    if (object.m_sourceMark != 0) return true;
    for (int i = 0; i < object.GetPatchNum(); ++i) {
        const CPatch* patch = object.GetPatch(i);
        if (patch != nullptr && patch->m_sourceMark != 0) return true;
    }
    return false;
}

// Every vertex of the main and level-of-detail grids of every patch.
template <class Visit>
void ForEachGridVertex(CWJObject* object, Visit visit) {
    for (int i = 0; i < object->GetPatchNum(); ++i) {
        CPatch* patch = object->GetPatch(i);
        if (patch == nullptr) continue;
        // Slot 0 holds the main grid and the rest the detail levels. Moving all of them together
        // keeps the coarser levels in line with the main grid when a whole object is turned or
        // shifted.
        CPolygonsGrid* grids[1 + CPatch::kLODLevels] = {patch->GetPolygonsGrid()};
        for (int level = 0; level < CPatch::kLODLevels; ++level) grids[1 + level] = patch->GetLODPolygonsGrid(level);
        for (CPolygonsGrid* grid : grids) {
            if (grid == nullptr) continue;
            for (int v = 0; v < grid->GetVertexNum(); ++v) {
                if (CSpaceVertex* p = grid->GetVertex(v)) visit(p);
            }
        }
    }
}

}  // namespace

// Resets the matrix first, so that the early returns leave the identity and not the turn of an
// earlier direction. LengthSquared also filters out the zero vector, which has no angle to
// anything.
void CObjectInsertionTool::SetRotationByDirection(const CVector3* direction) {
    m_placementMatrix.SetIdentity();
    if (direction == nullptr || direction->LengthSquared() <= 0.0f) return;
    CVector3 up(0.0f, 1.0f, 0.0f);
    CVector3 to = *direction;
    CVector3 axis;
    float degrees = 0.0f;
    GetRotationAxisAndAngle(&up, &to, &axis, &degrees);
    // Nearly parallel vectors give no dependable rotation axis, so up to 0.001 degrees the
    // identity stays.
    if (AngleBetween(up, to) <= 0.001f) return;
    m_placementMatrix.RotateAboutAxis(&axis, degrees);
}

// Kept apart from the placement computation so that a new wheel angle can be written into existing
// placements without drawing new random positions. The angle is stored, not added, so repeated
// calls do not accumulate.
void CObjectInsertionTool::SetInsertionRotation() {
    if (m_placements == nullptr) return;
    for (int i = 0; i < m_placementCount; ++i) m_placements[i].wheelRotation = m_wheelRotation;
}

void CObjectInsertionTool::OnCreateAdditionalInsertedObjectData() {
    // The old placements go before any check, so each early return leaves an empty stroke that
    // OnCreateObjectInsertion ignores, not a stale one.
    EngineFree(m_placements);
    m_placements = nullptr;
    m_placementCount = 0;
    if (m_libraryWorld == nullptr || m_libraryWorld->GetWJObjectList() == nullptr) return;
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;
    // Summed in 64 bits because several large intensities can exceed an int; the limit is tested
    // before the cast below. Intensities of 10 and 5 plus a disabled entry of 20 give 15 slots.
    std::int64_t total = 0;
    for (int i = 0; i < m_entryCount; ++i) {
        if (m_entries[i].enabled != 0 && m_entries[i].intensity > 0) total += m_entries[i].intensity;
    }
    if (total == 0) return;
    // The zeroed memory matters: a point that finds no surface uses no slot, so the tail of the
    // array may stay unfilled, and OnCreateObjectInsertion recognises such slots by their null
    // object.
    if (total > 0x7fffffff || (m_placements = EngineAllocZeroed<SInsertionPlacement>(static_cast<int>(total))) ==
                                  nullptr) {
        m_placements = nullptr;
        WJ_LOG_FAILURE(kPlacementsError);
        return;
    }
    m_placementCount = static_cast<std::int32_t>(total);
    // Half of the short search segment, along the surface normal. With a radius of 30 and a unit
    // normal, a point is searched 30 units to either side, while the long segment for the box test
    // reaches 360 units each way.
    const CVector3 search = m_radius * m_normal;
    // Seeded once per stroke, ahead of all entries, so the same seed and settings give the same
    // pattern. Adding, dropping or moving a random call below shifts every later value.
    win32::srand(seedFunction != nullptr ? seedFunction() : 0u);
    const std::uint8_t typeFilter[3] = {m_placeOnLandscape, m_placeOnRoad, m_placeOnInserted};
    const CWJObject* picked = GetPickedObject();
    int slot = 0;
    for (int e = 0; e < m_entryCount; ++e) {
        SObjectSetEntry& entry = m_entries[e];
        if (entry.enabled == 0 || entry.intensity <= 0) continue;
        for (int k = 0; k < entry.intensity; ++k) {
            CSpaceVertex position;
            std::int32_t block = 0;
            // An intensity of 1 means exact placing: the object goes to the brush centre without
            // scatter or surface search, but only when the picked object still exists and its type
            // is allowed.
            const bool single = entry.intensity == 1;
            if (single) {
                if (picked == nullptr) continue;
                const std::uint8_t type = picked->m_objectType;
                if (type < 1 || type > 3 || typeFilter[type - 1] == 0) continue;
                position = m_centre;
                block = m_world->GetBlockIDAtPoint(&m_centre);
            } else {
                // Two values are drawn and dropped; they are part of the random sequence, so
                // removing them changes the pattern a given seed produces.
                Random01();
                Random01();
                // The distance itself is uniform, not the area, so points gather towards the brush
                // centre: half of the draws fall within half the radius, which is only a quarter
                // of the disc.
                const float distance = Random01() * m_radius;
                const float angle = Random01() * 360.0f * 3.14159265f / 180.0f;
                // The point is laid out in the flat XZ plane and then tilted by m_placementMatrix
                // into the plane of the surface, so SetRotationByDirection must have run for the
                // current normal.
                CVector3 offset(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance);
                m_placementMatrix.TransformVector(&offset);
                const CSpaceVertex p = Offset(m_centre, offset, 1.0f);
                CVector3 normal;
                if (!FindSurfacePoint(Offset(p, search, 1.0f), Offset(p, search, -1.0f), Offset(p, search, 12.0f),
                                      Offset(p, search, -12.0f), typeFilter, &position, &normal, &block)) {
                    continue;
                }
            }
            int index = 0;
            // Library objects are matched to their entry by m_blockNumber, which holds the entry
            // key there and not a block. The slot test keeps the array from overrunning should
            // several objects carry the same key.
            for (CWJObject* object = m_libraryWorld->GetWJObjectList(); object != nullptr && slot < m_placementCount;
                 object = object->GetNextWJObject(), ++index) {
                if (object->m_blockNumber != entry.key) continue;
                if (single) {
                    const CWJObject* indexed = m_libraryWorld->GetWJObject(index);
                    if (indexed == nullptr || indexed->m_blockNumber != entry.key) continue;
                }
                // The slot advances only here, once a point and an object are both found, so
                // filled placements lie at the front without gaps.
                SInsertionPlacement& placement = m_placements[slot++];
                placement.object = object;
                placement.position = position;
                placement.position.y += m_yOffset;
                // Random scaling swings around the global one. With globalScaling 1.0,
                // randomScaling 0.4, a draw of 0.5 and a negative sign, the scale is 1.0 - 0.2 =
                // 0.8. The clamp to 0.01 .. 100 keeps a large swing from giving a zero or mirrored
                // object.
                float scale = RandomSign() * Random01() * entry.randomScaling + entry.globalScaling;
                if (scale <= 0.01f) scale = 0.01f;
                if (scale > 100.0f) scale = 100.0f;
                placement.scale = scale;
                placement.xRotation = RandomSign() * Random01() * entry.xRandomRotation;
                placement.yRotation = RandomSign() * Random01() * entry.yRandomRotation;
                placement.zRotation = RandomSign() * Random01() * entry.zRandomRotation;
                placement.planeAlignment = entry.planeAlignment;
                placement.landscapeVertexAlignment = entry.landscapeVertexAlignment;
                placement.alignmentSelectionSet = entry.alignmentSelectionSet;
                placement.block = block;
                placement.autoJoin = entry.autoJoin;
                placement.autoJoinBodies = entry.autoJoinBodies;
                placement.sourceJointSet = entry.sourceJointSet;
                placement.destinationJointSet = entry.destinationJointSet;
                placement.referenceClone = entry.referenceClone;
                // Points into m_entries, as placement.object points into the library world.
                // Neither is owned, so the placements hold only while the set stays unchanged.
                placement.entry = &entry;
            }
        }
    }
    SetInsertionRotation();
}

// Returns the first hit in list order, not the nearest one. The tests run from cheap to costly:
// marks and type, bounding sphere, oriented box, then single polygons. On false, the output values
// are left untouched, and each output pointer may be null.
bool CObjectInsertionTool::FindSurfacePoint(const CSpaceVertex& a, const CSpaceVertex& b, const CSpaceVertex& c,
                                            const CSpaceVertex& d, const std::uint8_t typeFilter[3],
                                            CSpaceVertex* hit, CVector3* normal, std::int32_t* block) const {
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return false;
    CSpaceVertex centre;
    centre.Set(0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z));
    // The sphere tests are made from the middle of a-b with 1.2 times its full length, more than
    // the half length needed to reach either end. For a segment of 60 units the margin is 72.
    const float margin = 1.2f * a.Distance(b);
    for (CWJObject* object = m_world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        if (object->GetPatchList() == nullptr || !UnderBrush(*object)) continue;
        const std::uint8_t type = object->m_objectType;
        if (type < 1 || type > 3 || typeFilter[type - 1] == 0) continue;
        // The tool's own switch applies on top of the caller's filter. An entry that aligns
        // vertices to inserted objects therefore finds them only while m_placeOnInserted is set
        // too.
        if (type == CWJObject::kInserted && m_placeOnInserted == 0) continue;
        if (!object->IsPointNearBoundingSphere(&centre, margin) || !SegmentCrossesBox(*object, c, d)) continue;
        for (int i = 0; i < object->GetPatchNum(); ++i) {
            const CPatch* patch = object->GetPatch(i);
            const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            // Of an allowed object, only patches flagged as landscape or transformed landscape
            // take part; its other patches are passed over.
            if (grid == nullptr || (patch->m_landscape == 0 && patch->m_transformedLandscape == 0)) continue;
            for (int p = 0; p < grid->GetPolygonNum(); ++p) {
                CPolygon* polygon = grid->GetPolygon(p);
                if (polygon == nullptr || !polygon->IsPointNearBoundingSphere(&centre, margin)) continue;
                CSpaceVertex crossing;
                if (!IntersectSegmentPolygon(polygon, a, b, &crossing)) continue;
                if (hit != nullptr) *hit = crossing;
                if (normal != nullptr) polygon->GetNormal(normal);
                if (block != nullptr) *block = object->m_blockNumber;
                return true;
            }
        }
    }
    return false;
}

void CObjectInsertionTool::OnCreateObjectInsertion() {
    if (m_libraryWorld == nullptr || m_libraryWorld->GetWJObjectList() == nullptr) return;
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;
    if (m_placements == nullptr || m_placementCount <= 0) return;
    for (int i = 0; i < m_placementCount; ++i) {
        SInsertionPlacement& placement = m_placements[i];
        if (placement.object == nullptr || placement.entry == nullptr) continue;
        SObjectSetEntry& entry = *placement.entry;
        const float yDegrees = placement.yRotation + placement.wheelRotation;
        const CWJObject* source = placement.object;
        // Looked up by ID for every placement, since the master may be created by an earlier pass
        // of this loop or deleted between strokes. When it is gone, the placement falls through
        // and its copy becomes the new master.
        CWJObject* master = FindInWorld(entry.masterID);
        // With a master at hand no geometry is copied: the placement becomes a reference whose
        // matrix holds scale, rotation and position. The overlap test, vertex alignment and joins
        // below are not applied to it.
        if (placement.referenceClone != 0 && master != nullptr) {
            CWJObjectRef* reference = master->AddNewRefWJObject();
            if (reference == nullptr) {
                WJ_LOG_FAILURE(kCreateError);
                continue;
            }
            if (placement.planeAlignment != 0) {
                reference->SetMatrixAligned(placement.scale, placement.xRotation, yDegrees, placement.zRotation,
                                            placement.position, CVector3(0.0f, 1.0f, 0.0f), m_normal);
            } else {
                reference->SetMatrix(placement.scale, placement.xRotation, yDegrees, placement.zRotation,
                                     placement.position);
            }
            master->CalcGeometry();
            SetLastInserted(master);
            continue;
        }
        // One new object per placement that gets filled: no empty object
        // outlives the stroke.
        CWJObject* copy = m_world->CreateNewWJObject();
        if (copy == nullptr) {
            WJ_LOG_FAILURE(kCreateError);
            return;
        }
        char folder[SObjectSetEntry::kTextSize] = {};
        GetPathFrom(FullPath(entry.path).c_str(), folder, sizeof folder);
        m_world->SetLocalDirTexture(folder);
        const bool reference = placement.referenceClone != 0;
        CSpaceVertex origin;
        if (reference) {
            // A future master is inserted with unit scale and no rotation, because its transform
            // goes into the object matrix further down. Applying it to the vertices as well would
            // count it twice.
            m_world->InsertWJObjectInto(copy, source, &origin, 1.0f, 0.0f, 0.0f, 0.0f, placement.block);
        } else {
            m_world->InsertWJObjectInto(copy, source, &placement.position, placement.scale, placement.xRotation,
                                        yDegrees, placement.zRotation, placement.block);
        }
        // This flag is what apply and cancel look for, so it has to be set before any path leaves
        // the loop body with the copy still in the world.
        copy->m_loaded = 1;
        // Tested before the copy is recorded as master or as last inserted, so a rejected object
        // leaves no ID behind and the next placement joins to the one before it.
        if (m_boundingControl != 0 && m_world->IsWJObjectOverlapping(copy)) {
            m_world->DeleteWJObject(copy);
            continue;
        }
        if (reference) {
            if (placement.planeAlignment != 0) {
                CVector3 direction = copy->m_direction;
                copy->m_objectMatrix.TransformVector(&direction);
                copy->SetMatrixAligned(placement.scale, placement.xRotation, yDegrees, placement.zRotation,
                                       placement.position, direction, m_normal);
            } else {
                copy->SetMatrix(placement.scale, placement.xRotation, yDegrees, placement.zRotation,
                                placement.position);
            }
            // From here on the entry's further placements with referenceClone take the reference
            // branch. With three such placements and no master yet, the first makes this copy and
            // the other two become references to it.
            entry.masterID = copy->m_objectID;
            copy->SetupInsertedObjectLayers();
            copy->PrepeareRenderSet();
            copy->m_objectType = source->m_objectType;
            continue;
        }
        // The order counts: the body is turned first, then single vertices are snapped to the
        // ground, and the joins come last so that joint vertices end up on the previous object
        // whatever the alignment did.
        if (placement.planeAlignment != 0) AlignObjectToPlane(copy, placement.position);
        if (placement.landscapeVertexAlignment != 0) {
            AlignVerticesToLandscape(copy, placement.alignmentSelectionSet, &entry);
        }
        // Read before SetLastInserted below replaces it, so each copy joins to its predecessor and
        // a stroke forms a chain.
        const CWJObject* previous = GetLastInserted();
        if (previous != nullptr && previous != copy) {
            // Bodies first, vertices second: this moves the whole object rigidly against its
            // neighbour, and AutoJoin then closes the gaps that remain at the joints.
            if (placement.autoJoinBodies != 0) {
                AutoJoinBodies(placement, previous, copy, placement.destinationJointSet, placement.sourceJointSet);
            }
            if (placement.autoJoin != 0) {
                AutoJoin(previous, copy, placement.destinationJointSet, placement.sourceJointSet);
            }
        }
        copy->CalcGeometry();
        copy->SetupInsertedObjectLayers();
        copy->PrepeareRenderSet();
        copy->m_objectType = source->m_objectType;
        SetLastInserted(copy);
    }
}

void CObjectInsertionTool::AlignObjectToPlane(CWJObject* object, const CSpaceVertex& point) const {
    if (object == nullptr) return;
    // The stored direction is taken through the object matrix so that it can be compared with
    // m_normal, which is in world space.
    CVector3 direction = object->m_direction;
    object->m_objectMatrix.TransformVector(&direction);
    CVector3 normal = m_normal;
    CVector3 axis;
    float degrees = 0.0f;
    GetRotationAxisAndAngle(&direction, &normal, &axis, &degrees);
    const CMatrix4 turn = AxisRotation(axis, degrees);
    ForEachGridVertex(object, [&](CSpaceVertex* v) {
        // Turning happens relative to the point, so the insertion point itself stays fixed while
        // the object tilts around it.
        CVector3 relative(v->x - point.x, v->y - point.y, v->z - point.z);
        turn.TransformVector(&relative);
        *v = Offset(point, relative, 1.0f);
    });
    object->CalcGeometry();
}

void CObjectInsertionTool::AlignVerticesToLandscape(CWJObject* object, int selectionSet,
                                                    const SObjectSetEntry* entry) const {
    // These checks come before ApplySelectionSet, so a negative set number leaves the object's
    // selection as it was.
    if (object == nullptr || entry == nullptr || selectionSet < 0) return;
    CVector3 u = object->m_direction;
    if (u.Length() >= 1e-8f) u.Normalize();
    // The reach of the search: 200 units to either side of a vertex along the object's direction,
    // and 2400 for the box test. A direction of almost zero length is not normalized, which avoids
    // dividing by it.
    u *= 200.0f;
    const std::uint8_t typeFilter[3] = {entry->alignToLandscape, entry->alignToRoad, entry->alignToInserted};
    object->ApplySelectionSet(selectionSet);
    for (int i = 0; i < object->GetPatchNum(); ++i) {
        CPatch* patch = object->GetPatch(i);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        bool moved = false;
        for (int v = 0; v < grid->GetVertexNum(); ++v) {
            CSpaceVertex* vertex = grid->GetVertex(v);
            if (vertex == nullptr || grid->IsVertexSelected(v) == 0) continue;
            CSpaceVertex hit;
            // The ends are given from below to above along the direction. A vertex without a hit
            // keeps its place, so an object over an edge may be snapped only in part.
            if (FindSurfacePoint(Offset(*vertex, u, -1.0f), Offset(*vertex, u, 1.0f), Offset(*vertex, u, -12.0f),
                                 Offset(*vertex, u, 12.0f), typeFilter, &hit, nullptr, nullptr)) {
                *vertex = hit;
                moved = true;
            }
        }
        // Only grids in which a vertex was moved need their vertex copy brought up to date.
        if (moved) grid->UpdateVertexCopy();
    }
    // Drops the selection, which served only to mark the vertices to snap.
    object->UnselectAll();
}

int CObjectInsertionTool::DestinationSet(const CWJObject* previous, int destinationSet) const {
    if (m_manualDestination != 0 && previous != nullptr && m_manualDestination < previous->GetJoinVertexSetNum()) {
        return m_manualDestinationSet;
    }
    return destinationSet;
}

void CObjectInsertionTool::AutoJoin(const CWJObject* previous, CWJObject* object, int destinationSet,
                                    int sourceSet) const {
    if (previous == nullptr || object == nullptr) return;
    destinationSet = DestinationSet(previous, destinationSet);
    const CWJObjectJoinVertexSet* destination = previous->GetJoinVertexSet(destinationSet);
    const CWJObjectJoinVertexSet* source = object->GetJoinVertexSet(sourceSet);
    if (destination == nullptr || source == nullptr) return;
    // The same joint number addresses a vertex in both sets, and the previous object's vertex
    // overwrites the new one's. Only joint vertices move, so the adjoining polygons stretch to
    // meet them. A joint absent on either side is skipped, as is the index -1.
    for (int i = 0; i < source->GetEntryNum(); ++i) {
        const CJoinVertexSet* list = source->GetEntry(i);
        for (int j = 0; list != nullptr && j < list->GetVertexNum(); ++j) {
            const int joint = list->GetVertexIndex(j);
            if (joint == -1) continue;
            const CSpaceVertex* from = previous->GetJointVertex(destinationSet, joint);
            CSpaceVertex* to = object->GetJointVertex(sourceSet, joint);
            if (from != nullptr && to != nullptr) *to = *from;
        }
    }
    object->CalcGeometry();
}

void CObjectInsertionTool::AutoJoinBodies(const SInsertionPlacement& placement, const CWJObject* previous,
                                          CWJObject* object, int destinationSet, int sourceSet) const {
    if (previous == nullptr || object == nullptr) return;
    destinationSet = DestinationSet(previous, destinationSet);
    const CWJObjectJoinVertexSet* source = object->GetJoinVertexSet(sourceSet);
    if (source == nullptr || previous->GetJoinVertexSet(destinationSet) == nullptr) return;
    const CJoinVertexSet* first = source->GetEntry(0);
    if (first == nullptr) return;
    CVector3 dst[3];
    CVector3 src[3];
    int corners = 0;
    // Collects joints 0 to 2 from the first list of the source set. Source and destination corners
    // are stored in the same slot, in the order found, so the two triangles correspond corner by
    // corner.
    for (int j = 0; j < first->GetVertexNum() && corners < 3; ++j) {
        const int joint = first->GetVertexIndex(j);
        if (joint < 0 || joint > 2) continue;
        const CSpaceVertex* d = previous->GetJointVertex(destinationSet, joint);
        const CSpaceVertex* s = object->GetJointVertex(sourceSet, joint);
        if (d == nullptr || s == nullptr) continue;
        dst[corners] = ToVector(*d);
        src[corners] = ToVector(*s);
        ++corners;
    }
    // Fewer than three joints: nothing to lay onto.
    if (corners < 3) return;
    const CVector3 s0 = src[0];
    // The object is turned about its first joint and then shifted by this vector. With that joint
    // at (1, 0, 0) and its partner at (5, 0, 0), the move is (4, 0, 0) and the joint lands exactly
    // on its partner.
    const CVector3 move = dst[0] - src[0];
    CVector3 l = TriangleNormal(src[0], src[1], src[2]);
    const CVector3 m = TriangleNormal(dst[0], dst[1], dst[2]);
    CVector3 axis;
    float degrees = 0.0f;
    // Opposed normals leave the rotation axis open. A turned copy of the source triangle supplies
    // a different normal, from which only the axis and the sign of the angle are used; the angle
    // is then set to a half turn.
    if (AngleBetween(l, m) >= 180.0f - 0.001f) {
        CVector3 turned[3] = {src[0], src[1], src[2]};
        const CMatrix4 turn = OwnRotation(placement.xRotation,
                                          placement.yRotation + placement.wheelRotation + 30.0f, placement.zRotation);
        for (CVector3& corner : turned) turn.TransformVector(&corner);
        l = TriangleNormal(turned[0], turned[1], turned[2]);
        GetRotationAxisAndAngle(&l, &m, &axis, &degrees);
        degrees = degrees < 0.0f ? -180.0f : 180.0f;
    } else {
        GetRotationAxisAndAngle(&l, &m, &axis, &degrees);
    }
    const CMatrix4 m1 = AxisRotation(axis, degrees);
    // Gives the rotation that takes one triangle edge onto the direction of its counterpart.
    // Lengths do not matter, as only the angle between the edges is used.
    auto edgeRotation = [](CVector3 edge, CVector3 toward) {
        if (toward.Length() >= 1e-8f) toward.Normalize();
        if (AngleBetween(edge, toward) >= kOppositeDegrees) return CMatrix4();
        CVector3 a;
        float deg = 0.0f;
        GetRotationAxisAndAngle(&edge, &toward, &a, &deg);
        return AxisRotation(a, deg);
    };
    // Each later rotation is derived from an edge that has already been through the earlier ones,
    // so the vertices below must pass m1, m2 and m3 in just this order.
    CVector3 edge = src[1] - src[0];
    m1.TransformVector(&edge);
    const CMatrix4 m2 = edgeRotation(edge, dst[1] - dst[0]);
    edge = src[2] - src[1];
    m1.TransformVector(&edge);
    m2.TransformVector(&edge);
    const CMatrix4 m3 = edgeRotation(edge, dst[2] - dst[1]);
    // Rotations and a shift keep the size of the object. If the two joint triangles differ in
    // size, only the first joint is sure to coincide.
    ForEachGridVertex(object, [&](CSpaceVertex* v) {
        CVector3 relative = ToVector(*v) - s0;
        m1.TransformVector(&relative);
        m2.TransformVector(&relative);
        m3.TransformVector(&relative);
        *v = ToPoint(relative + s0 + move);
    });
    object->CalcGeometry();
}

// Ends the chain: the next copy finds no predecessor to join to, and each entry makes a new master
// before it places references again.
void CObjectInsertionTool::ForgetSeries() {
    m_lastInsertedID = 0;
    for (int i = 0; i < m_entryCount; ++i) m_entries[i].masterID = 0;
}

void CObjectInsertionTool::OnApplyObjectInsertion() {
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;
    // Numbering continues from the world's last IDs in local counters. If the last patch ID is 40,
    // two new patches get 41 and 42, and the world's counter is raised to 42 after the loop.
    std::uint64_t patchID = m_world->GetLastPatchID();
    std::uint64_t gridID = m_world->GetLastPolygonsGridID();
    std::uint64_t polygonID = m_world->GetLastPolygonID();
    for (CWJObject* object = m_world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        if (object->m_loaded == 0) continue;
        for (int i = 0; i < object->GetPatchNum(); ++i) {
            CPatch* patch = object->GetPatch(i);
            if (patch == nullptr) continue;
            patch->m_patchID = ++patchID;
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr) continue;
            grid->m_gridID = ++gridID;
            for (int k = 0; k < grid->GetPolygonNum(); ++k) {
                if (CPolygon* polygon = grid->GetPolygon(k)) polygon->m_polygonID = ++polygonID;
            }
            // Must follow the renumbering of the polygons, as the range it determines depends on
            // their IDs.
            grid->DefineMinMaxPolygonsID();
        }
    }
    CWorld::RaiseIDCounter(&m_world->lastPatchID, IdLow(patchID), IdHigh(patchID));
    CWorld::RaiseIDCounter(&m_world->lastPolygonsGridID, IdLow(gridID), IdHigh(gridID));
    CWorld::RaiseIDCounter(&m_world->lastPolygonID, IdLow(polygonID), IdHigh(polygonID));
    // The flags are cleared only after the loop, which picks the new objects by m_loaded. Once
    // cleared, a later cancel no longer touches them.
    m_world->ClearNewWJObjectFlags();
    m_world->UnselectAll();
    ForgetSeries();
}

void CObjectInsertionTool::OnCancelObjectInsertion() {
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;
    bool any = false;
    for (CWJObject* object = m_world->GetWJObjectList(); object != nullptr;) {
        // The successor is fetched before the deletion, since the object's own link cannot be read
        // afterwards.
        CWJObject* next = object->GetNextWJObject();
        if (object->m_loaded != 0) {
            m_world->DeleteWJObject(object);
            any = true;
        }
        object = next;
    }
    // With nothing to remove, the selection and the series stay as they are.
    if (!any) return;
    m_world->ClearNewWJObjectFlags();
    m_world->UnselectAll();
    ForgetSeries();
}
