// The lights' wire markers: a small pyramid at each light, in the
// orthographic views unturned and projected, in the perspective view turned
// to the light's direction, with the selected lights' radius circles and
// spot cones. The markers' shape and size on the screen are the ones the
// light picks test (LightMarker.h).
#include <cmath>
#include <cstdint>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Editing/LightMarker.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

using engine_lines::TruncToPixel;

namespace {

const std::uint8_t kEnabledColour[3] = {234, 252, 107};
const std::uint8_t kDisabledColour[3] = {170, 170, 170};
const std::uint8_t kSelectedColour[3] = {255, 10, 10};

// Compares squares to avoid a root. A light exactly at the far distance counts as out of range.
bool InRange(const CCamera* camera, const CSpaceVertex& at) {
    const float far = camera->farDistance;
    return SquaredDistance(at, camera->position) < far * far;
}

CSpaceVertex Offset(const CSpaceVertex& at, const CVector3& v) {
    CSpaceVertex p;
    p.Set(at.x + v.x, at.y + v.y, at.z + v.z);
    return p;
}

}  // namespace

// Two passes over the lights, the selected ones last so that their larger markers are drawn over
// the others. Disabled lights have no group of their own here and are drawn in the enabled colour
// while unselected.
void CEngine::DrawLights2D() {
    if (displayClasses[kAdditionObjects].visible == 0 || world == nullptr || world->GetLightList() == nullptr ||
        currentCamera == nullptr || driverTable == nullptr)
        return;
    DriverTable& d = *driverTable;
    auto project = [this](const CSpaceVertex& at, int* x, int* y) {
        float sx = 0.0f;
        float sy = 0.0f;
        currentCamera->ProjectOrtho(at, &sx, &sy);
        *x = TruncToPixel(sx);
        *y = TruncToPixel(sy);
    };
    auto group = [&](const std::uint8_t colour[3], float lineSize, float pointSize, bool selected) {
        // Colour and sizes are set once for the group, since the line and point calls in the loop
        // use whatever is current.
        if (d.BeginDraw3D != nullptr) d.BeginDraw3D(colour, lineSize);
        if (d.SetDrawColourAndSize != nullptr) d.SetDrawColourAndSize(colour, pointSize);
        const int count = world->GetLightNum();
        for (int i = 0; i < count; ++i) {
            CLight* light = world->GetLight(i);
            if (light == nullptr) break;
            const CSpaceVertex at = *light->GetPosition();
            // The range test uses the distance in space from the camera's position, in the
            // orthographic views too, and not the place on the screen.
            if (!InRange(currentCamera, at) || (light->m_selected != 0) != selected) continue;
            CSpaceVertex corners[4];
            GetLightMarkerCorners(light, currentCamera, corners);
            // Each edge is a pair of indices into the four corners.
            for (const auto& edge : kLightMarkerEdges) {
                int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                project(corners[edge[0]], &x1, &y1);
                project(corners[edge[1]], &x2, &y2);
                if (d.DrawLine2DCurrentColour != nullptr) d.DrawLine2DCurrentColour(x1, y1, x2, y2);
            }
            int x = 0, y = 0;
            project(at, &x, &y);
            if (d.DrawPoint2DCurrentColour != nullptr) d.DrawPoint2DCurrentColour(x, y);
        }
    };
    group(kEnabledColour, 2.0f, 4.0f, false);
    group(kSelectedColour, 3.0f, 6.0f, true);
    // Closes the drawing once, after both groups.
    if (d.EndDraw3D != nullptr) d.EndDraw3D();
}

// Three passes over the same list, one for each kind. A light falls into exactly one of them, so
// its marker is not drawn twice in different colours.
void CEngine::DrawLights3D() {
    if (displayClasses[kAdditionObjects].visible == 0 || world == nullptr || world->GetLightList() == nullptr ||
        currentCamera == nullptr || driverTable == nullptr)
        return;
    DriverTable& d = *driverTable;
    auto line = [&d](const CSpaceVertex& a, const CSpaceVertex& b) {
        if (d.DrawLine3DCurrentColour != nullptr) d.DrawLine3DCurrentColour(a.x, a.y, a.z, b.x, b.y, b.z);
    };
    auto marker = [&](const CLight* light) {
        const CSpaceVertex at = light->m_position;
        CSpaceVertex corners[4];
        GetLightMarkerCorners(light, currentCamera, corners);
        for (const auto& edge : kLightMarkerEdges) line(corners[edge[0]], corners[edge[1]]);
        if (d.DrawPoint3DCurrentColour != nullptr) d.DrawPoint3DCurrentColour(at.x, at.y, at.z);
    };
    auto directionEnd = [](const CLight* light) {
        // Works on a copy, so the light's stored direction keeps its length. A light at (0, 5, 0)
        // with direction (0, -2, 0) and radius 3 ends at (0, 2, 0).
        CVector3 direction = light->m_direction;
        direction.Normalize();
        return Offset(light->m_position, direction * light->m_radius);
    };
    // kind 0 enabled, 1 disabled, 2 selected.
    auto group = [&](const std::uint8_t colour[3], float lineSize, float pointSize, int kind) {
        if (d.BeginDraw3D != nullptr) d.BeginDraw3D(colour, lineSize);
        if (d.SetDrawColourAndSize != nullptr) d.SetDrawColourAndSize(colour, pointSize);
        const int count = world->GetLightNum();
        for (int i = 0; i < count; ++i) {
            CLight* light = world->GetLight(i);
            if (light == nullptr) break;
            const CSpaceVertex at = light->m_position;
            if (!InRange(currentCamera, at)) continue;
            const bool selected = light->m_selected != 0;
            const bool disabled = light->m_disabled != 0;
            // Selection outranks the disabled flag: a light that is both selected and disabled is
            // skipped by kinds 0 and 1 and drawn by kind 2, with its circles and cone.
            if ((kind == 0 && (selected || disabled)) || (kind == 1 && (selected || !disabled)) ||
                (kind == 2 && !selected))
                continue;
            const LightTurn frame = LightTurnOf(light);
            marker(light);
            // Disabled lights get the marker alone, without a direction line.
            if (kind == 1) continue;
            if (light->m_spotLight != 0) {
                const CSpaceVertex end = directionEnd(light);
                line(at, end);
                if (kind == 2) {
                    // The spot angle is the full opening, so half of it gives the radius of the
                    // base at the end of the direction line. An angle of 90 degrees and a radius
                    // of 10 give 10 * tan(45), about 10. The value grows without bound as the
                    // angle nears 180.
                    const float r = light->m_radius * std::tan(light->m_spotAngle * 0.5f * DegToRadF);
                    const CVector3 ax = frame.Turn(CVector3(1.0f, 0.0f, 0.0f));
                    const CVector3 az = frame.Turn(CVector3(0.0f, 0.0f, 1.0f));
                    // Listed in turning order, +x, +z, -x, -z, so that neighbours in the array are
                    // neighbours around the base and the closing loop below draws its four sides,
                    // not its diagonals.
                    const CSpaceVertex base[4] = {Offset(end, ax * r), Offset(end, az * r), Offset(end, ax * -r),
                                                  Offset(end, az * -r)};
                    for (const CSpaceVertex& b : base) {
                        line(at, b);
                        line(end, b);
                    }
                    for (int k = 0; k < 4; ++k) line(base[k], base[(k + 1) % 4]);
                }
            }
            // Applies to every selected light in range, spot or not; a spot light gets the circles
            // in addition to its cone.
            if (kind == 2) {
                const CVector3 axes[3] = {frame.Turn(CVector3(1.0f, 0.0f, 0.0f)), frame.Turn(CVector3(0.0f, 1.0f, 0.0f)),
                                          frame.Turn(CVector3(0.0f, 0.0f, 1.0f))};
                const float radius = light->m_radius;
                for (int plane = 0; plane < 3; ++plane) {
                    const CVector3& u = axes[plane];
                    // Consecutive axes span the three planes xy, yz and zx of the turned frame.
                    const CVector3& v = axes[(plane + 1) % 3];
                    auto pointAt = [&](int step) {
                        // Steps of 15 degrees, so the 24 segments make 360 and the last one ends
                        // where the first began. Step 6 is 90 degrees and lies at radius along v.
                        const float a = static_cast<float>(step) * 15.0f * DegToRadF;
                        return Offset(at, u * (radius * std::cos(a)) + v * (radius * std::sin(a)));
                    };
                    for (int s = 0; s < 24; ++s) line(pointAt(s), pointAt(s + 1));
                }
            }
        }
    };
    // The selected group comes last, so its markers, circles and cones are issued after the
    // others.
    group(kEnabledColour, 2.0f, 4.0f, 0);
    group(kDisabledColour, 2.0f, 4.0f, 1);
    group(kSelectedColour, 3.0f, 6.0f, 2);
    if (d.EndDraw3D != nullptr) d.EndDraw3D();
}
