// The perspective overlays drawn through the built driver: selected items
// show through nearer geometry, masked items are depth-tested behind it.
#include <gtest/gtest.h>

#include <cstdint>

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

// Checks the overlays by colour alone: two far quads, one selected and one masked, are drawn, and
// the captured window is searched for exact matches of the two outline colours. The fixture wires
// an engine, a world and a perspective camera to one driver table, and each frame can add a near
// quad in front. The frame without it is the baseline, showing that both colours are drawn at all,
// so a zero count in the second frame means hidden and not missing.
constexpr int kOverlayWidth = 240;
constexpr int kOverlayHeight = 120;
constexpr std::uint32_t kSelectedRed = 0xFF0A0A;
constexpr std::uint32_t kMaskedBlue = 0x3E4BFF;

// An object of one quad at depth 100 from x0 to x1 (y -10 to 10), drawn
// this frame.
CWJObject* AddQuadObject(CWorld& world, float x0, float x1) {
    CWJObject* object = world.CreateNewWJObject();
    // The null goes back to the test to check, as gtest's ASSERT macros only work in functions
    // returning void.
    if (object == nullptr) return nullptr;
    object->m_objectMatrix.SetIdentity();
    object->m_frameVisible = 1;
    CPatch* patch = object->AddNewPatch();
    CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
    grid->m_kind = CPolygonsGrid::kUnordered;
    CSpaceVertex quad[4];
    quad[0].Set(x0, -10, 100);
    quad[1].Set(x1, -10, 100);
    quad[2].Set(x1, 10, 100);
    quad[3].Set(x0, 10, 100);
    grid->AddPolygon(quad, 4, 1, 0);
    // Comes after AddPolygon so that the geometry worked out includes the quad.
    grid->CalcGeometry();
    return object;
}

class CEngine3DViewOverlaysGL : public wjtest::DriverTest {
protected:
    void SetUp() override {
        wjtest::DriverTest::SetUp();
        window.Resize(kOverlayWidth, kOverlayHeight);
        engine.driverTable = table;
        engine.world = new CWorld;
        engine.world->driver = table;
        camera.SetViewType(CCamera::kPerspective);
        camera.SetViewportWidth(kOverlayWidth);
        camera.SetViewportHeight(kOverlayHeight);
        // Looking along +Z puts both z = 20 and z = 100 ahead of the camera, the smaller one
        // nearer.
        const CVector3 direction(0, 0, 1);
        const CVector3 side(1, 0, 0);
        camera.SetOrientation(&direction, &side);
        engine.currentCamera = &camera;
        ASSERT_TRUE(nearPolygon.AllocateMemForSpaceVertex(4));
        // Seen from the origin, this quad reaches 60 / 20 = 3 sideways and 20 / 20 = 1 upwards per
        // unit of depth; the far quads reach only 40 / 100 = 0.4 and 10 / 100 = 0.1.
        nearPolygon.GetSpaceVertex(0)->Set(-60, -20, 20);
        nearPolygon.GetSpaceVertex(1)->Set(60, -20, 20);
        nearPolygon.GetSpaceVertex(2)->Set(60, 20, 20);
        nearPolygon.GetSpaceVertex(3)->Set(-60, 20, 20);
    }
    // One frame: the clear, the camera, optionally a near opaque quad in
    // front of both far quads (depth written), then the masked and the
    // selected items.
    void Frame(bool nearQuad) {
        ASSERT_EQ(Begin(&window), 1);
        table->Clear(0, 0, 0, 0, 1, 1, 0);
        engine.SetupPerspectiveView();
        if (nearQuad) {
            // Depth 20, wide enough to cover both far quads' outlines.
            table->SetDepthState(1, 1, 4);
            table->DrawPolygon(&nearPolygon, 0, 0);
        }
        // Both item passes follow the near quad, since its depth must already be written when the
        // masked outline is tested against it.
        engine.DrawMaskedItems3D();
        engine.DrawSelectedItems3D();
        EndAndPresent();
    }
    int Count(std::uint32_t rgb) const {
        int count = 0;
        for (int y = 0; y < window.frameHeight; ++y) {
            // The comparison adds 1 or 0; a pixel blended even slightly away from the colour is
            // not counted.
            for (int x = 0; x < window.frameWidth; ++x) count += wjtest::Rgb(window.Pixel(x, y)) == rgb;
        }
        return count;
    }

    CEngine engine;
    CCamera camera;
    CPolygon nearPolygon;
};

TEST_F(CEngine3DViewOverlaysGL, SelectedOutlineShowsThroughMaskedOneStaysBehind) {
    ASSERT_EQ(MakeView(&window, 1), 0);
    // The quads lie on opposite sides of x = 0 with a gap of 20 between them, so neither outline
    // covers the other.
    CWJObject* selected = AddQuadObject(*engine.world, -40, -10);
    CWJObject* masked = AddQuadObject(*engine.world, 10, 40);
    ASSERT_TRUE(selected != nullptr && masked != nullptr);
    selected->m_selectionFlag = 1;
    selected->GetPatchList()->GetPolygonsGrid()->GetPolygon(0)->m_selected = 1;
    masked->m_maskFlag = 1;
    masked->GetPatchList()->GetPolygonsGrid()->GetPolygon(0)->m_masked = 1;

    Frame(false);
    ASSERT_EQ(window.frameWidth, kOverlayWidth);
    EXPECT_GT(Count(kSelectedRed), 0);
    EXPECT_GT(Count(kMaskedBlue), 0);

    Frame(true);
    // Red still being found also shows that the second frame was drawn, which a blue count of zero
    // could not show alone.
    EXPECT_GT(Count(kSelectedRed), 0);
    EXPECT_EQ(Count(kMaskedBlue), 0);
}

}  // namespace
