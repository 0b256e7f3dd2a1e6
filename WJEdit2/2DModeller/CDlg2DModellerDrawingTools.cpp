// The eight drawing tools of the 2D modeller's tools panel: their click,
// move and release steps, run by the window's mouse handlers while the
// tool's button is pressed. Points are drawing-area pixels; every step works
// on the document's first 2D engine, its world and camera 6 and does nothing
// when one of them is missing.
#include "WJEdit2/2DModeller/CDlg2DModeller.h"

#include "WJEdit2/Shell/CDlgString.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// Converts a drawing-area pixel to world x and y. Both outputs stay untouched when the camera or
// the engine is missing, so each tool step tests for the camera before it calls this.
void CDlg2DModeller::ToolPoint(int x, int y, float* wx, float* wy) {
    CCamera* camera = Camera();
    C2DMEngine* engine = Engine();
    if (camera == nullptr || engine == nullptr) return;
    // Set on each call, before the conversion, so a changed snap setting of the window reaches the
    // camera with the next click or move.
    camera->snapToGrid = m_nSnapToGrid;
    CSpaceVertex point;
    camera->ScreenToWorldAtDepth(static_cast<float>(x), static_cast<float>(y), &point, CSpaceVertex());
    *wx = point.x;
    *wy = point.y;
    // Vertex snapping comes last and wins: a vertex found near the pixel replaces the converted
    // point, so the tool lands exactly on existing coordinates.
    if (m_nSnapToVertex != 0) {
        C2DVertex vertex;
        if (engine->FindVertexNearPoint(camera, static_cast<float>(x), static_cast<float>(y), &vertex) != 0) {
            *wx = vertex.x;
            *wy = vertex.y;
        }
    }
}

// Gives false when the user declines the duplicate or AddIndex returns 0. The tools ignore the
// result and go by the polygon's index count, so a declined corner leaves the polygon waiting for
// another click.
bool CDlg2DModeller::AddIndexAsking(C2DPolygon* polygon, int index) {
    // The drawing area's capture is let go just when the question is about to appear, so that the
    // modal box does not open while it is held.
    if (polygon->HasVertexIndex(index)) ReleaseAreaCapture();
    if (polygon->HasVertexIndex(index) &&
        ui::MessageBox(this, "Vertex with such index is already include. Would you like to include this one", "Warning",
                       win32::MB_YESNO) != win32::IDYES)
        return false;
    return polygon->AddIndex(index) != 0;
}

// Repeats the first index at the end: a triangle on vertices 4, 7 and 9 ends as 4, 7, 9, 4.
// AddIndex is called directly because AddIndexAsking would question this deliberate duplicate. The
// polygon must already hold an index.
void CDlg2DModeller::ClosePolygon(C2DPolygon* polygon) {
    polygon->AddIndex(polygon->GetVertexIndex(0));
    polygon->m_underConstruction = 0;
}

void CDlg2DModeller::AddVertexByClick(int x, int y) {
    C2DWorld* world = World();
    if (world == nullptr || Camera() == nullptr) return;
    // A click that finds no current object or grid is used up by the question and adds no vertex.
    // The other tools go on with the same click once a grid is set.
    if (world->m_currentShapeObject == nullptr || world->m_currentPolygonsGrid == nullptr) {
        AskForCurrentObjects();
        return;
    }
    C2DVertex point;
    ToolPoint(x, y, &point.x, &point.y);
    world->m_currentPolygonsGrid->AddVertex(&point, false);
}

namespace {

// The click of the two "by vertexes" tools; corners 3 (triangle) or 4.
void AddHoveredVertex(CDlg2DModeller& window, C2DWorld* world, int corners,
                      const std::function<bool(C2DPolygon*, int)>& addAsking,
                      const std::function<void(C2DPolygon*)>& close) {
    if (world->m_currentShapeObject == nullptr || world->m_currentPolygonsGrid == nullptr)
        window.AskForCurrentObjects();
    // Read after the question, since AskForCurrentObjects may have changed the current grid.
    C2DPolygonsGrid* grid = world->m_currentPolygonsGrid;
    if (grid == nullptr) return;
    // The first click creates the polygon and later clicks find it here, so m_currentPolygon
    // carries the construction from click to click.
    if (world->m_currentPolygon == nullptr) {
        C2DPolygon* polygon = grid->CreateNew2DPolygon();
        if (polygon == nullptr) return;
        polygon->m_underConstruction = 1;
        world->m_currentPolygon = polygon;
    }
    C2DPolygon* polygon = world->m_currentPolygon;
    // The click position plays no part; the first hovered vertex is taken. With none hovered no
    // index is added, but a polygon created by this click stays current for the next one.
    if (grid->CountHoveredVertices() > 0) addAsking(polygon, grid->GetHoveredVertex(0));
    // Tested before closing adds the repeated index: a triangle closes at 3 and then holds 4.
    // Clearing the current polygon makes the next click start a new one.
    if (polygon->m_indexCount == corners) {
        close(polygon);
        world->m_currentPolygon = nullptr;
    }
}

}  // namespace

void CDlg2DModeller::AddHoveredVertexToTriangle(int x, int y) {
    (void)x;
    (void)y;
    C2DWorld* world = World();
    if (world == nullptr || Camera() == nullptr) return;
    AddHoveredVertex(
        *this, world, 3, [this](C2DPolygon* p, int i) { return AddIndexAsking(p, i); },
        [this](C2DPolygon* p) { ClosePolygon(p); });
}

void CDlg2DModeller::AddHoveredVertexToQuad(int x, int y) {
    (void)x;
    (void)y;
    C2DWorld* world = World();
    if (world == nullptr || Camera() == nullptr) return;
    AddHoveredVertex(
        *this, world, 4, [this](C2DPolygon* p, int i) { return AddIndexAsking(p, i); },
        [this](C2DPolygon* p) { ClosePolygon(p); });
}

// Each click adds a vertex of its own, even on top of an existing one, and appends its index to
// the current polygon. No corner count ends the polyline; here it closes only at the index limit
// below.
void CDlg2DModeller::AddPolylinePoint(int x, int y) {
    C2DMEngine* engine = Engine();
    C2DWorld* world = World();
    if (engine == nullptr || world == nullptr || Camera() == nullptr) return;
    if (world->m_currentShapeObject == nullptr || world->m_currentPolygonsGrid == nullptr) AskForCurrentObjects();
    C2DPolygonsGrid* grid = world->m_currentPolygonsGrid;
    if (grid == nullptr) return;
    C2DVertex point;
    ToolPoint(x, y, &point.x, &point.y);
    grid->AddVertex(&point, false);
    engine->m_rubberLineStart = point;
    engine->m_rubberLineShown = 1;
    if (world->m_currentPolygon == nullptr) {
        C2DPolygon* polygon = grid->CreateNew2DPolygon();
        if (polygon == nullptr) return;
        polygon->m_underConstruction = 1;
        world->m_currentPolygon = polygon;
    }
    C2DPolygon* polygon = world->m_currentPolygon;
    // The index of this click is not added yet, so this holds for the first and second clicks. It
    // gives the rubber line zero length instead of a stretch to an end left from an earlier line.
    if (polygon->m_indexCount < 2) engine->m_rubberLineEnd = engine->m_rubberLineStart;
    if (grid->GetVertexNum() > 0) AddIndexAsking(polygon, grid->GetVertexNum() - 1);
    // The repeated first index takes the count from 65533 to 65534, after which the polyline is
    // finished and the next click begins another polygon.
    if (polygon->m_indexCount >= 65533) {
        polygon->AddIndex(polygon->GetVertexIndex(0));
        polygon->m_underConstruction = 0;
        world->m_currentPolygon = nullptr;
    }
}

void CDlg2DModeller::BeginRectangle(int x, int y) {
    C2DMEngine* engine = Engine();
    if (engine == nullptr || World() == nullptr || Camera() == nullptr) return;
    ToolPoint(x, y, &engine->m_rubberRectStart.x, &engine->m_rubberRectStart.y);
    engine->m_rubberRectShown = 1;
}

void CDlg2DModeller::DragRectangle(int x, int y) {
    C2DMEngine* engine = Engine();
    if (engine == nullptr || World() == nullptr || Camera() == nullptr) return;
    ToolPoint(x, y, &engine->m_rubberRectEnd.x, &engine->m_rubberRectEnd.y);
}

void CDlg2DModeller::EndRectangle(int x, int y) {
    C2DMEngine* engine = Engine();
    if (engine == nullptr || World() == nullptr || Camera() == nullptr) return;
    // The release position is stored as the end, so the last move need not have reached it.
    ToolPoint(x, y, &engine->m_rubberRectEnd.x, &engine->m_rubberRectEnd.y);
    engine->m_rubberRectShown = 0;
    CreateRectanglePolygon();
}

// Builds the rectangle from the rubber corners, which must be set first. It goes into the current
// polygon if there is one, otherwise into a new one, and no polygon is current afterwards.
void CDlg2DModeller::CreateRectanglePolygon() {
    C2DMEngine* engine = Engine();
    C2DWorld* world = World();
    if (engine == nullptr || world == nullptr) return;
    if (world->m_currentShapeObject == nullptr || world->m_currentPolygonsGrid == nullptr) AskForCurrentObjects();
    C2DPolygonsGrid* grid = world->m_currentPolygonsGrid;
    if (grid == nullptr) return;
    C2DPolygon* target = world->m_currentPolygon;
    // Four vertices and five indices must fit: a rectangle that would pass
    // the grid's or the polygon's limit is not begun.
    if (grid->GetVertexNum() + 4 > C2DPolygonsGrid::kMaxVertices ||
        (target != nullptr && target->m_indexCount + 5 >= C2DPolygon::kMaxIndices)) {
        LogLine("Error: CDlg2DModeller::CreateRectanglePolygon()");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    const C2DVertex a = engine->m_rubberRectStart;
    const C2DVertex b = engine->m_rubberRectEnd;
    // The corners run around the outline, so neighbours share an edge. A drag from (0, 0) to (10,
    // 5) gives (0, 0), (10, 0), (10, 5), (0, 5).
    const C2DVertex corners[4] = {Point2D(a.x, a.y), Point2D(b.x, a.y), Point2D(b.x, b.y), Point2D(a.x, b.y)};
    // Taken before the vertices are added. With 8 vertices in the grid the new ones get 8 to 11
    // and the polygon receives 8, 9, 10, 11, 8.
    const int first = grid->GetVertexNum();
    for (const C2DVertex& corner : corners) {
        // The vertices all go in before the polygon is created or touched, so a failure here
        // leaves no polygon with missing corners.
        if (grid->AddVertex(&corner, false) == 0) {
            LogLine("Error: CDlg2DModeller::CreateRectanglePolygon()");
            LogPlace(__FILE__, __LINE__);
            return;
        }
    }
    C2DPolygon* polygon = target != nullptr ? target : grid->CreateNew2DPolygon();
    if (polygon == nullptr) return;
    for (int i = 0; i < 4; ++i) polygon->AddIndex(first + i);
    polygon->AddIndex(first);
    world->m_currentPolygon = nullptr;
}

void CDlg2DModeller::AddTrianglePointByClick(int x, int y) { AddCornerByClick(x, y, 3); }

void CDlg2DModeller::AddQuadPointByClick(int x, int y) { AddCornerByClick(x, y, 4); }

// One corner of a triangle or quad: the polygon closes at its last corner.
void CDlg2DModeller::AddCornerByClick(int x, int y, int corners) {
    C2DMEngine* engine = Engine();
    C2DWorld* world = World();
    if (engine == nullptr || world == nullptr || Camera() == nullptr) return;
    if (world->m_currentShapeObject == nullptr || world->m_currentPolygonsGrid == nullptr) AskForCurrentObjects();
    C2DPolygonsGrid* grid = world->m_currentPolygonsGrid;
    if (grid == nullptr) return;
    C2DVertex point;
    ToolPoint(x, y, &point.x, &point.y);
    // An existing vertex at the point is shared instead of doubled, so neighbouring polygons can
    // use the same corner. A negative index means there is none yet.
    int index = grid->GetVertexIndex(point);
    if (index < 0) {
        if (grid->AddVertex(&point, false) == 0) return;
        index = grid->GetVertexNum() - 1;
    }
    // Both ends start at the new corner, so no line to an older position shows.
    engine->m_rubberLineStart = point;
    engine->m_rubberLineEnd = point;
    engine->m_rubberLineShown = 1;
    C2DPolygon* polygon = ConstructionPolygon();
    if (polygon == nullptr) {
        polygon = grid->CreateNew2DPolygon();
        if (polygon == nullptr) return;
        polygon->m_underConstruction = 1;
        m_pConstructionPolygon = polygon;
        world->m_currentPolygon = polygon;
    }
    AddIndexAsking(polygon, index);
    if (polygon->m_indexCount >= corners) {
        ClosePolygon(polygon);
        world->m_currentPolygon = nullptr;
        // In mode 3 the 3D polygon is made after ClosePolygon, so its source already has the
        // repeated first index.
        if (m_nMode == 3) {
            engine->Create3DPolygonBy2D(polygon, grid);
            WorldChanged();
        }
        // Without this reset the next click could go on adding to the finished polygon.
        m_pConstructionPolygon = nullptr;
        engine->m_rubberLineShown = 0;
    }
}

void CDlg2DModeller::BeginEllipse(int x, int y) {
    C2DMEngine* engine = Engine();
    if (engine == nullptr || World() == nullptr || Camera() == nullptr) return;
    ToolPoint(x, y, &engine->m_rubberEllipseStart.x, &engine->m_rubberEllipseStart.y);
    engine->m_rubberEllipseShown = 1;
}

void CDlg2DModeller::DragEllipse(int x, int y) {
    C2DMEngine* engine = Engine();
    if (engine == nullptr || World() == nullptr || Camera() == nullptr) return;
    ToolPoint(x, y, &engine->m_rubberEllipseEnd.x, &engine->m_rubberEllipseEnd.y);
}

void CDlg2DModeller::EndEllipse(int x, int y) {
    C2DMEngine* engine = Engine();
    if (engine == nullptr || World() == nullptr || Camera() == nullptr) return;
    ToolPoint(x, y, &engine->m_rubberEllipseEnd.x, &engine->m_rubberEllipseEnd.y);
    // Hidden before CreateEllipsePolygon opens its modal prompt, so the flag is not left set while
    // the user types.
    engine->m_rubberEllipseShown = 0;
    CreateEllipsePolygon();
}

void CDlg2DModeller::CreateEllipsePolygon() {
    C2DMEngine* engine = Engine();
    C2DWorld* world = World();
    if (engine == nullptr || world == nullptr) return;
    CDlgString prompt(this);
    prompt.SetPrompt("enter ellipse segement number (4-64)");
    prompt.SetString("8");
    // The text is taken whatever closes the prompt (Cancel keeps "8").
    prompt.DoModal();
    if (world->m_currentShapeObject == nullptr || world->m_currentPolygonsGrid == nullptr) AskForCurrentObjects();
    C2DPolygonsGrid* grid = world->m_currentPolygonsGrid;
    if (grid == nullptr) return;
    // Text that is no number counts as 0 and becomes 4, and "100" becomes 64. Rounding up to even
    // comes last and cannot pass 64: "7" gives 8, 63 gives 64.
    int n = std::atoi(prompt.m_strText.c_str());
    if (n < 4) n = 4;
    if (n > 64) n = 64;
    if (n % 2 != 0) ++n;
    C2DPolygon* target = world->m_currentPolygon;
    // The outline needs n vertices but n + 1 indices, since the first is repeated: 8 segments take
    // 8 vertices and 9 indices.
    if (grid->GetVertexNum() + n > C2DPolygonsGrid::kMaxVertices ||
        (target != nullptr && target->m_indexCount + n + 1 >= C2DPolygon::kMaxIndices)) {
        LogLine("Error: CDlg2DModeller::CreateEllipsePolygon()");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    C2DPolygon* polygon = target != nullptr ? target : grid->CreateNew2DPolygon();
    if (polygon == nullptr) return;
    const C2DVertex p1 = engine->m_rubberEllipseStart;
    const C2DVertex p2 = engine->m_rubberEllipseEnd;
    const float a = std::fabs(p1.x - p2.x) * 0.5f;
    const float b = std::fabs(p1.y - p2.y) * 0.5f;
    const float cx = p1.x + (p2.x - p1.x) * 0.5f;
    const float cy = p1.y + (p2.y - p1.y) * 0.5f;
    const int first = grid->GetVertexNum();
    for (int k = 0; k < n; ++k) {
        // The angle runs down from 360 degrees in equal steps; with n = 8 it is 360, 315, 270 and
        // so on to 45.
        const float t = (360.0f - static_cast<float>(k) * 360.0f / static_cast<float>(n)) * kPi / 180.0f;
        // b |sin t| through the width; an ellipse without width gets it
        // directly instead of a division by 0.
        const float ac = a * std::cos(t);
        // Rounding can push the difference slightly below 0 near the left and right ends; fabs
        // keeps sqrt from returning NaN there.
        const float h = a > 0.0f ? b * std::sqrt(std::fabs(1.0f - ac * ac / (a * a))) : b * std::fabs(std::sin(t));
        // The root has lost the sign of the sine, so k restores it. With n = 8, k = 1 gives cy +
        // 0.707b, k = 4 the left end at cy, and k = 5 cy - 0.707b. The even n puts a point exactly
        // on that left end.
        const float y = k <= n / 2 ? cy + h : cy - h;
        const C2DVertex point = Point2D(cx + a * std::cos(t), y);
        grid->AddVertex(&point, false);
        polygon->AddIndex(grid->GetVertexNum() - 1);
    }
    polygon->AddIndex(first);
    world->m_currentPolygon = nullptr;
}
