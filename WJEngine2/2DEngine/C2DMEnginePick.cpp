// Picking, selection, the clicked polyline and the transforms of the
// selection.
#include <cmath>
#include <vector>

#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/2DEngine/Each2DPolygon.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/WJMath3D.h"

namespace {

// Squared pixel and world distances of the pick rules.
constexpr float kVertexPickSquared = 16.0f;    // 4 pixels
// Each pixel radius is stored squared so that it can be compared with SquaredDistance without a
// square root: 6 pixels become 36.
constexpr float kNearVertexSquared = 36.0f;    // 6 pixels
constexpr float kCursorGrabSquared = 64.0f;    // 8 pixels
constexpr float kEdgePickPixels = 4.0f;
// The corner and edge tolerances of TestPointInPolygon are in world units, so on screen they grow
// and shrink with the zoom, unlike the pixel radii above.
constexpr float kCornerHitSquared = 0.01f;     // 0.1 world units
constexpr float kEdgeHitDistance = 0.1f;
constexpr float kOpenPolygonSquared = 0.1f;
// Used as a coordinate, not as a length: the rays of TestPointInPolygon end at x or y = -1000000,
// so the model has to stay on the greater side of that value.
constexpr float kRayLength = -1000000.0f;
constexpr float kSnapTolerancePixels = 2.0f;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// A null list gives a null node, so a loop that starts from First runs zero times and needs no
// check of its own.
template <class T>
T* First(T* head) {
    return head != nullptr ? head->FindFirstNode() : nullptr;
}

float SquaredDistance(float ax, float ay, float bx, float by) {
    const float dx = ax - bx;
    const float dy = ay - by;
    return dx * dx + dy * dy;
}

CSpaceVertex ToSpace(const C2DVertex& v) {
    CSpaceVertex s;
    s.x = v.x;
    s.y = v.y;
    s.z = 0.0f;
    return s;
}

// The pixel position of a 2D point.
void Project(const CCamera* camera, const C2DVertex& v, float* sx, float* sy) {
    *sx = 0.0f;
    *sy = 0.0f;
    const CSpaceVertex position = ToSpace(v);
    camera->WorldToScreen(&position, sx, sy);
}

// A pick's effect on one examined element by the selection mode: 1 selects
// the taken hit and clears every other, 2 selects it, 3 clears it.
void ApplyPick(std::uint8_t* flag, bool taken, int selMode) {
    // Mode 1 writes the flag of each element examined, so a miss clears it. Modes 2 and 3 touch
    // only the taken hit and leave the other flags as they were. A mode outside 1 to 3 changes
    // nothing, though the callers still count the hits.
    switch (selMode) {
    case 1:
        *flag = taken ? 1 : 0;
        break;
    case 2:
        if (taken) *flag = 1;
        break;
    case 3:
        if (taken) *flag = 0;
        break;
    default:
        break;
    }
}

// The model-plane point under the screen point (x, y).
C2DVertex PointUnderCursor(CCamera* camera, float x, float y) {
    // Only x and y are kept, because the model lies in the plane z = 0, as ToSpace shows.
    CSpaceVertex world;
    camera->ScreenToWorld(x, y, &world);
    C2DVertex point;
    point.x = world.x;
    point.y = world.y;
    return point;
}

}  // namespace

// ---- Picking ------------------------------------------------------------------

bool C2DMEngine::SelectAt(CCamera* camera, float x, float y, int selMode, int kind) {
    // One click runs in a fixed order: test the main cursor, forget the last picked elements,
    // clear the flags of the other kinds, pick, then advance the cycle. The result tells whether
    // something lay under the cursor, not whether a flag changed.
    if (camera == nullptr || m_2DWorld == nullptr) return false;
    // The grab test runs before the kind is looked at, so even a kind outside 1 to 4 updates
    // m_cursorGrabbed, which MoveSelection reads later.
    GrabMainCursor(camera, x, y);
    m_pPickedShapeObject = nullptr;
    m_pPickedPolygonsGrid = nullptr;
    m_pPickedPolygon = nullptr;
    int hits = 0;
    bool hit = false;
    // Flags of the other kinds go first in each selection mode, so adding with mode 2 extends a
    // selection of the same kind only.
    if (kind >= 1 && kind <= 4) ClearSelectionExcept(kind);
    switch (kind) {
    case 1:
        hit = PickShapeObjects(camera, x, y, selMode, &hits);
        break;
    case 2:
        hit = PickGrids(camera, x, y, selMode, &hits);
        break;
    case 3:
        hit = PickPolygons(camera, x, y, selMode, &hits);
        break;
    case 4:
        hit = PickVertices(camera, x, y, selMode, &hits);
        // Edges get their turn only when no vertex was within reach, so a click near a corner
        // takes the vertex although the edges that meet there are just as close.
        if (!hit) hit = PickEdges(camera, x, y, selMode, &hits);
        break;
    default:
        break;
    }
    // The count is stored only after the pick methods have run; until then m_hitCount still holds
    // the count of the previous click.
    m_hitCount = hits;
    // Repeated clicks step through stacked elements: with 3 hits the index goes 0, 1, 2 and back
    // to 0. A click without hits sets it to 0, which also avoids a remainder by zero.
    m_cycleIndex = hits > 0 ? (m_cycleIndex + 1) % hits : 0;
    return hit;
}

// A shape object is hit when the point lies in at least one of its visible polygons, and it counts
// as one hit however many of them match. Hidden shape objects are passed over with their flags
// unchanged.
bool C2DMEngine::PickShapeObjects(CCamera* camera, float x, float y, int selMode, int* hits) {
    const C2DVertex point = PointUnderCursor(camera, x, y);
    bool any = false;
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        bool hit = false;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            for (C2DPolygon* p = First(g->Get2DPolygonList()); p != nullptr; p = p->GetNextNode()) {
                if (p->m_hidden || TestPointInPolygon(&point, p) == 0) continue;
                hit = true;
                // Each matching polygon overwrites these three, so they end at the last match in
                // list order, whatever IsEligible decides.
                m_pPickedShapeObject = s;
                m_pPickedPolygonsGrid = g;
                m_pPickedPolygon = p;
            }
        }
        // IsEligible gets the number of hits found before this one, so the call has to come before
        // the increment. The first hit asks with 0, the second with 1.
        const bool taken = hit && IsEligible(*hits);
        if (hit) {
            ++*hits;
            any = true;
        }
        ApplyPick(&s->m_selected, taken, selMode);
    }
    return any;
}

// Works like PickShapeObjects one level down, but stops at the first matching polygon of a grid
// and sets none of the picked pointers, which SelectAt has reset to null.
bool C2DMEngine::PickGrids(CCamera* camera, float x, float y, int selMode, int* hits) {
    const C2DVertex point = PointUnderCursor(camera, x, y);
    bool any = false;
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        // The owner's flag drops in modes 2 and 3 as well. Otherwise the shape object would still
        // count as selected as a whole beside the grids picked here.
        s->m_selected = 0;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            bool hit = false;
            for (C2DPolygon* p = First(g->Get2DPolygonList()); p != nullptr && !hit; p = p->GetNextNode()) {
                if (!p->m_hidden && TestPointInPolygon(&point, p) != 0) hit = true;
            }
            const bool taken = hit && IsEligible(*hits);
            if (hit) {
                ++*hits;
                any = true;
            }
            ApplyPick(&g->m_selected, taken, selMode);
        }
    }
    return any;
}

// Each polygon is a hit of its own, so polygons that overlap under the cursor raise the count
// separately and the cycle index can tell them apart.
bool C2DMEngine::PickPolygons(CCamera* camera, float x, float y, int selMode, int* hits) {
    const C2DVertex point = PointUnderCursor(camera, x, y);
    bool any = false;
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            for (C2DPolygon* p = First(g->Get2DPolygonList()); p != nullptr; p = p->GetNextNode()) {
                if (p->m_hidden) continue;
                const bool hit = TestPointInPolygon(&point, p) != 0;
                const bool taken = hit && IsEligible(*hits);
                if (hit) {
                    ++*hits;
                    any = true;
                    m_pPickedShapeObject = s;
                    m_pPickedPolygonsGrid = g;
                    m_pPickedPolygon = p;
                }
                ApplyPick(&p->m_selected, taken, selMode);
            }
        }
    }
    return any;
}

// The distance is measured in pixels after projection, so the reach does not depend on the zoom. A
// vertex drawn at (103, 52) and a click at (100, 50) give 9 + 4 = 13, which is within 16 and so a
// hit.
bool C2DMEngine::PickVertices(CCamera* camera, float x, float y, int selMode, int* hits) {
    bool any = false;
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        s->m_selected = 0;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            g->m_selected = 0;
            // The walk goes over the grid's vertex array and not over polygon corners, so a vertex
            // shared by several polygons counts once.
            for (int i = 0; i < g->GetVertexNum(); ++i) {
                float sx;
                float sy;
                Project(camera, g->m_vertices[i], &sx, &sy);
                const bool hit = SquaredDistance(sx, sy, x, y) <= kVertexPickSquared;
                const bool taken = hit && IsEligible(*hits);
                if (hit) {
                    ++*hits;
                    any = true;
                }
                ApplyPick(&g->m_vertexSelected[i], taken, selMode);
            }
        }
    }
    return any;
}

// Called by SelectAt after PickVertices found nothing, so the hit count starts at 0 here too. An
// edge shared by two polygons lies in both of them and counts twice, once for each flag array.
bool C2DMEngine::PickEdges(CCamera* camera, float x, float y, int selMode, int* hits) {
    bool any = false;
    const float click[2] = {x, y};
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            for (C2DPolygon* p = First(g->Get2DPolygonList()); p != nullptr; p = p->GetNextNode()) {
                // An edge needs two corners, and the corner pointers are dereferenced below
                // without further checks.
                if (p->m_hidden || p->m_indexCount < 2 || p->GetVertex(0) == nullptr) continue;
                // Edge k joins corners k and k + 1, which gives one edge less than there are
                // indices. The stretch from the last corner back to the first is not tested.
                for (int k = 0; k < p->m_indexCount - 1; ++k) {
                    float a[2];
                    float b[2];
                    Project(camera, *p->GetVertex(k), &a[0], &a[1]);
                    Project(camera, *p->GetVertex(k + 1), &b[0], &b[1]);
                    float t = 0.0f;
                    const float distance = DistancePointToLine2DChecked(click, a, b, &t);
                    // The distance refers to the whole line through a and b. The range of t limits
                    // the hit to the part between the two corners, and fabs accepts both sides of
                    // the line.
                    const bool hit = std::fabs(distance) <= kEdgePickPixels && t >= 0.0f && t <= 1.0f;
                    const bool taken = hit && IsEligible(*hits);
                    if (hit) {
                        ++*hits;
                        any = true;
                    }
                    ApplyPick(&p->m_edgeFlags[k], taken, selMode);
                }
            }
        }
    }
    return any;
}

// Clears the flags above and below the given kind in the visible shape objects; hidden shape
// objects and hidden polygons keep theirs. Kind 4 keeps the vertex flags.
void C2DMEngine::ClearSelectionExcept(int kind) {
    if (m_2DWorld == nullptr) return;
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        if (kind != 1) s->m_selected = 0;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            if (kind != 2) g->m_selected = 0;
            if (kind != 4) {
                for (int i = 0; i < g->GetVertexNum(); ++i) g->SetVertexSelected(i, false);
            }
            // For kind 3 the polygon flags are the ones to keep, so the walk over the polygons is
            // left out.
            if (kind == 3) continue;
            for (C2DPolygon* p = First(g->Get2DPolygonList()); p != nullptr; p = p->GetNextNode()) {
                if (!p->m_hidden) p->m_selected = 0;
            }
        }
    }
}

// Returns 1 for a point on a corner, 2 on an edge, 3 inside and 0 outside. The pick methods treat
// any value but 0 as a hit. The tests run from the narrowest to the widest, so a corner wins over
// the edges that meet in it.
int C2DMEngine::TestPointInPolygon(const C2DVertex* point, C2DPolygon* polygon) {
    if (point == nullptr || polygon == nullptr || polygon->GetVertex(0) == nullptr) return 0;
    const int count = polygon->m_indexCount;
    const C2DVertex& first = *polygon->GetVertex(0);
    const C2DVertex& last = *polygon->GetVertex(count - 1);
    // The limit applies to the squared gap. With the first corner at (0, 0), a last corner at
    // (0.2, 0.2) gives 0.08 and counts as closed, while (0.3, 0.2) gives 0.13 and counts as open.
    const bool open = SquaredDistance(first.x, first.y, last.x, last.y) >= kOpenPolygonSquared;
    // Edge k runs from corner k to corner k + 1; an open polygon also has the
    // edge from its last corner back to the first.
    const int edges = open ? count : count - 1;

    for (int k = 0; k < count; ++k) {
        const C2DVertex& c = *polygon->GetVertex(k);
        if (SquaredDistance(c.x, c.y, point->x, point->y) <= kCornerHitSquared) return 1;
    }
    const float p[2] = {point->x, point->y};
    for (int k = 0; k < edges; ++k) {
        const C2DVertex& a = *polygon->GetVertex(k);
        const C2DVertex& b = *polygon->GetVertex(k + 1);
        const float s[2] = {a.x, a.y};
        const float e[2] = {b.x, b.y};
        float t = 0.0f;
        const float distance = DistancePointToLine2DChecked(p, s, e, &t);
        if (std::fabs(distance) <= kEdgeHitDistance && t >= 0.0f && t <= 1.0f) return 2;
    }
    // The box is recalculated on each call because the transforms write the vertices directly. It
    // is checked only after the corner and edge tests, so a point slightly outside the box can
    // still hit within their tolerance.
    polygon->CalcBoundingRect();
    if (point->x < polygon->m_boundsMin.x || point->x > polygon->m_boundsMax.x || point->y < polygon->m_boundsMin.y ||
        point->y > polygon->m_boundsMax.y)
        return 0;
    // Two rays start at the point, one towards smaller x and one towards smaller y. An odd number
    // of crossed edges means that the ray began inside.
    const float left[2] = {kRayLength, point->y};
    const float down[2] = {point->x, kRayLength};
    int leftCrossings = 0;
    int downCrossings = 0;
    for (int k = 0; k < edges; ++k) {
        const C2DVertex& a = *polygon->GetVertex(k);
        const C2DVertex& b = *polygon->GetVertex(k + 1);
        const float s[2] = {a.x, a.y};
        const float e[2] = {b.x, b.y};
        float out[2];
        if (IntersectSegments2DTolByPoints(p, left, s, e, out, 0.0f) != 0) ++leftCrossings;
        if (IntersectSegments2DTolByPoints(p, down, s, e, out, 0.0f) != 0) ++downCrossings;
    }
    // Both counts have to be odd, so an even count on either ray is enough to report outside. For
    // a square from (0, 0) to (4, 4) and the point (1, 1), the left ray crosses only the side x =
    // 0 and the down ray only y = 0, which gives 3.
    return (leftCrossings % 2 == 1 && downCrossings % 2 == 1) ? 3 : 0;
}

// ---- Rectangle selection --------------------------------------------------------

bool C2DMEngine::SelectInRect(int selMode, int kind) {
    // Tests against the stored rectangle in world coordinates. Unlike SelectAt, it neither clears
    // the flags of other kinds nor touches the pick cycle.
    if (m_2DWorld == nullptr || kind < 1 || kind > 4) return false;
    // The start and end corners may lie in any order, depending on the direction of the drag, so
    // they are sorted into minimum and maximum first.
    const float minX = std::fmin(m_selectionRectStart.x, m_selectionRectEnd.x);
    const float maxX = std::fmax(m_selectionRectStart.x, m_selectionRectEnd.x);
    const float minY = std::fmin(m_selectionRectStart.y, m_selectionRectEnd.y);
    const float maxY = std::fmax(m_selectionRectStart.y, m_selectionRectEnd.y);
    // The comparisons are strict: a point on the border is outside, and a rectangle without width
    // or height contains nothing.
    auto inside = [&](const C2DVertex& v) { return v.x > minX && v.x < maxX && v.y > minY && v.y < maxY; };
    // The rectangle's effect on one flag for one tested point.
    auto apply = [selMode](std::uint8_t* flag, bool in) {
        if (selMode == 1) *flag = in ? 1 : 0;
        else if (selMode == 2 && in) *flag = 1;
        else if (selMode == 3 && in) *flag = 0;
    };
    bool any = false;
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            if (kind == 3) {
                for (C2DPolygon* p = First(g->Get2DPolygonList()); p != nullptr; p = p->GetNextNode()) {
                    for (int k = 0; k < p->m_indexCount && p->GetVertex(k) != nullptr; ++k) {
                        const bool in = inside(*p->GetVertex(k));
                        any = any || in;
                        apply(&p->m_selected, in);
                    }
                }
                continue;
            }
            // Kinds 1, 2 and 4 test the vertices of the grid directly; only the flag that receives
            // the result differs.
            for (int i = 0; i < g->GetVertexNum(); ++i) {
                const bool in = inside(g->m_vertices[i]);
                any = any || in;
                if (kind == 1) apply(&s->m_selected, in);
                else if (kind == 2) apply(&g->m_selected, in);
                else apply(&g->m_vertexSelected[i], in);
            }
        }
    }
    return any;
}

// Both corners start at the same point, so the rectangle has no area until SetSelectionRectEnd or
// EndSelectionRect moves the second one.
void C2DMEngine::BeginSelectionRect(const C2DVertex* point) {
    if (point == nullptr) return;
    m_selectionRectStart = *point;
    m_selectionRectEnd = *point;
    m_selectionRectActive = 1;
}

void C2DMEngine::SetSelectionRectEnd(const C2DVertex* point) {
    if (point != nullptr) m_selectionRectEnd = *point;
}

bool C2DMEngine::EndSelectionRect(const C2DVertex* point, int selMode, int kind) {
    // A null point keeps the end corner that was set last, and the selection still runs with it.
    if (point != nullptr) m_selectionRectEnd = *point;
    m_selectionRectActive = 0;
    return SelectInRect(selMode, kind);
}

// Leaves the same cycle state as a click that hit nothing.
void C2DMEngine::ResetPickCycle() {
    m_hitCount = 0;
    m_cycleIndex = 0;
}

// ---- Vertices near the cursor ----------------------------------------------------

int C2DMEngine::FindVertexNearPoint(CCamera* camera, float x, float y, C2DVertex* out) {
    // Returns 1 and copies the vertex's own model coordinates, not the cursor's, so a caller can
    // land exactly on an existing vertex. With a null out it only answers whether there is one.
    if (camera == nullptr || m_2DWorld == nullptr) return 0;
    const C2DVertex* found = nullptr;
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            for (int i = 0; i < g->GetVertexNum(); ++i) {
                const CSpaceVertex position = ToSpace(g->m_vertices[i]);
                float sx = 0.0f;
                float sy = 0.0f;
                float depth = 0.0f;
                if (camera->ProjectWithDepth(&position, &sx, &sy, &depth) == 0) continue;
                // A later match replaces an earlier one, so among several vertices within 6 pixels
                // the last in list order is returned, not the closest.
                if (SquaredDistance(sx, sy, x, y) <= kNearVertexSquared) found = &g->m_vertices[i];
            }
        }
    }
    if (found == nullptr) return 0;
    if (out != nullptr) *out = *found;
    return 1;
}

void C2DMEngine::UpdateHoveredVertices(CCamera* camera, float x, float y) {
    if (camera == nullptr || m_2DWorld == nullptr) return;
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            // The marks of the whole grid are dropped before the test, so a vertex the cursor has
            // left loses its mark. Several vertices can be hovered at once. The radius is that of
            // PickVertices, so the marks show what a click would reach.
            g->SetAllVerticesHovered(false);
            for (int i = 0; i < g->GetVertexNum(); ++i) {
                float sx;
                float sy;
                Project(camera, g->m_vertices[i], &sx, &sy);
                if (SquaredDistance(sx, sy, x, y) <= kVertexPickSquared) g->SetVertexHovered(i, true);
            }
        }
    }
}

int C2DMEngine::GrabMainCursor(CCamera* camera, float x, float y) {
    if (camera == nullptr) return 0;
    float sx;
    float sy;
    Project(camera, m_mainCursor, &sx, &sy);
    // The flag stays until the next test: SelectAt sets it on a click, MoveSelection then takes
    // the cursor along, and RenderMainCursor changes its colour.
    m_cursorGrabbed = SquaredDistance(sx, sy, x, y) <= kCursorGrabSquared ? 1 : 0;
    return m_cursorGrabbed;
}

// ---- Clicked polyline --------------------------------------------------------------

void C2DMEngine::BeginPolyline(CCamera* camera, const C2DVertex* point) {
    // A call while a polyline is running is ignored, so the points already clicked are not lost.
    // The camera is only checked for null.
    if (camera == nullptr || point == nullptr || m_polylineActive) return;
    for (C2DVertex& v : m_polylinePoints) v = C2DVertex();
    m_polylineActive = 1;
    m_polylineRubberShown = 1;
    m_polylinePoints[0] = *point;
    m_polylineRubberPoint = *point;
    m_polylinePointCount = 1;
}

void C2DMEngine::SetPolylineRubberPoint(CCamera* camera, const C2DVertex* point) {
    if (camera == nullptr || point == nullptr || !m_polylineActive) return;
    m_polylineRubberPoint = *point;
}

void C2DMEngine::AddPolylinePoint(CCamera* camera, const C2DVertex* point) {
    if (camera == nullptr || point == nullptr || !m_polylineActive) return;
    // Further clicks beyond the limit are dropped without notice; the polyline stays active and
    // can still be ended.
    if (m_polylinePointCount >= kPolylineClickLimit) return;
    m_polylinePoints[m_polylinePointCount++] = *point;
}

void C2DMEngine::EndPolyline(CCamera* camera, const C2DVertex* point) {
    if (camera == nullptr || point == nullptr || !m_polylineActive) return;
    // Ending stores two entries, the last point and a copy of the first, so there must be room for
    // both. With a capacity of 10, a count of 7 passes and becomes 9, while a count of 8 is
    // refused and the polyline stays active.
    if (m_polylinePointCount + 2 >= kPolylineCapacity) return;
    m_polylinePoints[m_polylinePointCount++] = *point;
    // The repeated first point closes the outline, so readers of the array need no special case
    // for the last edge. A count of 3 ends as 5.
    m_polylinePoints[m_polylinePointCount] = m_polylinePoints[0];
    ++m_polylinePointCount;
    m_polylineActive = 0;
    m_polylineRubberShown = 0;
}

// ---- Transforms ----------------------------------------------------------------------

template <class Step>
void C2DMEngine::ForEachSelectedVertex(int kind, bool moveStyle, Step&& step) {
    // The moved mark makes sure that a vertex is changed once even if several polygons, or both
    // ends of a closed polygon, refer to it. Without it, a corner shared by two selected polygons
    // would move by 10 for a delta of 5. Callers must clear the marks first, or vertices from the
    // last transform are skipped.
    auto once = [&step](C2DPolygonsGrid* g, int i) {
        if (i < 0 || i >= g->GetVertexNum() || g->IsVertexMoved(i)) return;
        step(&g->m_vertices[i]);
        g->SetVertexMoved(i, true);
    };
    auto corners = [&once](C2DPolygonsGrid* g, C2DPolygon* p) {
        for (int k = 0; k < p->m_indexCount; ++k) once(g, p->GetVertexIndex(k));
    };
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            for (C2DPolygon* p = First(g->Get2DPolygonList()); p != nullptr; p = p->GetNextNode()) {
                switch (kind) {
                case 1:
                    if (s->m_selected) corners(g, p);
                    break;
                case 2:
                    // With moveStyle, as MoveSelection passes it, hidden polygons do not pass on
                    // the change; rotating and scaling include them. A corner of a hidden polygon
                    // still moves if a visible one shares it.
                    if (g->m_selected && (!moveStyle || !p->m_hidden)) corners(g, p);
                    break;
                case 3:
                    if (p->m_selected && (!moveStyle || !p->m_hidden)) corners(g, p);
                    break;
                case 4:
                    if (moveStyle && p->m_hidden) break;
                    for (int k = 0; k + 1 < p->m_indexCount; ++k) {
                        if (!p->IsEdgeSelected(k)) continue;
                        once(g, p->GetVertexIndex(k));
                        once(g, p->GetVertexIndex(k + 1));
                    }
                    break;
                default:
                    break;
                }
            }
            // Single selected vertices follow after the polygons' edges. A vertex that is selected
            // and also ends a selected edge already has its mark and is not changed again.
            if (kind == 4) {
                for (int i = 0; i < g->GetVertexNum(); ++i) {
                    if (g->IsVertexSelected(i)) once(g, i);
                }
            }
        }
    }
}

// The point is projected first because the tolerance is in pixels. When SnapToGrid returns 0 the
// point keeps its place.
void C2DMEngine::SnapPoint(CCamera* camera, C2DVertex* point) const {
    float sx;
    float sy;
    Project(camera, *point, &sx, &sy);
    CSpaceVertex snapped;
    if (camera->SnapToGrid(sx, sy, &snapped, ToSpace(*point), kSnapTolerancePixels) != 0) {
        point->x = snapped.x;
        point->y = snapped.y;
    }
}

void C2DMEngine::MoveSelection(CCamera* camera, const C2DVertex* delta, int kind) {
    if (camera == nullptr || delta == nullptr || m_2DWorld == nullptr) return;
    // The marks must go before the walk, since ForEachSelectedVertex skips marked vertices.
    m_2DWorld->ClearVertexMoveMarks();
    // A grabbed cursor moves by the same delta whether or not something is selected, and it snaps
    // on its own.
    if (m_cursorGrabbed) {
        m_mainCursor.x += delta->x;
        m_mainCursor.y += delta->y;
        if (m_snapToGrid) SnapPoint(camera, &m_mainCursor);
    }
    ForEachSelectedVertex(kind, true, [&](C2DVertex* v) {
        v->x += delta->x;
        v->y += delta->y;
        // Each vertex snaps by itself after the move, so neighbours may shift by different amounts
        // and the selection can change its shape slightly.
        if (m_snapToGrid) SnapPoint(camera, v);
    });
    OnTransformed();
}

void C2DMEngine::RotateSelection(CCamera* camera, float degrees, const C2DVertex* centre, int kind) {
    if (camera == nullptr || centre == nullptr || m_2DWorld == nullptr) return;
    m_2DWorld->ClearVertexMoveMarks();
    const float angle = degrees * kDegreesToRadians;
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    // Copied so that the centre stays fixed even if the pointer refers to one of the vertices
    // being turned.
    const C2DVertex c = *centre;
    ForEachSelectedVertex(kind, false, [&](C2DVertex* v) {
        // Both offsets are taken before v is written, because the new y needs the old x. Turning
        // (3, 1) by 90 degrees about (1, 1) has the offsets 2 and 0 and gives (1, 3), so positive
        // angles turn from +x towards +y.
        const float x = v->x - c.x;
        const float y = v->y - c.y;
        v->x = c.x + co * x - si * y;
        v->y = c.y + si * x + co * y;
    });
    OnTransformed();
}

void C2DMEngine::ScaleSelection(CCamera* camera, float factor, const C2DVertex* centre, int kind) {
    if (camera == nullptr || centre == nullptr || m_2DWorld == nullptr) return;
    m_2DWorld->ClearVertexMoveMarks();
    const C2DVertex c = *centre;
    ForEachSelectedVertex(kind, false, [&](C2DVertex* v) {
        // The offset from the centre is multiplied: factor 2 about (1, 1) takes (3, 1) to (5, 1).
        // Factor 0 collapses the selection into the centre and a negative factor turns it to the
        // opposite side.
        v->x = c.x + factor * (v->x - c.x);
        v->y = c.y + factor * (v->y - c.y);
    });
    OnTransformed();
}

// Scales about the origin and ignores the selection. Hidden shape objects are left out, but hidden
// polygons in visible ones are included. Only vertices used by a polygon change.
void C2DMEngine::ScaleAll(float sx, float sy) {
    if (m_2DWorld == nullptr) return;
    m_2DWorld->ClearVertexMoveMarks();
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        if (s->m_hidden) continue;
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            for (C2DPolygon* p = First(g->Get2DPolygonList()); p != nullptr; p = p->GetNextNode()) {
                for (int k = 0; k < p->m_indexCount; ++k) {
                    const int i = p->GetVertexIndex(k);
                    // Without the mark, a vertex shared by four polygons would be multiplied four
                    // times, by 16 instead of 2.
                    if (i < 0 || i >= g->GetVertexNum() || g->IsVertexMoved(i)) continue;
                    g->m_vertices[i].x *= sx;
                    g->m_vertices[i].y *= sy;
                    g->SetVertexMoved(i, true);
                }
            }
        }
    }
}

void C2DMEngine::DeleteSelectedPolygons() {
    if (m_2DWorld == nullptr) return;
    std::vector<const C2DPolygon*> going;
    ForEach2DPolygon(m_2DWorld, [&](C2DShapeObject*, C2DPolygonsGrid*, C2DPolygon* polygon) {
        if (polygon->m_selected) going.push_back(polygon);
    });
    // The polygons are collected and reported before the loop below deletes them, while the
    // pointers are still valid.
    NoteDeletionOf(going);
    for (C2DShapeObject* s = First(m_2DWorld->Get2DShapeObjectList()); s != nullptr; s = s->GetNextNode()) {
        for (C2DPolygonsGrid* g = First(s->Get2DPolygonsGridList()); g != nullptr; g = g->GetNextNode()) {
            // After a deletion the same position holds the next polygon.
            int position = 0;
            // The polygon is fetched again by position, since p must not be used to step on once
            // it has been deleted. With A, B and C and only B selected, the position goes 0, 1, 1,
            // 2. Hidden shape objects are walked as well.
            for (C2DPolygon* p = g->Get2DPolygon(0); p != nullptr; p = g->Get2DPolygon(position)) {
                if (p->m_selected) g->Delete2DPolygon(p);
                else ++position;
            }
        }
    }
}
