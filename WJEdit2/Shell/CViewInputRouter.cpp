/*
 * Passes view events first to the current Tools Panel page and then, under conditions that differ
 * by event, to the visible tool panel. The left press does the most: unless a tool runs or a panel
 * waits for a pick, it can pick the item under the cursor, bring up the panel for that kind and
 * hand it the same click. The other mouse handlers mainly decide whether the panels hear the event
 * at all. Key presses bypass both panel owners and act directly on the document, its engine and
 * its world.
 */
#include "WJEdit2/Shell/CViewInputRouter.h"

#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/GroundPick.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/InputCodes.h"

// The tests run from the document inwards, so no null pointer is followed. Handlers that pass this
// test use the tab control, the container and the engine without checking them again.
bool CViewInputRouter::IsReady() const {
    return m_pDoc != nullptr && m_pDoc->m_pEngine != nullptr && m_pDoc->m_pEngine->world != nullptr &&
           m_pToolsPanelTab != nullptr && m_pToolPanelContainer != nullptr;
}

// Follows the container pointer untested, so call it only after IsReady has returned true.
bool CViewInputRouter::ToolRunning() const { return m_pToolPanelContainer->GetToolMode() == 2; }

void CViewInputRouter::OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) {
    if (!IsReady()) return;
    m_pToolsPanelTab->OnViewMouseMove(flags, x, y, dx, dy);
    // A drag reaches the panels even with no tool running; a move with the left button up does
    // not.
    if (ToolRunning() || (flags & win32::MK_LBUTTON) != 0)
        m_pToolPanelContainer->OnViewMouseMove(flags, x, y, dx, dy);
}

void CViewInputRouter::OnViewLButtonDown(unsigned flags, int x, int y) {
    if (!IsReady()) return;
    m_pToolsPanelTab->OnViewLButtonDown(flags, x, y);
    // A panel waiting for a pick gets the press whatever the editing
    // options say, and no other panel comes up in its place.
    if (ToolRunning() || m_pToolPanelContainer->VisiblePanelWaitsForPick()) {
        m_pToolPanelContainer->OnViewLButtonDown(flags, x, y);
        return;
    }
    CCamera* camera = m_pDoc->GetCamera(m_pDoc->m_nActiveViewport);
    // Before the pages exist the button queries answer false or 0, which would look like real
    // button states, so the press ends here.
    if (camera == nullptr || !m_pToolsPanelTab->ArePagesCreated()) return;
    const int mode = m_pToolsPanelTab->GetEditMode();
    // With a transform button down the page has already had the press; no pick is made and the
    // visible panel stays.
    if (m_pToolsPanelTab->IsTransformPressed()) return;
    CEngine* engine = m_pDoc->m_pEngine;
    if (m_pDoc->m_nAutoToggleDialog != 0) {
        // The item under the cursor brings up the panel that edits it.
        int kind = engine->PickAtCursor(camera, x, y, mode);
        // A light's marker covers a line only where no line lies under the
        // cursor: a line there brings up its panel, which takes the click.
        if (kind == 7 && (engine->HasPickCandidateOfKind(1) || engine->HasPickCandidateOfKind(2) ||
                          engine->HasPickCandidateOfKind(3) || engine->HasPickCandidateOfKind(4)))
            kind = PickGroundAtCursor(*engine, camera, x, y, mode);
        // The lock stays at 1 while the panel is chosen and handles the press. Each case leaves by
        // break so that the reset after the switch is reached; a return in between would leave it
        // set.
        engine->pickLock = 1;
        switch (kind) {
            case 1: {
                CLine* line = engine->PickWorldLine(camera, x, y, mode);
                CRoad* roads = engine->world->GetRoadList();
                CRoad* road = nullptr;
                // The road list takes the line ID as two halves, low word first: 0x100000002 is
                // passed as 2 and 1.
                if (roads != nullptr && line != nullptr)
                    road = roads->FindRoadByLineID(static_cast<std::uint32_t>(line->lineID),
                                                   static_cast<std::uint32_t>(line->lineID >> 32));
                auto* fastEdit = dynamic_cast<CDlgFastEditPatchToolBar*>(m_pToolsPanelTab->GetPage(2));
                if (road != nullptr && fastEdit != nullptr) {
                    // Bit 0 only: the whole word -2 would also grey the button out.
                    const int word = CDlgFastEditPatchToolBar::kFastRoadCreating;
                    fastEdit->SetState(word, CToolsPanelPage::ClearPressed(fastEdit->GetState(word)));
                    // Runs after the pressed bit is cleared and before panel 17 is fetched to
                    // receive the road.
                    fastEdit->OnButtonRoad();
                    if (auto* panel = dynamic_cast<CDlgRoad*>(m_pToolPanelContainer->GetPanel(17)))
                        panel->EditRoad(road);
                } else {
                    // Lines that belong to no road come here, as do road lines when page 2 is not
                    // the fast edit page.
                    m_pToolPanelContainer->ShowPanel(1, m_pToolsPanelTab->IsCreatePolyLinePressed() ? 1 : 2);
                }
                break;
            }
            case 2:
            case 3:
            case 4:
                m_pToolPanelContainer->ShowPanel(2, m_pToolsPanelTab->IsCreatePreWorldPressed() ? 1 : 2);
                break;
            // Kind 6 depends on the edit level: at level 2 it opens panel 3, while at 0, 1 or 3 it
            // falls through and shares panel 4 with kind 5.
            case 6:
                if (mode == 2) {
                    m_pToolPanelContainer->ShowPanel(3, 2);
                    break;
                }
                [[fallthrough]];
            case 5:
                m_pToolPanelContainer->ShowPanel(4, m_pToolsPanelTab->IsCreatePreWorldPressed() ? 1 : 2);
                break;
            // Other kinds, such as a 7 with no line beneath it, change no panel, but the visible
            // one still gets the press.
            default: break;
        }
        // Sent after the switch, so a panel just brought up takes the click that called it.
        m_pToolPanelContainer->OnViewLButtonDown(flags, x, y);
        engine->pickLock = 0;
    } else if (m_pDoc->m_nFixedCurrentDialog != 0) {
        // The pick leaves its result and the small cursor for the panel.
        m_pToolPanelContainer->GetVisiblePanelPickKind();
        // Reached only when automatic toggling is off, as that option wins if both are set. With
        // both off, no pick is made.
        engine->PickAtCursor(camera, x, y, mode);
        m_pToolPanelContainer->OnViewLButtonDown(flags, x, y);
    }
}

void CViewInputRouter::OnViewLButtonUp(unsigned flags, int x, int y) {
    if (!IsReady()) return;
    m_pToolsPanelTab->OnViewLButtonUp(flags, x, y);
    if (ToolRunning()) {
        m_pToolPanelContainer->OnViewLButtonUp(flags, x, y);
        return;
    }
    if (m_pDoc->GetCamera(m_pDoc->m_nActiveViewport) == nullptr) return;
    if (!m_pToolsPanelTab->ArePagesCreated()) return;
    // Without a running tool, only a region selection needs the release.
    if (m_pToolsPanelTab->IsRegionSelectionPressed()) m_pToolPanelContainer->OnViewLButtonUp(flags, x, y);
}

void CViewInputRouter::OnViewRButtonUp(unsigned flags, int x, int y) {
    // Asks for less than IsReady: the release reaches the panels even without an engine or world,
    // and the pages are not told.
    if (m_pDoc == nullptr || m_pToolPanelContainer == nullptr) return;
    m_pToolPanelContainer->OnViewRButtonUp(flags, x, y);
}

void CViewInputRouter::OnViewLButtonDblClk(unsigned flags, int x, int y) {
    if (!IsReady()) return;
    m_pToolsPanelTab->OnViewLButtonDblClk(flags, x, y);
    // The page's handler has run since the first test, so the document and world are checked again
    // before more calls.
    if (!IsReady()) return;
    // The page also gets the double click as a press; the container gets it only as a double
    // click.
    m_pToolsPanelTab->OnViewLButtonDown(flags, x, y);
    if (ToolRunning()) m_pToolPanelContainer->OnViewLButtonDblClk(flags, x, y);
}

void CViewInputRouter::OnViewMouseWheel(unsigned flags, int delta, int x, int y) {
    if (!IsReady()) return;
    m_pToolsPanelTab->OnViewMouseWheel(flags, delta, x, y);
    if (ToolRunning()) m_pToolPanelContainer->OnViewMouseWheel(flags, delta, x, y);
}

bool CViewInputRouter::OnViewCmdMsg(unsigned nID, int nCode, wxEvent* pEvent, void* pHandlerInfo) {
    if (!IsReady()) return false;
    m_pToolsPanelTab->OnViewCmdMsg(nID, nCode, pEvent, pHandlerInfo);
    if (ToolRunning()) m_pToolPanelContainer->OnViewCmdMsg(nID, nCode, pEvent, pHandlerInfo);
    return false;
}

void CViewInputRouter::OnFrameKeyDown(unsigned nChar) {
    if (m_pDoc == nullptr) return;
    CEngine* engine = m_pDoc->m_pEngine;
    CWorld* world = engine != nullptr ? engine->world : nullptr;
    // The selection and the main cursor show in every pane: each pane draws
    // the change now, not the picture before it until the pane is next drawn.
    if (nChar == 'Z' && world != nullptr) {
        world->UnselectAll();
        m_pDoc->InvalidateAllViews();
    }
    if (nChar == 'M' && world != nullptr) {
        // The mask is saved with the world: marked as Operations > Mask does.
        world->MaskSelected();
        // Also raises the change count. If a tool run noted 5 changes and none of its own, the
        // count is now 6, so GiveBackRun sees a foreign change and keeps the modified mark.
        m_pDoc->Modify(true);
        m_pDoc->InvalidateAllViews();
    }
    if (nChar == 'C' && engine != nullptr) {
        // Takes the point as the last pick left it; the key makes no pick itself.
        engine->mainCursor.x = engine->pickedWorldPoint.x;
        engine->mainCursor.y = engine->pickedWorldPoint.y;
        engine->mainCursor.z = engine->pickedWorldPoint.z;
        m_pDoc->InvalidateAllViews();
    }
    // The digit keys need only a document. Mind the signs: 3 passes 1 and 4 passes -1, but 5
    // passes -1 and 6 passes 1.
    if (nChar == '1') m_pDoc->ResetCameraOrientation();
    if (nChar == '2') m_pDoc->PlaceCameraBehindSmallCursor();
    if (nChar == '3') m_pDoc->MoveCameraToSmallCursor(1);
    if (nChar == '4') m_pDoc->MoveCameraToSmallCursor(-1);
    if (nChar == '5') m_pDoc->OrbitCameraAroundSmallCursor(-1);
    if (nChar == '6') m_pDoc->OrbitCameraAroundSmallCursor(1);
}
