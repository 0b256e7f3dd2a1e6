// The pre-world in the engine: made on first request, its elements picked
// and selected in the views and their outlines moved, rotated and scaled.
#include "WJEngine2/Engine/CEngine.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"

namespace {

// Tolerance for the cursor test on block corners in PickPreWorldSplineBlockPoint; the line picks
// do not use it.
constexpr float kBlockCornerTolerance = 3.0f;

// The picks of one kind of element, element by element in list order; each
// returns the first element hit. lineOf gives the element's line (null
// skips the element); current is the engine's current pre-world element.

template <class T, class LineOf>
T* PickElementPoints(CEngine& engine, T* first, LineOf lineOf, const void* current, CCamera* camera, int x, int y,
                     int mode, int makeCurrent) {
    // Set once, by the first hit, while the loop runs on to the end of the list. The later
    // elements still need their turn, since their selection may have to be cleared or changed.
    T* result = nullptr;
    for (T* element = first; element != nullptr; element = element->GetNext()) {
        CLine* line = lineOf(element);
        if (line == nullptr) continue;
        // With a current element, only that one can be hit. The others are skipped, and in mode 1
        // they also lose their point selection, so no selected points stay behind on them. With no
        // current element, each one with a line is tried.
        if (current != nullptr && current != element) {
            if (mode == 1) line->SelectAllPoints(0);
            continue;
        }
        // The pick stands before the test of result on purpose: the other way round, && would skip
        // the pick for elements after the first hit. If the second and third elements are both
        // hit, both picks run and the second is returned.
        if (engine.PickPointOfLine(line, camera, x, y, mode, makeCurrent) != 0 && result == nullptr) {
            result = element;
        }
    }
    return result;
}

// Segment version of the pick. It differs from the point version in clearing state before it looks
// at the current element, so the clearing reaches each line in the list, the current one included.
template <class T, class LineOf>
T* PickElementSegments(CEngine& engine, T* first, LineOf lineOf, const void* current, CCamera* camera, int x, int y,
                       int mode) {
    T* result = nullptr;
    for (T* element = first; element != nullptr; element = element->GetNext()) {
        CLine* line = lineOf(element);
        if (line == nullptr) continue;
        // The whole-line selection is dropped in any mode, whereas the points are cleared only in
        // mode 1. In other modes, points selected earlier are still selected when
        // PickSegmentOfLine runs.
        line->selected = 0;
        if (mode == 1) line->SelectAllPoints(0);
        if (current != nullptr && current != element) continue;
        if (engine.PickSegmentOfLine(line, camera, x, y, mode) != 0 && result == nullptr) result = element;
    }
    return result;
}

// Whole-line version of the pick. Here the clearing is the reverse of the segment pick: points are
// cleared in any mode, and the line's selected flag only in mode 1.
template <class T, class LineOf>
T* PickElementLines(CEngine& engine, T* first, LineOf lineOf, const void* current, CCamera* camera, int x, int y,
                    int mode) {
    T* result = nullptr;
    for (T* element = first; element != nullptr; element = element->GetNext()) {
        CLine* line = lineOf(element);
        if (line == nullptr) continue;
        // Comes before the test for the current element, so lines that cannot be hit lose their
        // point selection too.
        line->SelectAllPoints(0);
        if (current != nullptr && current != element) {
            // Only lines other than the current element are reset here; the flag of a line that is
            // tried is left to PickLine.
            if (mode == 1) line->selected = 0;
            continue;
        }
        if (engine.PickLine(line, camera, x, y, mode) != 0 && result == nullptr) result = element;
    }
    return result;
}

// Takes no current element, so a rectangle can select points on several elements at once, even
// while one of them is current. The return value names only the first with points inside.
template <class T, class LineOf>
T* SelectElementPointsInRect(CEngine& engine, T* first, LineOf lineOf, CCamera* camera, int mode) {
    T* result = nullptr;
    for (T* element = first; element != nullptr; element = element->GetNext()) {
        CLine* line = lineOf(element);
        if (line == nullptr) continue;
        // As in the cursor picks, the call comes first in the condition so that it runs for each
        // line and not just up to the first success.
        if (engine.SelectPointsOfLineInRect(line, camera, mode) != 0 && result == nullptr) result = element;
    }
    return result;
}

// These three adapters give the templates above one way to reach the line of each element type. A
// new kind of element needs GetNext() and an adapter like these to use the same picks.
CLine* SplineLine(CPreWorldSpline* spline) { return spline->GetLine(); }
CLine* ContourLine(CPreWorldClosedContour* contour) { return contour->GetLine(); }
CLine* StampLine(CPreWorldQuadStamp* stamp) { return stamp->GetLine(); }

}  // namespace

// The one place here that creates the pre-world. The picks and edits below read preWorld directly
// and return at once while it is null, so asking for a pick never creates one.
CPreWorld* CEngine::GetPreWorld() {
    if (preWorld != nullptr) return preWorld;
    preWorld = new CPreWorld;
    if (preWorld == nullptr) {
        LogLine("Error: CEngine :: GetPreWorld() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    // Registered once, right after creation and before the pointer is handed out, with this engine
    // as the hook's context.
    preWorld->SetElementDeletedHook(&CEngine::OnElementDeleted, this);
    return preWorld;
}

// ---- Splines ------------------------------------------------------------------

CPreWorldSpline* CEngine::PickPreWorldSplinePoint(CCamera* camera, int x, int y, int mode, bool makeCurrent) {
    // The same guard opens the element picks and rectangle selections below: when operation is 0
    // for the pre-world display class they return null without touching any selection.
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return PickElementPoints(*this, preWorld->GetSplineList(), SplineLine, currentPreWorldElement, camera, x, y, mode,
                             makeCurrent ? 1 : 0);
}

CPreWorldSpline* CEngine::PickPreWorldSplineSegment(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return PickElementSegments(*this, preWorld->GetSplineList(), SplineLine, currentPreWorldElement, camera, x, y,
                               mode);
}

CPreWorldSpline* CEngine::PickPreWorldSpline(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return PickElementLines(*this, preWorld->GetSplineList(), SplineLine, currentPreWorldElement, camera, x, y, mode);
}

// Picks on the two side lines of each spline instead of its main line. The current element is not
// consulted, so side points of any spline that has blocks can be hit.
CPreWorldSpline* CEngine::PickPreWorldSplineSidePoint(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    CPreWorldSpline* result = nullptr;
    for (CPreWorldSpline* spline = preWorld->GetSplineList(); spline != nullptr; spline = spline->GetNext()) {
        // Side lines are considered only for splines that have blocks.
        if (spline->GetSplBlocks() == nullptr) continue;
        const int hit1 = PickPointOfLine(spline->GetSideLine1(), camera, x, y, mode, 0);
        // Both picks are made before their results are combined. Joined in a single || expression,
        // a hit on the first side line would skip the second, and its selection would not be
        // updated.
        const int hit2 = PickPointOfLine(spline->GetSideLine2(), camera, x, y, mode, 0);
        if ((hit1 != 0 || hit2 != 0) && result == nullptr) result = spline;
    }
    return result;
}

CPreWorldSpline* CEngine::SelectPreWorldSplinePointsInRect(CCamera* camera, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return SelectElementPointsInRect(*this, preWorld->GetSplineList(), SplineLine, camera, mode);
}

// Rectangle selection for the side lines, with the same need for blocks as the side point pick. A
// spline counts as hit when either side has points inside.
CPreWorldSpline* CEngine::SelectPreWorldSplineSidePointsInRect(CCamera* camera, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    CPreWorldSpline* result = nullptr;
    for (CPreWorldSpline* spline = preWorld->GetSplineList(); spline != nullptr; spline = spline->GetNext()) {
        if (spline->GetSplBlocks() == nullptr) continue;
        const int inside1 = SelectPointsOfLineInRect(spline->GetSideLine1(), camera, mode);
        // Kept as a separate statement so that the second side line is processed even when the
        // first already has points inside.
        const int inside2 = SelectPointsOfLineInRect(spline->GetSideLine2(), camera, mode);
        if ((inside1 != 0 || inside2 != 0) && result == nullptr) result = spline;
    }
    return result;
}

// Finds the first block corner under the cursor, in block order and then corner 0 before corner 1.
// It selects nothing and does not depend on the display class or the current element. Both outputs
// are optional and stay untouched when 0 is returned.
int CEngine::PickPreWorldSplineBlockPoint(CPreWorldSplineBlock* blocks, CCamera* camera, int x, int y,
                                          CSpaceVertex* position, CSpaceVertex* screen) {
    if (blocks == nullptr || camera == nullptr) return 0;
    // The walk begins at GetFirst(), not at the block passed in, so blocks ahead of it are tested
    // as well.
    for (CPreWorldSplineBlock* block = blocks->GetFirst(); block != nullptr; block = block->GetNext()) {
        for (int c = 0; c < 2; ++c) {
            const CSpaceVertex& corner = block->corners[c];
            float sx = 0.0f;
            float sy = 0.0f;
            camera->WorldToScreen(&corner, &sx, &sy);
            if (!engine_lines::IsCursorOnPoint(x, y, sx, sy, kBlockCornerTolerance)) continue;
            if (position != nullptr) *position = corner;
            // A second projection is made because WorldToScreen gives no depth; here the depth
            // goes into z beside the screen x and y.
            if (screen != nullptr) camera->ProjectWithDepth(&corner, &screen->x, &screen->y, &screen->z);
            return 1;
        }
    }
    return 0;
}

// ---- Closed contours ----------------------------------------------------------

CPreWorldClosedContour* CEngine::PickPreWorldContourPoint(CCamera* camera, int x, int y, int mode, bool) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return PickElementPoints(*this, preWorld->GetClosedContourList(), ContourLine, currentPreWorldElement, camera, x,
                             y, mode, 0);
}

// Follows the same rules as the spline segment pick, since both go through PickElementSegments:
// whole-line flags are cleared on each contour, hit or not.
CPreWorldClosedContour* CEngine::PickPreWorldContourSegment(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return PickElementSegments(*this, preWorld->GetClosedContourList(), ContourLine, currentPreWorldElement, camera,
                               x, y, mode);
}

CPreWorldClosedContour* CEngine::PickPreWorldContour(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return PickElementLines(*this, preWorld->GetClosedContourList(), ContourLine, currentPreWorldElement, camera, x,
                            y, mode);
}

// Not limited to the current element, unlike the three contour picks above.
CPreWorldClosedContour* CEngine::SelectPreWorldContourPointsInRect(CCamera* camera, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return SelectElementPointsInRect(*this, preWorld->GetClosedContourList(), ContourLine, camera, mode);
}

// ---- Quad stamps ----------------------------------------------------------------

CPreWorldQuadStamp* CEngine::PickPreWorldQuadStampPoint(CCamera* camera, int x, int y, int mode, bool) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return PickElementPoints(*this, preWorld->GetQuadStampList(), StampLine, currentPreWorldElement, camera, x, y,
                             mode, 0);
}

CPreWorldQuadStamp* CEngine::PickPreWorldQuadStampSegment(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return PickElementSegments(*this, preWorld->GetQuadStampList(), StampLine, currentPreWorldElement, camera, x, y,
                               mode);
}

// Goes through PickElementLines, so even a click that misses clears the point selection of each
// stamp outline.
CPreWorldQuadStamp* CEngine::PickPreWorldQuadStamp(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return PickElementLines(*this, preWorld->GetQuadStampList(), StampLine, currentPreWorldElement, camera, x, y,
                            mode);
}

CPreWorldQuadStamp* CEngine::SelectPreWorldQuadStampPointsInRect(CCamera* camera, int mode) {
    if (camera == nullptr || preWorld == nullptr || displayClasses[kPreWorldObjects].operation == 0) return nullptr;
    return SelectElementPointsInRect(*this, preWorld->GetQuadStampList(), StampLine, camera, mode);
}

// ---- Moving, rotating and scaling ------------------------------------------------

void CEngine::MoveSelectedPreWorldPoints(CCamera* camera, CVector3* vector, int mode) {
    if (camera == nullptr || vector == nullptr || preWorld == nullptr) return;
    for (CPreWorldSpline* spline = preWorld->GetSplineList(); spline != nullptr; spline = spline->GetNext()) {
        // The main line and the two side lines are separate lines with their own points, so each
        // gets its own call with the same vector and mode.
        MoveLinePoints(spline->GetLine(), camera, vector, mode);
        MoveLinePoints(spline->GetSideLine1(), camera, vector, mode);
        MoveLinePoints(spline->GetSideLine2(), camera, vector, mode);
    }
    for (CPreWorldClosedContour* contour = preWorld->GetClosedContourList(); contour != nullptr;
         contour = contour->GetNext()) {
        MoveLinePoints(contour->GetLine(), camera, vector, mode);
    }
    for (CPreWorldQuadStamp* stamp = preWorld->GetQuadStampList(); stamp != nullptr; stamp = stamp->GetNext()) {
        CLine* outline = stamp->GetLine();
        MoveLinePoints(outline, camera, vector, mode);
        // The stamp's corner is stored apart from its outline, so it has to be shifted separately.
        // It follows only when the outline is selected as a whole; moving single points leaves it
        // in place. A corner at (1, 2, 3) moved by (10, 0, 0) ends at (11, 2, 3).
        if (outline != nullptr && outline->selected != 0) {
            stamp->corner.Set(stamp->corner.x + vector->x, stamp->corner.y + vector->y, stamp->corner.z + vector->z);
        }
    }
}

void CEngine::RotateSelectedPreWorldPoints(CCamera* camera, CVector3* axis, float angle, int mode) {
    if (camera == nullptr || axis == nullptr || preWorld == nullptr) return;
    // An axis of zero length gives no direction to turn about, and a zero angle changes nothing,
    // so both end here before any line is touched.
    if (axis->Length() == 0.0f || angle == 0.0f) return;
    for (CPreWorldSpline* spline = preWorld->GetSplineList(); spline != nullptr; spline = spline->GetNext()) {
        // As with moving, the spline's main line and side lines are each rotated by their own
        // call.
        RotateLine(spline->GetLine(), camera, axis, angle, mode);
        RotateLine(spline->GetSideLine1(), camera, axis, angle, mode);
        RotateLine(spline->GetSideLine2(), camera, axis, angle, mode);
    }
    for (CPreWorldClosedContour* contour = preWorld->GetClosedContourList(); contour != nullptr;
         contour = contour->GetNext()) {
        RotateLine(contour->GetLine(), camera, axis, angle, mode);
    }
    for (CPreWorldQuadStamp* stamp = preWorld->GetQuadStampList(); stamp != nullptr; stamp = stamp->GetNext()) {
        RotateLine(stamp->GetLine(), camera, axis, angle, mode);
    }
}

void CEngine::ScaleSelectedPreWorldPoints(CCamera* camera, CVector3 axisMask, float factor, int mode) {
    // Written as a negated comparison so that NaN is refused along with zero and negative factors:
    // 0.5 and 2 pass, 0 and -1 return. A factor above zero can neither collapse the points nor
    // mirror them.
    if (camera == nullptr || preWorld == nullptr || !(factor > 0.0f)) return;
    for (CPreWorldSpline* spline = preWorld->GetSplineList(); spline != nullptr; spline = spline->GetNext()) {
        // The mask is passed on as three separate components, the same for each line, so one call
        // scales splines, contours and stamps along the same axes.
        ScaleLinePoints(spline->GetLine(), camera, axisMask.x, axisMask.y, axisMask.z, factor, mode);
    }
    for (CPreWorldClosedContour* contour = preWorld->GetClosedContourList(); contour != nullptr;
         contour = contour->GetNext()) {
        ScaleLinePoints(contour->GetLine(), camera, axisMask.x, axisMask.y, axisMask.z, factor, mode);
    }
    for (CPreWorldQuadStamp* stamp = preWorld->GetQuadStampList(); stamp != nullptr; stamp = stamp->GetNext()) {
        ScaleLinePoints(stamp->GetLine(), camera, axisMask.x, axisMask.y, axisMask.z, factor, mode);
    }
}
