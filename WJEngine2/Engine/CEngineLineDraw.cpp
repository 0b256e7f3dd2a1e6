// Drawing one line in the views, and the driver calls every engine drawing
// goes through.
#include "WJEngine2/Engine/CEngine.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "render-driver/DriverTable.h"

using engine_lines::TruncToPixel;

namespace {

constexpr float kLineSize = 1.0f;
constexpr float kPointSize = 3.0f;
// Larger than kPointSize, so the current point still shows around the ordinary point that is drawn
// at the same place in 3D.
constexpr float kCurrentPointSize = 5.0f;
// Half the side of the square that marks the current point in 2D.
constexpr int kCurrentMark = 2;

}  // namespace

// A missing driver or a null driver entry turns the call into nothing, so callers need no check of
// their own. The three functions below work in the same way. Of the colour, r, g and b are passed
// on and the alpha is not.
void CEngine::DrawScreenLine(int x1, int y1, int x2, int y2, float size, const CColorRGBA& colour) {
    if (driverTable == nullptr || driverTable->DrawLine2D == nullptr) return;
    driverTable->DrawLine2D(x1, y1, x2, y2, size, colour.r, colour.g, colour.b, 0);
}

void CEngine::DrawScreenPoint(int x, int y, float size, const CColorRGBA& colour) {
    if (driverTable == nullptr || driverTable->DrawPoint2D == nullptr) return;
    driverTable->DrawPoint2D(x, y, size, colour.r, colour.g, colour.b);
}

void CEngine::DrawSpaceLine(const CSpaceVertex& from, const CSpaceVertex& to, float size, const CColorRGBA& colour) {
    if (driverTable == nullptr || driverTable->DrawLine3D == nullptr) return;
    driverTable->DrawLine3D(from.x, from.y, from.z, to.x, to.y, to.z, size, colour.r, colour.g, colour.b, 0);
}

void CEngine::DrawSpacePoint(const CSpaceVertex& at, float size, const CColorRGBA& colour) {
    if (driverTable == nullptr || driverTable->DrawPoint3D == nullptr) return;
    driverTable->DrawPoint3D(at.x, at.y, at.z, size, colour.r, colour.g, colour.b);
}

// Both ends go through the current camera's orthographic projection and are cut to whole pixels.
// DrawProjectedPoint does the same, so a point and a line end at the same vertex meet on the same
// pixel.
void CEngine::DrawProjectedLine(const CSpaceVertex& from, const CSpaceVertex& to, float size,
                                const CColorRGBA& colour) {
    if (currentCamera == nullptr) return;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    currentCamera->ProjectOrtho(from, &x1, &y1);
    currentCamera->ProjectOrtho(to, &x2, &y2);
    DrawScreenLine(TruncToPixel(x1), TruncToPixel(y1), TruncToPixel(x2), TruncToPixel(y2), size, colour);
}

void CEngine::DrawProjectedPoint(const CSpaceVertex& at, float size, const CColorRGBA& colour) {
    if (currentCamera == nullptr) return;
    float x = 0.0f;
    float y = 0.0f;
    currentCamera->ProjectOrtho(at, &x, &y);
    DrawScreenPoint(TruncToPixel(x), TruncToPixel(y), size, colour);
}

// Draws in a fixed order: the segments, the current point when in 3D, the ordinary points, and the
// square around the current point when in 2D. A missing line or any missing colour stops the whole
// drawing, even if that colour would not have been needed.
void CEngine::RenderLine(CLine* line, bool in3D, const CColorRGBA* lineColour, const CColorRGBA* selectedLineColour,
                         const CColorRGBA* pointColour, const CColorRGBA* selectedPointColour,
                         bool drawCurrentPoint) {
    if (line == nullptr || lineColour == nullptr || selectedLineColour == nullptr || pointColour == nullptr ||
        selectedPointColour == nullptr) {
        return;
    }
    // The 2D square further down uses the camera directly, so it has to be known here that there
    // is one.
    if (!in3D && currentCamera == nullptr) return;

    // One flag colours the whole curve; the points have their own selection and are coloured one
    // by one.
    const CColorRGBA& segmentColour = line->selected != 0 ? *selectedLineColour : *lineColour;
    // The vertices of the curve are counted apart from the line's points, which the later loop
    // walks with GetPointNum, so the two numbers may differ.
    const int vertexCount = engine_lines::CurveVertexCount(line);
    if (vertexCount > 1) {
        CSpaceVertex previous;
        engine_lines::GetCurveVertex(line, 0, &previous);
        // Each vertex is fetched once and carried over as the start of the next segment. Four
        // vertices give three segments; fewer than two give none, but the points are still drawn.
        for (int i = 1; i < vertexCount; ++i) {
            CSpaceVertex current;
            engine_lines::GetCurveVertex(line, i, &current);
            if (in3D) {
                DrawSpaceLine(previous, current, kLineSize, segmentColour);
            } else {
                DrawProjectedLine(previous, current, kLineSize, segmentColour);
            }
            previous = current;
        }
    }

    // Stays null when the caller does not want the mark or the line has no such point; both marks
    // below depend on it.
    const CSpaceVertex* currentPoint = drawCurrentPoint ? line->GetPoint(line->currentPoint) : nullptr;
    if (in3D && currentPoint != nullptr) DrawSpacePoint(*currentPoint, kCurrentPointSize, ColorLemon);

    for (int i = 0; i < line->GetPointNum(); ++i) {
        CSpaceVertex point;
        line->CopyPoint(i, &point);
        const CColorRGBA& colour = line->IsPointSelected(i) != 0 ? *selectedPointColour : *pointColour;
        if (in3D) {
            DrawSpacePoint(point, kPointSize, colour);
        } else {
            DrawProjectedPoint(point, kPointSize, colour);
        }
    }

    // Comes after the ordinary points, so the square is not covered by them.
    if (!in3D && currentPoint != nullptr) {
        float sx = 0.0f;
        float sy = 0.0f;
        currentCamera->ProjectOrtho(*currentPoint, &sx, &sy);
        const int x = TruncToPixel(sx);
        const int y = TruncToPixel(sy);
        // The mark reaches two pixels to each side: a point at (100, 50) gets a square from 98 to
        // 102 in x and from 48 to 52 in y, with the point itself left visible in the middle.
        const int d = kCurrentMark;
        DrawScreenLine(x - d, y + d, x + d, y + d, kLineSize, ColorLemon);
        DrawScreenLine(x + d, y - d, x + d, y + d, kLineSize, ColorLemon);
        DrawScreenLine(x - d, y - d, x - d, y + d, kLineSize, ColorLemon);
        DrawScreenLine(x - d, y - d, x + d, y - d, kLineSize, ColorLemon);
    }
}

void CEngine::RenderLine2D(CLine* line, const CColorRGBA* lineColour, const CColorRGBA* selectedLineColour,
                           const CColorRGBA* pointColour, const CColorRGBA* selectedPointColour,
                           bool drawCurrentPoint) {
    RenderLine(line, false, lineColour, selectedLineColour, pointColour, selectedPointColour, drawCurrentPoint);
}

void CEngine::RenderLine3D(CLine* line, const CColorRGBA* lineColour, const CColorRGBA* selectedLineColour,
                           const CColorRGBA* pointColour, const CColorRGBA* selectedPointColour,
                           bool drawCurrentPoint) {
    RenderLine(line, true, lineColour, selectedLineColour, pointColour, selectedPointColour, drawCurrentPoint);
}

// Differs from RenderLine2D in that the current point is marked without asking the caller.
// RenderPreWorldLine3D does the same in space.
void CEngine::RenderPreWorldLine2D(CLine* line, const CColorRGBA* lineColour, const CColorRGBA* selectedLineColour,
                                   const CColorRGBA* pointColour, const CColorRGBA* selectedPointColour) {
    RenderLine(line, false, lineColour, selectedLineColour, pointColour, selectedPointColour, true);
}

void CEngine::RenderPreWorldLine3D(CLine* line, const CColorRGBA* lineColour, const CColorRGBA* selectedLineColour,
                                   const CColorRGBA* pointColour, const CColorRGBA* selectedPointColour) {
    RenderLine(line, true, lineColour, selectedLineColour, pointColour, selectedPointColour, true);
}
