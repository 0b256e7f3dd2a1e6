// The brush strokes at the cursor: one family of operations that find the
// surface under the cursor, collect the patches within the brush, place the
// brush and hand the placement to the tool.
#include "WJEngine2/Engine/CEngine.h"

#include <cfloat>
#include <cstdint>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CTriangle3.h"
#include "WJEngine2/Modelling/CHillsTool.h"
#include "WJEngine2/Modelling/CNoiseTool.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CSelectionBrushTool.h"
#include "WJEngine2/Tools/CShadowingBrushTool.h"
#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// A vector shorter than this is left as it is instead of being divided, so normals that cancel out
// give a near-zero vector and no division by zero.
constexpr float kMinLength = 1e-8f;
// Grids are walked only when the centre lies within their bounding sphere
// widened by this share of the radius; spline surfaces by the second.
constexpr float kGridMargin = 1.25f;
// With a brush radius of 10, a grid is walked when the centre is within 12.5 of its bounding
// sphere test and a spline surface within 12. The margin only decides what is walked; the exact
// radius decides what is collected.
constexpr float kSurfaceMargin = 1.2f;

void NormaliseIfLong(CVector3* v) {
    const float length = v->Length();
    if (length >= kMinLength) *v = *v / length;
}

// The first vertex of the grid within the radius of the centre (squared
// distances, at most r^2).
bool HasVertexWithin(const CPolygonsGrid* grid, const CSpaceVertex& centre, float radiusSquared) {
    // The walk stops at the first vertex in reach, and an empty grid gives false. Only vertices
    // count, not the area between them: a brush of radius 2 in the middle of a single 10 by 10
    // square is about 7.07 from its corners and does not take that grid.
    for (int k = 0; k < grid->GetVertexNum(); ++k) {
        const CSpaceVertex* v = grid->GetVertex(k);
        if (v != nullptr && SquaredDistance(*v, centre) <= radiusSquared) return true;
    }
    return false;
}

// Tests control points, not points on the surface drawn from them, so a surface that passes under
// the brush is left out when none of its control points is within the radius.
bool HasKnotWithin(const CSplineSurface* surface, const CSpaceVertex& centre, float radiusSquared) {
    for (int i = 0; i < surface->GetPointNum(); ++i) {
        const CSpaceVertex* p = surface->GetControlPointByIndex(i);
        if (p != nullptr && SquaredDistance(*p, centre) <= radiusSquared) return true;
    }
    return false;
}

}  // namespace

// What a stroke does to each patch it collects.
struct CEngine::SCollect {
    // Applies to every object in the world, not just those under the brush. A stroke that must
    // leave the user's selection in place has to turn it off.
    bool unselectObjects = true;
    // The patch itself is marked whatever this says; the flag only decides whether the mark is
    // also put on the object that owns it.
    bool markObject = true;
    // Weight buffers on the main grid and each level-of-detail grid.
    bool lodBuffers = false;
    // A weight buffer and the offset buffers on the main grid only.
    bool offsetBuffers = false;
    // The grid's average normal added to the running sum.
    bool sumNormals = false;
};

// The pick and kind filters a polygon stroke sets, restored by Restore.
struct CEngine::SStrokeFilters {
    // Copies of objectTypeOperation and referenceInstancesPickable, which strokes overwrite with
    // their tool's own filters between BeginStrokePick and EndStrokePick.
    std::uint8_t kinds[3] = {0, 0, 0};
    std::uint8_t references = 0;
    std::int32_t additions = 0;
};

// Each call must be paired with EndStrokePick on the same saved record. The copies of the kind and
// reference filters are taken here, so a stroke may set its own filters only after this call; set
// earlier, they would be saved and restored as if they were the user's.
void CEngine::BeginStrokePick(CCamera* camera, int x, int y, SStrokeFilters* saved) {
    SavePickFilters();
    SetPickFilters(0);
    displayClasses[kSplSurfPolygonsGrid].operation = 1;
    // A stroke paints polygons: a light marker under the brush, which a
    // pick puts ahead of the ground, must not take the stroke's pick.
    saved->additions = displayClasses[kAdditionObjects].operation;
    displayClasses[kAdditionObjects].operation = 0;
    camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
    for (int k = 0; k < 3; ++k) saved->kinds[k] = objectTypeOperation[k];
    saved->references = referenceInstancesPickable;
}

// Callers run this straight after the pick and before they test its result, so a stroke that hits
// nothing still gives the filters back.
void CEngine::EndStrokePick(const SStrokeFilters& saved) {
    RestorePickFilters();
    displayClasses[kAdditionObjects].operation = saved.additions;
    for (int k = 0; k < 3; ++k) objectTypeOperation[k] = saved.kinds[k];
    referenceInstancesPickable = saved.references;
}

// The hit comes back through the selection state: the pick names a patch, and the first selected
// polygon in that patch's grid is taken as the one under the cursor. The result is null when there
// is no patch, no grid or no selected polygon. The polygon is still selected on return, so a
// stroke that does not want that clears it itself.
CPolygon* CEngine::PickStrokePolygon(CCamera* camera, int x, int y, int mode) {
    PickAtCursor(camera, x, y, 2);
    CPatch* patch = PickPolygon(camera, x, y, mode);
    if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) return nullptr;
    return patch->GetPolygonsGrid()->FindFirstSelectedPolygon();
}

// Reads brushRadius and brushCentre, so both must be set before the call. Normals are added to
// normalSum without clearing it, which lets a caller start from a normal of its own; without
// sumNormals the vector is not touched. Returns true when at least one patch was taken.
bool CEngine::CollectGridPatches(const SCollect& how, CVector3* normalSum) {
    const float radiusSquared = brushRadius * brushRadius;
    bool collected = false;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr) continue;
        // Comes before the tests on patches, so objects out of the brush's reach, or without
        // patches, lose their selection too.
        if (how.unselectObjects && object->IsSelected() != 0) object->UnselectAll();
        if (object->GetPatchList() == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr || patch->m_temporary != 0) continue;
            // In monopolistic mode only patches that carry the monopolistic flag can be taken.
            if (monopolisticMode != 0 && patch->m_monopolistic == 0) continue;
            // A cheap rejection for distant grids, made before the walk over their vertices.
            if (!grid->IsPointNearBoundingSphere(&brushCentre, kGridMargin * brushRadius)) continue;
            if (!HasVertexWithin(grid, brushCentre, radiusSquared)) continue;
            // Marks are set here and not cleared, so a patch outside the brush keeps whatever mark
            // it had before the stroke.
            patch->m_sourceMark = 1;
            if (how.markObject) object->m_sourceMark = 1;
            if (how.lodBuffers) {
                grid->CreateTempBuffer_f32();
                for (int level = 0; level < CPatch::kLODLevels; ++level) {
                    CPolygonsGrid* lod = patch->GetLODPolygonsGrid(level);
                    if (lod != nullptr) lod->CreateTempBuffer_f32();
                }
            }
            if (how.offsetBuffers) {
                grid->CreateTempBuffer_f32();
                grid->CreateOffsetUBuffer();
            }
            if (how.sumNormals) {
                // Nothing else keeps the average normal current (building,
                // loading and editing leave it alone), so it is computed for
                // each grid the brush takes.
                grid->CalcAverageNormal();
                // Each grid adds one average, whatever its size. Averages of (0, 1, 0) and (1, 0,
                // 0) sum to (1, 1, 0), which a caller then normalises to about (0.707, 0.707, 0).
                CVector3 average;
                grid->GetAverageNormal(&average);
                *normalSum += average;
            }
            collected = true;
        }
    }
    return collected;
}

// Rebuilds brushOrientation from brushNormal, so the normal must be set first. The matrix is
// aligned to the normal, given a heading and then turned by the angle; direction receives the
// matrix's transformed Y axis and may be null when only the matrix is wanted.
void CEngine::BuildBrushFrame(float angle, CVector3* direction) {
    CTriangle3 aligner;
    brushOrientation.SetIdentity();
    aligner.BuildUpAlignment(&brushOrientation, &brushNormal);
    // The up axis is read back after the alignment because the heading and the turn both work
    // about the aligned axis, not about the world's Y.
    CVector3 up(0.0f, 1.0f, 0.0f);
    brushOrientation.TransformVector(&up);
    const CVector3 heading(0.0f, 0.0f, 1.0f);
    aligner.AlignHeading(&brushOrientation, &heading, &up);
    brushOrientation.RotateAboutAxis(&up, angle);
    // Taken again from the finished matrix, so the direction handed to the tool agrees with
    // brushOrientation after the heading and the turn.
    CVector3 turned(0.0f, 1.0f, 0.0f);
    brushOrientation.TransformVector(&turned);
    NormaliseIfLong(&turned);
    if (direction != nullptr) *direction = turned;
}

// The height, flatness and noise strokes share every step but their tool and
// a few marks.
void CEngine::ApplyGridBrush(CCamera* camera, int x, int y, float radius, std::uint8_t* shown, bool markObject,
                             bool keepNormalWhenEmpty, const std::uint8_t* kinds) {
    // Both flags are cleared before the pick, so a miss leaves no cursor. They can differ
    // afterwards: shown is set by hitting a polygon, cursorPlaced only by collecting a patch, and
    // a small brush in the middle of a large polygon does the first without the second.
    cursorPlaced = 0;
    *shown = 0;
    SStrokeFilters saved;
    BeginStrokePick(camera, x, y, &saved);
    // Set after BeginStrokePick has copied the user's filters. A null list leaves the current
    // filters in force.
    if (kinds != nullptr) {
        for (int k = 0; k < 3; ++k) objectTypeOperation[k] = kinds[k];
    }
    CPolygon* polygon = PickStrokePolygon(camera, x, y, 2);
    EndStrokePick(saved);
    if (polygon == nullptr) return;
    *shown = 1;
    // The pick found the polygon by its selection, so that selection is taken back before the
    // stroke goes on.
    polygon->SetSelected(0);
    brushRadius = radius;
    brushCentre = pickedWorldPoint;
    SCollect how;
    how.markObject = markObject;
    how.lodBuffers = true;
    how.sumNormals = true;
    CVector3 sum;
    const bool collected = CollectGridPatches(how, &sum);
    if (collected) cursorPlaced = 1;
    brushCentre = pickedWorldPoint;
    // When nothing was collected the sum has had no normal added. The noise stroke then keeps the
    // previous brushNormal, while the height and flatness strokes take the sum as it is.
    if (collected || !keepNormalWhenEmpty) {
        NormaliseIfLong(&sum);
        brushNormal = sum;
    }
}

// The tool's three flags choose which kinds of object the pick may hit. With apply false the brush
// is placed and its patches are marked, but no weights are calculated, which suits a cursor that
// just follows the mouse.
void CEngine::ApplyHeightBrush(CCamera* camera, int x, int y, float radius, bool apply) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return;
    CSplineHeightTool* tool = splineHeightTool;
    if (tool == nullptr) return;
    const std::uint8_t kinds[3] = {tool->landscape, tool->road, tool->inserted};
    ApplyGridBrush(camera, x, y, radius, &heightCursor, true, false, kinds);
    // Tests the hit, not the collection, so the tool also receives a new centre when the brush
    // reaches no vertex.
    if (heightCursor == 0) return;
    CVector3 direction;
    BuildBrushFrame(brushAngle, &direction);
    tool->centre = brushCentre;
    tool->direction = direction;
    // Left to the end, when the collected grids have their buffers and the tool holds the new
    // centre and direction.
    if (apply) tool->CalcVertexWeights();
}

void CEngine::ApplyFlatnessBrush(CCamera* camera, int x, int y, float radius, bool apply, bool setAnchor) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return;
    CSplineHeightTool* tool = splineHeightTool;
    if (tool == nullptr) return;
    const std::uint8_t kinds[3] = {tool->landscape, tool->road, tool->inserted};
    ApplyGridBrush(camera, x, y, radius, &flatnessCursor, true, false, kinds);
    if (flatnessCursor == 0) return;
    CVector3 direction;
    BuildBrushFrame(brushAngle, &direction);
    tool->centre = brushCentre;
    tool->direction = direction;
    // The anchor is taken once: the first stroke that asks for it stores its centre, and later
    // strokes leave it alone as long as anchorSet stays nonzero.
    if (setAnchor && tool->anchorSet == 0) {
        tool->anchor = brushCentre;
        tool->anchorSet = 1;
    }
    if (apply) tool->CalcVertexWeights();
}

// Differs from the height stroke in three ways: it picks with the engine's current kind filters
// instead of the tool's, marks patches but not their objects, and keeps the last normal when the
// brush collects nothing.
void CEngine::ApplyNoiseBrush(CCamera* camera, int x, int y, float radius, bool apply) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return;
    CNoiseTool* tool = noiseTool;
    if (tool == nullptr) return;
    ApplyGridBrush(camera, x, y, radius, &noiseCursor, false, true, nullptr);
    if (noiseCursor == 0) return;
    CVector3 direction;
    BuildBrushFrame(brushAngle, &direction);
    tool->centre = brushCentre;
    tool->direction = direction;
    if (apply) tool->CalcVertexWeights();
}

void CEngine::SetObjectInsertionPoint(CCamera* camera, int x, int y, float radius) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return;
    CObjectInsertionTool* tool = objectInsertionTool;
    if (tool == nullptr) return;
    cursorPlaced = 0;
    insertionCursor = 0;
    SStrokeFilters saved;
    BeginStrokePick(camera, x, y, &saved);
    // The tool decides what an object may be placed on. These overwrite the engine's filters until
    // EndStrokePick puts the saved ones back.
    objectTypeOperation[0] = tool->m_placeOnLandscape;
    objectTypeOperation[1] = tool->m_placeOnRoad;
    objectTypeOperation[2] = tool->m_placeOnInserted;
    referenceInstancesPickable = tool->m_pickReferences;
    CPolygon* polygon = PickStrokePolygon(camera, x, y, 1);
    EndStrokePick(saved);
    if (polygon == nullptr) return;
    cursorPlaced = 1;
    insertionCursor = 1;
    polygon->SetSelected(0);
    brushRadius = radius;
    brushCentre = pickedWorldPoint;
    // Must be read before CollectGridPatches, which unselects the objects and would leave nothing
    // to find here.
    tool->m_pickedObject = world->GetSelectedWJObject(0);
    CVector3 sum;
    // The hit polygon's normal starts the sum, so the insertion point has a direction even when no
    // grid has a vertex in the brush. For that reason the result of the collection is not tested.
    polygon->GetNormal(&sum);
    SCollect how;
    how.sumNormals = true;
    CollectGridPatches(how, &sum);
    brushCentre = pickedWorldPoint;
    NormaliseIfLong(&sum);
    brushNormal = sum;
    CVector3 direction;
    BuildBrushFrame(brushAngle, &direction);
    tool->m_centre = brushCentre;
    tool->m_normal = direction;
    tool->SetRotationByDirection(&direction);
}

// Needs a selected object and does not collect patches, so no source marks are set and no objects
// are unselected through CollectGridPatches.
void CEngine::ApplyTexCoordGenerator(CCamera* camera, int x, int y, float radius) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return;
    CTexCoordGeneratorTool* tool = texCoordGeneratorTool;
    if (tool == nullptr || world->GetSelectedWJObjectNum() == 0) return;
    cursorPlaced = 0;
    texCoordCursor = 0;
    SStrokeFilters saved;
    BeginStrokePick(camera, x, y, &saved);
    // All three kinds are opened for this pick, whatever the user's filters say; EndStrokePick
    // restores them.
    for (std::uint8_t& kind : objectTypeOperation) kind = 1;
    PickAtCursor(camera, x, y, 2);
    CPolygon* polygon = FindPolygonUnderCursor(camera, x, y, 0);
    EndStrokePick(saved);
    if (polygon == nullptr) return;
    cursorPlaced = 1;
    texCoordCursor = 1;
    brushRadius = radius;
    brushCentre = pickedWorldPoint;
    polygon->GetNormal(&brushNormal);

    // The gizmo's up axis and turn follow the mapping.
    const int kind = tool->coordinateType;
    // For mappings other than planar and box, the angle stays 0 and the frame follows the normal
    // of the polygon under the cursor.
    float angle = 0.0f;
    if (kind == CTexCoordGeneratorTool::kPlanar) {
        angle = tool->planarAngle;
        const int axis = tool->planarAlignment;
        // Alignments 0, 1 and 2 replace the normal with the world X, Y or Z axis, so 2 gives (0,
        // 0, 1). Other values keep the polygon's normal.
        if (axis >= 0 && axis <= 2) brushNormal.Set(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
    } else if (kind == CTexCoordGeneratorTool::kBox) {
        angle = tool->boxAngle;
        // Box alignment 1 follows the polygon's normal; the other values stand the box upright on
        // the world Y axis.
        if (tool->boxAlignment != 1) brushNormal.Set(0.0f, 1.0f, 0.0f);
    }
    CVector3 direction;
    // Uses the mapping's own angle, not brushAngle. It must come before SetMatrix, which passes on
    // the brushOrientation rebuilt here.
    BuildBrushFrame(angle, &direction);
    tool->frameOrigin = brushCentre;
    tool->frameUp = direction;
    tool->SetMatrix(brushOrientation);
}

// The selection and shadowing brushes keep the selection of other polygons
// during their pick and take the hit polygon's normal.
CPolygon* CEngine::PickKeepingSelection(CCamera* camera, int x, int y, const std::uint8_t* kinds) {
    SStrokeFilters saved;
    BeginStrokePick(camera, x, y, &saved);
    if (kinds != nullptr) {
        for (int k = 0; k < 3; ++k) objectTypeOperation[k] = kinds[k];
    }
    // Raised for the pick alone and lowered again before the result is looked at, so it does not
    // stay on after a miss.
    surfacePick = 1;
    CPolygon* polygon = PickStrokePolygon(camera, x, y, 2);
    surfacePick = 0;
    EndStrokePick(saved);
    return polygon;
}

void CEngine::ApplySelectionBrush(CCamera* camera, int x, int y, float radius, bool deselectHit) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return;
    CSelectionBrushTool* tool = selectionBrushTool;
    if (tool == nullptr) return;
    cursorPlaced = 0;
    selectionBrushCursor = 0;
    CPolygon* polygon = PickKeepingSelection(camera, x, y, nullptr);
    if (polygon == nullptr) return;
    cursorPlaced = 1;
    selectionBrushCursor = 1;
    // The pick leaves the hit polygon selected. With deselectHit false it stays so, and the click
    // itself adds that polygon to the selection.
    if (deselectHit) polygon->SetSelected(0);
    brushRadius = radius;
    brushCentre = pickedWorldPoint;
    SCollect how;
    // The selection is what this brush works on, so the collection must not unselect objects as it
    // does for the other grid strokes.
    how.unselectObjects = false;
    how.markObject = false;
    how.offsetBuffers = true;
    CVector3 unused;
    CollectGridPatches(how, &unused);
    polygon->GetNormal(&brushNormal);
    CVector3 direction;
    BuildBrushFrame(brushAngle, &direction);
    tool->centre = brushCentre;
    tool->brushNormal = direction;
}

// Shares the pick of the selection brush but filters it by the tool's own three kinds. The
// collection keeps its default of unselecting objects and creates no buffers; the patches are only
// marked.
void CEngine::ApplyShadowingBrush(CCamera* camera, int x, int y, float radius) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return;
    CShadowingBrushTool* tool = shadowingBrushTool;
    if (tool == nullptr) return;
    cursorPlaced = 0;
    shadowingBrushCursor = 0;
    const std::uint8_t kinds[3] = {tool->landscapeFilter, tool->roadFilter, tool->insertedFilter};
    CPolygon* polygon = PickKeepingSelection(camera, x, y, kinds);
    if (polygon == nullptr) return;
    cursorPlaced = 1;
    shadowingBrushCursor = 1;
    polygon->SetSelected(0);
    brushRadius = radius;
    brushCentre = pickedWorldPoint;
    SCollect how;
    how.markObject = false;
    CVector3 unused;
    CollectGridPatches(how, &unused);
    // The frame stands on the one polygon hit, not on an average over the brush, which is why the
    // sum goes unused.
    polygon->GetNormal(&brushNormal);
    CVector3 direction;
    BuildBrushFrame(brushAngle, &direction);
    tool->centre = brushCentre;
    tool->brushNormal = direction;
}

// Works without a ray pick: control points are projected to the screen and the one nearest the
// cursor becomes the brush centre. The first walk finds that point; a second one collects surfaces
// around it, since the centre is not known until every candidate has been compared.
void CEngine::ApplyHillsBrush(CCamera* camera, int x, int y, float radius, bool apply) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return;
    CHillsTool* tool = hillsTool;
    if (tool == nullptr) return;
    cursorPlaced = 0;
    float best = FLT_MAX;
    const CSpaceVertex* bestKnot = nullptr;
    CVector3 sum;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr) continue;
        if (object->IsSelected() != 0) object->UnselectAll();
        if (object->GetPatchList() == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            CSplineSurface* surface = patch->GetSplineSurface();
            if (surface == nullptr || patch->m_hillsMark != 0) continue;
            if (monopolisticMode != 0 && patch->m_monopolistic == 0) continue;
            // Computed once the patch's grid is first read: nothing else
            // keeps a grid's average normal current (see the other strokes).
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            bool averaged = false;
            for (int i = 0; i < surface->GetPointNum(); ++i) {
                const CSpaceVertex* knot = surface->GetControlPointByIndex(i);
                if (knot == nullptr) continue;
                const CVector3 position(knot->x, knot->y, knot->z);
                float sx = 0.0f;
                float sy = 0.0f;
                float depth = 0.0f;
                // Control points the camera cannot project are passed over. The depth is not
                // compared, so of two points the one nearer the cursor on screen wins even if it
                // lies farther from the camera.
                if (camera->ProjectWithDepth(&position, &sx, &sy, &depth) == 0) continue;
                const float dx = sx - static_cast<float>(x);
                const float dy = sy - static_cast<float>(y);
                // Squared screen distance: with the cursor at (100, 100), a point projected to
                // (103, 104) scores 9 + 16 = 25. On a tie the point found first stays, and there
                // is no upper limit on the distance.
                const float distance = dx * dx + dy * dy;
                if (distance >= best) continue;
                best = distance;
                bestKnot = knot;
                if (grid != nullptr) {
                    if (!averaged) grid->CalcAverageNormal();
                    averaged = true;
                    CVector3 average;
                    grid->GetAverageNormal(&average);
                    sum += average;
                }
            }
        }
    }
    // No control point could be projected, so the brush radius, centre and the tool keep their
    // earlier values.
    if (bestKnot == nullptr) return;
    brushRadius = radius;
    // The brush snaps to the control point itself, not to the place under the cursor.
    brushCentre = *bestKnot;
    const float radiusSquared = radius * radius;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            CSplineSurface* surface = patch->GetSplineSurface();
            if (surface == nullptr || patch->m_temporary != 0) continue;
            if (monopolisticMode != 0 && patch->m_monopolistic == 0) continue;
            if (!surface->IsPointNearBoundingSphere(&brushCentre, kSurfaceMargin * radius)) continue;
            if (!HasKnotWithin(surface, brushCentre, radiusSquared)) continue;
            patch->m_sourceMark = 1;
            object->m_sourceMark = 1;
            // The buffer belongs to the surface here, because this tool weighs control points
            // where the grid strokes weigh vertices.
            surface->CreateTempBuffer_f32();
            cursorPlaced = 1;
            hillsCursor = 1;
        }
    }
    if (hillsCursor != 0) {
        NormaliseIfLong(&sum);
        brushNormal = sum;
    }
    CVector3 direction;
    BuildBrushFrame(brushAngle, &direction);
    tool->centre = brushCentre;
    tool->direction = direction;
    if (apply) tool->CalcKnotWeights();
}

// Reports the point under the cursor without moving the brush: brushCentre, the radius and the
// source marks stay as they were. The selection brush's cursor flags are cleared. Returns 1 on a
// hit; on a miss it returns 0 and leaves out untouched.
int CEngine::GetSurfacePointAtCursor(CCamera* camera, int x, int y, CSpaceVertex* out) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return 0;
    cursorPlaced = 0;
    selectionBrushCursor = 0;
    surfacePick = 1;
    SStrokeFilters saved;
    BeginStrokePick(camera, x, y, &saved);
    CPolygon* polygon = PickStrokePolygon(camera, x, y, 1);
    EndStrokePick(saved);
    surfacePick = 0;
    if (polygon == nullptr) return 0;
    polygon->SetSelected(0);
    // The caller may pass null to learn only whether there is a surface under the cursor.
    if (out != nullptr) *out = pickedWorldPoint;
    return 1;
}
