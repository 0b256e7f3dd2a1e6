// The Fragmentation spline surface panel's square selection on a world
// opened from a file whose free grid's rows x columns claim far more
// vertices than the grid holds (a file of a few hundred bytes whose every
// press and move froze the editor for seconds a grid): the real main frame
// on the fake driver, File > Open with the file dialog scripted, the Patch
// page's button and the panel's Select pressed, and the square pressed and
// dragged with the pointer in the top pane of the split views.
#include "WJEdit2/Panels/CDlgFragmentationSplineSurface.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/FileDialog.h"
#include "tests/Shell/ToolPanelPresses.h"
#include "tests/Shell/WorldCommandsFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class SquareSelectionOnOpenedFileTest : public WorldCommandsFixture {
protected:
    SquareSelectionOnOpenedFileTest() {
        m_frameSize = wxSize(1280, 800);
        // The square's lines and the panel's corner points.
        m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D);
    }

    // File > Open of the path, typed into the file dialog.
    void Open(const std::string& path) {
        m_driver.RunInNextModal([path](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(path);
            Press(shown, wxID_OK);
        });
        Command(ID_FILE_OPEN);
        ASSERT_EQ(m_driver.Pending(), 0u);
        PumpPending();
    }
    // The pane of the split views that shows the top view.
    CWJEditSingleView* TopPane() const {
        for (CWJEditView* view : m_doc->m_pSplitViews) {
            auto* pane = static_cast<CWJEditSingleView*>(view);
            if (pane != nullptr && m_doc->GetCamera(pane->m_nViewNumber)->GetViewType() == CCamera::kTop) return pane;
        }
        return nullptr;
    }
    // Where the pane shows the world point, on the screen.
    wxPoint OnScreen(CWJEditSingleView* pane, float x, float z) const {
        const CSpaceVertex p = WorldPoint(x, 0.0f, z);
        float sx = 0.0f;
        float sy = 0.0f;
        m_doc->GetCamera(pane->m_nViewNumber)->WorldToScreen(&p, &sx, &sy);
        const wxPoint client(static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)));
        EXPECT_TRUE(wxRect(pane->GetCanvas()->GetClientSize()).Contains(client)) << x << ", " << z;
        return pane->GetCanvas()->ClientToScreen(client);
    }
    // The pointer moved to the screen point over the pane. The toolkit
    // passes the pointer's last move on at its next frame, not at once: the
    // test goes on once the pane has taken it, as the user sees it taken.
    void MoveTo(CWJEditSingleView* pane, wxPoint at) {
        m_sim.MouseMove(at);
        const wxPoint client = pane->GetCanvas()->ScreenToClient(at);
        EXPECT_TRUE(PumpUntil([&] { return pane->m_nLastMouseX == client.x && pane->m_nLastMouseY == client.y; }))
            << "the pane never took the move to " << client.x << ", " << client.y;
    }
    // A corner of the square selection: "patch <ID> at (x, y, z)"; "none"
    // without one.
    std::string Corner(int i) const {
        CPatch* patch = nullptr;
        CEngine* engine = m_doc->m_pEngine;
        const CSpaceVertex* vertex = engine->ResolveSquareCorner(engine->squareSelectionCorners[i], &patch);
        if (vertex == nullptr || patch == nullptr) return "none";
        char text[96];
        std::snprintf(text, sizeof text, "patch %llu at (%g, %g, %g)", static_cast<unsigned long long>(patch->m_patchID),
                      vertex->x, vertex->y, vertex->z);
        return text;
    }

    TempDir m_files;
    wxUIActionSimulator m_sim;
};

}  // namespace

// The press over the claiming grid's vertex takes the ground's nearest
// vertex, as does the drag's move over another of its vertices; the drag on
// to the ground gives the square's four lines there, the claiming grid no
// part of them.
TEST_F(SquareSelectionOnOpenedFileTest, APressOverAGridClaimingMoreVerticesThanItHoldsTakesTheGroundsVertex) {
    // The file: the ground of 8 x 8 quads over (-5..3, -4..4) as patch 1
    // and, beside it over (3.4..5.4, -4..-2), patch 2, a free grid of 9
    // vertices claiming 65535 x 64767; its top view at 20 pixels a unit
    // around the origin.
    CWorld written;
    CWJObject* ground = AddFlatGridObject(written, 8, -5.0f, -4.0f, 0.0f);
    ASSERT_NE(ground, nullptr);
    ground->GetPatch(0)->m_patchID = 1;
    ASSERT_NE(AddClaimingGridObject(written, 3.4f, -4.0f, kClaimedRows, kClaimedColumns, 0, 2), nullptr);
    CCamera top;
    written.GetCamera(0, &top);
    ASSERT_EQ(top.GetViewType(), CCamera::kTop);
    ASSERT_NE(top.centreOrigin, 0);
    top.SetScaleX(20.0f);
    top.SetScaleY(20.0f);
    written.SetCamera(0, &top);
    const std::string path = m_files.File("claiming.wjo");
    ASSERT_EQ(written.SaveWJOFile(path.c_str()), 1);

    // The Tools Panel's pages, as the program's first idle pass makes them.
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    Open(path);
    ASSERT_EQ(m_doc->m_pEngine->world->GetWJObjectNum(), 2);
    Command(ID_SPLIT_VIEW);
    CWJEditSingleView* pane = TopPane();
    ASSERT_NE(pane, nullptr);
    // Shown, and drawn once: the origin in its middle.
    ASSERT_TRUE(PumpUntil([&] {
        return pane->GetCanvas()->IsShownOnScreen() && m_doc->GetCamera(pane->m_nViewNumber)->centreOrigin == 0;
    }));
    PressPageButton(*m_frame, 1, 1045);
    CToolPanel* panel = ToolPanelOf(*m_frame, 6);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }));
    PressPanel(panel, CDlgFragmentationSplineSurface::kSelect);
    ASSERT_EQ(panel->GetRunState(), 2);

    CEngine* engine = m_doc->m_pEngine;
    MoveTo(pane, OnScreen(pane, 4.4f, -3.0f));
    m_sim.MouseDown();
    ASSERT_TRUE(PumpUntil([&] { return engine->squareSelectionCorners[0].set != 0; })) << "the press took no corner";
    EXPECT_EQ(Corner(0), "patch 1 at (3, 0, -3)");
    MoveTo(pane, OnScreen(pane, 5.4f, -2.0f));
    EXPECT_EQ(Corner(1), "patch 1 at (3, 0, -2)");
    MoveTo(pane, OnScreen(pane, 0.0f, 0.0f));
    m_sim.MouseUp();
    PumpPending();
    EXPECT_EQ(Corner(1), "patch 1 at (0, 0, 0)");
    std::vector<int> points;
    for (CLine* line : engine->squareSelectionEdges) {
        points.push_back(line != nullptr ? line->GetPointNum() : -1);
        for (int i = 0; line != nullptr && i < line->GetPointNum(); ++i) {
            EXPECT_LE(line->GetPoint(i)->x, 3.0f) << "a line point off the ground";
        }
    }
    EXPECT_EQ(points, (std::vector<int>{4, 4, 4, 4}));
}
