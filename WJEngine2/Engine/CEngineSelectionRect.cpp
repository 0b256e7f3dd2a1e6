// The selection rectangle, the lasso and the main 3D cursor: the state the
// "Common" page's mouse handlers drive, and its drawing in every view.
#include "WJEngine2/Engine/CEngine.h"

#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "render-driver/DriverTable.h"

using engine_lines::TruncToPixel;

namespace {

// Slots 0 to 255 hold the polygon and slot 256 the end that follows the mouse, so lassoPoints
// needs at least 257 entries.
constexpr int kLassoPolygonPoints = 256;
constexpr int kLassoMovingEnd = 256;
// Half the side of the box about the cursor's pixel that grabs it.
constexpr float kGrabTolerance = 4.0f;
// Cursor distance per pixel of mouse motion in the perspective view.
constexpr float kDragFactor = 0.125f;
constexpr float kLineSize = 1.0f;
constexpr float kLassoPointSize = 2.0f;

bool IsPerspective(const CCamera* camera) { return camera->GetViewType() == CCamera::kPerspective; }

// Perspective views keep screen points (the third value untouched),
// orthographic views world points on the view plane.
void ConvertPoint(const CCamera* camera, float x, float y, CSpaceVertex* point) {
    if (IsPerspective(camera)) {
        point->x = x;
        point->y = y;
    } else {
        camera->ScreenToWorld(x, y, point);
    }
}

// A stored point as a screen point of the camera.
void StoredToScreen(const CCamera* camera, const CSpaceVertex& point, int* x, int* y) {
    // Perspective points are pixels already and are only truncated. Orthographic ones are
    // projected anew on each call, so they keep their place in the world when the view pans or
    // zooms.
    float sx = point.x;
    float sy = point.y;
    if (!IsPerspective(camera)) camera->ProjectOrtho(point, &sx, &sy);
    *x = TruncToPixel(sx);
    *y = TruncToPixel(sy);
}

}  // namespace

void CEngine::BeginSelectionRect(float x, float y, CCamera* camera) {
    if (camera == nullptr) return;
    // ConvertPoint leaves z alone in perspective views, so clearing first keeps an old depth out
    // of the corners.
    rectangleStart.Set(0.0f, 0.0f, 0.0f);
    rectangleEnd.Set(0.0f, 0.0f, 0.0f);
    rectangleActive = 1;
    rectangleScreenStart[0] = x;
    rectangleScreenStart[1] = y;
    rectangleScreenStart[2] = 0.0f;
    ConvertPoint(camera, x, y, &rectangleStart);
    // Both corners start equal, which draws an empty rectangle until the first update.
    rectangleEnd = rectangleStart;
}

// Moves only the converted corner; the raw screen end is written when the drag finishes.
void CEngine::UpdateSelectionRect(float x, float y, CCamera* camera) {
    if (camera == nullptr) return;
    ConvertPoint(camera, x, y, &rectangleEnd);
}

void CEngine::EndSelectionRect(float x, float y, CCamera* camera) {
    if (camera == nullptr) return;
    rectangleScreenEnd[0] = x;
    rectangleScreenEnd[1] = y;
    rectangleScreenEnd[2] = 0.0f;
    ConvertPoint(camera, x, y, &rectangleEnd);
    // Only the drawing stops here: both corners and their screen positions stay readable until the
    // next rectangle begins.
    rectangleActive = 0;
}

void CEngine::BeginLasso(float x, float y, CCamera* camera) {
    if (camera == nullptr) return;
    // A closed lasso takes one call just to dismiss it; the call after that starts a new one.
    // While a lasso is still being drawn, further calls change nothing.
    if (lassoClosed != 0) {
        lassoClosed = 0;
        return;
    }
    if (lassoActive != 0) return;
    lassoPointCount = 0;
    for (CSpaceVertex& point : lassoPoints) point.Set(0.0f, 0.0f, 0.0f);
    lassoActive = 1;
    lassoFollowing = 1;
    ConvertPoint(camera, x, y, &lassoPoints[0]);
    lassoPointCount = 1;
    // The moving end starts on the first point, so the line to the mouse has no length until
    // UpdateLassoCursor moves it.
    lassoPoints[kLassoMovingEnd] = lassoPoints[0];
}

void CEngine::UpdateLassoCursor(float x, float y, CCamera* camera) {
    if (camera == nullptr || lassoActive == 0) return;
    ConvertPoint(camera, x, y, &lassoPoints[kLassoMovingEnd]);
}

void CEngine::AddLassoDragPoint(float x, float y, CCamera* camera) {
    // Counts 0 to 255 pass, so the last point goes to slot 255 and the moving end in slot 256 is
    // never overwritten. Points beyond that are dropped.
    if (camera == nullptr || lassoPointCount < 0 || lassoPointCount >= kLassoPolygonPoints) return;
    ConvertPoint(camera, x, y, &lassoPoints[lassoPointCount]);
    ++lassoPointCount;
}

void CEngine::AddLassoPoint(float x, float y, CCamera* camera) {
    if (camera == nullptr || lassoPointCount < 0 || lassoPointCount + 2 >= kLassoPolygonPoints) return;
    ConvertPoint(camera, x, y, &lassoPoints[lassoPointCount]);
    ++lassoPointCount;
    // Closes the outline by repeating the first point. With three points stored, the new one goes
    // to slot 3, the copy of slot 0 to slot 4, and the count becomes 5.
    lassoPoints[lassoPointCount] = lassoPoints[0];
    ++lassoPointCount;
    lassoFollowing = 0;
    lassoActive = 0;
    lassoClosed = 1;
}

void CEngine::RemoveLastLassoPoint() {
    // Only the count shrinks; the old coordinates stay in their slot until another point
    // overwrites them.
    if (lassoPointCount >= 1) --lassoPointCount;
}

void CEngine::HitMainCursor(float x, float y, CCamera* camera) {
    if (camera == nullptr) return;
    float px = 0.0f;
    float py = 0.0f;
    if (IsPerspective(camera)) {
        // The projection writes its result into the point it is given, so it works on a copy and
        // mainCursor keeps its world position.
        CSpaceVertex projected = mainCursor;
        if (camera->ProjectToViewport(&projected, camera->GetViewportWidth(), camera->GetViewportHeight()) == 0) {
            return;
        }
        px = projected.x;
        py = projected.y;
    } else {
        camera->ProjectOrtho(mainCursor, &px, &py);
    }
    // The bounds are exclusive: a cursor projected to x = 100 is grabbed from just above 96 to
    // just below 104.
    const bool hit = px - kGrabTolerance < x && x < px + kGrabTolerance && py - kGrabTolerance < y &&
                     y < py + kGrabTolerance;
    cursorGrabbed = hit ? 1 : 0;
}

// In perspective a mouse move has no single world position, so both motions merge into one amount
// spread over the axis mask: dx = 10 and dy = -6 at stepScale 1 give 16 * 0.125 = 2 units along a
// locked axis. Orthographic views put the cursor under the mouse and use neither the mask nor
// stepScale.
void CEngine::DragMainCursor(float x, float y, float dx, float dy, CCamera* camera) {
    if (camera == nullptr || cursorGrabbed == 0) return;
    if (IsPerspective(camera)) {
        const CVector3 mask = GetAxisLockVector();
        const float amount = (dx - dy) * stepScale * kDragFactor;
        mainCursor.x += mask.x * amount;
        mainCursor.y += mask.y * amount;
        mainCursor.z += mask.z * amount;
    } else {
        camera->ScreenToWorld(x, y, &mainCursor);
    }
}

// Works without a grab and ignores the axis locks; only stepScale applies.
void CEngine::MoveMainCursor(float dx, float dy, float dz) {
    mainCursor.x += dx * stepScale;
    mainCursor.y += dy * stepScale;
    mainCursor.z += dz * stepScale;
}

void CEngine::DrawSelectionRect() {
    if (rectangleActive == 0 || currentCamera == nullptr) return;
    int sx = 0;
    int sy = 0;
    int ex = 0;
    int ey = 0;
    StoredToScreen(currentCamera, rectangleStart, &sx, &sy);
    StoredToScreen(currentCamera, rectangleEnd, &ex, &ey);
    // Two edges leave each corner, so the rectangle closes whichever way it was dragged and the
    // corners need no sorting.
    DrawScreenLine(sx, sy, ex, sy, kLineSize, ColorMagenta);
    DrawScreenLine(sx, sy, sx, ey, kLineSize, ColorMagenta);
    DrawScreenLine(ex, ey, ex, sy, kLineSize, ColorMagenta);
    DrawScreenLine(ex, ey, sx, ey, kLineSize, ColorMagenta);
}

void CEngine::DrawLasso() {
    if (lassoActive == 0 || currentCamera == nullptr) return;
    // The clamp keeps the loops inside the two local arrays of 256 entries.
    const int count = lassoPointCount < 0 ? 0 : (lassoPointCount > kLassoPolygonPoints ? kLassoPolygonPoints
                                                                                       : lassoPointCount);
    int x[kLassoPolygonPoints];
    int y[kLassoPolygonPoints];
    for (int i = 0; i < count; ++i) StoredToScreen(currentCamera, lassoPoints[i], &x[i], &y[i]);
    for (int i = 1; i < count; ++i) DrawScreenLine(x[i - 1], y[i - 1], x[i], y[i], kLineSize, ColorMagenta);
    for (int i = 0; i < count; ++i) DrawScreenPoint(x[i], y[i], kLassoPointSize, ColorMagenta);
    // Without a stored point there is no x[count - 1] to start the line to the mouse from.
    if (count == 0) return;
    int mx = 0;
    int my = 0;
    StoredToScreen(currentCamera, lassoPoints[kLassoMovingEnd], &mx, &my);
    DrawScreenLine(x[count - 1], y[count - 1], mx, my, kLineSize, ColorMagenta);
    // The darker line previews the closing edge. With a single point it would cover the line just
    // drawn, so it waits for the second.
    if (count > 1) DrawScreenLine(x[0], y[0], mx, my, kLineSize, ColorDarkMagenta);
}

// Expects a current camera, which DrawCursors checks. The perspective branch takes its size from
// the driver's viewport, and a point that fails to project is not drawn.
void CEngine::DrawCursorGlyph(const CSpaceVertex& at, const CColorRGBA& colour) {
    float fx = 0.0f;
    float fy = 0.0f;
    if (IsPerspective(currentCamera)) {
        if (driverTable == nullptr || driverTable->GetViewport == nullptr) return;
        DriverViewport viewport{};
        driverTable->GetViewport(&viewport);
        CSpaceVertex projected = at;
        if (currentCamera->ProjectToViewport(&projected, static_cast<int>(viewport.Width),
                                             static_cast<int>(viewport.Height)) == 0) {
            return;
        }
        fx = projected.x;
        fy = projected.y;
    } else {
        currentCamera->ProjectOrtho(at, &fx, &fy);
    }
    const int x = TruncToPixel(fx);
    const int y = TruncToPixel(fy);
    // The offsets are added after projection, so the glyph keeps its pixel size at any distance:
    // arms of 3 pixels and diagonals reaching 6.
    DrawScreenLine(x - 3, y, x + 3, y, kLineSize, colour);
    DrawScreenLine(x, y - 3, x, y + 3, kLineSize, colour);
    DrawScreenLine(x - 6, y + 6, x + 6, y - 6, kLineSize, colour);
    DrawScreenLine(x - 6, y - 6, x + 6, y + 6, kLineSize, colour);
}

void CEngine::DrawCursors() {
    if (currentCamera == nullptr) return;
    DrawCursorGlyph(mainCursor, cursorGrabbed != 0 ? ColorRed : ColorGreen);
    DrawCursorGlyph(pickedWorldPoint, ColorAquamarine);
}
