// Moving, rotating and scaling patches: the chosen control points of every
// patch's spline surface, the grid that samples the surface brought up to
// date, and the selected plain grids and objects through the object workers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Level that takes each control point whatever its selection state. Levels 1, 2 and 3 consult
// selection flags, and a level outside these four chooses nothing.
constexpr int kEveryPoint = 255;
constexpr float kSnapTolerance = 2.0f;
// An axis shorter than this leaves the surface's points where they are. RotateSelectedPatch itself
// turns away only an axis of length zero.
constexpr float kShortestSurfaceAxis = 0.5f;

// Runs visit(point) on every control point the level chooses.
template <class Visit>
void ForEachChosenPoint(CSplineSurface* surface, int level, Visit&& visit) {
    const int count = surface->GetPointNum();
    for (int i = 0; i < count; ++i) {
        bool chosen = false;
        switch (level) {
            case 1:
                // The flag belongs to the surface and not to the point, so level 1 takes either
                // all points or none.
                chosen = surface->wholeSelected != 0;
                break;
            case 2:
            case 3:
                chosen = surface->IsPointSelected(i) != 0;
                break;
            case kEveryPoint:
                chosen = true;
                break;
            default:
                // An unknown level gives up at the first point, so visit never runs and the
                // surface stays unmodified.
                return;
        }
        // visit receives a reference to the surface's own point, so whatever it assigns changes
        // the surface in place.
        if (chosen) visit(*surface->GetControlPointByIndex(i));
    }
}

// True when the level chooses a point of the surface.
bool ChoosesAnyPoint(CSplineSurface* surface, int level) {
    // Uses the same walk as the operations, so this test and the later change agree on what a
    // level chooses.
    bool any = false;
    ForEachChosenPoint(surface, level, [&](CSpaceVertex&) { any = true; });
    return any;
}

// The counter can only rise: with the counter at 10, an id of 7 leaves it at 10 and an id of 12
// makes it 12.
void RaiseTo(std::uint64_t* counter, std::uint64_t id) {
    if (id > *counter) *counter = id;
}

}  // namespace

// The walk every patch operation shares (see the header); copySurfaces asks
// for a copy of each surface before it changes (the surface-delta grid
// update of the move). A patch's grid follows its surface's change and keeps
// its polygons (IDs, textures, paint, names, flags, deletions): a change of
// shape, nothing else. Where a grid no longer holds its layout, where its
// vertices stood on the surface is taken before anything of the object moves
// (for surfaces the level chooses points of: the others do not change).
template <class ObjectOp, class SurfaceOp>
void CEngine::TransformSelectedPatches(int level, bool copySurfaces, ObjectOp&& objectOp, SurfaceOp&& surfaceOp) {
    // Both switches are read once, so they hold for the whole walk. Here world is used without a
    // test; the public operations must have checked it before calling.
    const bool polygonsOn = displayClasses[kSplSurfPolygonsGrid].operation != 0;
    const bool surfacesOn = displayClasses[kSplSurfKnotPoints].operation != 0;
    std::vector<CPatch::SGridPlacement> placements;
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (object == nullptr) continue;
        // In monopolistic mode only patches carrying the flag pass. The same test serves both
        // patch loops, so placements are taken for no patch that the second loop would skip.
        const auto eligible = [&](CPatch* patch) {
            return patch != nullptr && (monopolisticMode == 0 || patch->m_monopolistic != 0) &&
                   patch->GetSplineSurface() != nullptr;
        };
        // Clearing before the resize makes every entry start fresh. Without it a patch could
        // inherit the placement of the patch with the same index in the previous object.
        placements.clear();
        if (surfacesOn) {
            placements.resize(static_cast<std::size_t>(object->GetPatchNum()));
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                CPatch* patch = object->GetPatch(p);
                // A patch that fails the test keeps its default entry, so index p still means
                // patch p when the placements are read below.
                if (eligible(patch) && ChoosesAnyPoint(patch->GetSplineSurface(), level))
                    patch->TakeGridPlacement(&placements[static_cast<std::size_t>(p)]);
            }
        }
        if (polygonsOn && object->IsSelected() != 0) objectOp(object);
        if (!surfacesOn) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (!eligible(patch)) continue;
            CSplineSurface* surface = patch->GetSplineSurface();
            CSplineSurface* before = nullptr;
            if (copySurfaces) {
                before = new CSplineSurface;
                if (before != nullptr) surface->CloneTo(before);
                // A copy with a different number of points is logged and dropped. The surface is
                // still transformed; with before null, the shift is off and the grid is not asked
                // to add up the move.
                if (before == nullptr || before->GetPointNum() != surface->GetPointNum()) {
                    WJ_LOG_FAILURE("Error: CEngine :: MoveSelectedPatch() = NULL ");
                    delete before;
                    before = nullptr;
                }
            }
            surfaceOp(surface);
            // The flag is the surface operation's answer. The workers in this file clear it on
            // entry and set it when they touch a point, so a leftover value cannot trigger an
            // update, and a surface without chosen points keeps its grid untouched. It is consumed
            // here.
            if (surface->modified != 0) {
                surface->modified = 0;
                // In edit mode the grid as it is follows this change of the
                // surface, so successive moves add up and hand edits stay;
                // otherwise the grid is sampled afresh.
                const CPolygonsGrid* grid = patch->GetPolygonsGrid();
                const bool editing = grid != nullptr && grid->m_editBackup != nullptr;
                // Null stands in for the placement if the patch index lies beyond the entries
                // gathered before the object operation ran.
                const CPatch::SGridPlacement* placement =
                    static_cast<std::size_t>(p) < placements.size() ? &placements[static_cast<std::size_t>(p)] : nullptr;
                const bool shift = before != nullptr && editing;
                // The shifted update is tried first when a copy exists and the grid is being
                // edited. If it reports failure, the grid is followed once more without the shift;
                // a failure of the unshifted update is not retried.
                if (!patch->FollowSplineSurface(placement, before, shift) && shift) {
                    patch->FollowSplineSurface(placement, before, false);
                }
                // Read after the grid has followed the surface, so the world's last polygon ID is
                // not left below an ID now present in this patch.
                RaiseTo(&world->lastPolygonID, patch->GetMaxPolygonId());
            }
            // The copy lives for one patch only, so nothing called above may keep the pointer.
            // Deleting null is harmless when no copy was asked for.
            delete before;
        }
    }
}

// Last step of all four patch operations, so the geometry is computed from the final points and
// grids.
void CEngine::CalcGeometryOfSelectedObjects() {
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (object != nullptr && object->IsSelected() != 0) object->CalcGeometry();
    }
}

// The one operation that may ask for surface copies, depending on movePolygonsWithSurfaces. The
// others pass false, which also rules out the shifted grid update for them.
void CEngine::MoveSelectedPatch(CCamera* camera, CVector3* vector, int level) {
    if (camera == nullptr || vector == nullptr || world == nullptr) return;
    world->ClearSourceFlags();
    TransformSelectedPatches(
        level, movePolygonsWithSurfaces != 0,
        [&](CWJObject* object) { MoveWJObjectSelection(object, camera, vector, level); },
        [&](CSplineSurface* surface) { MoveSplineSurfacePoints(surface, camera, vector, level); });
    // Waits until the walk is over, when no patch pointer is held any more, and comes before the
    // geometry is computed.
    world->DeleteAllChildPatches();
    CalcGeometryOfSelectedObjects();
}

void CEngine::RotateSelectedPatch(CCamera* camera, CVector3* axis, float angle, int level) {
    // A zero-length axis has no direction and could not be normalized below.
    if (camera == nullptr || axis == nullptr || world == nullptr || axis->Length() == 0.0f) return;
    // At level 1 the box axes of objects selected themselves turn along. They are directions, so
    // no pivot is involved, and a normalized copy is used to leave the caller's axis unchanged.
    if (level == 1) {
        CVector3 unit = *axis;
        unit.Normalize();
        for (int i = 0; i < world->GetWJObjectNum(); ++i) {
            CWJObject* object = world->GetWJObject(i);
            if (object == nullptr || object->m_selectedOwn == 0) continue;
            for (CVector3& localAxis : object->m_orientedBox.axes) unit.RotateVector(&localAxis, angle);
        }
    }
    TransformSelectedPatches(
        level, false,
        [&](CWJObject* object) {
            // Objects are handed the gizmo's selection centre, while each surface finds its own
            // pivot through SurfacePivot.
            RotateWJObjectSelection(object, camera, axis, angle, level, &transformGizmo.selectionCentre);
        },
        [&](CSplineSurface* surface) { RotateSplineSurface(surface, camera, axis, angle, level); });
    CalcGeometryOfSelectedObjects();
}

void CEngine::ScaleSelectedPatchByPanel(CCamera* camera, float xSwitch, float ySwitch, float zSwitch, float factor,
                                        int level) {
    if (camera == nullptr || world == nullptr) return;
    // One factor serves the three axes here; ScaleSelectedPatch takes one per axis. Neither needs
    // surface copies, since only the move uses the shift.
    TransformSelectedPatches(
        level, false,
        [&](CWJObject* object) {
            ScaleWJObjectSelection(object, camera, xSwitch, ySwitch, zSwitch, factor, level,
                                   &transformGizmo.selectionCentre);
        },
        [&](CSplineSurface* surface) {
            ScaleSplineSurface(surface, camera, xSwitch, ySwitch, zSwitch, factor, level);
        });
    CalcGeometryOfSelectedObjects();
}

void CEngine::ScaleSelectedPatch(CCamera* camera, float xSwitch, float ySwitch, float zSwitch, float xFactor,
                                 float yFactor, float zFactor, int level) {
    if (camera == nullptr || world == nullptr) return;
    TransformSelectedPatches(
        level, false,
        [&](CWJObject* object) {
            ScaleWJObjectSelectionAxes(object, camera, xSwitch, ySwitch, zSwitch, xFactor, yFactor, zFactor, level,
                                       &transformGizmo.selectionCentre);
        },
        [&](CSplineSurface* surface) {
            ScaleSplineSurfaceAxes(surface, camera, xSwitch, ySwitch, zSwitch, xFactor, yFactor, zFactor, level);
        });
    CalcGeometryOfSelectedObjects();
}

void CEngine::MoveSplineSurfacePoints(CSplineSurface* surface, CCamera* camera, CVector3* vector, int level) {
    if (surface == nullptr || camera == nullptr || vector == nullptr) return;
    surface->modified = 0;
    // Only point levels snap. At level 1 or kEveryPoint the points keep their spacing, because all
    // of them move by the same vector.
    const bool snap = (level == 2 || level == 3) && snapToGrid != 0;
    ForEachChosenPoint(surface, level, [&](CSpaceVertex& point) {
        point.Set(point.x + vector->x, point.y + vector->y, point.z + vector->z);
        surface->modified = 1;
        if (!snap) return;
        float sx = 0.0f;
        float sy = 0.0f;
        // Snapping starts from the moved position, projected to the screen. If the camera returns
        // zero, the point keeps its plain moved position.
        camera->ProjectOrtho(point, &sx, &sy);
        CSpaceVertex snapped;
        if (camera->SnapToGrid(sx, sy, &snapped, point, kSnapTolerance) != 0) point = snapped;
    });
    // Refreshed even when no point moved; SurfacePivot reads the centre of this box at the next
    // rotation or scaling.
    surface->CalcBoundingBox();
}

// Pivot mode 1 uses the main cursor, any other mode the centre of the whole surface's box, even if
// only some points are chosen. The value is returned as a copy, so moving points cannot shift the
// pivot halfway.
CSpaceVertex CEngine::SurfacePivot(const CSplineSurface* surface) const {
    if (pivotMode == 1) return mainCursor;
    CSpaceVertex centre;
    surface->GetBoundingBoxCenter(&centre);
    return centre;
}

void CEngine::RotateSplineSurface(CSplineSurface* surface, CCamera* camera, CVector3* axis, float angle, int level) {
    if (surface == nullptr || camera == nullptr) return;
    const CSpaceVertex pivot = SurfacePivot(surface);
    RotateSplineSurfacePoints(surface, camera, axis, angle, level, &pivot);
}

void CEngine::RotateSplineSurfacePoints(CSplineSurface* surface, CCamera* camera, CVector3* axis, float angle,
                                        int level, const CSpaceVertex* pivot) {
    if (surface == nullptr || camera == nullptr) return;
    surface->modified = 0;
    // A missing axis or pivot, or a short axis, leaves modified at 0, so the shared walk does not
    // touch the grid.
    if (axis != nullptr && pivot != nullptr && axis->Length() >= kShortestSurfaceAxis) {
        CVector3 unit = *axis;
        unit.Normalize();
        ForEachChosenPoint(surface, level, [&](CSpaceVertex& point) {
            CSpaceVertex offset;
            offset.Set(point.x - pivot->x, point.y - pivot->y, point.z - pivot->z);
            // The offset from the pivot is turned and added back. With the pivot at (10, 0, 0), a
            // point at (12, 0, 0) has offset (2, 0, 0); half a turn about z makes it (-2, 0, 0)
            // and the point lands at (8, 0, 0).
            unit.RotateVector(&offset, angle);
            point.Set(pivot->x + offset.x, pivot->y + offset.y, pivot->z + offset.z);
            surface->modified = 1;
        });
    }
    surface->CalcBoundingBox();
}

void CEngine::ScaleSplineSurface(CSplineSurface* surface, CCamera* camera, float xSwitch, float ySwitch,
                                 float zSwitch, float factor, int level) {
    ScaleSplineSurfaceAxes(surface, camera, xSwitch, ySwitch, zSwitch, factor, factor, factor, level);
}

void CEngine::ScaleSplineSurfaceAxes(CSplineSurface* surface, CCamera* camera, float xSwitch, float ySwitch,
                                     float zSwitch, float xFactor, float yFactor, float zFactor, int level) {
    if (surface == nullptr || camera == nullptr) return;
    surface->modified = 0;
    const CSpaceVertex pivot = SurfacePivot(surface);
    ForEachChosenPoint(surface, level, [&](CSpaceVertex& point) {
        // A switch only turns its axis on; its size does not matter. With the pivot at 10 and a
        // factor of 0.5, a coordinate of 14 becomes 10 + 4 * 0.5 = 12.
        if (xSwitch != 0.0f) point.x = pivot.x + (point.x - pivot.x) * xFactor;
        if (ySwitch != 0.0f) point.y = pivot.y + (point.y - pivot.y) * yFactor;
        if (zSwitch != 0.0f) point.z = pivot.z + (point.z - pivot.z) * zFactor;
        surface->modified = 1;
    });
    surface->CalcBoundingBox();
}
