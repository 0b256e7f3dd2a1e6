// The edit modes of every item (SwitchAllToMode), the monopolistic switch,
// the tool-cursor dispatch of the views and the scene statistics.
#include <cstdint>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// The rule table shared by lines, lights and the pre-world items.
template <class Item, class HasSelection>
void SwitchItem(Item* item, int rule, int keep, HasSelection hasSelection) {
    if (item == nullptr) return;
    // Only the low byte of keep counts, so 256 acts as 0.
    const auto keepByte = static_cast<std::uint8_t>(keep);
    // Rules 1 and 2 depend on the selection, 3 and 4 do not. Rule 1 sends every item to mode 1
    // when keep is 0, otherwise only the unselected ones, so selected items stay as they are. Rule
    // 2 sends only selected items to mode 2. Rules 3 and 4 send every item to mode 1 or 2, and
    // another rule changes nothing.
    switch (rule) {
        case 1:
            if (keepByte == 0)
                item->SwitchToMode(1, 0);
            else if (!hasSelection(item))
                item->SwitchToMode(1, keepByte);
            break;
        case 2:
            if (hasSelection(item)) item->SwitchToMode(2, keepByte);
            break;
        case 3:
            item->SwitchToMode(1, keepByte);
            break;
        case 4:
            item->SwitchToMode(2, keepByte);
            break;
        default:
            break;
    }
}

}  // namespace

int CEngine::SwitchAllToMode(int rule, int keep) {
    // Without a world nothing is switched, the pre-world items included. The result is 0 on every
    // path, so it tells the caller nothing.
    if (world == nullptr) return 0;
    const auto keepByte = static_cast<std::uint8_t>(keep);
    const std::uint8_t keepOrZero = keepByte;

    if (CLine* head = world->GetLineList()) {
        const int count = head->CalcLineNum();
        for (int i = 0; i < count; ++i)
            SwitchItem(head->GetLine(i), rule, keep, [](CLine* line) { return line->HasSelection(); });
    }
    if (world->GetLightList() != nullptr) {
        const int count = world->GetLightNum();
        for (int i = 0; i < count; ++i)
            SwitchItem(world->GetLight(i), rule, keep, [](CLight* light) { return light->m_selected != 0; });
    }
    if (preWorld != nullptr) {
        // The next pointer is read after the item has been switched, so switching must leave the
        // item linked in its list.
        for (CPreWorldSpline* s = preWorld->GetSplineList(); s != nullptr; s = s->GetNext())
            SwitchItem(s, rule, keep, [](CPreWorldSpline* item) { return item->HasSelection(); });
        for (CPreWorldClosedContour* c = preWorld->GetClosedContourList(); c != nullptr; c = c->GetNext())
            SwitchItem(c, rule, keep, [](CPreWorldClosedContour* item) { return item->HasSelection(); });
        for (CPreWorldQuadStamp* q = preWorld->GetQuadStampList(); q != nullptr; q = q->GetNext())
            SwitchItem(q, rule, keep, [](CPreWorldQuadStamp* item) { return item->HasSelection(); });
    }

    const int objects = world->GetWJObjectList() != nullptr ? world->GetWJObjectNum() : 0;
    for (int i = 0; i < objects; ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        // Cleared before the switch and read after it, so a nonzero mark below was set during this
        // pass. Under an unknown rule no switch is made here, and the steps that depend on the
        // mark are skipped.
        object->m_mode2Mark = 0;
        const bool selected = object->IsSelected() != 0;
        int patchMode = 0;
        bool calcGeometry = false;
        switch (rule) {
            case 1:
            case 2:
                // Objects differ from the items above: rule 1 also needs a selection here,
                // whatever keep is. Leaving the switch at this point keeps patchMode at 0 and the
                // mark clear, so an unselected object passes through the rest of the loop
                // unchanged.
                if (!selected) break;
                patchMode = rule;
                object->SwitchToMode(rule, keepOrZero);
                calcGeometry = true;
                break;
            case 3:
                patchMode = 1;
                object->SwitchToMode(1, keepByte);
                // Rule 3 reaches every object, so geometry is recalculated only for those whose
                // mark was set. Rules 1 and 2 recalculate each selected object, and rule 4 none.
                calcGeometry = object->m_mode2Mark != 0;
                break;
            case 4:
                patchMode = 2;
                object->SwitchToMode(2, keepByte);
                break;
            default:
                break;
        }
        // The patches follow their object only when its switch set the mark, and they take the
        // same target mode: 1 for rules 1 and 3, 2 for rules 2 and 4.
        if (patchMode != 0 && object->m_mode2Mark != 0) {
            const int patches = object->GetPatchNum();
            for (int p = 0; p < patches; ++p)
                if (CPatch* patch = object->GetPatch(p)) patch->SwitchToMode(patchMode, keepOrZero);
        }
        // Runs after the patch loop, so the object's geometry is calculated from patches already
        // in their new mode.
        if (calcGeometry) object->CalcGeometry();
        // An object back from an edit holds the grids the edit accepted or
        // restored: buffers made before it no longer draw them (flat and
        // untextured after a brush's Apply), so they go now and are made
        // anew at the end of the next perspective frame, on that view's
        // device. Made here, outside any scene, they would land on the
        // device of whichever view drew last (the top view a stroke was
        // made in), and the perspective view would draw no ground at all.
        if ((rule == 1 || rule == 3) && object->m_mode2Mark != 0 && object->m_renderSetPrepared != 0) {
            object->ReleaseRenderSet();
            RefreshSceneAtNextFrame();
        }
    }
    return 0;
}

void CEngine::SetMonopolisticMode(int mode) {
    // Stored before the world is tested, so the engine keeps the mode even when there is no world
    // to pass it to.
    monopolisticMode = mode;
    if (world == nullptr) return;
    world->monopolisticMode = mode;
    const int objects = world->GetWJObjectList() != nullptr ? world->GetWJObjectNum() : 0;
    for (int i = 0; i < objects; ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (object != nullptr && object->GetPatchList() != nullptr) object->SetMonopolisticMode(mode);
    }
    if (CLine* head = world->GetLineList()) {
        // Lines receive the mode cut to a byte, while the world and its objects receive the full
        // int.
        const int count = head->CalcLineNum();
        for (int i = 0; i < count; ++i)
            if (CLine* line = head->GetLine(i)) line->SetMonopolisticMode(static_cast<std::uint8_t>(mode));
    }
}

void CEngine::DrawToolOverlays2D() {
    // Nothing in this group is drawn until the cursor has been placed. Each flag is tested on its
    // own, so several cursors can be drawn in one call, later ones after earlier ones.
    if (cursorPlaced != 0) {
        if (hillsCursor != 0) DrawHillsBrush2D();
        if (heightCursor != 0) DrawHeightBrush2D();
        if (noiseCursor != 0) DrawNoiseBrush2D();
        if (insertionCursor != 0) DrawObjectInsertionCursor2D();
        if (texCoordCursor != 0) DrawTexCoordGenerator2D();
        if (flatnessCursor != 0) DrawFlatnessBrush2D();
        if (selectionBrushCursor != 0) DrawSelectionBrush2D();
        if (shadowingBrushCursor != 0) DrawShadowingBrush2D();
    }
    // The water contour depends on the water tool's own input state, so it is drawn even when no
    // cursor is placed.
    if (waterTool != nullptr && waterTool->m_contourInput != 0) DrawWaterContour2D();
}

void CEngine::DrawToolOverlays3D() {
    if (cursorPlaced != 0) {
        if (hillsCursor != 0) DrawHillsBrush3D();
        if (heightCursor != 0) DrawHeightBrush3D();
        if (noiseCursor != 0) DrawNoiseBrush3D();
        if (insertionCursor != 0) DrawObjectInsertionCursor3D();
        if (texCoordCursor != 0) DrawTexCoordGenerator3D();
        if (flatnessCursor != 0) DrawFlatnessBrush3D();
        if (selectionBrushCursor != 0) DrawSelectionBrush3D();
        if (shadowingBrushCursor != 0) DrawShadowingBrush3D();
        // The texture brush is drawn in the 3D view only; the 2D dispatch has no branch for it.
        if (textureBrushCursor != 0) DrawTextureBrush3D();
    }
    if (waterTool != nullptr && waterTool->m_contourInput != 0) DrawWaterContour3D();
}

void CEngine::CalcSceneStatistics(int* polygons, int* quads, int* triangles, int* patches) {
    // The slots hold polygons, quads, triangles and patches, in that order. They stay 0 when there
    // is no world, no object list or the polygon grid class is not visible, and the outputs are
    // still written.
    int counts[4] = {0, 0, 0, 0};
    if (world != nullptr && world->GetWJObjectList() != nullptr && displayClasses[kSplSurfPolygonsGrid].visible != 0) {
        const int objects = world->GetWJObjectNum();
        for (int i = 0; i < objects; ++i) {
            CWJObject* object = world->GetWJObject(i);
            if (object == nullptr || object->GetPatchList() == nullptr) continue;
            // The object counts once for itself and once for each reference to it. With 2
            // references and one grid of 10 quads and 4 triangles, n is 3 and the totals are 42
            // polygons, 30 quads, 12 triangles and 3 patches.
            const int n = object->GetRefWJObjectNum() + 1;
            const int patchCount = object->GetPatchNum();
            for (int p = 0; p < patchCount; ++p) {
                CPatch* patch = object->GetPatch(p);
                CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
                // A hidden grid drops its patch from the patch count as well as its polygons.
                if (grid == nullptr || grid->m_hidden != 0) continue;
                counts[3] += n;
                for (CPolygon* polygon = grid->m_polygonList; polygon != nullptr; polygon = polygon->GetNextPolygon()) {
                    // Polygons with more than four corners count here only, so quads and triangles
                    // need not add up to this total.
                    counts[0] += n;
                    if (polygon->GetVertexNum() == 3) counts[2] += n;
                    if (polygon->GetVertexNum() == 4) counts[1] += n;
                }
            }
        }
    }
    // Each output is optional; a caller passes null for the totals it does not need.
    if (polygons != nullptr) *polygons = counts[0];
    if (quads != nullptr) *quads = counts[1];
    if (triangles != nullptr) *triangles = counts[2];
    if (patches != nullptr) *patches = counts[3];
}

void CEngine::NotifyClick(CCamera*, int, int, int) {}
