// Drawing of the 2D model and of the drawing tools' state: every primitive is
// a screen primitive in viewport pixels through the caller's driver table.

#include <cmath>
#include <cstdint>

#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "render-driver/DriverTable.h"

namespace {

// Components are plain integers from 0 to 255, as the driver's line and point calls take them;
// calls that want bytes get a narrowed copy.
struct Rgb {
    int r;
    int g;
    int b;
};

constexpr Rgb kAxes{109, 110, 110};
constexpr Rgb kSubgridPoints{120, 120, 120};
constexpr Rgb kGridPoints{140, 140, 140};
constexpr Rgb kEdge{58, 160, 186};
// Shared by selected edges, selected vertices and the grabbed main cursor, so a change here
// recolours all three.
constexpr Rgb kSelected{255, 10, 10};
constexpr Rgb kConstruction{248, 240, 136};
constexpr Rgb kVertex{241, 140, 25};
constexpr Rgb kHovered{250, 180, 110};
constexpr Rgb kEllipseFrame{180, 180, 180};
constexpr Rgb kCursor{35, 255, 25};
// Also the colour of the clicked polyline.
constexpr Rgb kSelectionRect{255, 0, 255};
constexpr Rgb kBackgroundFrame{130, 60, 20};

// Projected coordinates become pixels truncated toward zero; far points are
// held to +-2^30 first so that the conversion never overflows.
int ToPixel(float value) {
    // 2^30 is exactly representable as a float and lies well within int. Converting a float beyond
    // the int range is undefined in C++, so the clamp has to come before the cast.
    constexpr float kLimit = 1073741824.0f;
    // Only NaN differs from itself; it would pass both comparisons below and reach the cast. For
    // ordinary values the cast drops the fraction: 3.7 becomes 3 and -3.7 becomes -3.
    if (!(value == value)) return 0;
    if (value > kLimit) value = kLimit;
    if (value < -kLimit) value = -kLimit;
    return static_cast<int>(value);
}

struct Pixel {
    int x;
    int y;
};

// The drawing counterpart of picking's projection: it goes through ProjectOrtho and returns whole
// pixels.
Pixel Project(const CCamera* camera, float x, float y) {
    CSpaceVertex position;
    position.Set(x, y, 0.0f);
    float px = 0.0f;
    float py = 0.0f;
    camera->ProjectOrtho(position, &px, &py);
    return Pixel{ToPixel(px), ToPixel(py)};
}

Pixel Project(const CCamera* camera, const C2DVertex& v) { return Project(camera, v.x, v.y); }

void Line(const DriverTable* d, Pixel a, Pixel b, const Rgb& c) {
    // Entries of the driver table may be null, so each call is checked first, and a driver without
    // lines simply draws none.
    if (d->DrawLine2D != nullptr) d->DrawLine2D(a.x, a.y, b.x, b.y, 1.0f, c.r, c.g, c.b, 0);
}

void Point(const DriverTable* d, Pixel p, float size, const Rgb& c) {
    if (d->DrawPoint2D != nullptr) d->DrawPoint2D(p.x, p.y, size, c.r, c.g, c.b);
}

// The current colour of the runs of current-colour lines.
void BeginRun(const DriverTable* d, const Rgb& c) {
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                 static_cast<std::uint8_t>(c.b)};
    // Sets the colour once for a whole run; the DrawLine2DCurrentColour calls that follow carry
    // only coordinates.
    if (d->BeginDraw3D != nullptr) d->BeginDraw3D(rgb, 1.0f);
}

// The four edges of the axis-aligned box with corners a and b; with a
// corner point of the size at each edge's first end when size > 0.
void Box(const DriverTable* d, const CCamera* camera, const C2DVertex& a, const C2DVertex& b, const Rgb& c,
         float pointSize) {
    // The corners go round the box, so each one and its successor share a side, and the remainder
    // by 4 joins the last to the first. a and b can be any two opposite corners.
    const Pixel corners[4] = {Project(camera, a.x, a.y), Project(camera, b.x, a.y), Project(camera, b.x, b.y),
                              Project(camera, a.x, b.y)};
    for (int k = 0; k < 4; ++k) {
        Line(d, corners[k], corners[(k + 1) % 4], c);
        if (pointSize > 0.0f) Point(d, corners[k], pointSize, c);
    }
}

// Two indices are the least that make an edge. Polygons under construction are left out because
// RenderPolygons draws them in a pass of their own.
bool IsDrawable(const C2DPolygon* polygon) {
    return polygon->m_indexCount >= 2 && polygon->m_underConstruction == 0 && polygon->m_hidden == 0;
}

// Every polygon of every grid of every visible shape object.
template <class Fn>
void ForEachVisiblePolygon(const C2DWorld* world, Fn&& fn) {
    // Only shape objects are filtered by their hidden flag here. Hidden polygons still reach fn,
    // so each callback has to test them itself. A return inside the callbacks skips just that one
    // node.
    if (world->Get2DShapeObjectList() == nullptr) return;
    world->Get2DShapeObjectList()->ForEachNode([&](C2DShapeObject* shape) {
        if (shape->m_hidden != 0 || shape->Get2DPolygonsGridList() == nullptr) return;
        shape->Get2DPolygonsGridList()->ForEachNode([&](C2DPolygonsGrid* grid) {
            if (grid->Get2DPolygonList() == nullptr) return;
            grid->Get2DPolygonList()->ForEachNode([&](C2DPolygon* polygon) { fn(shape, grid, polygon); });
        });
    });
}

}  // namespace

// The camera has to be stored before the passes, because they read m_pCurrentCamera and do nothing
// while it is null. The matrices come next, since the coordinates of all the primitives are
// pixels. The pointer remains stored after the frame.
void C2DMEngine::Render(CCamera* camera) {
    if (camera == nullptr || m_driverTable == nullptr) return;
    m_pCurrentCamera = camera;
    if (m_driverTable->Clear != nullptr) m_driverTable->Clear(0, 0, 0, 0, 1, 1, 0);
    SetScreenMatrices();
    RenderBackgroundImage();
    RenderBackgroundFrame();
    RenderPolygons();
    RenderVertices();
    RenderToolShapes();
    RenderGrid();
    RenderMainCursor();
    RenderSelectionRect();
    RenderPolyline();
}

// A reduced frame with the same setup: no edges, vertices, grid or tool shapes.
void C2DMEngine::RenderPolygonsOnly(CCamera* camera) {
    if (camera == nullptr || m_driverTable == nullptr) return;
    m_pCurrentCamera = camera;
    if (m_driverTable->Clear != nullptr) m_driverTable->Clear(0, 0, 0, 200, 1, 1, 0);
    SetScreenMatrices();
    RenderPolygonFills();
}

void C2DMEngine::SetScreenMatrices() {
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr) return;
    const float w = static_cast<float>(m_pCurrentCamera->GetViewportWidth());
    const float h = static_cast<float>(m_pCurrentCamera->GetViewportHeight());
    // Together the matrices map pixels to the -1 to 1 range. For a viewport of 800 by 600, x = 0
    // gives (0 - 400) * 2 / 800 = -1 and x = 800 gives 1. Only these entries are set, so a new
    // CMatrix4 must start as the identity.
    CMatrix4 view;
    view.m[12] = -w / 2.0f;
    view.m[13] = -h / 2.0f;
    CMatrix4 projection;
    projection.m[0] = 2.0f / w;
    // The minus sign turns the y axis over, as pixel rows count downwards: with a height of 600, y
    // = 0 maps to 1 at the top and y = 600 to -1.
    projection.m[5] = -2.0f / h;
    if (m_driverTable->SetViewMatrix != nullptr) m_driverTable->SetViewMatrix(&view);
    if (m_driverTable->SetProjectionMatrix != nullptr) m_driverTable->SetProjectionMatrix(&projection);
}

void C2DMEngine::RenderPolygonFills() {
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr || m_2DWorld == nullptr) return;
    // The driver takes no arguments here and fills nothing; the call per
    // drawable polygon is kept for drivers that do.
    ForEachVisiblePolygon(m_2DWorld, [&](C2DShapeObject*, C2DPolygonsGrid*, C2DPolygon* polygon) {
        if (IsDrawable(polygon) && m_driverTable->Reserved76 != nullptr) m_driverTable->Reserved76();
    });
}

void C2DMEngine::RenderPolygons() {
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr || m_2DWorld == nullptr) return;
    const DriverTable* d = m_driverTable;
    const CCamera* camera = m_pCurrentCamera;
    RenderPolygonFills();
    // Two runs: plain edges, then edges whose edge, polygon, grid or shape
    // object is selected.
    for (int run = 0; run < 2; ++run) {
        // Two passes over the same polygons mean one colour change per run instead of one per
        // edge. The selected run comes second, so where a selected edge coincides with a plain one
        // of a neighbour, its colour is drawn later.
        const bool selectedRun = run == 1;
        BeginRun(d, selectedRun ? kSelected : kEdge);
        ForEachVisiblePolygon(m_2DWorld, [&](C2DShapeObject* shape, C2DPolygonsGrid* grid, C2DPolygon* polygon) {
            if (!IsDrawable(polygon)) return;
            const bool owner = polygon->m_selected != 0 || grid->m_selected != 0 || shape->m_selected != 0;
            for (int k = 0; k + 1 < polygon->m_indexCount; ++k) {
                // Each edge belongs to exactly one run. In an unselected polygon where only edge 2
                // is flagged, the others are drawn in the first run and edge 2 in the second. If
                // the polygon, its grid or its shape object is selected, all its edges wait for
                // the second.
                const bool selected = owner || polygon->IsEdgeSelected(k);
                if (selected != selectedRun) continue;
                const C2DVertex* a = polygon->GetVertex(k);
                const C2DVertex* b = polygon->GetVertex(k + 1);
                if (a == nullptr || b == nullptr) return;
                const Pixel pa = Project(camera, *a);
                const Pixel pb = Project(camera, *b);
                if (d->DrawLine2DCurrentColour != nullptr) d->DrawLine2DCurrentColour(pa.x, pa.y, pb.x, pb.y);
            }
        });
    }
    // Polygons under construction follow last in their own colour, whatever is selected. Line
    // passes the colour with each call, so this pass needs no BeginRun.
    ForEachVisiblePolygon(m_2DWorld, [&](C2DShapeObject*, C2DPolygonsGrid*, C2DPolygon* polygon) {
        if (polygon->m_underConstruction == 0 || polygon->m_hidden != 0 || polygon->m_indexCount < 2) return;
        for (int k = 0; k + 1 < polygon->m_indexCount; ++k) {
            const C2DVertex* a = polygon->GetVertex(k);
            const C2DVertex* b = polygon->GetVertex(k + 1);
            if (a == nullptr || b == nullptr) return;
            Line(d, Project(camera, *a), Project(camera, *b), kConstruction);
        }
    });
}

void C2DMEngine::RenderVertices() {
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr || m_2DWorld == nullptr) return;
    if (m_2DWorld->Get2DShapeObjectList() == nullptr) return;
    m_2DWorld->Get2DShapeObjectList()->ForEachNode([&](C2DShapeObject* shape) {
        if (shape->m_hidden != 0 || shape->Get2DPolygonsGridList() == nullptr) return;
        shape->Get2DPolygonsGridList()->ForEachNode([&](C2DPolygonsGrid* grid) {
            for (int i = 0; i < grid->GetVertexNum(); ++i) {
                const Pixel p = Project(m_pCurrentCamera, grid->m_vertices[i]);
                // Selection takes precedence over hovering, so a selected vertex under the cursor
                // keeps the selected colour and size.
                if (grid->IsVertexSelected(i)) {
                    Point(m_driverTable, p, 3.0f, kSelected);
                } else if (grid->IsVertexHovered(i)) {
                    Point(m_driverTable, p, 4.0f, kHovered);
                } else {
                    Point(m_driverTable, p, 3.0f, kVertex);
                }
            }
        });
    });
}

void C2DMEngine::RenderGrid() {
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr) return;
    const CCamera* camera = m_pCurrentCamera;
    // The axes and point lattices lie in the x-y plane, so the other view types get none.
    if (camera->GetViewType() != CCamera::kFront) return;
    const DriverTable* d = m_driverTable;
    CSpaceVertex topLeft;
    CSpaceVertex bottomRight;
    // The world positions of the first and last viewport pixels bound the area to be covered, so
    // the work follows what is visible and not the size of the model.
    camera->ScreenToWorld(0.0f, 0.0f, &topLeft);
    camera->ScreenToWorld(static_cast<float>(camera->GetViewportWidth() - 1),
                          static_cast<float>(camera->GetViewportHeight() - 1), &bottomRight);
    const float left = topLeft.x;
    const float top = topLeft.y;
    const float right = bottomRight.x;
    const float bottom = bottomRight.y;
    // The axis starts 10 world units before the left border.
    Line(d, Project(camera, left - 10.0f, 0.0f), Project(camera, right, 0.0f), kAxes);
    Line(d, Project(camera, 0.0f, top + 10.0f), Project(camera, 0.0f, bottom), kAxes);

    const struct {
        float step;
        Rgb colour;
        // The subgrid comes first, so that the larger grid points are drawn later where both
        // lattices share a position.
        float size;
    } lattices[2] = {{camera->subgridStep, kSubgridPoints, 1.0f}, {camera->gridStep, kGridPoints, 2.0f}};
    for (const auto& lattice : lattices) {
        const float s = lattice.step;
        // Written as a negation so that NaN is refused along with zero and negative steps; s is a
        // divisor further down.
        if (!(s > 0.0f)) continue;
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        CSpaceVertex origin;
        origin.Set(0.0f, 0.0f, 0.0f);
        CSpaceVertex stepPoint;
        stepPoint.Set(s, 0.0f, 0.0f);
        camera->ProjectOrtho(origin, &x0, &y0);
        camera->ProjectOrtho(stepPoint, &x1, &y1);
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        // A lattice appears only if its step spans more than 8 pixels, as 64 is 8 squared: 5
        // pixels give 25 and are skipped, 10 give 100 and are drawn. This also bounds the number
        // of points when zoomed far out.
        if (!(dx * dx + dy * dy > 64.0f)) continue;
        const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(lattice.colour.r),
                                     static_cast<std::uint8_t>(lattice.colour.g),
                                     static_cast<std::uint8_t>(lattice.colour.b)};
        if (d->SetDrawColourAndSize != nullptr) d->SetDrawColourAndSize(rgb, lattice.size);
        // The borders become lattice indices, with a few extra columns and rows to make up for the
        // truncation. For left = -12.5, right = 12.5 and s = 5, the first column is -2 and the
        // count is 2 + 2 + 6 = 10, so the columns run from -2 to 7.
        const int firstColumn = static_cast<int>(left / s);
        const int columns = std::abs(static_cast<int>(right / s) - firstColumn + 6);
        // Rows count downwards from one above the top. With top = 7.5, bottom = -7.5 and s = 5,
        // the first row is 2 and the count is 2 + 1 + 5 = 8.
        const int firstRow = static_cast<int>(top / s) + 1;
        const int rows = std::abs(firstRow - static_cast<int>(bottom / s) + 5);
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                // Multiplying the index by the step keeps each point on an exact multiple, without
                // the rounding error that repeated addition would build up.
                const Pixel p = Project(camera, s * static_cast<float>(firstColumn + i),
                                        s * static_cast<float>(firstRow - j));
                if (d->DrawPoint2DCurrentColour != nullptr) d->DrawPoint2DCurrentColour(p.x, p.y);
            }
        }
    }
}

void C2DMEngine::RenderToolShapes() {
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr || m_2DWorld == nullptr) return;
    if (m_2DWorld->Get2DShapeObjectList() == nullptr) return;
    const DriverTable* d = m_driverTable;
    const CCamera* camera = m_pCurrentCamera;
    // The three tool shapes have independent flags, so more than one can appear in a frame.
    if (m_rubberLineShown != 0) {
        const Pixel end = Project(camera, m_rubberLineEnd);
        Line(d, Project(camera, m_rubberLineStart), end, kConstruction);
        Point(d, end, 2.0f, kConstruction);
    }
    if (m_rubberRectShown != 0) Box(d, camera, m_rubberRectStart, m_rubberRectEnd, kConstruction, 2.0f);
    if (m_rubberEllipseShown != 0) {
        const C2DVertex& p0 = m_rubberEllipseStart;
        const C2DVertex& p1 = m_rubberEllipseEnd;
        // The half-axes and the centre come from the dragged box; fabs makes the direction of the
        // drag irrelevant.
        const float a = std::fabs(p1.x - p0.x) / 2.0f;
        const float b = std::fabs(p1.y - p0.y) / 2.0f;
        const float cx = (p0.x + p1.x) / 2.0f;
        const float cy = (p0.y + p1.y) / 2.0f;
        constexpr float kStep = 11.25f;
        constexpr float kDegrees = 3.14159265f / 180.0f;
        // A point of the half at angle t: the height from the ellipse's
        // equation, or b |sin t| for a box of no width.
        auto at = [&](float t, float sign) {
            const float x = a * std::cos(t * kDegrees);
            float y = 0.0f;
            if (a != 0.0f) {
                // For a = 4, b = 2 and t = 60 degrees, x is 2 and the height is the root of 4 * (1
                // - 4 / 16), about 1.73. At the ends x * x / (a * a) may round to just above 1,
                // and fabs then keeps the root from giving NaN.
                y = std::sqrt(std::fabs(b * b * (1.0f - x * x / (a * a))));
            } else {
                y = b * std::fabs(std::sin(t * kDegrees));
            }
            return Project(camera, cx + x, cy + sign * y);
        };
        for (int half = 0; half < 2; ++half) {
            // at() returns heights that are never negative, so the sign selects the half: 0 to 180
            // degrees on one side of the centre, 180 to 360 on the other. Each half has 16 steps
            // of 11.25 degrees.
            const float sign = half == 0 ? 1.0f : -1.0f;
            const float start = half == 0 ? 0.0f : 180.0f;
            for (int k = 0; k < 16; ++k) {
                const float t = start + kStep * static_cast<float>(k);
                const Pixel first = at(t, sign);
                Line(d, first, at(t + kStep, sign), kConstruction);
                // Only the first end gets a point, since the next segment starts where this one
                // ends.
                Point(d, first, 2.0f, kHovered);
            }
        }
        Box(d, camera, p0, p1, kEllipseFrame, 0.0f);
    }
}

void C2DMEngine::RenderMainCursor() {
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr) return;
    // Only the centre is projected. The arms are offsets in pixels, so the cursor keeps its size
    // at any zoom.
    const Pixel c = Project(m_pCurrentCamera, m_mainCursor);
    const Rgb& colour = m_cursorGrabbed != 0 ? kSelected : kCursor;
    Line(m_driverTable, Pixel{c.x - 3, c.y}, Pixel{c.x + 3, c.y}, colour);
    Line(m_driverTable, Pixel{c.x, c.y - 3}, Pixel{c.x, c.y + 3}, colour);
    Line(m_driverTable, Pixel{c.x - 6, c.y + 6}, Pixel{c.x + 6, c.y - 6}, colour);
    Line(m_driverTable, Pixel{c.x - 6, c.y - 6}, Pixel{c.x + 6, c.y + 6}, colour);
}

void C2DMEngine::RenderSelectionRect() {
    // Visible from BeginSelectionRect until EndSelectionRect clears the flag.
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr || m_selectionRectActive == 0) return;
    Box(m_driverTable, m_pCurrentCamera, m_selectionRectStart, m_selectionRectEnd, kSelectionRect, 2.0f);
}

void C2DMEngine::RenderPolyline() {
    // EndPolyline clears the active flag, so a finished polyline is no longer drawn here although
    // its points stay in the array.
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr || m_polylineActive == 0) return;
    const int count = m_polylinePointCount;
    if (count <= 0) return;
    const DriverTable* d = m_driverTable;
    const CCamera* camera = m_pCurrentCamera;
    for (int i = 0; i + 1 < count; ++i) {
        Line(d, Project(camera, m_polylinePoints[i]), Project(camera, m_polylinePoints[i + 1]), kSelectionRect);
    }
    for (int i = 0; i < count; ++i) Point(d, Project(camera, m_polylinePoints[i]), 2.0f, kSelectionRect);
    const Pixel first = Project(camera, m_polylinePoints[0]);
    const Pixel last = Project(camera, m_polylinePoints[count - 1]);
    if (m_polylineRubberShown != 0) {
        const Pixel rubber = Project(camera, m_polylineRubberPoint);
        Line(d, last, rubber, kSelectionRect);
        // With one point, first and last coincide, so a single line to the rubber point is enough.
        // From two points on, the second line shows how the outline would close.
        if (count >= 2) Line(d, rubber, first, kSelectionRect);
    } else {
        Line(d, last, first, kSelectionRect);
    }
}

void C2DMEngine::RenderBackgroundFrame() {
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr || m_backgroundFrameShown == 0) return;
    C2DVertex corner;
    // The width and height are added to the origin as world units, one for each unit of the stored
    // size, so the frame zooms with the model.
    corner.x = m_backgroundOrigin.x + static_cast<float>(m_backgroundWidth);
    corner.y = m_backgroundOrigin.y + static_cast<float>(m_backgroundHeight);
    Box(m_driverTable, m_pCurrentCamera, m_backgroundOrigin, corner, kBackgroundFrame, 0.0f);
}

void C2DMEngine::RenderBackgroundImage() {
    if (m_pCurrentCamera == nullptr || m_driverTable == nullptr || m_2DWorld == nullptr) return;
    if (m_backgroundImageShown == 0 || m_2DWorld->m_backgroundPolygon == nullptr) return;
    const CTexturePack* pack = m_2DWorld->m_backgroundTexturePack;
    // The pass needs the background polygon as well as a first texture in the pack; if either is
    // absent, the driver is not called.
    if (pack == nullptr || pack->GetTexture(0) == nullptr) return;
    if (m_driverTable->Reserved76 != nullptr) m_driverTable->Reserved76();
}
