// The world's lines, the line preview segment and the roads over the scene,
// in the orthographic views (2D forms) and in the perspective view (3D).
#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

using engine_lines::TruncToPixel;

namespace {

constexpr float kLineSize = 1.0f;
constexpr float kPointSize = 3.0f;
constexpr float kPreviewPointSize = 2.0f;
constexpr float kRoadCentreSize = 2.0f;
constexpr float kRoadSideSize = 1.0f;
constexpr float kRoadOutlineSize = 1.0f;
// Road polygons are outlined as four edges whatever their vertex count.
constexpr int kOutlineEdges = 4;

// The first match wins: selection hides a line's own colour, which in turn hides the info and AI
// path colours. Among AI flags a road border beats start or finish, and those beat a ring border.
// The result can refer to the line's own colour, so it must not outlive the line; the callers copy
// it.
const CColorRGBA& SegmentColour(const CLine* line) {
    if (line->selected != 0) return ColorBrightRed;
    if (line->coloredLine != 0) return line->color;
    if (line->infoLine != 0) return ColorGrey160;
    if (line->aiPath != 0) {
        if ((line->aiLineFlags & CLine::kRoadBorder) != 0) return ColorPaleGreen;
        if ((line->aiLineFlags & (CLine::kStart | CLine::kFinish)) != 0) return ColorSkyBlue;
        if ((line->aiLineFlags & CLine::kRingBorder) != 0) return ColorYellow;
        return ColorLawnGreen;
    }
    return ColorOchre;
}

// The three bytes the driver's colour slots take.
struct Rgb {
    std::uint8_t bytes[3];
    explicit Rgb(const CColorRGBA& c) : bytes{c.r, c.g, c.b} {}
};

}  // namespace

void CEngine::DrawWorldLine2D(CLine* line) {
    if (line == nullptr || !PassesAIPathFilter(line)) return;
    const CColorRGBA colour = SegmentColour(line);
    RenderLine(line, false, &colour, &colour, &ColorGold, &ColorScarlet, true);
}

void CEngine::DrawWorldLine3D(CLine* line) {
    if (line == nullptr || !PassesAIPathFilter(line)) return;
    const CColorRGBA colour = SegmentColour(line);
    RenderLine(line, true, &colour, &colour, &ColorGold, &ColorScarlet, true);
}

// Draws the curve in whatever colour the caller has set, then the control points in colours of its
// own. The caller's colour is therefore gone afterwards and must be set again before the next
// line. A null line is skipped, so callers may pass a road's lines unchecked.
void CEngine::RenderLineCurrentColour(CLine* line, bool in3D) {
    if (line == nullptr || driverTable == nullptr) return;
    if (!in3D && currentCamera == nullptr) return;
    DriverTable& driver = *driverTable;
    const int vertexCount = engine_lines::CurveVertexCount(line);
    // A curve with fewer than two vertices has no segment, but its control points are still drawn.
    if (vertexCount > 1) {
        CSpaceVertex previous;
        engine_lines::GetCurveVertex(line, 0, &previous);
        for (int i = 1; i < vertexCount; ++i) {
            CSpaceVertex current;
            engine_lines::GetCurveVertex(line, i, &current);
            DrawCurrentColourLine(previous, current, in3D);
            previous = current;
        }
    }
    // Unselected points go first and selected ones second, so a selected point is drawn later than
    // an unselected one at the same place. It also needs just two colour changes however the
    // selection is spread.
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint8_t wanted = pass == 0 ? 0 : 1;
        const Rgb colour(pass == 0 ? ColorGold : ColorScarlet);
        if (driver.SetDrawColourAndSize != nullptr) driver.SetDrawColourAndSize(colour.bytes, kPointSize);
        for (int i = 0; i < line->GetPointNum(); ++i) {
            if ((line->IsPointSelected(i) != 0 ? 1 : 0) != wanted) continue;
            CSpaceVertex point;
            line->CopyPoint(i, &point);
            if (in3D) {
                if (driver.DrawPoint3DCurrentColour != nullptr) {
                    driver.DrawPoint3DCurrentColour(point.x, point.y, point.z);
                }
            } else if (driver.DrawPoint2DCurrentColour != nullptr) {
                float sx = 0.0f;
                float sy = 0.0f;
                currentCamera->ProjectOrtho(point, &sx, &sy);
                driver.DrawPoint2DCurrentColour(TruncToPixel(sx), TruncToPixel(sy));
            }
        }
    }
}

// Takes world positions in both forms and projects them itself for 2D. It does not touch the
// colour, so many calls can follow one begin.
void CEngine::DrawCurrentColourLine(const CSpaceVertex& from, const CSpaceVertex& to, bool in3D) {
    if (driverTable == nullptr) return;
    if (in3D) {
        if (driverTable->DrawLine3DCurrentColour != nullptr) {
            driverTable->DrawLine3DCurrentColour(from.x, from.y, from.z, to.x, to.y, to.z);
        }
        return;
    }
    if (currentCamera == nullptr || driverTable->DrawLine2DCurrentColour == nullptr) return;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    currentCamera->ProjectOrtho(from, &x1, &y1);
    currentCamera->ProjectOrtho(to, &x2, &y2);
    driverTable->DrawLine2DCurrentColour(TruncToPixel(x1), TruncToPixel(y1), TruncToPixel(x2), TruncToPixel(y2));
}

void CEngine::RenderLine2DCurrentColour(CLine* line) { RenderLineCurrentColour(line, false); }

void CEngine::RenderLine3DCurrentColour(CLine* line) { RenderLineCurrentColour(line, true); }

void CEngine::DrawWorldLines(bool in3D) {
    if (currentCamera == nullptr || world == nullptr) return;
    // Leaves when the view is of the other kind, so the 2D and 3D entry points can both be called
    // for a view and only the fitting one draws.
    if ((currentCamera->GetViewType() == CCamera::kPerspective) != in3D) return;

    CLine* first = world->GetLineList() != nullptr ? world->GetLineList()->GetFirst() : nullptr;
    // Hiding the lines or having none skips only this block; the preview and the roads below are
    // still drawn.
    if (first != nullptr && displayClasses[kWorldLines].visible != 0) {
        // The first line is drawn whatever its monopolistic membership.
        in3D ? DrawWorldLine3D(first) : DrawWorldLine2D(first);
        for (CLine* line = first->GetNext(); line != nullptr; line = line->GetNext()) {
            // In monopolistic mode the lines after the first are drawn only if they are members.
            if (monopolisticMode != 0 && line->monopolisticMember == 0) continue;
            in3D ? DrawWorldLine3D(line) : DrawWorldLine2D(line);
        }
    }

    // Only the moving end of the preview gets a point. Its size and colour go with each call, so
    // no current colour is needed here.
    if (linePreview != 0) {
        if (in3D) {
            DrawSpaceLine(previewStart, previewEnd, kLineSize, ColorOchre);
            DrawSpacePoint(previewEnd, kPreviewPointSize, ColorOchre);
        } else {
            DrawProjectedLine(previewStart, previewEnd, kLineSize, ColorOchre);
            DrawProjectedPoint(previewEnd, kPreviewPointSize, ColorOchre);
        }
    }

    CRoad* roads = world->GetRoadList();
    if (roads == nullptr || driverTable == nullptr) return;
    const int roadCount = roads->CalcRoadNum();
    // The bytes live only until the lambda returns, so the pointer is valid just for the duration
    // of the driver call.
    auto begin = [&](const CColorRGBA& colour, float size) {
        const Rgb bytes(colour);
        if (driverTable->BeginDraw3D != nullptr) driverTable->BeginDraw3D(bytes.bytes, size);
    };
    for (int r = 0; r < roadCount; ++r) {
        CRoad* road = roads->GetRoad(r);
        if (road == nullptr) continue;
        begin(ColorViolet, kRoadCentreSize);
        RenderLineCurrentColour(road->m_centreLine, in3D);
        begin(ColorPurple, kRoadSideSize);
        RenderLineCurrentColour(road->m_sideLine1, in3D);
        // The same colour and size are sent again because drawing the first side line ended with
        // the colour of its control points.
        begin(ColorPurple, kRoadSideSize);
        RenderLineCurrentColour(road->m_sideLine2, in3D);
    }
    // A second loop, so that the polygon outlines come after the centre and side lines of all
    // roads and not just of their own.
    for (int r = 0; r < roadCount; ++r) {
        CRoad* road = roads->GetRoad(r);
        if (road == nullptr) continue;
        // One begin serves all polygons of the road, since drawing the edges leaves the current
        // colour alone.
        begin(ColorViolet, kRoadOutlineSize);
        for (int p = 0; p < road->m_polygonCount; ++p) {
            const CPolygon* polygon = road->GetRoadPolygon(p);
            if (polygon == nullptr) continue;
            for (int v = 0; v < kOutlineEdges; ++v) {
                CSpaceVertex from;
                CSpaceVertex to;
                // Gives both ends defined coordinates even if a copy below were to leave them
                // unwritten.
                from.Set(0.0f, 0.0f, 0.0f);
                to.Set(0.0f, 0.0f, 0.0f);
                polygon->CopySpaceVertexTo(v, &from);
                // The wrap joins the last corner to the first: the edges are 0-1, 1-2, 2-3 and
                // 3-0.
                polygon->CopySpaceVertexTo((v + 1) % kOutlineEdges, &to);
                DrawCurrentColourLine(from, to, in3D);
            }
        }
    }
}

void CEngine::DrawWorldLines2D() { DrawWorldLines(false); }

void CEngine::DrawWorldLines3D() { DrawWorldLines(true); }
