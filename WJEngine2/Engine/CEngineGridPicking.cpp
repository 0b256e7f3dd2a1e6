// Whether a polygon, a grid's box or an object's box lies under the cursor
// (by the camera's pick ray, or a vertex on the screen); the rectangle
// selection of grid points and the hiding of selected polygons.
#include "WJEngine2/Engine/CEngine.h"

#include <algorithm>
#include <cstdint>

#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Shared by the polygon vertex test and the grid point pick, so both accept the same distance
// between the cursor and a projected point.
constexpr float kVertexTolerance = 3.0f;

// The camera's pick ray as a segment.
void PickSegment(const CCamera* camera, CSpaceVertex segment[2]) {
    // The first three floats are one end of the ray and the last three the other. The cursor
    // position is not passed in: the pick functions below call BuildPickRay on the same camera
    // beforehand, and the ray read here depends on that.
    float ray[6];
    camera->GetPickRay(ray);
    segment[0].Set(ray[0], ray[1], ray[2]);
    segment[1].Set(ray[3], ray[4], ray[5]);
}

// The 12 triangles of a box by its corners: corner k has bit 0 for +x, bit 1
// for +y, bit 2 for +z.
constexpr int kBoxTriangles[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                      {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};

}  // namespace

// Takes no cursor coordinates, so the answer is only as current as the camera's pick ray. The hit
// pointer is optional: the box tests pass nullptr because they need only yes or no.
bool CEngine::IsTriangleUnderCursor(CCamera* camera, const CSpaceVertex triangle[3], CSpaceVertex* hit) {
    if (camera == nullptr || triangle == nullptr) return false;
    CSpaceVertex segment[2];
    PickSegment(camera, segment);
    return IntersectSegmentTriangle(segment, triangle, hit) != 0;
}

// Builds its own segment from x and y instead of reading the camera's pick ray, so no BuildPickRay
// call has to come first. A view that is not perspective gives false without any test.
bool CEngine::IsTriangleUnderScreenPoint(CCamera* camera, float x, float y, const CSpaceVertex triangle[3],
                                         CSpaceVertex* hit) {
    if (camera == nullptr || triangle == nullptr || camera->GetViewType() != CCamera::kPerspective) return false;
    CSpaceVertex deep;
    deep.Set(x, y, 0.9995f);
    CSpaceVertex nearPoint;
    nearPoint.Set(x, y, 0.0f);
    CSpaceVertex segment[2];
    // Both segment ends share the same screen x and y and differ only in depth, 0.9995 for the
    // first and 0 for the second, so the segment runs through the scene behind that one screen
    // point.
    camera->Unproject(&deep, &segment[0]);
    camera->Unproject(&nearPoint, &segment[1]);
    return IntersectSegmentTriangle(segment, triangle, hit) != 0;
}

// The two unnamed ints are cursor coordinates that callers pass but that play no part here: the
// hit comes from the camera's pick ray, which must be built first. Triangles are tried in index
// order and the first one hit ends the search, so the reported point is not necessarily the
// nearest. Both output pointers may be null and are left untouched on a miss.
bool CEngine::IsPolygonUnderCursor(CMatrix4* matrix, CCamera* camera, CPolygon* polygon, int, int,
                                   CSpaceVertex* screen, CSpaceVertex* world) {
    if (matrix == nullptr || camera == nullptr || polygon == nullptr) return false;
    // Closed polygons, such as those marked by HideSelectedPolygons, can be hit only while
    // closedPolygonsOperation is non-zero.
    if (polygon->m_closed != 0 && closedPolygonsOperation == 0) return false;
    for (int t = 0; t < polygon->GetTriangleNum(); ++t) {
        int corners[3];
        // A triangle whose corners can't be read is skipped, and the rest of the polygon is still
        // tested.
        if (!polygon->GetTriangleCorners(t, corners)) continue;
        CSpaceVertex triangle[3];
        for (int k = 0; k < 3; ++k) {
            triangle[k].Set(0.0f, 0.0f, 0.0f);
            polygon->CopySpaceVertexTo(corners[k], &triangle[k]);
            // Works on the local copy, so the polygon's stored vertex keeps its coordinates. The
            // matrix is a parameter so that the same polygon can be tested at the object's own
            // place and at each placed instance.
            matrix->TransformPoint(&triangle[k]);
        }
        CSpaceVertex hit;
        if (!IsTriangleUnderCursor(camera, triangle, &hit)) continue;
        if (world != nullptr) *world = hit;
        if (screen != nullptr) {
            // ProjectToScreen overwrites its argument, so the projection is done on a copy and the
            // world hit stays as it was found.
            CSpaceVertex projected = hit;
            camera->ProjectToScreen(&projected);
            *screen = projected;
        }
        return true;
    }
    return false;
}

// Returns the first vertex in index order that lies within the tolerance, even if a later one is
// closer to the cursor. Closed polygons never match here, whatever closedPolygonsOperation says.
bool CEngine::IsPolygonVertexUnderCursor(CCamera* camera, CPolygon* polygon, int x, int y, CSpaceVertex* screen,
                                         CSpaceVertex* vertex) {
    if (camera == nullptr || polygon == nullptr || polygon->m_closed != 0) return false;
    for (int i = 0; i < polygon->GetVertexNum(); ++i) {
        const CSpaceVertex* position = polygon->GetSpaceVertex(i);
        if (position == nullptr) continue;
        const CVector3 point(position->x, position->y, position->z);
        float sx = 0.0f;
        float sy = 0.0f;
        float depth = 0.0f;
        camera->ProjectWithDepth(&point, &sx, &sy, &depth);
        if (!engine_lines::IsCursorOnPoint(x, y, sx, sy, kVertexTolerance)) continue;
        // The two outputs describe the same vertex in different spaces: screen gets the projected
        // position with its depth, vertex the position as stored in the polygon.
        if (screen != nullptr) screen->Set(sx, sy, depth);
        if (vertex != nullptr) *vertex = *position;
        return true;
    }
    return false;
}


// A coarse test that PickPolygonOfGrid makes once per grid, to spare the triangle tests of every
// polygon when the ray misses the box. One triangle hit is enough, and which side of the box it
// belongs to does not matter.
bool CEngine::IsGridBoxUnderCursor(CMatrix4* matrix, CPolygonsGrid* grid, CCamera* camera) {
    if (matrix == nullptr || grid == nullptr || camera == nullptr) return false;
    for (int t = 0; t < grid->GetBoundingBoxTriangleNum(); ++t) {
        CSpaceVertex triangle[3];
        grid->GetBoundingBoxTriangle(t, triangle);
        for (CSpaceVertex& corner : triangle) matrix->TransformPoint(&corner);
        if (IsTriangleUnderCursor(camera, triangle, nullptr)) return true;
    }
    return false;
}

// A null polygon needs no check in the loop, because IsPolygonUnderCursor answers false for it. As
// there, the pick ray decides the hit and x and y are merely handed on.
bool CEngine::IsGridUnderCursor(CMatrix4* matrix, CPolygonsGrid* grid, CCamera* camera, int x, int y) {
    if (matrix == nullptr || grid == nullptr || camera == nullptr) return false;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        if (IsPolygonUnderCursorOnScreen(matrix, camera, grid->GetPolygon(i), x, y, nullptr)) return true;
    }
    return false;
}

// Tests the object's oriented box as placed by the given matrix, not necessarily the object's own:
// PickPolygonOrInstance passes an instance's matrix to test the same box at that instance's place.
bool CEngine::IsObjectBoxUnderCursor(CCamera* camera, CWJObject* object, CMatrix4* matrix) {
    if (camera == nullptr || object == nullptr || matrix == nullptr) return false;
    const SOrientedBox& box = object->m_orientedBox;
    CSpaceVertex corners[8];
    // The extents lie along the first, the third and the second axis.
    constexpr int kExtentOfAxis[3] = {0, 2, 1};
    // Each bit of k picks the side along one axis, in the order kBoxTriangles relies on. For k = 5
    // (binary 101) the corner is the centre plus half of extents[0] along axes[0], minus half of
    // extents[2] along axes[1], plus half of extents[1] along axes[2].
    for (int k = 0; k < 8; ++k) {
        CSpaceVertex corner = object->m_centre;
        for (int axis = 0; axis < 3; ++axis) {
            const float extent = box.extents[kExtentOfAxis[axis]];
            // The extents are full edge lengths measured through the centre, so an extent of 10
            // puts the corners at -5 and +5.
            const float half = ((k >> axis) & 1) != 0 ? 0.5f * extent : -0.5f * extent;
            corner.x += box.axes[axis].x * half;
            corner.y += box.axes[axis].y * half;
            corner.z += box.axes[axis].z * half;
        }
        // The matrix is applied to the finished corner; the centre and axes are in the object's
        // own space, so the offsets have to be added before it.
        matrix->TransformPoint(&corner);
        corners[k] = corner;
    }
    for (const auto& t : kBoxTriangles) {
        const CSpaceVertex triangle[3] = {corners[t[0]], corners[t[1]], corners[t[2]]};
        if (IsTriangleUnderCursor(camera, triangle, nullptr)) return true;
    }
    return false;
}

// The filter that applies to a whole object before its grids are looked at. Patches have a
// monopolistic flag of their own, which callers check separately.
bool CEngine::IsGridPickEligible(const CWJObject* object) const {
    if (object == nullptr || object->GetPatchList() == nullptr) return false;
    if (object->m_hidden != 0 || object->m_frozen != 0) return false;
    // Kinds 1 to 3 have a filter byte each; no other kind is filtered.
    const int kind = object->m_objectType;
    // The range check also guards the index: kinds 1, 2 and 3 read bytes 0, 1 and 2, and any other
    // kind never reaches the array.
    if (kind >= 1 && kind <= 3 && objectTypeOperation[kind - 1] == 0) return false;
    return monopolisticMode == 0 || object->m_monopolistic != 0;
}

// The result says whether some vertex lies inside the rectangle, not whether the selection
// changed. Vertices outside go through ApplyMode too, so the mode decides what becomes of them.
bool CEngine::SelectGridPointsInRectOfGrid(CPolygonsGrid* grid, CMatrix4* matrix, CCamera* camera, int mode) {
    if (grid == nullptr || matrix == nullptr || camera == nullptr) return false;
    // Clears the grid's own selected flag; the vertices keep theirs until ApplyMode decides on
    // each one below.
    grid->SetSelected(0);
    // The drag may run in any direction, so the corners are sorted first. A drag from (200, 50) to
    // (80, 120) gives x from 80 to 200 and y from 50 to 120.
    const float minX = std::min(rectangleScreenStart[0], rectangleScreenEnd[0]);
    const float maxX = std::max(rectangleScreenStart[0], rectangleScreenEnd[0]);
    const float minY = std::min(rectangleScreenStart[1], rectangleScreenEnd[1]);
    const float maxY = std::max(rectangleScreenStart[1], rectangleScreenEnd[1]);
    bool any = false;
    for (int i = 0; i < grid->GetVertexNum(); ++i) {
        const CSpaceVertex* stored = grid->GetVertex(i);
        if (stored == nullptr) continue;
        CSpaceVertex placed = *stored;
        matrix->TransformPoint(&placed);
        float sx = 0.0f;
        float sy = 0.0f;
        // The comparisons are strict: a point exactly on the border is outside, and a rectangle
        // without width or height contains nothing. A vertex that WorldToScreen can't place counts
        // as outside, and its sx and sy are not looked at.
        const bool inside = camera->WorldToScreen(&placed, &sx, &sy) != 0 && minX < sx && sx < maxX && minY < sy &&
                            sy < maxY;
        if (inside) any = true;
        std::uint8_t value = grid->IsVertexSelected(i);
        // The flag is written back only when ApplyMode returns true, from a local copy that
        // started as the vertex's current value.
        if (engine_lines::ApplyMode(mode, inside, &value)) grid->SetVertexSelected(i, value);
    }
    return any;
}

// Returns the first patch, in object and patch order, that has a point in the rectangle. The loops
// go on after that, because the remaining grids still need their selection updated.
CPatch* CEngine::SelectGridPointsInRect(CCamera* camera, int mode) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    if (displayClasses[kSplSurfPolygonsGrid].operation == 0) return nullptr;
    CPatch* result = nullptr;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (!IsGridPickEligible(object)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) continue;
            if (monopolisticMode != 0 && patch->m_monopolistic == 0) continue;
            // The selecting call must stay to the left of the null check. With the order swapped,
            // short-circuiting would stop updating grids as soon as a result was found.
            if (SelectGridPointsInRectOfGrid(patch->GetPolygonsGrid(), &object->m_objectMatrix, camera, mode) &&
                result == nullptr) {
                result = patch;
            }
        }
    }
    // Runs once after all grids, since the flags depend on vertex selections that change
    // throughout the loops.
    world->UpdateSelectionFlags();
    return result;
}

// Goes through every object and patch without the visibility, type or monopolistic filters that
// picking uses. The selected flag stays set on the polygons it closes.
void CEngine::HideSelectedPolygons() {
    if (world == nullptr) return;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                if (polygon != nullptr && polygon->m_selected != 0) polygon->m_closed = 1;
            }
        }
    }
}

// The object must not be null; callers check that before the call. Clears the object's own byte,
// its placed instances and the grids of the patches that take part.
void CEngine::UnselectObjectCompletely(CWJObject* object) {
    object->UnselectAll();
    object->m_selectedOwn = 0;
    object->SelectAllRefWJObjects(0);
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPatch* patch = object->GetPatch(p);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        // In monopolistic mode this loop leaves the grids of non-monopolistic patches alone.
        if (grid == nullptr || (monopolisticMode != 0 && patch->m_monopolistic == 0)) continue;
        grid->SetSelected(0);
        grid->SelectAll(0);
    }
    // Comes last so that the object's flag is refreshed from parts that are already cleared.
    object->UpdateSelectionFlag();
}

// True only when an item is picked and this grid does not hold it. With no picked item nothing is
// excluded. The comparison is by address: for a grid holding A and B, a pickedItem of B gives
// false and one of C gives true.
bool CEngine::PickResultExcludesGrid(const CPolygonsGrid* grid) const {
    if (pickedItem == nullptr) return false;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        if (grid->GetPolygon(i) == pickedItem) return false;
    }
    return true;
}

// The click counterpart of the rectangle selection: every vertex within the tolerance counts as
// hit, not just the closest, and vertices that miss still pass through ApplyMode.
bool CEngine::PickGridPointOfGrid(CPolygonsGrid* grid, CCamera* camera, int x, int y, int mode) {
    if (grid == nullptr || camera == nullptr) return false;
    grid->SetSelected(0);
    bool any = false;
    for (int i = 0; i < grid->GetVertexNum(); ++i) {
        const CSpaceVertex* position = grid->GetVertex(i);
        if (position == nullptr) continue;
        float sx = 0.0f;
        float sy = 0.0f;
        const bool hit = camera->WorldToScreen(position, &sx, &sy) != 0 &&
                         engine_lines::IsCursorOnPoint(x, y, sx, sy, kVertexTolerance);
        if (hit) any = true;
        std::uint8_t value = grid->IsVertexSelected(i);
        if (engine_lines::ApplyMode(mode, hit, &value)) grid->SetVertexSelected(i, value);
    }
    return any;
}

// Returns the first patch with a vertex under the cursor, while the loops carry on so that the
// other grids are updated too.
CPatch* CEngine::PickGridPoint(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    if (displayClasses[kSplSurfPolygonsGrid].operation == 0) return nullptr;
    CPatch* result = nullptr;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        // Hidden and frozen objects are passed over before the deselection below, so even mode 1
        // leaves their selection as it was.
        if (object->m_hidden != 0 || object->m_frozen != 0) continue;
        if (object->m_frameVisible == 0 || object->m_picked == 0) {
            // Mode 1 starts a new selection, so a selected object that can't be hit by this click
            // is cleared. Other modes leave it selected.
            if (mode == 1 && object->IsSelected() != 0) UnselectObjectCompletely(object);
            continue;
        }
        if (!IsGridPickEligible(object) || !IsObjectInView(camera, object)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr || (monopolisticMode != 0 && patch->m_monopolistic == 0)) continue;
            // When the picked item belongs to another grid, a new selection first drops everything
            // selected in this one. The vertices are still tested afterwards.
            if (mode == 1 && PickResultExcludesGrid(grid)) grid->SelectAll(0);
            if (PickGridPointOfGrid(grid, camera, x, y, mode) && result == nullptr) result = patch;
        }
    }
    world->UpdateSelectionFlags();
    return result;
}

namespace {

bool IsMarked(const CWJObject* object) { return object->m_frameVisible != 0 && object->m_picked != 0; }

// The patch's main grid when the patch takes part (monopolistic filter).
CPolygonsGrid* EligibleGrid(const CPatch* patch, std::int32_t monopolisticMode) {
    // Callers get nullptr both for a patch that is filtered out and for one without a grid, so a
    // single check covers the two cases.
    if (patch == nullptr || (monopolisticMode != 0 && patch->m_monopolistic == 0)) return nullptr;
    return patch->GetPolygonsGrid();
}

}  // namespace

// Same contract as the rectangle version: true when some vertex lies inside, with ApplyMode run on
// each vertex either way.
bool CEngine::SelectGridPointsInLassoOfGrid(CPolygonsGrid* grid, CCamera* camera, int mode) {
    if (grid == nullptr || camera == nullptr) return false;
    // The clamp keeps the loop below within contour and lassoPoints whatever the stored count is.
    // A count of 0 puts every vertex outside, but the mode is still applied to each.
    const int count = std::clamp(static_cast<int>(lassoPointCount), 0, kLassoPoints);
    // The lasso as the user sees it: a perspective view stores screen
    // points, an orthographic view world points, which are projected back
    // to the screen like the lasso drawing does.
    const bool perspective = camera->GetViewType() == CCamera::kPerspective;
    C2DVertex contour[kLassoPoints];
    for (int i = 0; i < count; ++i) {
        contour[i].x = lassoPoints[i].x;
        contour[i].y = lassoPoints[i].y;
        // Replaces the values just copied, so that contour and vertices are compared in the same
        // screen coordinates in both kinds of view.
        if (!perspective) camera->ProjectOrtho(lassoPoints[i], &contour[i].x, &contour[i].y);
    }
    grid->SetSelected(0);
    bool any = false;
    for (int i = 0; i < grid->GetVertexNum(); ++i) {
        const CSpaceVertex* position = grid->GetVertex(i);
        if (position == nullptr) continue;
        float screen[2] = {0.0f, 0.0f};
        // The contour test runs only for a vertex that was projected and a lasso that has points.
        const bool inside = camera->WorldToScreen(position, &screen[0], &screen[1]) != 0 && count > 0 &&
                            IsPointInsideContour(contour, count, screen) != 0;
        if (inside) any = true;
        std::uint8_t value = grid->IsVertexSelected(i);
        if (engine_lines::ApplyMode(mode, inside, &value)) grid->SetVertexSelected(i, value);
    }
    return any;
}

// Considers only objects that pass IsMarked, and returns the first patch with a point in the lasso
// after all grids have been updated.
CPatch* CEngine::SelectGridPointsInLasso(CCamera* camera, int mode) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    if (displayClasses[kSplSurfPolygonsGrid].operation == 0) return nullptr;
    CPatch* result = nullptr;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        if (!IsMarked(object)) {
            if (mode == 1 && object->IsSelected() != 0) UnselectObjectCompletely(object);
            continue;
        }
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = EligibleGrid(patch, monopolisticMode);
            if (grid == nullptr) continue;
            // The call comes before the null check so that grids after the first match are
            // processed as well.
            if (SelectGridPointsInLassoOfGrid(grid, camera, mode) && result == nullptr) result = patch;
        }
    }
    world->UpdateSelectionFlags();
    return result;
}

bool CEngine::IsPolygonUnderCursorOnScreen(CMatrix4* matrix, CCamera* camera, CPolygon* polygon, int x, int y,
                                           CSpaceVertex* screen) {
    return IsPolygonUnderCursor(matrix, camera, polygon, x, y, screen, nullptr);
}

// With a pickedItem, only that polygon can be hit; without one, every polygon the ray meets
// counts. The mode is applied to each candidate whether it is hit or not.
bool CEngine::PickPolygonOfGrid(CPolygonsGrid* grid, CMatrix4* matrix, CCamera* camera, int x, int y, int mode) {
    if (grid == nullptr || matrix == nullptr || camera == nullptr) return false;
    grid->SetSelected(0);
    // Worked out once for the whole grid. On a miss the polygons skip their triangle tests, but
    // the loop still runs because the mode may have to deselect them.
    const bool boxHit = IsGridBoxUnderCursor(matrix, grid, camera);
    bool any = false;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        if (polygon == nullptr) continue;
        if (pickedItem == nullptr || pickedItem == polygon) {
            CSpaceVertex screen;
            const bool hit = boxHit && IsPolygonUnderCursorOnScreen(matrix, camera, polygon, x, y, &screen);
            std::uint8_t value = polygon->m_selected;
            if (engine_lines::ApplyMode(mode, hit, &value)) polygon->m_selected = value;
            if (hit) {
                any = true;
                // If several polygons are hit, the last one in index order ends up as
                // currentPolygon. Modes other than 1 and 2 leave it unchanged.
                if (mode == 1 || mode == 2) currentPolygon = polygon;
            }
        } else if (mode == 1 && surfacePick == 0) {
            // A new selection drops the polygons that are not the picked item, unless surfacePick
            // is set.
            polygon->m_selected = 0;
        }
    }
    return any;
}

// Returns the first patch with a hit polygon, but goes through all objects so that a new selection
// clears what was selected elsewhere.
CPatch* CEngine::PickPolygon(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    if (displayClasses[kSplSurfPolygonsGrid].operation == 0) return nullptr;
    // Must come before any hit test below: the box, triangle and polygon tests all read this ray
    // and ignore x and y.
    camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
    CPatch* result = nullptr;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        if (!IsMarked(object)) {
            // An object that is not marked can't be hit, so in mode 1 its old selection is removed
            // here, before it is skipped.
            if (mode == 1 && object->IsSelected() != 0) UnselectObjectCompletely(object);
            continue;
        }
        if (!IsGridPickEligible(object)) continue;
        // A new selection of polygons is the polygons the click selects:
        // the object's selection as a whole (the object, a placed instance,
        // a whole patch), drawn in red over every polygon of it, goes too,
        // or a polygon clicked in a selected object would stay hidden under
        // that red and every edit would still take the whole object.
        if (mode == 1 && surfacePick == 0) {
            object->m_selectedOwn = 0;
            object->SelectAllRefWJObjects(0);
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                CPatch* patch = object->GetPatch(p);
                if (EligibleGrid(patch, monopolisticMode) != nullptr) patch->SetSelected(0);
            }
        }
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = EligibleGrid(patch, monopolisticMode);
            if (grid == nullptr) continue;
            if (PickResultExcludesGrid(grid)) {
                // For a grid without the picked item, only a new selection outside surfacePick has
                // work to do: it clears the grid and goes on to refresh the object's flag.
                // Otherwise the grid stays as it is.
                if (mode != 1 || surfacePick != 0) continue;
                grid->SelectAll(0);
            } else if (IsObjectBoxUnderCursor(camera, object, &object->m_objectMatrix) &&
                       PickPolygonOfGrid(grid, &object->m_objectMatrix, camera, x, y, mode)) {
                // Only the hit polygon is selected, never its whole patch:
                // the patch's own selected byte would mark (and have edited
                // and saved as selected) every polygon in it.
                if (result == nullptr) result = patch;
            } else if (mode == 1 && object->IsSelected() != 0) {
                // Reached when the ray misses the box or no polygon was hit. The grid's flag and
                // its contents are cleared separately, as SetSelected alone does not stand for
                // both.
                grid->SetSelected(0);
                grid->SelectAll(0);
            }
            object->UpdateSelectionFlag();
        }
    }
    return result;
}

// Applies the mode to the grid's own flag, not to the polygon that was hit, and stops at the first
// hit. If polygon 0 is missed and polygon 1 is hit, ApplyMode runs twice, the second time on the
// value the first run left.
bool CEngine::SelectGridIfPolygonUnderCursor(CMatrix4* matrix, CPolygonsGrid* grid, CCamera* camera, int x, int y,
                                             int mode) {
    if (matrix == nullptr || grid == nullptr || camera == nullptr) return false;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        if (polygon == nullptr) continue;
        if (pickedItem != nullptr && pickedItem != polygon) {
            // In a new selection, polygons other than the picked item lose their own flag as they
            // are passed.
            if (mode == 1) polygon->m_selected = 0;
            continue;
        }
        CSpaceVertex screen;
        const bool hit = IsPolygonUnderCursorOnScreen(matrix, camera, polygon, x, y, &screen);
        std::uint8_t value = grid->IsSelected();
        if (engine_lines::ApplyMode(mode, hit, &value)) grid->SetSelected(value);
        if (hit) return true;
    }
    return false;
}

// Selects whole objects or placed instances by the polygon under the cursor. The object's own
// place is tried first, and its instances only if that misses.
CPatch* CEngine::PickPolygonOrInstance(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    if (displayClasses[kSplSurfPolygonsGrid].operation == 0) return nullptr;
    camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
    CPatch* result = nullptr;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        if (!IsMarked(object)) {
            if (mode == 1 && object->IsSelected() != 0) UnselectObjectCompletely(object);
            continue;
        }
        if (!IsGridPickEligible(object) || !IsObjectInView(camera, object)) continue;
        // Clearing the object before the tests means that after a mode 1 click only what this
        // click hits is selected.
        if (mode == 1 && object->IsSelected() != 0) UnselectObjectCompletely(object);
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = EligibleGrid(patch, monopolisticMode);
            if (grid == nullptr) continue;
            // Done in every mode: here the selection is kept in the bytes of the object, instance,
            // patch and grid, so the grid's individual selections are dropped.
            grid->SelectAll(0);
            if (PickResultExcludesGrid(grid)) {
                if (mode != 1) continue;
                grid->SetSelected(0);
                object->UpdateSelectionFlag();
                continue;
            }
            std::uint8_t* target = nullptr;
            bool counts = false;
            CMatrix4* own = &object->m_objectMatrix;
            if (IsObjectBoxUnderCursor(camera, object, own) &&
                SelectGridIfPolygonUnderCursor(own, grid, camera, x, y, mode)) {
                if (mode == 3) {
                    // Mode 3 on the object's own place deselects the object entirely. The target
                    // stays null, which skips the selecting block below, while counts still lets
                    // the patch be returned.
                    UnselectObjectCompletely(object);
                    counts = true;
                } else {
                    target = &object->m_selectedOwn;
                }
            } else {
                // The loop also ends once target is set, so at most one instance is chosen, the
                // first hit in list order.
                for (int r = 0; r < object->GetRefWJObjectNum() && target == nullptr; ++r) {
                    CWJObjectRef* ref = object->GetRefWJObject(r);
                    if (ref == nullptr) continue;
                    // Instances have no geometry of their own here: the object's box and the
                    // patch's grid are tested again under the instance's matrix.
                    if (IsObjectBoxUnderCursor(camera, object, &ref->m_matrix) &&
                        SelectGridIfPolygonUnderCursor(&ref->m_matrix, grid, camera, x, y, mode)) {
                        target = &ref->m_selected;
                    } else if (mode == 1 && object->IsSelected() != 0) {
                        UnselectObjectCompletely(object);
                    }
                }
                // Nothing was hit, so the patch is neither selected nor reported.
                if (target == nullptr) continue;
            }
            if (target != nullptr) {
                patch->SetSelected(1);
                // The grid's flag holds what ApplyMode decided, and only a non-zero one sets the
                // byte of the object or instance. This line never clears that byte.
                if (grid->IsSelected() != 0) *target = 1;
                counts = true;
            }
            if (counts && result == nullptr) result = patch;
            object->UpdateSelectionFlag();
        }
    }
    world->UpdateSelectionFlags();
    return result;
}

// Changes no selection. The loop does not stop at a hit, so the last match wins: if polygons 2 and
// 5 are both under the cursor, 5 is returned.
CPolygon* CEngine::FindPolygonUnderCursorInGrid(CPolygonsGrid* grid, CMatrix4* matrix, CCamera* camera, int x,
                                                int y) {
    if (grid == nullptr || matrix == nullptr || camera == nullptr) return nullptr;
    CPolygon* found = nullptr;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        if (polygon == nullptr || (pickedItem != nullptr && pickedItem != polygon)) continue;
        CSpaceVertex screen;
        if (IsPolygonUnderCursorOnScreen(matrix, camera, polygon, x, y, &screen)) found = polygon;
    }
    return found;
}

// Leaves selections alone but does rebuild the camera's pick ray. The first grid with a hit ends
// the search, in object and patch order and not by distance.
CPolygon* CEngine::FindPolygonUnderCursor(CCamera* camera, int x, int y, std::uint8_t selectedOnly) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    if (displayClasses[kSplSurfPolygonsGrid].operation == 0) return nullptr;
    camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr || !IsMarked(object) || !IsGridPickEligible(object)) continue;
        // The restriction is on the object: an unselected polygon in a selected object can still
        // be returned.
        if (selectedOnly != 0 && object->IsSelected() == 0) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPolygonsGrid* grid = EligibleGrid(object->GetPatch(p), monopolisticMode);
            if (grid == nullptr || PickResultExcludesGrid(grid)) continue;
            // A ray that misses the object's box saves testing every polygon of the grid.
            if (!IsObjectBoxUnderCursor(camera, object, &object->m_objectMatrix)) continue;
            CPolygon* found = FindPolygonUnderCursorInGrid(grid, &object->m_objectMatrix, camera, x, y);
            if (found != nullptr) return found;
        }
    }
    return nullptr;
}
