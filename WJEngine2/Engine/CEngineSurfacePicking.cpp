// Picking and selecting the control points and the whole surfaces of the
// patches' spline surfaces, and the test with which the pick list finds a
// surface under the cursor.
#include <algorithm>
#include <cstdint>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

using engine_lines::ApplyMode;

namespace {

constexpr float kPointTolerance = 3.0f;
constexpr float kSegmentTolerance = 4.0f;
// Compared with pickMode, which chooses what is tested under the cursor. It is not the selection
// mode of the other methods, where 3 means clearing.
constexpr int kControlPointPickMode = 3;

// Each control segment, along v first (u fixed), then along u; visit(u1, v1,
// u2, v2, a, b) returns true to end the walk. True when it was ended.
template <class Visit>
bool ForEachControlSegment(const CSplineSurface* surface, Visit&& visit) {
    // A surface of 3 by 4 points has 3 * 3 = 9 segments along v and 4 * 2 = 8 along u. A direction
    // with a single point has none. A missing control point drops each segment that touches it.
    const int nu = surface->nu;
    const int nv = surface->nv;
    for (int u = 0; u < nu; ++u) {
        for (int v = 0; v + 1 < nv; ++v) {
            const CSpaceVertex* a = surface->GetControlPoint(u, v);
            const CSpaceVertex* b = surface->GetControlPoint(u, v + 1);
            if (a != nullptr && b != nullptr && visit(u, v, u, v + 1, *a, *b)) return true;
        }
    }
    for (int v = 0; v < nv; ++v) {
        for (int u = 0; u + 1 < nu; ++u) {
            const CSpaceVertex* a = surface->GetControlPoint(u, v);
            const CSpaceVertex* b = surface->GetControlPoint(u + 1, v);
            if (a != nullptr && b != nullptr && visit(u, v, u + 1, v, *a, *b)) return true;
        }
    }
    return false;
}

// Applies the mode to every control point that shows on the screen, hit or
// not by isHit(sx, sy); true when one was hit.
template <class HitTest>
bool MarkShownPoints(CSplineSurface* surface, const CCamera* camera, int mode, HitTest&& isHit) {
    // Selecting points and selecting the whole surface exclude each other, so the whole flag goes
    // before any point is tested. PickSplineSurface does the reverse and clears the points.
    surface->wholeSelected = 0;
    bool any = false;
    for (int u = 0; u < surface->nu; ++u) {
        for (int v = 0; v < surface->nv; ++v) {
            const CSpaceVertex* point = surface->GetControlPoint(u, v);
            if (point == nullptr) continue;
            float sx = 0.0f;
            float sy = 0.0f;
            // A point that does not project is left out altogether and keeps its selection,
            // whatever the mode.
            if (camera->WorldToScreen(point, &sx, &sy) == 0) continue;
            const bool hit = isHit(sx, sy);
            if (hit) any = true;
            std::uint8_t value = surface->IsPointSelectedAt(u, v);
            // ApplyMode works on a copy of the point's flag, and its answer decides whether the
            // copy is written back. The return value of this function tells of hits only, not of
            // changed flags.
            if (ApplyMode(mode, hit, &value)) surface->SetPointSelectedAt(u, v, value);
        }
    }
    return any;
}

}  // namespace

// ---- Per surface ----------------------------------------------------------------

int CEngine::IsSplineSurfaceUnderCursor(CSplineSurface* surface, CCamera* camera, int x, int y, CSpaceVertex* hit,
                                        CSpaceVertex* secondHit, int pickMode) {
    // With the display class of the surface points switched off, nothing can be found under the
    // cursor.
    if (surface == nullptr || camera == nullptr || displayClasses[kSplSurfKnotPoints].operation == 0) return 0;
    int result = 0;
    // Tests control points only. The break ends just the row, so a hit in a later row overwrites
    // an earlier one: with hits at (0, 2) and (1, 0), the position of (1, 0) is returned.
    if (pickMode == kControlPointPickMode) {
        for (int u = 0; u < surface->nu; ++u) {
            for (int v = 0; v < surface->nv; ++v) {
                const CSpaceVertex* point = surface->GetControlPoint(u, v);
                if (point == nullptr) continue;
                float sx = 0.0f;
                float sy = 0.0f;
                camera->WorldToScreen(point, &sx, &sy);
                if (!engine_lines::IsCursorOnPoint(x, y, sx, sy, kPointTolerance)) continue;
                if (hit != nullptr) *hit = *point;
                if (secondHit != nullptr) *secondHit = *point;
                result = 1;
                break;  // on with the next row
            }
        }
        return result;
    }
    ForEachControlSegment(surface, [&](int, int, int, int, const CSpaceVertex& a, const CSpaceVertex& b) {
        CSpaceVertex start;
        // Returning false moves on to the next segment. The first one under the cursor ends the
        // walk, so segments along v win over those along u.
        if (!engine_lines::IsSpanUnderCursor(camera, a, b, x, y, kSegmentTolerance, &start)) return false;
        if (secondHit != nullptr) *secondHit = start;
        result = 1;
        return true;
    });
    return result;
}

int CEngine::IsSplineSurfaceUnderCursor(CSplineSurface* surface, CCamera* camera, int x, int y, CSpaceVertex* hit,
                                        int pickMode) {
    // For callers that do not need the second position: it goes into this local and is dropped.
    CSpaceVertex second;
    return IsSplineSurfaceUnderCursor(surface, camera, x, y, hit, &second, pickMode);
}

// Each shown point within the tolerance counts as hit, so points that lie on top of each other on
// the screen are picked together.
bool CEngine::PickPointOfSplineSurface(CSplineSurface* surface, CCamera* camera, int x, int y, int mode) {
    if (surface == nullptr || camera == nullptr) return false;
    return MarkShownPoints(surface, camera, mode, [&](float sx, float sy) {
        return engine_lines::IsCursorOnPoint(x, y, sx, sy, kPointTolerance);
    });
}

bool CEngine::SelectPointsOfSplineSurfaceInRect(CSplineSurface* surface, CCamera* camera, int mode) {
    if (surface == nullptr || camera == nullptr) return false;
    // The rectangle may be dragged in any direction, so its corners are sorted first: a drag from
    // (200, 150) to (100, 50) covers x from 100 to 200 and y from 50 to 150.
    const float minX = std::min(rectangleScreenStart[0], rectangleScreenEnd[0]);
    const float maxX = std::max(rectangleScreenStart[0], rectangleScreenEnd[0]);
    const float minY = std::min(rectangleScreenStart[1], rectangleScreenEnd[1]);
    const float maxY = std::max(rectangleScreenStart[1], rectangleScreenEnd[1]);
    return MarkShownPoints(surface, camera, mode, [&](float sx, float sy) {
        // The borders do not count as inside, so a rectangle without width or height takes no
        // point.
        return minX < sx && sx < maxX && minY < sy && sy < maxY;
    });
}

// Acts on the first segment under the cursor and sets the flags of its two end points. Points of
// other segments are not touched, so a caller that wants a fresh selection has to clear the
// surface beforehand, as PickSplineSurfaceSegment does in mode 1.
bool CEngine::PickSegmentOfSplineSurface(CSplineSurface* surface, CCamera* camera, int x, int y, int mode) {
    if (surface == nullptr || camera == nullptr) return false;
    return ForEachControlSegment(surface, [&](int u1, int v1, int u2, int v2, const CSpaceVertex& a,
                                              const CSpaceVertex& b) {
        if (!engine_lines::IsSpanUnderCursor(camera, a, b, x, y, kSegmentTolerance)) return false;
        // Modes 1 and 2 select both ends and mode 3 clears them. Any other mode changes nothing,
        // yet the segment is still reported as hit.
        if (mode == 1 || mode == 2 || mode == 3) {
            const std::uint8_t value = mode == 3 ? 0 : 1;
            surface->SetPointSelectedAt(u1, v1, value);
            surface->SetPointSelectedAt(u2, v2, value);
        }
        return true;
    });
}

bool CEngine::PickWholeSplineSurface(CSplineSurface* surface, CCamera* camera, int x, int y, int mode) {
    if (surface == nullptr || camera == nullptr) return false;
    const bool hit = ForEachControlSegment(surface, [&](int, int, int, int, const CSpaceVertex& a,
                                                        const CSpaceVertex& b) {
        return engine_lines::IsSpanUnderCursor(camera, a, b, x, y, kSegmentTolerance);
    });
    // The flag is brought to 0 or 1 before ApplyMode sees it. A miss is passed on as well, so the
    // mode also decides what becomes of a surface that was not hit.
    std::uint8_t value = surface->wholeSelected != 0 ? 1 : 0;
    if (ApplyMode(mode, hit, &value)) surface->wholeSelected = value;
    return hit;
}

// ---- Over the world ---------------------------------------------------------------

template <class Visit>
CPatch* CEngine::WalkSurfacePatches(CCamera* camera, Visit&& visit) {
    // Common frame of the picks below: it checks that there is something to pick, hands each
    // object to visit and returns the patch that visit left in result. Null means that nothing was
    // hit or that picking was not possible.
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    if (displayClasses[kSplSurfKnotPoints].operation == 0) return nullptr;
    CPatch* result = nullptr;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr) continue;
        if (visit(object, result)) continue;
    }
    // Runs after the last object, because visits change flags on any of them, also when no patch
    // was hit. The early returns above have changed nothing and skip it.
    world->UpdateSelectionFlags();
    return result;
}

namespace {

// visit(patch, surface) on each patch of the object that has a surface (and
// is a member while monopolistic mode is on, when asked); a true answer makes
// the patch the result unless one was found already.
template <class Visit>
void ForEachSurfacePatch(CWJObject* object, bool membersOnly, CPatch*& result, Visit&& visit) {
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPatch* patch = object->GetPatch(p);
        if (patch == nullptr || patch->GetSplineSurface() == nullptr) continue;
        if (membersOnly && patch->m_monopolistic == 0) continue;
        // The visit has to stand first in the condition: it also updates selections, so it must
        // run on every patch even after a result is found. The first patch hit stays the result.
        if (visit(patch, patch->GetSplineSurface()) && result == nullptr) result = patch;
    }
}

}  // namespace

CPatch* CEngine::PickSplineSurfacePoint(CCamera* camera, int x, int y, int mode) {
    return WalkSurfacePatches(camera, [&](CWJObject* object, CPatch*& result) {
        ForEachSurfacePatch(object, false, result, [&](CPatch*, CSplineSurface* surface) {
            // Once an item is picked, only that surface may react. In mode 1 the others lose their
            // selected points; in other modes they keep them.
            if (pickedItem != nullptr && pickedItem != surface) {
                if (mode == 1) surface->SelectAllPoints(0);
                return false;
            }
            return PickPointOfSplineSurface(surface, camera, x, y, mode);
        });
        return false;
    });
}

// Marks points on every surface that reaches into the rectangle, without regard to pickedItem, and
// returns the first patch that had a point inside.
CPatch* CEngine::SelectSplineSurfacePointsInRect(CCamera* camera, int mode) {
    return WalkSurfacePatches(camera, [&](CWJObject* object, CPatch*& result) {
        ForEachSurfacePatch(object, monopolisticMode != 0, result, [&](CPatch*, CSplineSurface* surface) {
            return SelectPointsOfSplineSurfaceInRect(surface, camera, mode);
        });
        return false;
    });
}

CPatch* CEngine::PickSplineSurfaceSegment(CCamera* camera, int x, int y, int mode) {
    return WalkSurfacePatches(camera, [&](CWJObject* object, CPatch*& result) {
        ForEachSurfacePatch(object, monopolisticMode != 0, result, [&](CPatch*, CSplineSurface* surface) {
            // Clearing comes before the pickedItem test, so mode 1 also empties surfaces that are
            // then passed over. It must come before the pick too, or it would wipe the two end
            // points just selected.
            if (mode == 1) surface->SelectAllPoints(0);
            if (pickedItem != nullptr && pickedItem != surface) return false;
            return PickSegmentOfSplineSurface(surface, camera, x, y, mode);
        });
        return false;
    });
}

// Splits the objects in two groups. Those that are picked and have their frame visible are tested
// against the cursor; in mode 1, the other selected ones lose their selection, so that the new
// pick replaces the old.
CPatch* CEngine::PickSplineSurface(CCamera* camera, int x, int y, int mode) {
    return WalkSurfacePatches(camera, [&](CWJObject* object, CPatch*& result) {
        if (object->m_frameVisible != 0 && object->m_picked != 0) {
            ForEachSurfacePatch(object, monopolisticMode != 0, result, [&](CPatch*, CSplineSurface* surface) {
                // Done in every mode and before the hit test, so points do not stay selected
                // beside a whole surface, even on a surface that is missed.
                surface->SelectAllPoints(0);
                if (pickedItem != nullptr && pickedItem != surface) {
                    if (mode == 1) surface->wholeSelected = 0;
                    return false;
                }
                return PickWholeSplineSurface(surface, camera, x, y, mode);
            });
            return false;
        }
        // Other modes leave these objects as they are, and an object that is not selected is
        // passed over.
        if (mode != 1 || object->IsSelected() == 0) return false;
        object->UnselectAll();
        object->m_selectedOwn = 0;
        object->SelectAllRefWJObjects(0);
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->GetSplineSurface() == nullptr) continue;
            // While monopolistic mode is on, surfaces of patches outside it keep their whole flag.
            if (monopolisticMode != 0 && patch->m_monopolistic == 0) continue;
            patch->GetSplineSurface()->wholeSelected = 0;
        }
        // Has to follow the clearing above, so that the object's flag is worked out from the new
        // state.
        object->UpdateSelectionFlag();
        return false;
    });
}
