/*
 * Answers whether an item lies under the cursor by comparing positions on the screen, and hands
 * back the item's place in the world. Lines are tested here, point by point or stretch by stretch,
 * and markers by the window about their position. Lights and scene cameras leave the test to the
 * code that also shapes their symbols. A line's search ends at the first hit in index order, which
 * need not be the nearest one.
 */
#include "WJEngine2/Editing/ItemsUnderCursor.h"

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Editing/LightMarker.h"
#include "WJEngine2/Editing/SceneCameraSymbol.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"

namespace {

constexpr float kPointTolerance = 3.0f;
constexpr float kSpanTolerance = 4.0f;
constexpr int kPointLevel = 3;

CVector3 ToVector(const CSpaceVertex& p) { return CVector3(p.x, p.y, p.z); }

// A scene item's position in the point window (levels 1 to 3 only).
int IsPositionUnderCursor(const CSpaceVertex* position, const CCamera* camera, int x, int y, CSpaceVertex* world,
                          int level) {
    // The position is tested here as well, so callers may pass on what an item returns without
    // looking at it.
    if (position == nullptr || camera == nullptr || level < 1 || level > 3) return 0;
    float sx = 0.0f;
    float sy = 0.0f;
    camera->WorldToScreen(position, &sx, &sy);
    if (!engine_lines::IsCursorOnPoint(x, y, sx, sy, kPointTolerance)) return 0;
    // The item's own position is returned, not the point under the cursor.
    if (world != nullptr) *world = *position;
    return 1;
}

}  // namespace

int IsLineUnderCursor(CLine* line, CCamera* camera, int x, int y, CVector3* screen, CVector3* world, int level) {
    if (line == nullptr || camera == nullptr) return 0;
    // This level tests the control points themselves; the other levels test the curve drawn from
    // them.
    if (level == kPointLevel) {
        for (int i = 0; i < line->GetPointNum(); ++i) {
            CSpaceVertex point;
            line->CopyPoint(i, &point);
            float sx = 0.0f;
            float sy = 0.0f;
            camera->WorldToScreen(&point, &sx, &sy);
            if (engine_lines::IsCursorOnPoint(x, y, sx, sy, kPointTolerance)) {
                if (world != nullptr) *world = ToVector(point);
                return 1;
            }
        }
        // Only this level clears world on a miss. A miss on the curve below leaves both outputs as
        // they were.
        if (world != nullptr) *world = CVector3(0.0f, 0.0f, 0.0f);
        return 0;
    }
    const int count = engine_lines::CurveVertexCount(line);
    // A stretch needs two vertices.
    if (count < 2) return 0;
    CSpaceVertex previous;
    engine_lines::GetCurveVertex(line, 0, &previous);
    // Each turn tests the stretch from vertex u - 1 to vertex u, so five vertices give four
    // stretches.
    for (int u = 1; u < count; ++u) {
        CSpaceVertex current;
        engine_lines::GetCurveVertex(line, u, &current);
        CSpaceVertex start;
        if (engine_lines::IsSpanUnderCursor(camera, previous, current, x, y, kSpanTolerance, &start)) {
            if (world != nullptr) *world = ToVector(start);
            // screen is projected from the same start that went to world, so the two outputs
            // describe one point.
            if (screen != nullptr) {
                float sx = 0.0f;
                float sy = 0.0f;
                float depth = 0.0f;
                camera->ProjectWithDepth(&start, &sx, &sy, &depth);
                *screen = CVector3(sx, sy, depth);
            }
            return 1;
        }
        // The end of this stretch is the start of the next, which saves fetching each vertex
        // twice.
        previous = current;
    }
    return 0;
}

// A light is hit on the whole marker that shows it, not only at its centre:
// the marker is drawn over the scene, so a click on it means the light.
int IsLightUnderCursor(CLight* light, CCamera* camera, int x, int y, CVector3*, CSpaceVertex* world, int level) {
    // The marker test knows nothing of levels, so the level must be refused here.
    if (light == nullptr || camera == nullptr || level < 1 || level > 3) return 0;
    if (!IsCursorOnLightMarker(light, camera, x, y)) return 0;
    if (world != nullptr) *world = *light->GetPosition();
    return 1;
}

int IsMarkerUnderCursor(CMarker* marker, CCamera* camera, int x, int y, CVector3*, CSpaceVertex* world, int level) {
    if (marker == nullptr) return 0;
    // A null camera and the level are dealt with in the shared test.
    return IsPositionUnderCursor(marker->GetPosition(), camera, x, y, world, level);
}

// A scene camera is hit on the whole symbol that shows it, as a light is on
// its marker.
int IsSceneCameraUnderCursor(CSceneCamera* sceneCamera, CCamera* camera, int x, int y, CVector3*, CSpaceVertex* world,
                             int level) {
    if (sceneCamera == nullptr || camera == nullptr || level < 1 || level > 3) return 0;
    // The item is passed by reference, so the null test has to come first.
    if (!IsCursorOnSceneCamera(*sceneCamera, camera, x, y)) return 0;
    if (world != nullptr) *world = *sceneCamera->GetPosition();
    return 1;
}
