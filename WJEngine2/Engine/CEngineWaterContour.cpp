// The outline of a water surface while the water tool collects its contour:
// a closed line through the contour's points and the points themselves.
#include "WJEngine2/Engine/CEngine.h"

#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

using engine_lines::TruncToPixel;

namespace {

constexpr float kOutlineSize = 2.0f;
constexpr float kClosingSize = 1.0f;
constexpr float kPointSize = 2.0f;

void Rgb(const CColorRGBA& colour, std::uint8_t out[3]) {
    out[0] = static_cast<std::uint8_t>(colour.r);
    out[1] = static_cast<std::uint8_t>(colour.g);
    out[2] = static_cast<std::uint8_t>(colour.b);
}

}  // namespace

// Hands out the contour only when the current view is of the wanted kind, so the 2D and 3D methods
// can both be called and at most one draws. A result other than null also guarantees currentCamera
// and driverTable, which the callers use without another check.
CLine* CEngine::WaterContourToDraw(bool perspective) const {
    if (currentCamera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    if (waterTool == nullptr || waterTool->m_contour == nullptr || driverTable == nullptr) return nullptr;
    if ((currentCamera->GetViewType() == CCamera::kPerspective) != perspective) return nullptr;
    return waterTool->m_contour;
}

void CEngine::DrawWaterContour3D() {
    CLine* contour = WaterContourToDraw(true);
    if (contour == nullptr) return;
    DriverTable& d = *driverTable;
    const int count = contour->GetPointNum();
    // An empty contour must leave here, because point 0 is read next and the index is later taken
    // modulo count.
    if (count <= 0) return;
    std::uint8_t lineColour[3];
    std::uint8_t pointColour[3];
    Rgb(ColorCyan, lineColour);
    Rgb(ColorGoldenYellow, pointColour);
    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(lineColour, kOutlineSize);
    CSpaceVertex from;
    contour->CopyPoint(0, &from);
    // Running up to count and wrapping the index closes the line. Three points give the segments
    // 0-1, 1-2 and 2-0; a single point gives one segment of no length.
    for (int i = 1; i <= count; ++i) {
        CSpaceVertex to;
        contour->CopyPoint(i % count, &to);
        // The size can only be changed by beginning again, so the colour is sent a second time for
        // the thinner segment that joins the last point to the first.
        if (i == count && d.BeginDraw3D != nullptr) d.BeginDraw3D(lineColour, kClosingSize);
        if (d.DrawLine3DCurrentColour != nullptr) d.DrawLine3DCurrentColour(from.x, from.y, from.z, to.x, to.y, to.z);
        from = to;
    }
    // The point calls carry no colour, so it has to be set after the last segment and before the
    // first point.
    if (d.SetDrawColourAndSize != nullptr) d.SetDrawColourAndSize(pointColour, kPointSize);
    for (int i = 0; i < count; ++i) {
        CSpaceVertex at;
        contour->CopyPoint(i, &at);
        if (d.DrawPoint3DCurrentColour != nullptr) d.DrawPoint3DCurrentColour(at.x, at.y, at.z);
    }
}

void CEngine::DrawWaterContour2D() {
    CLine* contour = WaterContourToDraw(false);
    if (contour == nullptr) return;
    DriverTable& d = *driverTable;
    const int count = contour->GetPointNum();
    if (count <= 0) return;
    // Wrapping the index here lets the outline loop ask for point count and get point 0, while the
    // point loop stays below count. It relies on count being above zero. The depth is fetched only
    // because the projection returns it.
    auto screen = [this, contour, count](int index, int* x, int* y) {
        CSpaceVertex at;
        contour->CopyPoint(index % count, &at);
        float sx = 0.0f;
        float sy = 0.0f;
        float depth = 0.0f;
        currentCamera->ProjectWithDepth(&at, &sx, &sy, &depth);
        *x = TruncToPixel(sx);
        *y = TruncToPixel(sy);
    };
    std::uint8_t lineColour[3];
    std::uint8_t pointColour[3];
    Rgb(ColorCyan, lineColour);
    Rgb(ColorGoldenYellow, pointColour);
    // The begin call is shared with the 3D form; only the line and point calls take pixel
    // coordinates.
    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(lineColour, kOutlineSize);
    int fx = 0;
    int fy = 0;
    // Each end point is carried over to the next segment, so a point is projected once per segment
    // rather than twice.
    screen(0, &fx, &fy);
    for (int i = 1; i <= count; ++i) {
        int tx = 0;
        int ty = 0;
        screen(i, &tx, &ty);
        if (i == count && d.BeginDraw3D != nullptr) d.BeginDraw3D(lineColour, kClosingSize);
        if (d.DrawLine2DCurrentColour != nullptr) d.DrawLine2DCurrentColour(fx, fy, tx, ty);
        fx = tx;
        fy = ty;
    }
    if (d.SetDrawColourAndSize != nullptr) d.SetDrawColourAndSize(pointColour, kPointSize);
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        screen(i, &x, &y);
        if (d.DrawPoint2DCurrentColour != nullptr) d.DrawPoint2DCurrentColour(x, y);
    }
}
