/*
 * Builds the symbol of a scene camera in world space and tests the cursor against its edges. The
 * enlargement comes from the same pixels-per-unit measure that sizes the light marker, taken at
 * the camera's position. The hit test builds the symbol afresh for the given view and projects it
 * edge by edge, so a change to the shape changes what can be clicked as well.
 */
#include "WJEngine2/Editing/SceneCameraSymbol.h"

#include <cmath>

#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Editing/LightMarker.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/WJMath3D.h"

namespace {

// The wedge's half width in the camera's own units.
constexpr float kWedgeHalf = 5.0f;

bool IsPerspective(const CCamera* camera) { return camera->GetViewType() == CCamera::kPerspective; }

// How many times the symbol is enlarged at its position in the view: 1 where
// it is wide enough already or where its size on the screen cannot be told.
float SymbolScale(const CCamera* camera, const CSpaceVertex& at) {
    if (camera == nullptr) return 1.0f;
    // The wedge is ten units wide: at 1.2 pixels per unit it spans 12 pixels, and the scale
    // becomes 24 / 12 = 2.
    const float wide = PixelsPerUnit(camera, at) * 2.0f * kWedgeHalf;
    // A width of 0 means that the size could not be told; it must not reach the division.
    if (!(wide > 0.0f) || wide >= kSceneCameraSymbolPixels) return 1.0f;
    return kSceneCameraSymbolPixels / wide;
}

}  // namespace

SceneCameraSymbol GetSceneCameraSymbol(const CSceneCamera& sceneCamera, const CCamera* camera) {
    SceneCameraSymbol symbol;
    symbol.position = sceneCamera.m_position;
    const float scale = SymbolScale(camera, symbol.position);
    // The position is added last, so neither scale nor rotation shifts the symbol away from it.
    auto toWorld = [&](float x, float y, float z) {
        CSpaceVertex p;
        p.Set(x * scale, y * scale, z * scale);
        sceneCamera.m_matrix.TransformVectorTransposed(&p);
        return p + symbol.position;
    };
    // The bits of i choose the signs: i = 5 gives (1, -1, 1). The edge walk relies on this,
    // joining corners whose indexes differ in one bit.
    for (int i = 0; i < 8; ++i)
        symbol.cube[i] = toWorld((i & 1) != 0 ? 1.0f : -1.0f, (i & 2) != 0 ? 1.0f : -1.0f, (i & 4) != 0 ? 1.0f : -1.0f);
    const float h = kWedgeHalf;
    // The corners run round the square, because the edge walk joins each to the next and ties the
    // first and fourth to the position.
    symbol.wedge[0] = toWorld(-h, -h, h);
    symbol.wedge[1] = toWorld(-h, h, h);
    symbol.wedge[2] = toWorld(h, h, h);
    symbol.wedge[3] = toWorld(h, -h, h);
    return symbol;
}

bool IsCursorOnSceneCamera(const CSceneCamera& sceneCamera, const CCamera* camera, int x, int y) {
    if (camera == nullptr) return false;
    const bool perspective = IsPerspective(camera);
    const CSpaceVertex& at = sceneCamera.m_position;
    if (perspective && !(Ahead(camera, at) > 0.0f)) return false;
    float sx = 0.0f;
    float sy = 0.0f;
    camera->WorldToScreen(&at, &sx, &sy);
    // Comes before the depth tests below, so the position can be hit while part of the symbol is
    // behind the camera.
    if (engine_lines::IsCursorOnPoint(x, y, sx, sy, kSceneCameraPickBox)) return true;
    const SceneCameraSymbol symbol = GetSceneCameraSymbol(sceneCamera, camera);
    if (perspective) {
        for (const CSpaceVertex& p : symbol.cube)
            if (!(Ahead(camera, p) > 0.0f)) return false;
        for (const CSpaceVertex& p : symbol.wedge)
            if (!(Ahead(camera, p) > 0.0f)) return false;
    }
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    bool hit = false;
    ForEachSceneCameraSymbolEdge(symbol, [&](const CSpaceVertex& from, const CSpaceVertex& to) {
        // The walk cannot be stopped early; without this a later edge would overwrite the hit.
        if (hit) return;
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        camera->WorldToScreen(&from, &x1, &y1);
        camera->WorldToScreen(&to, &x2, &y2);
        float t = 0.0f;
        const float distance = DistancePointToLine2D(fx, fy, x1, y1, x2, y2, &t);
        // t is the place along the edge, 0 to 1 between its ends. At t = 1.2 the cursor is past
        // the end and misses, even at distance 0.
        hit = std::fabs(distance) < kSceneCameraEdgeTolerance && t >= 0.0f && t <= 1.0f;
    });
    return hit;
}
