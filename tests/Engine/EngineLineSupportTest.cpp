#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"

namespace {

// The same bits, or both undefined (a NaN's sign and payload follow the
// order the compiler gave an operation's operands; every pixel test takes a
// NaN as a NaN).
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// The drawings' projection gives the camera's own orthographic answer bit for
// bit (the pixel a truncation picks hangs on the last bit): every view, scales
// and offsets that leave fractions, a turned view, and positions from the
// ordinary to the far-off and the undefined.
TEST(OrthoProjection, GivesTheCamerasOrthographicProjectionBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<CSpaceVertex> points;
    const float values[] = {0.0f, -0.0f, 1.0f, -3.75f, 96.0f, 1343.999f, 0.1f, -2.0e7f, 3.4e38f, inf, nan};
    for (float x : values)
        for (float y : values)
            for (float z : values) {
                CSpaceVertex p;
                p.Set(x, y, z);
                points.push_back(p);
            }
    struct Setting {
        float scale;
        float angle;
        float offsetX;
        float offsetY;
    } settings[] = {{1.0f, 0.0f, 400.0f, 300.0f}, {0.2371f, 0.0f, 310.4f, 180.7f}, {7.3f, 33.0f, -12.25f, 999.9f}};
    int compared = 0;
    for (int viewType : {CCamera::kFront, CCamera::kTop, CCamera::kLeft}) {
        for (const Setting& s : settings) {
            CCamera camera;
            camera.SetViewType(viewType);
            camera.SetViewportWidth(620);
            camera.SetViewportHeight(360);
            camera.SetScaleX(s.scale);
            camera.SetScaleY(s.scale * 1.5f);
            camera.SetRotationAngle(s.angle);
            camera.SetScreenOffset(s.offsetX, s.offsetY);
            const engine_lines::OrthoProjection projection(camera);
            for (const CSpaceVertex& p : points) {
                float cx = 0.0f, cy = 0.0f, px = 0.0f, py = 0.0f;
                camera.ProjectOrthoPtr(&p, &cx, &cy);
                projection.Project(p, &px, &py);
                ASSERT_TRUE(SameBits(cx, px) && SameBits(cy, py))
                    << "view " << viewType << " scale " << s.scale << " at " << p.x << ", " << p.y << ", " << p.z
                    << ": " << cx << ", " << cy << " against " << px << ", " << py;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 9 * 11 * 11 * 11);

    // A perspective camera has no orthographic mapping: nothing is written.
    CCamera perspective;
    perspective.SetViewType(CCamera::kPerspective);
    float x = 5.0f, y = 6.0f;
    engine_lines::OrthoProjection(perspective).Project(points[40], &x, &y);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 6.0f);
}

}  // namespace
