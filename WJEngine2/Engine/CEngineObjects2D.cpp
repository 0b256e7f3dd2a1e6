// The objects in the orthographic views: every polygon outline of the
// visible objects in grey, masked items in blue, selected items in red, the
// polygon a tool is building, the temporary patches of a running tool and
// the square-selection lines, all projected to the screen. The grey passes
// go through a one-colour line set: a large world's outlines are hundreds of
// thousands of lines, most of them on pixels another one lights too.
#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Engine/OneColourLines.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "render-driver/DriverTable.h"

using engine_lines::TruncToPixel;

namespace {

// Handed to BeginDraw3D ahead of the grey passes, because DrawLine2DCurrentColour takes no colour
// of its own. The other colours travel with each DrawLine2D or DrawPoint2D call.
constexpr std::uint8_t kGrey[3] = {200, 200, 200};
constexpr CColorRGBA kMaskColour{62, 75, 255, 1};
constexpr CColorRGBA kSelectedColour{255, 10, 10, 1};
constexpr CColorRGBA kEditedEdgeColour{255, 80, 10, 1};
constexpr CColorRGBA kEditedVertexColour{255, 255, 10, 1};
constexpr CColorRGBA kEditedVertexInnerColour{120, 255, 20, 1};
constexpr CColorRGBA kTemporaryColour{252, 254, 43, 1};

// Gate for each polygon taken from a grid's list. greyOutlines indexes m_vertexIndices and
// m_gridPositionCopy directly, so a polygon that fails here must not reach it. A nonzero m_closed
// also keeps a polygon out.
bool IsDrawable(const CPolygon* polygon) {
    return polygon != nullptr && polygon->m_gridPositionCopy != nullptr && polygon->m_vertexIndices != nullptr &&
           polygon->m_closed == 0;
}

// Marks the grid as drawn now and not culled. walk calls it for each grid it visits, even when the
// visitor then draws nothing.
void StampGrid(CPolygonsGrid* grid) {
    grid->m_lastDrawnTime = win32::timeGetTime();
    grid->m_culled = 0;
}

}  // namespace

void CEngine::DrawObjects2D() {
    // All the early returns stand before the first BeginDraw3D, so no drawing is left begun
    // without its EndDraw3D.
    if (world == nullptr || world->GetWJObjectList() == nullptr || displayClasses[kSplSurfPolygonsGrid].visible == 0)
        return;
    if (currentCamera == nullptr || driverTable == nullptr) return;
    DriverTable& d = *driverTable;

    const engine_lines::OrthoProjection projection(*currentCamera);
    auto pixel = [&projection](const CSpaceVertex& at, int* x, int* y) {
        float sx = 0.0f;
        float sy = 0.0f;
        projection.Project(at, &sx, &sy);
        *x = TruncToPixel(sx);
        *y = TruncToPixel(sy);
    };
    // A screen line in its own colour.
    auto line = [&](const CSpaceVertex& a, const CSpaceVertex& b, const CColorRGBA* colour) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        pixel(a, &x1, &y1);
        pixel(b, &x2, &y2);
        // Only r, g and b are passed on; the colour's fourth component plays no part here.
        if (d.DrawLine2D != nullptr) d.DrawLine2D(x1, y1, x2, y2, 1.0f, colour->r, colour->g, colour->b, 0);
    };
    auto point = [&](const CSpaceVertex& at, float size, const CColorRGBA& colour) {
        int x = 0, y = 0;
        pixel(at, &x, &y);
        if (d.DrawPoint2D != nullptr) d.DrawPoint2D(x, y, size, colour.r, colour.g, colour.b);
    };
    // The modulo closes the ring: four vertices give edges 0-1, 1-2, 2-3 and 3-0. With no vertices
    // the loop body does not run, so nothing is divided by zero.
    auto outline = [&](const CPolygon* polygon, const CColorRGBA* colour) {
        const int count = polygon->GetVertexNum();
        for (int i = 0; i < count; ++i) {
            const CSpaceVertex* a = polygon->GetSpaceVertexCopy(i);
            const CSpaceVertex* b = polygon->GetSpaceVertexCopy((i + 1) % count);
            if (a != nullptr && b != nullptr) line(*a, *b, colour);
        }
    };
    // The grey lines of a pass, drawn together when it ends.
    static thread_local engine_lines::OneColourLines greyLines;
    // The set is static, one per thread, and survives from call to call, so it must be given this
    // view's size before the first Add.
    greyLines.Reset(currentCamera->GetViewportWidth(), currentCamera->GetViewportHeight());
    auto drawGreyLines = [&] {
        // Without the driver entry the collected lines are dropped here rather than left in the
        // static set.
        if (d.DrawLine2DCurrentColour == nullptr) return greyLines.Reset(0, 0);
        greyLines.Flush([&](int x1, int y1, int x2, int y2) { d.DrawLine2DCurrentColour(x1, y1, x2, y2); });
    };
    // The pixels of the grid's vertex copies, each projected once a frame:
    // its polygons share them.
    static thread_local std::vector<int> copyPixels;
    static thread_local std::vector<std::uint8_t> copyProjected;
    auto greyOutlines = [&](const CPolygonsGrid* grid) {
        const int gridVertices = grid->m_vertexCount;
        // assign clears the flag of each vertex for this grid, while resize leaves pixels of an
        // earlier grid in place. A pixel pair is therefore valid only when its flag is 1. Each
        // vertex takes two ints: vertex 7 has x at 14 and y at 15.
        copyProjected.assign(gridVertices, 0);
        copyPixels.resize(2 * static_cast<std::size_t>(gridVertices));
        // The pixel of corner i of a drawable polygon (GetSpaceVertexCopy).
        auto at = [&](const CPolygon* polygon, bool shared, int i, int* x, int* y) {
            const int k = polygon->m_vertexIndices[i];
            // The cache serves only indices inside the grid's own vertex range, on polygons that
            // use the grid's copy array. Other corners are projected directly and leave the cache
            // alone.
            if (!shared || k < 0 || k >= gridVertices) return pixel(polygon->m_gridPositionCopy[k], x, y);
            if (copyProjected[k] == 0) {
                pixel(polygon->m_gridPositionCopy[k], &copyPixels[2 * k], &copyPixels[2 * k + 1]);
                copyProjected[k] = 1;
            }
            *x = copyPixels[2 * k];
            *y = copyPixels[2 * k + 1];
        };
        for (CPolygon* p = grid->m_polygonList; p != nullptr; p = p->GetNextPolygon()) {
            // Selected polygons are left out of the grey; the red pass further down tests the same
            // flag.
            if (!IsDrawable(p) || p->IsSelected() != 0) continue;
            const int count = p->GetVertexNum();
            // Needed before the first lookup below, which reads index 0 of the polygon.
            if (count == 0) continue;
            // Cache slots are numbered by the grid's m_vertexCopy. For a polygon with another
            // position array the same index could mean another point, so it must bypass the cache.
            const bool shared = p->m_gridPositionCopy == grid->m_vertexCopy;
            int firstX = 0, firstY = 0;
            at(p, shared, 0, &firstX, &firstY);
            int x1 = firstX, y1 = firstY;
            // Walks the ring with one lookup per corner, carrying the end of each edge over as the
            // start of the next. On the last step x2 and y2 keep the first corner: three corners
            // give 0-1, 1-2 and 2-0.
            for (int i = 0; i < count; ++i) {
                int x2 = firstX, y2 = firstY;
                if (i + 1 < count) at(p, shared, i + 1, &x2, &y2);
                greyLines.Add(x1, y1, x2, y2);
                x1 = x2;
                y1 = y2;
            }
        }
    };
    // Draws the three edges of each triangle. With a colour they go straight to the driver; with a
    // null colour they join the grey set and appear at the next drawGreyLines.
    auto triangles = [&](const CPolygon* polygon, const CColorRGBA* colour) {
        const int count = polygon->GetTriangleNum();
        for (int t = 0; t < count; ++t) {
            CSpaceVertex corners[3];
            polygon->GetTriangle(t, corners);
            for (int k = 0; k < 3; ++k) {
                if (colour != nullptr) {
                    line(corners[k], corners[(k + 1) % 3], colour);
                    continue;
                }
                int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                pixel(corners[k], &x1, &y1);
                pixel(corners[(k + 1) % 3], &x2, &y2);
                greyLines.Add(x1, y1, x2, y2);
            }
        }
    };
    const bool monopolistic = monopolisticMode != 0;
    auto eligible = [&](const CPatch* patch) {
        // The grid test comes first because walk stamps the grid without checking it. Each patch
        // test given to walk must keep that promise. In monopolistic mode only patches carrying
        // the mark pass.
        return patch->GetPolygonsGrid() != nullptr && (!monopolistic || patch->m_monopolistic != 0) &&
               patch->m_hillsMark == 0;
    };
    // A hidden object is drawn in no pane, the orthographic ones included.
    auto shown = [&](const CWJObject* object) {
        // Relies on m_frameVisible, so the loop that sets it for the current camera has to run
        // before the first walk.
        return object->m_frameVisible != 0 && object->m_hidden == 0 && IsObjectTypeShown(object);
    };
    // visit(object, patch, grid) on the eligible patches of the shown objects.
    auto walk = [&](auto&& objectTest, auto&& patchTest, auto&& visit) {
        for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
            if (!shown(object) || !objectTest(object)) continue;
            for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
                if (!patchTest(object, patch)) continue;
                CPolygonsGrid* grid = patch->GetPolygonsGrid();
                StampGrid(grid);
                visit(object, patch, grid);
            }
        }
    };
    auto anyObject = [](const CWJObject*) { return true; };
    auto eligiblePatch = [&](const CWJObject*, const CPatch* patch) { return eligible(patch); };

    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(kGrey, 1.0f);
    // Replaces whatever visibility an earlier view left on the objects; the walks below all read
    // it through shown.
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject())
        object->m_frameVisible = IsObjectInView(currentCamera, object) ? 1 : 0;

    walk(anyObject, eligiblePatch, [&](CWJObject*, CPatch*, CPolygonsGrid* grid) {
        // The test sits inside the visitor, so the grids are stamped whether or not triangles are
        // wanted.
        if (renderAsTriangles == 0) return;
        for (CPolygon* p = grid->m_polygonList; p != nullptr; p = p->GetNextPolygon())
            if (IsDrawable(p) && p->IsSelected() == 0) triangles(p, nullptr);
    });
    drawGreyLines();
    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(kGrey, 1.0f);
    walk(anyObject, eligiblePatch, [&](CWJObject*, CPatch*, CPolygonsGrid* grid) { greyOutlines(grid); });
    drawGreyLines();

    walk([](const CWJObject* object) { return object->IsMasked() != 0; },
         [&](const CWJObject* object, const CPatch* patch) {
             return eligible(patch) && (patch->HasMask() != 0 || object->m_maskedOwn != 0);
         },
         [&](CWJObject* object, CPatch*, CPolygonsGrid* grid) {
             for (CPolygon* p = grid->m_polygonList; p != nullptr; p = p->GetNextPolygon()) {
                 if (!IsDrawable(p)) continue;
                 // A mask can be set on the polygon, on its whole grid or on the whole object; any
                 // one of them turns the polygon blue.
                 if (p->IsMasked() == 0 && grid->m_masked == 0 && object->m_maskedOwn == 0) continue;
                 triangles(p, &kMaskColour);
                 outline(p, &kMaskColour);
             }
             // Vertex marks are tested one by one, apart from the polygons, so a masked vertex
             // shows even where no polygon around it is masked.
             for (int k = 0; k < grid->m_vertexCount; ++k)
                 if (grid->IsVertexMasked(k) != 0) point(*grid->GetVertex(k), 3.0f, kMaskColour);
         });

    // Runs after the blue pass, so an item both masked and selected gets its red lines last.
    walk([](const CWJObject* object) { return object->IsSelected() != 0; },
         [&](const CWJObject* object, const CPatch* patch) {
             return eligible(patch) &&
                    (patch->HasSelection() != 0 || patch->IsSelected() != 0 || object->m_selectedOwn != 0);
         },
         [&](CWJObject* object, CPatch* patch, CPolygonsGrid* grid) {
             for (CPolygon* p = grid->m_polygonList; p != nullptr; p = p->GetNextPolygon()) {
                 if (!IsDrawable(p)) continue;
                 // Same scheme as the mask, with one more level: a selected patch also turns its
                 // polygons red.
                 if (p->IsSelected() == 0 && grid->m_selected == 0 && patch->IsSelected() == 0 &&
                     object->m_selectedOwn == 0)
                     continue;
                 triangles(p, &kSelectedColour);
                 outline(p, &kSelectedColour);
             }
             for (int k = 0; k < grid->m_vertexCount; ++k)
                 if (grid->IsVertexSelected(k) != 0) point(*grid->GetVertex(k), 3.0f, kSelectedColour);
         });

    if (panelPolygon != nullptr) {
        // The outline is closed even while the polygon is still being built: three corners so far
        // also give the edge from the third back to the first.
        outline(panelPolygon, &kEditedEdgeColour);
        const int count = panelPolygon->GetVertexNum();
        const CSpaceVertex* last = count > 0 ? panelPolygon->GetSpaceVertexCopy(count - 1) : nullptr;
        if (last != nullptr) {
            // The larger point must go first; the smaller one then covers its middle and leaves a
            // rim of the first colour.
            point(*last, 3.0f, kEditedVertexColour);
            point(*last, 2.0f, kEditedVertexInnerColour);
        }
    }

    walk(anyObject,
         [&](const CWJObject*, const CPatch* patch) {
             // Temporary patches also pass eligible, so the grey passes have already taken them;
             // this pass lays their own colour on top.
             return patch->GetPolygonsGrid() != nullptr && patch->m_temporary != 0 &&
                    (!monopolistic || patch->m_monopolistic != 0) && patch->m_hillsMark == 0;
         },
         [&](CWJObject*, CPatch*, CPolygonsGrid* grid) {
             for (CPolygon* p = grid->m_polygonList; p != nullptr; p = p->GetNextPolygon()) {
                 if (!IsDrawable(p)) continue;
                 triangles(p, &kTemporaryColour);
                 outline(p, &kTemporaryColour);
             }
         });

    for (CLine* edge : squareSelectionEdges) {
        // The list may hold null entries, hence the test before each line.
        if (edge != nullptr)
            RenderLine2D(edge, &kSelectedColour, &kSelectedColour, &kSelectedColour, &kSelectedColour, false);
    }
    if (d.EndDraw3D != nullptr) d.EndDraw3D();
}
