// The reflecting material kinds drawn through the built driver with the
// shipped shader files, in a new world as the editor makes it: ground given
// the cube-map reflection material is drawn as ground, with its texture,
// before any cube map of the world was taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/EngineGL/TexturedObjectsFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "platform/win32/Clock.h"

namespace {

constexpr int kReflectionWidth = 96;
constexpr int kReflectionHeight = 64;

int Channel(std::uint32_t rgb, int c) { return static_cast<int>(rgb >> (16 - 8 * c) & 0xFF); }

class CEngineReflectionPassesGL : public TexturedObjectsGLTest {
protected:
    // One perspective scene of the camera into the window, as a view draws
    // it (sky, objects by material kind, sea).
    void DrawScene() {
        engine.currentCamera = &camera;
        CEngine::dispatchCounter = 0;
        ASSERT_EQ(Begin(&window), 1);
        table->ClearDefault();
        engine.SetupPerspectiveView();
        engine.RenderPerspectiveScene();
        EndAndPresent();
    }
    // How many pixels of the frame differ from the picture in some channel
    // by more than a few levels.
    int Differing(const std::vector<std::uint32_t>& picture) const {
        int n = 0;
        for (int y = 0; y < kReflectionHeight; ++y) {
            for (int x = 0; x < kReflectionWidth; ++x) {
                const std::uint32_t pixel = window.Pixel(x, y);
                const std::uint32_t other = picture[static_cast<std::size_t>(y * kReflectionWidth + x)];
                for (int c = 0; c < 3; ++c) {
                    if (std::abs(Channel(pixel, c) - Channel(other, c)) > 8) {
                        ++n;
                        break;
                    }
                }
            }
        }
        return n;
    }
    std::vector<std::uint32_t> Frame() const {
        std::vector<std::uint32_t> picture;
        for (int y = 0; y < kReflectionHeight; ++y)
            for (int x = 0; x < kReflectionWidth; ++x) picture.push_back(window.Pixel(x, y));
        return picture;
    }

    CCamera camera;
};

// A new world with the sea on below its ground; no cube-map generator has
// run, so the world has no cube map of its own. The ground is selected and
// given the cube-map reflection layer, as Materials > Add/Del Manager >
// CUBMAP_REFLECTION > Add does: seen from above it is still drawn, every
// polygon of it, and its pixels are the ground's, not the sea's beneath.
TEST_F(CEngineReflectionPassesGL, GroundWithTheReflectionMaterialIsDrawnBeforeAnyCubeMapIsTaken) {
    // The sea's waves held still, so that every frame shows the same sea.
    struct FixedClock {
        static std::uint32_t Now() { return 250000; }
        FixedClock() { win32::SetClockForTests(&Now); }
        ~FixedClock() { win32::SetClockForTests(nullptr); }
    } clock;
    LogCapture log;
    StartAsTheEditor(log);
    ASSERT_FALSE(HasFatalFailure());
    TempDir folder;
    NewWorldWithSea(folder, -2.0f);
    ASSERT_FALSE(HasFatalFailure());
    CWorld& world = *engine.world;
    ASSERT_EQ(world.GetCubMapEnvTexturePack(), nullptr);
    CWJObject* ground = world.GetWJObject(0);

    // Straight down on the middle of the ground, which fills the frame.
    camera.SetViewType(CCamera::kPerspective);
    camera.SetViewportWidth(kReflectionWidth);
    camera.SetViewportHeight(kReflectionHeight);
    camera.redrawAlways = 1;
    camera.position.Set(48.0f, 40.0f, 48.0f);
    CVector3 down(0.0f, -1.0f, 0.0f);
    CVector3 side(1.0f, 0.0f, 0.0f);
    camera.SetOrientation(&down, &side);

    // The sea alone where the ground is, and the plain ground.
    ground->m_hidden = 1;
    DrawScene();
    const std::vector<std::uint32_t> sea = Frame();
    ground->m_hidden = 0;
    DrawScene();
    const std::vector<std::uint32_t> plain = Frame();
    const int polygons = engine.polygonsDrawn;
    ASSERT_GT(polygons, 0);
    ASSERT_GT(Differing(sea), kReflectionWidth * kReflectionHeight * 9 / 10) << "the ground covers the sea in the frame";

    ground->m_selectedOwn = 1;
    ground->UpdateSelectionFlag();
    world.ApplyMaterialLayer(4, nullptr, 0, 0);
    ground->m_selectedOwn = 0;
    ground->UpdateSelectionFlag();
    DrawScene();
    EXPECT_EQ(engine.polygonsDrawn, polygons);
    // Ground, not sea: hardly a pixel is the sea's, and the ground's
    // texture shows through the sky it now also reflects.
    EXPECT_GT(Differing(sea), kReflectionWidth * kReflectionHeight * 9 / 10);
    int green = 0;
    for (int y = 0; y < kReflectionHeight; ++y) {
        for (int x = 0; x < kReflectionWidth; ++x) {
            const std::uint32_t pixel = window.Pixel(x, y);
            if (Channel(pixel, 1) > Channel(pixel, 0) + 10 && Channel(pixel, 1) > Channel(pixel, 2) + 10) ++green;
        }
    }
    EXPECT_GT(green, kReflectionWidth * kReflectionHeight / 2) << Differing(plain) << " pixels differ from the plain ground";
}

}  // namespace
