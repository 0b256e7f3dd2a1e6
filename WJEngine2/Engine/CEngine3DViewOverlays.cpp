// The editing overlays drawn over the perspective scene: the outline of the
// object that holds the camera, the added wire frame, masked and selected
// items, the tool overlays (edited polygon, temporary patches,
// square-selection lines, bounding boxes) and the vertex and polygon
// normals. Every line and point is one immediate driver call under the
// matrix of the object or reference drawn.
#include "WJEngine2/Engine/CEngine.h"

#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "render-driver/DriverTable.h"

namespace {

// The byte triples go to BeginOverlayRun and SetOverlayColour and colour the lines that carry no
// colour of their own. The CColorRGBA values further down are handed over with each single line or
// point instead, so they don't depend on the run's current colour.
constexpr std::uint8_t kCameraObjectColour[3] = {235, 150, 10};
constexpr std::uint8_t kWireFrameColour[3] = {200, 200, 200};
constexpr std::uint8_t kMaskedColour[3] = {62, 75, 255};
constexpr std::uint8_t kSelectedColour[3] = {255, 10, 10};
constexpr std::uint8_t kBoxColour[3] = {255, 255, 255};
constexpr std::uint8_t kVertexNormalColour[3] = {255, 255, 0};
constexpr std::uint8_t kPolygonNormalColour[3] = {255, 128, 0};
constexpr CColorRGBA kEditedEdgeColour{255, 80, 10, 1};
constexpr CColorRGBA kEditedVertexColour{255, 255, 10, 1};
constexpr CColorRGBA kEditedVertexInnerColour{120, 255, 20, 1};
constexpr CColorRGBA kTemporaryColour{252, 254, 43, 1};
constexpr CColorRGBA kSquareSelectionColour{255, 10, 10, 1};
// "PolygonModeRedering" bit of "Wire Frame Added".
constexpr std::uint8_t kWireFrameAdded = 0x10;
// Driver codes: switches 1 on, 2 off; comparisons 1 never, 2 less, 4
// less-or-equal; cull mode 2 clockwise.
constexpr int kOn = 1;
constexpr int kOff = 2;
constexpr int kCompareNever = 1;
constexpr int kCompareLess = 2;
constexpr int kCompareLessEqual = 4;
constexpr int kCullClockwise = 2;

// A null polygon is accepted, so callers can pass the result of GetPolygon straight in. Both
// pointers are needed before the outline and triangle helpers ask for vertices.
bool HasVertexData(const CPolygon* polygon) {
    return polygon != nullptr && polygon->m_gridPositionCopy != nullptr && polygon->m_vertexIndices != nullptr;
}

// Vertex data and not hidden (closed).
bool IsPolygonDrawable(const CPolygon* polygon) { return HasVertexData(polygon) && polygon->m_closed == 0; }

}  // namespace

// ---- Shared tests -----------------------------------------------------------

bool CEngine::PassesMonopolisticTest(const CWJObject* object) const {
    // Outside monopolistic mode every object passes; inside it only flagged objects do.
    // IsPatchUsable applies the same rule to patches, so in that mode both the object and its
    // patch need the flag.
    return monopolisticMode == 0 || object->m_monopolistic != 0;
}

// Only three object types have a switch. An object of a different type falls to the default and
// counts as shown, so a new type stays visible until it gets a case here.
bool CEngine::IsObjectTypeShown(const CWJObject* object) const {
    switch (object->m_objectType) {
        case CWJObject::kLandscape:
            return drawLandscape != 0;
        case CWJObject::kRoad:
            return drawRoad != 0;
        case CWJObject::kInserted:
            return drawInserted != 0;
        default:
            return true;
    }
}

// The null and empty tests come first because the later ones read the object. Callers clear
// testDrawn when walking references, since a reference has its own m_frameVisible and can be
// visible while its object is not. The selection passes clear testTypeShown, so selected objects
// keep their outline when their type is switched off.
bool CEngine::PassesObjectFilters(const CWJObject* object, bool testDrawn, bool testTypeShown) const {
    if (object == nullptr || object->GetPatchNum() <= 0) return false;
    if (testDrawn && object->m_frameVisible == 0) return false;
    if (object->m_hidden != 0 || object->m_frozen != 0 || !PassesMonopolisticTest(object)) return false;
    return !testTypeShown || IsObjectTypeShown(object);
}

// The patch itself must not be null. Passing guarantees that GetPolygonsGrid gives a grid, which
// DrawMaskedOf relies on. Temporary patches are refused here because DrawEditOverlays3D draws them
// in their own colour.
bool CEngine::IsPatchUsable(const CPatch* patch) const {
    return patch->GetPolygonsGrid() != nullptr && patch->m_temporary == 0 &&
           (monopolisticMode == 0 || patch->m_monopolistic != 0) && patch->m_hillsMark == 0;
}

// A negative level means no level of detail is chosen and gives the base grid. With displayGrid
// set, level 2 asks for the nearest grid to level 2, while level -1 falls back to the base grid.
// Callers test the result for null again, as IsPatchUsable only vouches for the base grid.
CPolygonsGrid* CEngine::OverlayGrid(const CPatch* patch, std::int32_t levelOfDetail, bool displayGrid) const {
    if (displayGrid && levelOfDetail >= 0) return patch->GetNearestLODPolygonsGrid(levelOfDetail);
    return patch->GetPolygonsGrid();
}

// This is more than a test: it notifies, then records the outcome in the grid. The notification
// comes before the view test, so a culled grid is notified too, but only a grid in view gets a new
// m_lastDrawnTime. An object and its references share grids, so m_culled holds the result of the
// latest visit. Pass the same matrix the lines are drawn under, or the view test won't match what
// is drawn.
bool CEngine::VisitOverlayGrid(const CMatrix4* matrix, CPolygonsGrid* grid) {
    NotifyGridDraw(grid);
    if (!IsGridInView(matrix, currentCamera, grid)) {
        grid->m_culled = 1;
        return false;
    }
    grid->m_lastDrawnTime = win32::timeGetTime();
    grid->m_culled = 0;
    return true;
}

// Only the driver entry is tested here, not driverTable itself; the drawing passes check that
// pointer before they reach the small helpers.
void CEngine::SetOverlayWorldMatrix(const CMatrix4* matrix) {
    if (driverTable->SetWorldMatrix != nullptr) driverTable->SetWorldMatrix(matrix);
}

// The world matrix is driver state that outlives a single line, so the passes reset it before and
// after drawing. Otherwise the next coordinates would be placed under the matrix of the last
// object.
void CEngine::SetOverlayIdentity() {
    CMatrix4 identity;
    identity.SetIdentity();
    SetOverlayWorldMatrix(&identity);
}

void CEngine::BeginOverlayRun(const std::uint8_t colour[3], float size) {
    if (driverTable->BeginDraw3D != nullptr) driverTable->BeginDraw3D(colour, size);
}

void CEngine::SetOverlayColour(const std::uint8_t colour[3], float size) {
    if (driverTable->SetDrawColourAndSize != nullptr) driverTable->SetDrawColourAndSize(colour, size);
}

// No colour or size is passed, so the line takes whatever BeginOverlayRun or SetOverlayColour set
// last. Endpoints are in the space of the current world matrix.
void CEngine::OverlayLine(const CSpaceVertex& from, const CSpaceVertex& to) {
    if (driverTable->DrawLine3DCurrentColour != nullptr) {
        driverTable->DrawLine3DCurrentColour(from.x, from.y, from.z, to.x, to.y, to.z);
    }
}

// The modulo closes the loop: four vertices give 0-1, 1-2, 2-3 and 3-0. A polygon without vertices
// never enters the loop, so there is no division by zero. A null colour means the run's current
// colour; otherwise each line is drawn with the given colour at width 1. An edge with a missing
// endpoint is skipped and the rest are still drawn.
void CEngine::DrawOverlayOutline(const CPolygon* polygon, const CColorRGBA* colour) {
    const int count = polygon->GetVertexNum();
    for (int i = 0; i < count; ++i) {
        const CSpaceVertex* from = polygon->GetSpaceVertexCopy(i);
        const CSpaceVertex* to = polygon->GetSpaceVertexCopy((i + 1) % count);
        if (from == nullptr || to == nullptr) continue;
        if (colour != nullptr) {
            DrawSpaceLine(*from, *to, 1.0f, *colour);
        } else {
            OverlayLine(*from, *to);
        }
    }
}

// Each triangle draws its three sides independently, so a polygon of two triangles gives six lines
// and the shared diagonal is drawn twice. The colour works as in DrawOverlayOutline.
void CEngine::DrawOverlayTriangles(const CPolygon* polygon, const CColorRGBA* colour) {
    const int count = polygon->GetTriangleNum();
    for (int t = 0; t < count; ++t) {
        CSpaceVertex corners[3];
        polygon->GetTriangle(t, corners);
        for (int k = 0; k < 3; ++k) {
            if (colour != nullptr) {
                DrawSpaceLine(corners[k], corners[(k + 1) % 3], 1.0f, *colour);
            } else {
                OverlayLine(corners[k], corners[(k + 1) % 3]);
            }
        }
    }
}

// ---- Camera object --------------------------------------------------------------

void CEngine::DrawCameraObjectOutline() {
    if (world == nullptr || driverTable == nullptr) return;
    if (drawObjectWhereCameraIs == 0 || cameraObject == nullptr) return;
    SetOverlayIdentity();
    CWJObject* object = cameraObject;
    // These tests equal PassesObjectFilters with both options off: the outline does not depend on
    // m_frameVisible or on the type switches.
    if (object->GetPatchNum() <= 0 || object->m_hidden != 0 || object->m_frozen != 0 ||
        !PassesMonopolisticTest(object)) {
        return;
    }
    BeginOverlayRun(kCameraObjectColour, 1.0f);
    SetOverlayColour(kCameraObjectColour, 4.0f);
    SetOverlayWorldMatrix(&object->m_objectMatrix);
    for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
        if (!IsPatchUsable(patch)) continue;
        // VisitOverlayGrid is not called in this pass, so there is no view test and the grid's
        // m_culled and m_lastDrawnTime keep their values.
        CPolygonsGrid* grid = OverlayGrid(patch, object->m_levelOfDetail, true);
        if (grid == nullptr) continue;
        const int count = grid->GetPolygonNum();
        for (int i = 0; i < count; ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            if (IsPolygonDrawable(polygon)) DrawOverlayOutline(polygon, nullptr);
        }
    }
}

// ---- Added wire frame -------------------------------------------------------

void CEngine::DrawWireFrameOf(CWJObject* object, const CMatrix4* matrix, std::int32_t levelOfDetail,
                              bool triangles) {
    // The geometry comes from the object, while matrix and levelOfDetail belong either to it or to
    // one of its references. That lets one routine draw both.
    SetOverlayWorldMatrix(matrix);
    for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
        if (!IsPatchUsable(patch)) continue;
        CPolygonsGrid* grid = OverlayGrid(patch, levelOfDetail, true);
        if (grid == nullptr || !VisitOverlayGrid(matrix, grid)) continue;
        const int count = grid->GetPolygonNum();
        for (int i = 0; i < count; ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            if (!IsPolygonDrawable(polygon)) continue;
            // The triangle walk includes selected polygons. The outline walk leaves them out,
            // since DrawSelectedItems3D outlines selected polygons in its own colour.
            if (triangles) {
                DrawOverlayTriangles(polygon, nullptr);
            } else if (polygon->IsSelected() == 0) {
                DrawOverlayOutline(polygon, nullptr);
            }
        }
    }
}

// Objects are drawn first, then references in a second walk. The second walk does not test the
// object's m_frameVisible, only the reference's, so a visible copy is drawn even when its original
// is not.
void CEngine::DrawWireFrameWalk(bool triangles) {
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        if (PassesObjectFilters(object, true, true)) {
            DrawWireFrameOf(object, &object->m_objectMatrix, object->m_levelOfDetail, triangles);
        }
    }
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        if (!PassesObjectFilters(object, false, true)) continue;
        for (CWJObjectRef* ref = object->GetRefWJObjectList(); ref != nullptr; ref = ref->GetNextRefWJObject()) {
            if (ref->m_frameVisible != 0) DrawWireFrameOf(object, &ref->m_matrix, ref->m_levelOfDetail, triangles);
        }
    }
}

void CEngine::DrawAddedWireFrame() {
    if (world == nullptr || driverTable == nullptr) return;
    DriverTable& d = *driverTable;
    SetOverlayIdentity();
    if (d.SetCullMode != nullptr) d.SetCullMode(kCullClockwise);
    if (d.SetDepthState != nullptr) d.SetDepthState(kOn, kOff, kCompareLess);
    // Other passes, such as DrawCameraObjectOutline and DrawSelectedItems3D, return without
    // calling EndDraw3D, so a run may still be open at this point.
    if (d.EndDraw3D != nullptr) d.EndDraw3D();
    BeginOverlayRun(kWireFrameColour, 1.0f);
    // polygonMode is a bit mask, so other bits may be set as well: 0x30 & 0x10 is nonzero and
    // passes. With the bit clear, only the driver state is touched and no line is drawn.
    if ((polygonMode & kWireFrameAdded) != 0) {
        // Each walk starts with a fresh run. The less-or-equal comparison matters because the wire
        // frame lies on the surfaces it outlines: a line at exactly the stored depth passes, where
        // the plain less comparison would reject it.
        auto restart = [&] {
            if (d.EndDraw3D != nullptr) d.EndDraw3D();
            BeginOverlayRun(kWireFrameColour, 1.0f);
            if (d.SetDepthState != nullptr) d.SetDepthState(kOn, kOff, kCompareLessEqual);
        };
        if (renderAsTriangles != 0) {
            restart();
            DrawWireFrameWalk(true);
        }
        SetOverlayIdentity();
        restart();
        CWJObject* sea = world->seaWaterObjects[0];
        if (world->seaEnabled != 0 && sea != nullptr && currentCamera != nullptr) {
            // The sea frame follows the camera horizontally. Only the x and z translation are
            // written and the height in element 13 is kept: a camera at (100, 20, -50) sets
            // element 12 to 100 and element 14 to -50. The change stays in the sea object's matrix
            // after the pass.
            sea->m_objectMatrix.m[12] = currentCamera->position.x;
            sea->m_objectMatrix.m[14] = currentCamera->position.z;
            SetOverlayWorldMatrix(&sea->m_objectMatrix);
            for (CPatch* patch = sea->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
                CPolygonsGrid* grid = patch->GetPolygonsGrid();
                // The patch tests are spelled out instead of using IsPatchUsable, which would also
                // apply the monopolistic flag. The sea frame therefore appears in monopolistic
                // mode too.
                if (grid == nullptr || patch->m_temporary != 0 || patch->m_hillsMark != 0) continue;
                const int count = grid->GetPolygonNum();
                for (int i = 0; i < count; ++i) {
                    const CPolygon* polygon = grid->GetPolygon(i);
                    if (IsPolygonDrawable(polygon) && polygon->IsSelected() == 0) DrawOverlayOutline(polygon, nullptr);
                }
            }
        }
        DrawWireFrameWalk(false);
    }
    if (d.SetDepthState != nullptr) d.SetDepthState(kOff, kOff, kCompareNever);
    SetOverlayIdentity();
}

// ---- Masked and selected items ------------------------------------------------

void CEngine::DrawMaskedOf(CWJObject* object, const CMatrix4* matrix) {
    SetOverlayWorldMatrix(matrix);
    for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
        // This is a coarse test that lets a patch through if it or the object reports a mask. The
        // polygons are tested one by one below.
        if (!IsPatchUsable(patch) || (patch->HasMask() == 0 && object->IsMasked() == 0)) continue;
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        // No null test is needed, because IsPatchUsable has already checked this same base grid.
        if (!VisitOverlayGrid(matrix, grid)) continue;
        const int count = grid->GetPolygonNum();
        for (int i = 0; i < count; ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            if (!IsPolygonDrawable(polygon)) continue;
            // A polygon is drawn if it, its grid or the object as a whole is masked. The
            // whole-object case reads m_maskedOwn, not IsMasked, so an object that merely passed
            // the coarse test does not mark all its polygons.
            if (polygon->IsMasked() == 0 && grid->m_masked == 0 && object->m_maskedOwn == 0) continue;
            if (renderAsTriangles != 0) DrawOverlayTriangles(polygon, nullptr);
            DrawOverlayOutline(polygon, nullptr);
        }
        DrawMarkedGridVertices(grid, false);
    }
}

// Points use the colour and size of the current run, so callers set these first. The flag picks
// which vertex marks are read, selected or masked; unmarked vertices are skipped.
void CEngine::DrawMarkedGridVertices(const CPolygonsGrid* grid, bool selected) {
    if (driverTable->DrawPoint3DCurrentColour == nullptr) return;
    const int count = grid->GetVertexNum();
    for (int v = 0; v < count; ++v) {
        if ((selected ? grid->IsVertexSelected(v) : grid->IsVertexMasked(v)) == 0) continue;
        const CSpaceVertex* p = grid->GetVertex(v);
        if (p != nullptr) driverTable->DrawPoint3DCurrentColour(p->x, p->y, p->z);
    }
}

void CEngine::DrawMaskedItems3D() {
    if (world == nullptr || driverTable == nullptr) return;
    DriverTable& d = *driverTable;
    SetOverlayIdentity();
    if (d.SetCullMode != nullptr) d.SetCullMode(kCullClockwise);
    if (d.SetDepthState != nullptr) d.SetDepthState(kOn, kOff, kCompareLess);
    if (d.SetDepthState != nullptr) d.SetDepthState(kOff, kOff, kCompareNever);
    if (d.EndDraw3D != nullptr) d.EndDraw3D();
    BeginOverlayRun(kMaskedColour, 1.0f);
    // The size set here applies to the outlines and also to the masked vertices that
    // DrawMarkedGridVertices adds.
    SetOverlayColour(kMaskedColour, 3.0f);
    if (d.SetDepthState != nullptr) d.SetDepthState(kOn, kOff, kCompareLessEqual);
    SetOverlayIdentity();
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        // References are reached only through an object that passes here. Their own m_frameVisible
        // is not read; the view test in VisitOverlayGrid, made with the reference's matrix, drops
        // those out of view.
        if (object->IsMasked() == 0 || !PassesObjectFilters(object, true, true)) continue;
        DrawMaskedOf(object, &object->m_objectMatrix);
        for (CWJObjectRef* ref = object->GetRefWJObjectList(); ref != nullptr; ref = ref->GetNextRefWJObject()) {
            DrawMaskedOf(object, &ref->m_matrix);
        }
    }
}

void CEngine::DrawSelectedOf(CWJObject* object, const CWJObjectRef* ref, bool displayGrid, bool points) {
    // A null ref means the object itself is drawn; otherwise the reference supplies the matrix and
    // level, while patches and selection marks still come from the object.
    const CMatrix4* matrix = ref != nullptr ? &ref->m_matrix : &object->m_objectMatrix;
    const std::int32_t level = ref != nullptr ? ref->m_levelOfDetail : object->m_levelOfDetail;
    SetOverlayWorldMatrix(matrix);
    for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
        if (!IsPatchUsable(patch) || (patch->HasSelection() == 0 && object->IsSelected() == 0)) continue;
        CPolygonsGrid* grid = OverlayGrid(patch, level, displayGrid);
        if (grid == nullptr || !VisitOverlayGrid(matrix, grid)) continue;
        const int count = grid->GetPolygonNum();
        for (int i = 0; i < count; ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            // Hidden polygons are outlined only while closed polygons are operated on.
            if (!HasVertexData(polygon) || (polygon->m_closed != 0 && closedPolygonsOperation == 0)) continue;
            // For the object itself, only a selected polygon or m_selectedOwn counts. For a
            // reference, a selected grid, a selected patch or the reference's own selection also
            // marks every polygon that gets this far.
            bool marked = polygon->IsSelected() != 0 || object->m_selectedOwn != 0;
            if (ref != nullptr) {
                marked = marked || grid->IsSelected() != 0 || patch->IsSelected() != 0 || ref->m_selected != 0;
            }
            if (!marked) continue;
            if (renderAsTriangles != 0) DrawOverlayTriangles(polygon, nullptr);
            DrawOverlayOutline(polygon, nullptr);
        }
        // Selected vertices are shown on the object, but on a reference only if that reference is
        // itself selected.
        if (points && (ref == nullptr || ref->m_selected != 0)) DrawMarkedGridVertices(grid, true);
    }
}

void CEngine::DrawSelectedItems3D() {
    if (world == nullptr || driverTable == nullptr) return;
    // The first half draws the grid of the current level of detail, with vertex points, for
    // objects and their visible references. The second half draws the base grid without points,
    // and its objects must also be visible in this frame.
    for (int half = 0; half < 2; ++half) {
        const bool first = half == 0;
        BeginOverlayRun(kSelectedColour, 1.0f);
        SetOverlayColour(kSelectedColour, 4.0f);
        SetOverlayIdentity();
        for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
            if (object->IsSelected() == 0 || !PassesObjectFilters(object, !first, false)) continue;
            DrawSelectedOf(object, nullptr, first, first);
            if (!first) continue;
            for (CWJObjectRef* ref = object->GetRefWJObjectList(); ref != nullptr;
                 ref = ref->GetNextRefWJObject()) {
                if (ref->m_frameVisible != 0) DrawSelectedOf(object, ref, true, true);
            }
        }
        if (first) continue;
        // The second half walks references separately because its object loop requires
        // m_frameVisible. Here that test is off, so visible references of an object not drawn in
        // this frame are still outlined.
        for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
            if (object->IsSelected() == 0 || !PassesObjectFilters(object, false, false)) continue;
            for (CWJObjectRef* ref = object->GetRefWJObjectList(); ref != nullptr;
                 ref = ref->GetNextRefWJObject()) {
                if (ref->m_frameVisible != 0) DrawSelectedOf(object, ref, false, false);
            }
        }
    }
    SetOverlayIdentity();
}

// ---- Tool overlays -------------------------------------------------------------

void CEngine::DrawObjectBoundingBox(CWJObject* object) {
    if (object == nullptr || driverTable == nullptr || renderBoundingBoxes == 0) return;
    // The box is built in object space, so the caller must set the object's matrix and the run
    // colour first. With extents {4, 2, 6} the half lengths are 2 along axes[0], 3 along axes[1]
    // and 1 along axes[2].
    const SOrientedBox& box = object->m_orientedBox;
    // The extents are stored along the first, third and second axis.
    const CVector3 h[3] = {0.5f * box.extents[0] * box.axes[0], 0.5f * box.extents[2] * box.axes[1],
                           0.5f * box.extents[1] * box.axes[2]};
    const CSpaceVertex& c = object->m_centre;
    CSpaceVertex corners[8];
    // Each bit of the index picks a side of the centre along one axis, set for plus and clear for
    // minus. Corner 5, binary 101, is the centre plus h[0], minus h[1], plus h[2].
    for (int i = 0; i < 8; ++i) {
        const float s0 = (i & 1) != 0 ? 1.0f : -1.0f;
        const float s1 = (i & 2) != 0 ? 1.0f : -1.0f;
        const float s2 = (i & 4) != 0 ? 1.0f : -1.0f;
        corners[i].Set(c.x + s0 * h[0].x + s1 * h[1].x + s2 * h[2].x, c.y + s0 * h[0].y + s1 * h[1].y + s2 * h[2].y,
                       c.z + s0 * h[0].z + s1 * h[1].z + s2 * h[2].z);
    }
    // Corners whose indices differ in one bit share an edge. Drawing only from the corner with the
    // bit clear gives each of the 12 edges once: corner 0 joins 1, 2 and 4, and corner 7 starts
    // none.
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            if ((i & bit) == 0) OverlayLine(corners[i], corners[i | bit]);
        }
    }
}

void CEngine::DrawEditOverlays3D() {
    if (world == nullptr || driverTable == nullptr) return;
    DriverTable& d = *driverTable;
    SetOverlayIdentity();
    DrawInsertionPreview();

    if (panelPolygon != nullptr && panelPolygon->GetVertexNum() > 0) {
        const int count = panelPolygon->GetVertexNum();
        for (int i = 0; i < count; ++i) {
            const CSpaceVertex* from = panelPolygon->GetSpaceVertex(i);
            const CSpaceVertex* to = panelPolygon->GetSpaceVertex((i + 1) % count);
            if (from != nullptr && to != nullptr) DrawSpaceLine(*from, *to, 1.0f, kEditedEdgeColour);
        }
        // The last vertex gets two points, the smaller one drawn second so that the larger one
        // remains as a rim around it. With a single vertex, that vertex is the one marked.
        if (const CSpaceVertex* last = panelPolygon->GetSpaceVertex(count - 1)) {
            DrawSpacePoint(*last, 3.0f, kEditedVertexColour);
            DrawSpacePoint(*last, 2.0f, kEditedVertexInnerColour);
        }
    }

    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        if (!PassesObjectFilters(object, true, true)) continue;
        for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            // The temporary test is the reverse of the one in IsPatchUsable, so these patches are
            // drawn here and skipped by the passes that use it.
            if (grid == nullptr || patch->m_temporary == 0 || patch->m_hillsMark != 0) continue;
            if (monopolisticMode != 0 && patch->m_monopolistic == 0) continue;
            if (!VisitOverlayGrid(&object->m_objectMatrix, grid)) continue;
            const int count = grid->GetPolygonNum();
            for (int i = 0; i < count; ++i) {
                const CPolygon* polygon = grid->GetPolygon(i);
                if (!IsPolygonDrawable(polygon)) continue;
                SetOverlayWorldMatrix(&object->m_objectMatrix);
                DrawOverlayTriangles(polygon, &kTemporaryColour);
                DrawOverlayOutline(polygon, &kTemporaryColour);
            }
        }
    }

    for (CLine* line : squareSelectionEdges) {
        if (line != nullptr) {
            RenderLine3D(line, &kSquareSelectionColour, &kSquareSelectionColour, &kSquareSelectionColour,
                         &kSquareSelectionColour, false);
        }
    }

    BeginOverlayRun(kBoxColour, 3.0f);
    SetOverlayColour(kBoxColour, 3.0f);
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        // A hidden object is not drawn, nor is the box that marks it selected.
        if (object->IsSelected() == 0 || object->m_hidden != 0) continue;
        SetOverlayWorldMatrix(&object->m_objectMatrix);
        DrawObjectBoundingBox(object);
    }
    BeginOverlayRun(kBoxColour, 1.0f);
    SetOverlayColour(kBoxColour, 3.0f);
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        if (object->IsSelected() == 0) continue;
        for (CWJObjectRef* ref = object->GetRefWJObjectList(); ref != nullptr; ref = ref->GetNextRefWJObject()) {
            SetOverlayWorldMatrix(&ref->m_matrix);
        }
    }
    if (d.EndDraw3D != nullptr) d.EndDraw3D();
    SetOverlayIdentity();
}

// ---- Normals -------------------------------------------------------------------

void CEngine::DrawVertexNormals() {
    if (world == nullptr || world->GetWJObjectList() == nullptr || vertexNormalsVisible == 0 ||
        driverTable == nullptr) {
        return;
    }
    BeginOverlayRun(kVertexNormalColour, 1.0f);
    SetOverlayColour(kVertexNormalColour, 1.0f);
    SetOverlayIdentity();
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        // Only the objects are walked, not their references, and m_frameVisible is not required.
        // There is no view test either, so the grids' culling marks stay as they are.
        if (!PassesObjectFilters(object, false, true)) continue;
        SetOverlayWorldMatrix(&object->m_objectMatrix);
        for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
            const CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr || (monopolisticMode != 0 && patch->m_monopolistic == 0)) continue;
            const int count = grid->GetVertexNum();
            for (int v = 0; v < count; ++v) {
                const CSpaceVertex* p = grid->GetVertex(v);
                const CVector3* n = grid->GetVertexNormal(v);
                if (p == nullptr || n == nullptr) continue;
                CSpaceVertex tip;
                // The line is as long as the stored normal: a vertex at (1, 2, 3) with normal (0,
                // 1, 0) gets its tip at (1, 3, 3). Both ends are in object space, so the object's
                // matrix turns and scales the line with the mesh.
                tip.Set(p->x + n->x, p->y + n->y, p->z + n->z);
                OverlayLine(*p, tip);
            }
        }
    }
    if (driverTable->EndDraw3D != nullptr) driverTable->EndDraw3D();
    SetOverlayIdentity();
}

void CEngine::DrawPolygonNormals() {
    if (world == nullptr || world->GetWJObjectList() == nullptr || polygonNormalsVisible == 0 ||
        driverTable == nullptr) {
        return;
    }
    SetOverlayIdentity();
    BeginOverlayRun(kPolygonNormalColour, 1.0f);
    SetOverlayColour(kPolygonNormalColour, 1.0f);
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        // This filter is wider than the one for vertex normals: hidden and frozen objects and the
        // monopolistic flag are not tested, and closed polygons get a normal too.
        if (object->GetPatchNum() <= 0 || !IsObjectTypeShown(object)) continue;
        SetOverlayWorldMatrix(&object->m_objectMatrix);
        for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
            const CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr) continue;
            const int count = grid->GetPolygonNum();
            for (int i = 0; i < count; ++i) {
                const CPolygon* polygon = grid->GetPolygon(i);
                if (polygon == nullptr) continue;
                CVector3 centre;
                CVector3 normal;
                // The line starts at the polygon's centre, not at a vertex, so each polygon shows
                // one normal. As with vertex normals, its length is that of the normal returned.
                polygon->GetCentre(&centre);
                polygon->GetNormal(&normal);
                CSpaceVertex from;
                CSpaceVertex to;
                from.Set(centre.x, centre.y, centre.z);
                to.Set(centre.x + normal.x, centre.y + normal.y, centre.z + normal.z);
                OverlayLine(from, to);
            }
        }
    }
    if (driverTable->EndDraw3D != nullptr) driverTable->EndDraw3D();
    SetOverlayIdentity();
}
