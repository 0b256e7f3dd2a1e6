// Drawing the pre-world over the scene: splines with their side lines and
// block outlines, closed contours with their region ladder, quad stamps, and
// the rubber band of the Pre-world panel.
#include "WJEngine2/Engine/CEngine.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "WJEngine2/Foundation/WJMath3D.h"

namespace {

constexpr float kLineSize = 1.0f;
constexpr float kRubberBandEndSize = 2.0f;

// Colours of the pre-world.
const CColorRGBA& SplineColour() { return ColorYellowGreen; }
const CColorRGBA& ContourColour() { return ColorLightGreen; }
const CColorRGBA& StampColour() { return ColorIndigo; }
const CColorRGBA& SideLineColour() { return ColorAzure; }
const CColorRGBA& SelectedLineColour() { return ColorBrightRed; }
const CColorRGBA& PointColour() { return ColorLightOrange; }
const CColorRGBA& SelectedPointColour() { return ColorScarlet; }
const CColorRGBA& LadderColour() { return ColorBlueViolet; }
const CColorRGBA& RubberBandColour() { return ColorYellowGreen; }
// Only the spline pass in 3D uses this; in 2D the band has RubberBandColour whichever pass draws
// it.
const CColorRGBA& SplineRubberBand3DColour() { return ColorOchre; }

// The block outlines walk every Bezier span in this many pieces.
constexpr int kBlockPieces = 10;
// Has to stay 1 / kBlockPieces: the last piece of a span then ends at 10 x 0.1 = 1, on the next
// Bezier point. Changing one of the two alone would leave a gap or run past the span.
constexpr float kBlockPieceStep = 0.1f;

}  // namespace

// The flag has to match the camera: in3D needs a perspective view, 2D takes every other view type.
// Without a camera neither matches, so the three passes draw nothing.
bool CEngine::IsDrawingView(bool in3D) const {
    if (currentCamera == nullptr) return false;
    const bool perspective = currentCamera->GetViewType() == CCamera::kPerspective;
    return in3D ? perspective : !perspective;
}

void CEngine::DrawLineIn(bool in3D, const CSpaceVertex& from, const CSpaceVertex& to, const CColorRGBA& colour) {
    if (in3D) {
        DrawSpaceLine(from, to, kLineSize, colour);
    } else {
        DrawProjectedLine(from, to, kLineSize, colour);
    }
}

// The display class switch is tested here and in the 3D twin. The single passes test only the
// camera and preWorld, so a direct call to one of them draws even while the class is hidden.
void CEngine::DrawPreWorld2D() {
    if (preWorld == nullptr || displayClasses[kPreWorldObjects].visible == 0) return;
    DrawPreWorldSplines2D();
    DrawPreWorldContours2D();
    DrawPreWorldQuadStamps2D();
}

void CEngine::DrawPreWorld3D() {
    if (preWorld == nullptr || displayClasses[kPreWorldObjects].visible == 0) return;
    DrawPreWorldSplines3D();
    DrawPreWorldContours3D();
    DrawPreWorldQuadStamps3D();
}

void CEngine::DrawPreWorldSplines2D() { DrawPreWorldSplines(false); }
void CEngine::DrawPreWorldSplines3D() { DrawPreWorldSplines(true); }
void CEngine::DrawPreWorldContours2D() { DrawPreWorldContours(false); }
void CEngine::DrawPreWorldContours3D() { DrawPreWorldContours(true); }
void CEngine::DrawPreWorldQuadStamps2D() { DrawPreWorldQuadStamps(false); }
void CEngine::DrawPreWorldQuadStamps3D() { DrawPreWorldQuadStamps(true); }

// The block routine does not ask IsDrawingView as the passes do, so the caller has to choose the
// 2D or 3D form that fits the current view.
void CEngine::DrawPreWorldSplineBlocks2D(CPreWorldSpline* spline, const CColorRGBA* colour,
                                         const CColorRGBA* selectedColour) {
    DrawPreWorldSplineBlocks(spline, colour, selectedColour, false);
}

void CEngine::DrawPreWorldSplineBlocks3D(CPreWorldSpline* spline, const CColorRGBA* colour,
                                         const CColorRGBA* selectedColour) {
    DrawPreWorldSplineBlocks(spline, colour, selectedColour, true);
}

// Both the spline and the contour pass call this, so with both lists filled the band is drawn
// twice. In 3D the two differ in colour: ochre from the spline pass, then yellow green from the
// contour pass. In 2D colour3D has no effect.
void CEngine::DrawRubberBand(bool in3D, const CColorRGBA& colour3D) {
    if (preWorldPreview == 0) return;
    if (in3D) {
        DrawSpaceLine(previewStart, previewEnd, kLineSize, colour3D);
        DrawSpacePoint(previewEnd, kRubberBandEndSize, colour3D);
    } else {
        DrawProjectedLine(previewStart, previewEnd, kLineSize, RubberBandColour());
        DrawProjectedPoint(previewEnd, kRubberBandEndSize, RubberBandColour());
    }
}

void CEngine::DrawPreWorldSplines(bool in3D) {
    if (!IsDrawingView(in3D) || preWorld == nullptr) return;
    CPreWorldSpline* first = preWorld->GetSplineList();
    // An empty list leaves before the rubber band too, so this pass shows the band only while at
    // least one spline exists.
    if (first == nullptr) return;
    // The list is walked twice so that the main lines of all splines and the rubber band are drawn
    // before the first side line or block outline.
    for (CPreWorldSpline* spline = first; spline != nullptr; spline = spline->GetNext()) {
        RenderLine(spline->GetLine(), in3D, &SplineColour(), &SelectedLineColour(), &PointColour(),
                   &SelectedPointColour(), true);
    }
    DrawRubberBand(in3D, SplineRubberBand3DColour());
    for (CPreWorldSpline* spline = first; spline != nullptr; spline = spline->GetNext()) {
        RenderLine(spline->GetSideLine1(), in3D, &SideLineColour(), &SelectedLineColour(), &PointColour(),
                   &SelectedPointColour(), false);
        RenderLine(spline->GetSideLine2(), in3D, &SideLineColour(), &SelectedLineColour(), &PointColour(),
                   &SelectedPointColour(), false);
        DrawPreWorldSplineBlocks(spline, &SideLineColour(), &SelectedLineColour(), in3D);
    }
}

void CEngine::DrawPreWorldContours(bool in3D) {
    if (!IsDrawingView(in3D) || preWorld == nullptr) return;
    CPreWorldClosedContour* first = preWorld->GetClosedContourList();
    if (first == nullptr) return;
    for (CPreWorldClosedContour* contour = first; contour != nullptr; contour = contour->GetNext()) {
        // A contour can hold a chain of lines, and each line of it is drawn and tested for a
        // ladder by itself.
        for (CLine* line = contour->GetLine(); line != nullptr; line = line->GetNext()) {
            RenderLine(line, in3D, &ContourColour(), &SelectedLineColour(), &PointColour(), &SelectedPointColour(),
                       true);
        }
    }
    for (CPreWorldClosedContour* contour = first; contour != nullptr; contour = contour->GetNext()) {
        for (CLine* line = contour->GetLine(); line != nullptr; line = line->GetNext()) {
            // Five points are the fewest that give a region: (5 - 3) / 2 = 1, while 4 points give
            // 0. Open lines are left out because the ladder pairs points across a closed outline.
            if (line->closed != 0 && line->GetPointNum() >= 5) DrawRegionLadder(line, in3D);
        }
    }
    DrawRubberBand(in3D, RubberBandColour());
}

void CEngine::DrawPreWorldQuadStamps(bool in3D) {
    if (!IsDrawingView(in3D) || preWorld == nullptr) return;
    // No early exit is needed for an empty list: nothing follows the loop, as this pass draws no
    // rubber band.
    for (CPreWorldQuadStamp* stamp = preWorld->GetQuadStampList(); stamp != nullptr; stamp = stamp->GetNext()) {
        RenderLine(stamp->GetLine(), in3D, &StampColour(), &SelectedLineColour(), &PointColour(),
                   &SelectedPointColour(), false);
    }
}

void CEngine::DrawRegionLadder(CLine* line, bool in3D) {
    // Point g pairs with the point f opposite it along the outline; every two
    // neighbouring pairs bound one region.
    const int n = line->GetPointNum();
    // The count keeps g + 1 below f - 1, so the two sides never cross. With n = 9 there are 3
    // regions: points 0, 1, 6, 7, then 1, 2, 5, 6, then 2, 3, 4, 5. With n = 8 the division rounds
    // down to 2 regions and point 3 gets no rung. The last index, n - 1, is never read.
    const int k = (n - 3) / 2;
    for (int g = 0; g < k; ++g) {
        const int f = n - 2 - g;
        CSpaceVertex p0;
        CSpaceVertex p1;
        CSpaceVertex p2;
        CSpaceVertex p3;
        line->CopyPoint(g, &p0);
        line->CopyPoint(g + 1, &p1);
        line->CopyPoint(f - 1, &p2);
        line->CopyPoint(f, &p3);
        DrawLineIn(in3D, p0, p1, LadderColour());
        DrawLineIn(in3D, p1, p2, LadderColour());
        DrawLineIn(in3D, p2, p3, LadderColour());
        // This rung is the p1 to p2 rung of the region before, so the inner rungs are drawn twice
        // and each region comes out as a full quad.
        DrawLineIn(in3D, p3, p0, LadderColour());
    }
}

// Walks the main line span by span in short straight pieces, draws the matching pieces of both
// side lines, and puts a cross line between the sides wherever the length walked has used up the
// current block.
void CEngine::DrawPreWorldSplineBlocks(CPreWorldSpline* spline, const CColorRGBA* colour,
                                       const CColorRGBA* selectedColour, bool in3D) {
    if (spline == nullptr || colour == nullptr || selectedColour == nullptr) return;
    if (!in3D && currentCamera == nullptr) return;
    CLine* line = spline->GetLine();
    CLine* side1 = spline->GetSideLine1();
    CLine* side2 = spline->GetSideLine2();
    CPreWorldSplineBlock* blocks = spline->GetSplBlocks();
    // Only the main line is checked for the Bezier type. The side lines are read below with its
    // span count, so they must have Bezier points at the same indexes.
    if (blocks == nullptr || line == nullptr || line->curveType != CLine::kBezier || side1 == nullptr ||
        side2 == nullptr) {
        return;
    }
    // The main line's selection colours side edges and cross lines alike; whether a side line is
    // itself selected does not count here.
    const CColorRGBA& edgeColour = line->selected != 0 ? *selectedColour : *colour;

    // The walk switches blocks by a counter read before it is increased, so
    // the first switch keeps the first block.
    CPreWorldSplineBlock* block = blocks->GetFirst();
    int switches = 0;
    float walked = 0.0f;
    // Serves as the last point index: points 0 to spans are read. With 0 the loop does not run and
    // nothing is drawn.
    const int spans = line->GetBezierPointNum();
    CSpaceVertex mainFrom;
    CSpaceVertex side1From;
    CSpaceVertex side2From;
    line->GetBezierPoint(0, &mainFrom);
    side1->GetBezierPoint(0, &side1From);
    side2->GetBezierPoint(0, &side2From);
    for (int i = 1; i <= spans; ++i) {
        CSpaceVertex mainTo;
        CSpaceVertex side1To;
        CSpaceVertex side2To;
        line->GetBezierPoint(i, &mainTo);
        side1->GetBezierPoint(i, &side1To);
        side2->GetBezierPoint(i, &side2To);
        for (int j = 0; j < kBlockPieces; ++j) {
            // When the block lookup at a switch gives null, the outline stops here, and the
            // closing cross line of the last piece is not drawn either.
            if (block == nullptr) return;
            const float t0 = static_cast<float>(j) * kBlockPieceStep;
            const float t1 = static_cast<float>(j + 1) * kBlockPieceStep;
            CSpaceVertex a1;
            CSpaceVertex b1;
            CSpaceVertex a2;
            CSpaceVertex b2;
            CSpaceVertex mainA;
            CSpaceVertex mainB;
            LerpPoint(&a1, t0, side1From, side1To);
            LerpPoint(&b1, t1, side1From, side1To);
            LerpPoint(&a2, t0, side2From, side2To);
            LerpPoint(&b2, t1, side2From, side2To);
            LerpPoint(&mainA, t0, mainFrom, mainTo);
            LerpPoint(&mainB, t1, mainFrom, mainTo);
            DrawLineIn(in3D, a1, b1, edgeColour);
            DrawLineIn(in3D, a2, b2, edgeColour);
            // Tested before the current piece is added, so a block closes one piece after its
            // length is passed. With pieces 1 long and a length of 2.5, walked is 3 at the fourth
            // piece, and the cross line lies at that piece's end, 4 along the line.
            const bool blockEnded = walked > block->length;
            const bool firstPiece = i == 1 && j == 0;
            const bool lastPiece = i == spans && j == kBlockPieces - 1;
            // The cross line lies at the end of a piece, so the forced first one is a tenth into
            // the first span and the forced last one is at the end of the line.
            if (blockEnded || firstPiece || lastPiece) DrawLineIn(in3D, b1, b2, edgeColour);
            if (blockEnded) {
                walked = 0.0f;
                block = blocks->GetSplBlock(switches);
                ++switches;
            }
            // Measured on the main line, not on the sides. As this follows the reset, the piece
            // that closed a block already counts for the next: in the example above walked goes on
            // from 1.
            walked += mainA.Distance(mainB);
        }
        // The end of this span is the start of the next, which keeps the outline unbroken and
        // needs one new point per line and span.
        mainFrom = mainTo;
        side1From = side1To;
        side2From = side2To;
    }
}
