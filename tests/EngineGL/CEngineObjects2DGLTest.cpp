// The orthographic object drawing and the light markers through the built
// driver: a whole top-view frame of three quads (unselected, selected,
// masked) and a light; and the move gizmo of a perspective frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "tests/support/DriverFixture.h"

namespace {

// Renders whole frames through RenderFrame and counts pixels of known colours where the drawn
// shapes should appear. The fixture gives the engine a world and the driver table, and holds the
// clock at a fixed value for the length of a test. Each test makes its own view, sets up a camera
// and the scene, calls Frame, and then reads the window's pixels. The top-view test works out its
// rectangles by hand from the scale and offset, while the gizmo test asks the camera where the
// centre falls.
std::uint32_t g_now = 0;
std::uint32_t TestClock() { return g_now; }

constexpr int kWidth = 240;
constexpr int kHeight = 120;
// The colours carry no alpha, to match what wjtest::Rgb returns for a pixel.
constexpr std::uint32_t kGrey = 0xC8C8C8;
constexpr std::uint32_t kRed = 0xFF0A0A;
constexpr std::uint32_t kBlue = 0x3E4BFF;
constexpr std::uint32_t kLightYellow = 0xEAFC6B;
constexpr std::uint32_t kOrange = 0xFF9628;

// A flat quad of 2 x 2 units with its corner at (x, 0, z).
CWJObject* AddQuadObject(CWorld& world, float x, float z) {
    CWJObject* object = world.CreateNewWJObject();
    if (object == nullptr) return nullptr;
    // With an identity matrix the corner coordinates given below are world coordinates, which the
    // pixel sums in the test rely on.
    object->m_objectMatrix.SetIdentity();
    CPatch* patch = object->AddNewPatch();
    CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
    grid->m_kind = CPolygonsGrid::kUnordered;
    CSpaceVertex quad[4];
    // The corners run round the outline, so each pair of neighbours, and the last with the first,
    // spans a side and not a diagonal.
    quad[0].Set(x, 0, z);
    quad[1].Set(x + 2, 0, z);
    quad[2].Set(x + 2, 0, z + 2);
    quad[3].Set(x, 0, z + 2);
    grid->AddPolygon(quad, 4, 1, 0);
    grid->CalcGeometry();
    // The patch count is renewed before the world's object count, and both after the polygon is in
    // place.
    object->CalcPatchNum();
    world.CalcWJObjectNum();
    return object;
}

class CEngineObjects2DGL : public wjtest::DriverTest {
protected:
    void SetUp() override {
        wjtest::DriverTest::SetUp();
        window.Resize(kWidth, kHeight);
        g_now = 10000;
        // The hook is global to the process, so TearDown has to take it out again or later tests
        // would run on this stopped clock.
        win32::SetClockForTests(&TestClock);
        engine.driverTable = table;
        engine.world = new CWorld;
        engine.world->driver = table;
    }
    void TearDown() override {
        win32::SetClockForTests(nullptr);
        wjtest::DriverTest::TearDown();
    }
    void Frame(CCamera* camera) {
        // A failure here leaves only Frame; the calling test carries on to its own checks.
        ASSERT_EQ(Begin(&window), 1);
        engine.RenderFrame(camera);
        EndAndPresent();
    }
    // Pixels of the colour within the rectangle (inclusive).
    int CountIn(int x0, int y0, int x1, int y1, std::uint32_t rgb) const {
        int count = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) count += wjtest::Rgb(window.Pixel(x, y)) == rgb;
        }
        return count;
    }

    CEngine engine;
};

// The top view at 10 pixels a unit with the origin at the middle: (x, y, z)
// shows at pixel (120 + 10 x, 60 - 10 z).
TEST_F(CEngineObjects2DGL, TopViewFrameOfThreeQuadsAndALight) {
    ASSERT_EQ(MakeView(&window, 0), 0);
    CWJObject* plain = AddQuadObject(*engine.world, -9, -5);     // pixels 30..50 x 90..110
    CWJObject* selected = AddQuadObject(*engine.world, -1, -5);  // 110..130
    CWJObject* masked = AddQuadObject(*engine.world, 7, -5);     // 190..210
    ASSERT_TRUE(plain != nullptr && selected != nullptr && masked != nullptr);
    // The flags are written by hand on the object and on its polygon, as the test makes no update
    // call to bring the two levels into line.
    selected->m_selectedOwn = selected->m_selectionFlag = 1;
    selected->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0)->m_selected = 1;
    masked->m_maskedOwn = masked->m_maskFlag = 1;
    masked->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0)->m_masked = 1;
    CLight* light = engine.world->CreateNewLight();
    light->m_position.Set(-5, 0, -2);  // pixel (70, 80)

    CCamera camera;
    camera.SetViewType(CCamera::kTop);
    camera.SetViewportWidth(kWidth);
    camera.SetViewportHeight(kHeight);
    camera.SetScaleX(10.0f);
    camera.SetScaleY(10.0f);
    camera.SetScreenOffset(120.0f, 60.0f);
    camera.redrawAlways = 1;
    // The pane shows 24 by 12 units, so a step this large keeps a mesh of grid lines off the
    // probed pixels.
    camera.gridStep = 1000.0f;
    Frame(&camera);
    ASSERT_EQ(window.frameWidth, kWidth);

    // Each quad's lower edge (z = -5, y = 110) and left edge, away from the
    // corners.
    EXPECT_GT(CountIn(34, 108, 46, 112, kGrey), 8);
    // The band is 5 pixels wide to allow for line placement and 13 long, so more than 8 hits means
    // most of the edge is there.
    EXPECT_GT(CountIn(28, 94, 32, 106, kGrey), 8);
    EXPECT_GT(CountIn(114, 108, 126, 112, kRed), 8);
    // Covers the whole selected quad with a margin of 2 pixels: red must replace the grey, not lie
    // beside it.
    EXPECT_EQ(CountIn(108, 88, 132, 112, kGrey), 0);
    EXPECT_GT(CountIn(194, 108, 206, 112, kBlue), 8);
    EXPECT_GT(CountIn(65, 70, 75, 90, kLightYellow), 3);
    // Nothing of these colours elsewhere.
    EXPECT_EQ(CountIn(0, 0, kWidth - 1, 85, kRed) + CountIn(0, 0, kWidth - 1, 85, kBlue), 0);
}

TEST_F(CEngineObjects2DGL, PerspectiveMoveGizmoShaft) {
    ASSERT_EQ(MakeView(&window, 1), 0);
    CCamera camera;
    camera.SetViewType(CCamera::kPerspective);
    camera.SetViewportWidth(kWidth);
    camera.SetViewportHeight(kHeight);
    camera.redrawAlways = 1;
    const CVector3 direction(0, 0, 1);
    const CVector3 side(1, 0, 0);
    // Looking along z with the side along x makes the world's x axis run across the screen, where
    // the shaft is searched for.
    camera.SetOrientation(&direction, &side);
    camera.UpdateViewMatrix();
    camera.UpdateProjectionMatrix();
    engine.transformGizmo.selectionCentre.Set(-10, -3, 40);
    engine.transformGizmo.moveShown = 1;
    Frame(&camera);
    // A copy, because ProjectToScreen overwrites the point with its pixel position and the gizmo's
    // own centre must stay in world units.
    CSpaceVertex centre = engine.transformGizmo.selectionCentre;
    ASSERT_EQ(camera.ProjectToScreen(&centre), 1);
    const int cx = static_cast<int>(centre.x);
    const int cy = static_cast<int>(centre.y);
    int orange = 0;
    int other = 0;
    // Tests 33 columns, starting 10 pixels out to stay clear of the gizmo's centre. A column
    // counts once, as orange if any of its 5 rows is, so an unbroken shaft gives orange 33 and
    // other 0.
    for (int x = cx + 10; x <= cx + 42; ++x) {
        bool found = false;
        for (int y = cy - 2; y <= cy + 2; ++y) found = found || wjtest::Rgb(window.Pixel(x, y)) == kOrange;
        (found ? orange : other) += 1;
    }
    EXPECT_EQ(other, 0);
    EXPECT_GT(orange, 30);
}

}  // namespace
