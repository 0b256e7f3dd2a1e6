#include "WJEdit2/Shell/CToolPanelContainer.h"

#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Panels/CDlgLine.h"
#include "WJEdit2/Panels/CDlgPreWorld.h"
#include "WJEdit2/Panels/CDlgSplineSurface.h"
#include "WJEdit2/Panels/CDlgPolygon.h"
#include "WJEdit2/Panels/CDlgClosedSplineSurface.h"
#include "WJEdit2/Panels/CDlgFragmentationSplineSurface.h"
#include "WJEdit2/Panels/CDlgManualAlignment.h"
#include "WJEdit2/Panels/CDlgHills.h"
#include "WJEdit2/Panels/CDlgNoise.h"
#include "WJEdit2/Panels/CDlgFastEditPatchHeight.h"
#include "WJEdit2/Panels/CDlgWater.h"
#include "WJEdit2/Panels/CDlgMountain.h"
#include "WJEdit2/Panels/CDlgTunnel.h"
#include "WJEdit2/Panels/CDlgFlatness.h"
#include "WJEdit2/Panels/CDlgDamRoad.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEdit2/Panels/CDlgHeightMap.h"
#include "WJEdit2/Panels/CDlgPanelTool.h"
#include "WJEdit2/Panels/CDlgBox.h"
#include "WJEdit2/Panels/CDlgSphere.h"
#include "WJEdit2/Panels/CDlgCylinder.h"
#include "WJEdit2/Panels/CDlgCone.h"
#include "WJEdit2/Panels/CDlgPlane.h"
#include "WJEdit2/Panels/CDlgLathe.h"
#include "WJEdit2/Panels/CDlgShiftBody.h"
#include "WJEdit2/Panels/CDlgObjectJoinVertexSet.h"
#include "WJEdit2/Panels/CDlgAdditionalEditTextureBrush.h"
#include "WJEdit2/Panels/CDlgSelectionBrush.h"
#include "WJEdit2/Panels/CDlgShadowingBrush.h"
#include "WJEdit2/Panels/CDlgAdditionalEditJoinVertexSet.h"
#include "WJEdit2/Panels/CDlgMoving.h"
#include "WJEdit2/Panels/CDlgRotation.h"
#include "WJEdit2/Panels/CDlgScaling.h"
#include "WJEdit2/Panels/CDlgSelection.h"
#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"
#include "WJEdit2/Panels/CDlgSceneCamera.h"
#include "WJEdit2/Shell/CDlgEditingOptionsBar.h"
#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "platform/ui/ScrolledArea.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <new>

namespace {

template <class T>
CToolPanelContainer::Panel Make(wxWindow* pParent) {
    T* panel = new (std::nothrow) T(pParent);
    return {panel, panel};
}

constexpr int kHeightMapTool = 18;

}  // namespace

const CToolPanelContainer::ToolEntry CToolPanelContainer::kTools[kDockedPanels] = {
    {1, "CDlgLine", 118, &Make<CDlgLine>},
    {2, "CDlgPreWorld", 119, &Make<CDlgPreWorld>},
    {4, "CDlgSplineSurface", 122, &Make<CDlgSplineSurface>},
    {3, "CDlgPolygon", 125, &Make<CDlgPolygon>},
    {5, "CDlgClosedSplineSurface", 126, &Make<CDlgClosedSplineSurface>, true},
    {6, "CDlgFragmentationSplineSurface", 127, &Make<CDlgFragmentationSplineSurface>},
    {7, "CDlgManualAlignment", 128, &Make<CDlgManualAlignment>},
    {8, "CDlgHills", 129, &Make<CDlgHills>},
    {10, "CDlgNoise", 172, &Make<CDlgNoise>},
    {11, "CDlgFastEditPatchHeight", 133, &Make<CDlgFastEditPatchHeight>},
    {12, "CDlgWater", 135, &Make<CDlgWater>},
    {13, "CDlgMountain", 144, &Make<CDlgMountain>, true},
    {14, "CDlgTunnel", 145, &Make<CDlgTunnel>, true},
    {15, "CDlgFlatness", 146, &Make<CDlgFlatness>},
    {16, "CDlgDamRoad", 147, &Make<CDlgDamRoad>},
    {17, "CDlgRoad", 163, &Make<CDlgRoad>},
    {18, "CDlgHeightMap", 169, &Make<CDlgHeightMap>},
    {19, "CDlgPanelTool", 174, &Make<CDlgPanelTool>},
    {32, "CDlgBox", 148, &Make<CDlgBox>},
    {33, "CDlgSphere", 149, &Make<CDlgSphere>},
    {34, "CDlgCylinder", 150, &Make<CDlgCylinder>},
    {35, "CDlgCone", 151, &Make<CDlgCone>},
    {36, "CDlgPlane", 152, &Make<CDlgPlane>},
    {37, "CDlgLathe", 153, &Make<CDlgLathe>},
    {38, "CDlgShiftBody", 156, &Make<CDlgShiftBody>},
    {39, "CDlgObjectJoinVertexSet", 154, &Make<CDlgObjectJoinVertexSet>},
    {40, "CDlgAdditionalEditTextureBrush", 155, &Make<CDlgAdditionalEditTextureBrush>, true},
    {41, "CDlgSelectionBrush", 167, &Make<CDlgSelectionBrush>},
    {42, "CDlgShadowingBrush", 196, &Make<CDlgShadowingBrush>},
    {43, "CDlgAdditionalEditJoinVertexSet", 200, &Make<CDlgAdditionalEditJoinVertexSet>},
    {48, "CDlgMoving", 164, &Make<CDlgMoving>},
    {49, "CDlgRotation", 165, &Make<CDlgRotation>},
    {50, "CDlgScaling", 166, &Make<CDlgScaling>},
    {51, "CDlgSelection", 168, &Make<CDlgSelection>},
};

const int CToolPanelContainer::kCreationOrder[kDockedPanels] = {
    1, 2, 4, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 18, 19, 17,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 48, 49, 50, 51};

const int CToolPanelContainer::kNullDocumentOrder[kDockedPanels] = {
    1, 2, 4, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 19,
    32, 33, 34, 35, 36, 37, 38, 39, 15, 40, 41, 42, 43, 48, 49, 50, 51};

CToolPanelContainer::CToolPanelContainer(wxWindow* pPanelArea, wxWindow* pStripArea)
    : m_pPanelArea(pPanelArea), m_pStripArea(pStripArea) {
    for (int& state : m_nShownStates) state = 1;
}

CToolPanelContainer::~CToolPanelContainer() {
    for (Panel& panel : m_panels) {
        if (panel.window != nullptr) panel.window->Destroy();
        panel = Panel{};
    }
    if (m_pOptionsStrip != nullptr) m_pOptionsStrip->Destroy();
    m_pOptionsStrip = nullptr;
}

int CToolPanelContainer::SlotOfTool(int tool) const {
    for (int slot = 0; slot < kDockedPanels; ++slot)
        if (kTools[slot].tool == tool) return slot;
    if (tool >= 64 && tool <= 66) return kDockedPanels + tool - 64;
    return -1;
}

int CToolPanelContainer::SlotTool(int slot) const {
    return slot < kDockedPanels ? kTools[slot].tool : 64 + slot - kDockedPanels;
}

CToolPanelContainer::Panel CToolPanelContainer::SlotPanel(int slot) const {
    if (slot < 0 || slot >= kSlots) return {};
    if (slot < kDockedPanels) return m_panels[slot];
    switch (slot - kDockedPanels) {
        case 0: return {m_pInsertionManager, m_pInsertionManager};
        case 1: return {m_pTexCoordGenerator, m_pTexCoordGenerator};
        default: return {m_pSceneCameraWnd, m_pSceneCameraWnd};
    }
}

bool CToolPanelContainer::WaitsToBeMade(int slot) const {
    if (slot < 0 || slot >= kSlots || SlotPanel(slot).window != nullptr) return false;
    if (slot < kDockedPanels) return m_bMakeWhenReached && !m_bTried[slot] && m_pPanelArea != nullptr;
    return m_floatingWindowPending && m_floatingWindowPending(SlotTool(slot));
}

CToolPanelContainer::Panel CToolPanelContainer::ReachSlot(int slot) const {
    if (WaitsToBeMade(slot)) {
        if (slot < kDockedPanels) {
            if (MakeDockedPanel(slot)) {
                TellMissed(slot);
                if (m_panelMade) m_panelMade(*m_panels[slot].window);
            }
        } else if (m_makeFloatingWindow) {
            // The frame makes it and links it, which tells it what it missed.
            m_makeFloatingWindow(SlotTool(slot));
        }
    }
    return SlotPanel(slot);
}

CToolPanelProtocol* CToolPanelContainer::GetPanel(int tool) const { return ReachSlot(SlotOfTool(tool)).protocol; }
wxWindow* CToolPanelContainer::GetPanelWindow(int tool) const { return ReachSlot(SlotOfTool(tool)).window; }

bool CToolPanelContainer::IsPanelMade(int tool) const { return SlotPanel(SlotOfTool(tool)).window != nullptr; }

CToolPanelProtocol* CToolPanelContainer::GetShownPanel(int tool) const {
    const Panel panel = SlotPanel(SlotOfTool(tool));
    return panel.window != nullptr && panel.window->IsShown() ? panel.protocol : nullptr;
}

bool CToolPanelContainer::IsVisible(const Panel& panel) {
    // Shown on screen: the panel and every parent, so a hidden "Dialogs
    // Panel" hides the docked panels too.
    return panel.window != nullptr && panel.protocol != nullptr && panel.window->IsShownOnScreen();
}

void CToolPanelContainer::ReachPanelsWhoseHidingReachesWorld() const {
    for (int tool : kCreationOrder)
        if (kTools[SlotOfTool(tool)].hidingReachesWorld) ReachSlot(SlotOfTool(tool));
}

bool CToolPanelContainer::MakeDockedPanel(int slot) const {
    m_bTried[slot] = true;
    const Panel panel =
        m_panelFactory ? m_panelFactory(m_pPanelArea, kTools[slot].tool) : kTools[slot].factory(m_pPanelArea);
    if (panel.window == nullptr || panel.protocol == nullptr) return false;
    m_panels[slot] = panel;
    panel.protocol->m_pContainer = const_cast<CToolPanelContainer*>(this);
    panel.window->Hide();
    // A panel places itself in the area's content, whose top lies above the
    // area's window when it is scrolled: it goes there, so that it is shown
    // at the area's top and the scroll range, which ends at the panel's
    // height, reaches its last control. Placed where the window starts, a
    // panel made while another one is scrolled down would start that far
    // down for good, since a scroll moves every panel alike.
    if (auto* area = dynamic_cast<wxScrolled<wxPanel>*>(m_pPanelArea))
        panel.window->Move(area->CalcScrolledPosition(panel.window->GetPosition()));
    // The wheel over the panel scrolls the area, not the slider under the
    // pointer.
    if (auto* area = dynamic_cast<ui::ScrolledArea*>(m_pPanelArea)) area->HoldWheelInControls(*panel.window);
    return true;
}

bool CToolPanelContainer::MakeDockedPanels() const {
    for (int tool : kCreationOrder) {
        const int slot = SlotOfTool(tool);
        if (m_panels[slot].window == nullptr && !MakeDockedPanel(slot)) return false;
    }
    return true;
}

void CToolPanelContainer::TellMissed(int slot) const {
    const unsigned char missed = m_nMissed[slot];
    m_nMissed[slot] = 0;
    CToolPanelProtocol* panel = SlotPanel(slot).protocol;
    if (panel == nullptr) return;
    // The tool mode the panel's answers write was written for it at the
    // time (HiddenBeforeMade), and may have changed since: it stays.
    auto* self = const_cast<CToolPanelContainer*>(this);
    const int mode = m_nToolMode;
    const unsigned writes = m_nToolModeWrites;
    if ((missed & kMissedNullDocument) != 0) {
        panel->SetToolState(4);
        GiveDocument(slot, nullptr);
    }
    if ((missed & kMissedHideBeforeDocument) != 0) panel->SetToolState(3);
    if (m_pDocument != nullptr) GiveDocument(slot, m_pDocument);
    if ((missed & kMissedHide) != 0) panel->SetToolState(3);
    self->m_nToolMode = mode;
    self->m_nToolModeWrites = writes;
}

void CToolPanelContainer::HiddenBeforeMade(int slot) {
    m_nMissed[slot] |= kMissedHide;
    SetToolMode(1);
}

bool CToolPanelContainer::CreatePanels() {
    if (m_pPanelArea == nullptr) return false;
    if (!m_bMakeWhenReached && !MakeDockedPanels()) return false;
    if (m_pOptionsStrip == nullptr && m_pStripArea != nullptr) {
        m_pOptionsStrip = new (std::nothrow) CDlgEditingOptionsBar(m_pStripArea);
        if (m_pOptionsStrip == nullptr) return false;
        m_pOptionsStrip->m_pContainer = this;
        m_pOptionsStrip->Show();
    }
    m_pInsertionManager = nullptr;
    return true;
}

void CToolPanelContainer::LinkInsertionManager(CDlgWJObjectInsertionManager* pWnd) {
    if (pWnd == nullptr) return;
    m_pInsertionManager = pWnd;
    pWnd->m_pContainer = this;
    TellMissed(SlotOfTool(64));
}

void CToolPanelContainer::LinkTextureCoordinateGenerator(CDlgGenerateTextureCoordinate* pWnd) {
    if (pWnd == nullptr) return;
    m_pTexCoordGenerator = pWnd;
    pWnd->m_pContainer = this;
    TellMissed(SlotOfTool(65));
}

void CToolPanelContainer::LinkSceneCameraWindow(CDlgSceneCamera* pWnd) {
    if (pWnd == nullptr) return;
    m_pSceneCameraWnd = pWnd;
    pWnd->m_pContainer = this;
    TellMissed(SlotOfTool(66));
}

void CToolPanelContainer::HideAllPanelsExcept(int tool) {
    // Some docked panels' hiding reaches past the panel even when their tool
    // never ran (an idle closed-surface panel applies, which switches the
    // world's selected items back to their mode): those are made first, in
    // their order, each hearing what it missed, and hidden as when they had
    // always been there. The others, not made yet, changed nothing and hold
    // nothing a hiding would end; they hear of it when they are made.
    ReachPanelsWhoseHidingReachesWorld();
    for (int slot = 0; slot < kDockedPanels; ++slot) {
        if (kTools[slot].tool == tool) continue;
        if (WaitsToBeMade(slot)) {
            HiddenBeforeMade(slot);
        } else if (m_panels[slot].window != nullptr) {
            m_panels[slot].window->Hide();
            m_panels[slot].protocol->SetToolState(3);
        }
    }
    const int insertionSlot = SlotOfTool(64);
    if (tool != 64 && WaitsToBeMade(insertionSlot)) {
        HiddenBeforeMade(insertionSlot);
    } else if (tool != 64 && m_pInsertionManager != nullptr) {
        m_pInsertionManager->ShowFloating(false);
        m_pInsertionManager->SetToolState(3);
    }
    // The texture-coordinate generator and the scene camera window stay open
    // beside other tools; each is hidden only when its own number is asked
    // for, and ShowPanel shows it again at once.
    if ((tool == 65 || tool == 66) && WaitsToBeMade(SlotOfTool(tool))) {
        HiddenBeforeMade(SlotOfTool(tool));
    } else if (tool == 65 && m_pTexCoordGenerator != nullptr) {
        m_pTexCoordGenerator->ShowFloating(false);
        m_pTexCoordGenerator->SetToolState(3);
    } else if (tool == 66 && m_pSceneCameraWnd != nullptr) {
        m_pSceneCameraWnd->ShowFloating(false);
        m_pSceneCameraWnd->SetToolState(3);
    }
}

void CToolPanelContainer::ShowPanel(int tool, int state) {
    const int slot = SlotOfTool(tool);
    // The tool's panel comes now, after those made with every hiding: a
    // first press waits for its own panel only.
    ReachPanelsWhoseHidingReachesWorld();
    ReachSlot(slot);
    // The docked panel a floating window hides, to be shown again when the
    // window is closed: the one shown now, or the one another floating
    // window still holding the views hid before.
    int hiding = -1;
    if (slot >= kDockedPanels) {
        for (int docked = 0; docked < kDockedPanels && hiding < 0; ++docked)
            if (m_panels[docked].window != nullptr && m_panels[docked].window->IsShown()) hiding = docked;
        if (hiding < 0 && m_nHiddenSlotTicket != 0 && m_nHiddenSlotTicket == m_nToolModeWrites) hiding = m_nHiddenSlot;
    }
    // Another panel shown: what a window hid before stays hidden.
    m_nHiddenSlot = -1;
    m_nHiddenSlotTicket = 0;
    HideAllPanelsExcept(tool);
    const Panel panel = SlotPanel(slot);
    if (panel.window != nullptr && panel.protocol != nullptr) {
        if (slot < kDockedPanels) {
            ShowDockedPanel(slot, state);
        } else {
            panel.protocol->ShowFloating(true);
            m_nShownStates[slot] = state;
            m_nHidingSlot = hiding;
            panel.protocol->SetToolState(state);
            m_nHidingSlot = -1;
        }
    }
    RefreshBar();
}

int CToolPanelContainer::GetChosenPanelTool() const {
    for (int slot = 0; slot < kDockedPanels; ++slot)
        if (m_panels[slot].window != nullptr && m_panels[slot].window->IsShown())
            return m_nShownStates[slot] == 1 ? kTools[slot].tool : -1;
    return 0;
}

void CToolPanelContainer::ShowDockedPanel(int slot, int state) {
    const Panel panel = SlotPanel(slot);
    if (panel.window == nullptr || panel.protocol == nullptr) return;
    // The area scrolls over the shown panel, and no further, from its top.
    if (auto* area = dynamic_cast<wxScrolled<wxPanel>*>(m_pPanelArea)) area->Scroll(0, 0);
    panel.window->Show();
    if (m_pPanelArea != nullptr) m_pPanelArea->SetVirtualSize(panel.window->GetSize());
    m_nShownStates[slot] = state;
    panel.protocol->SetToolState(state);
}

unsigned CToolPanelContainer::TakeToolMode() {
    SetToolMode(2);
    m_nHiddenSlot = m_nHidingSlot;
    m_nHiddenSlotTicket = m_nHidingSlot >= 0 ? m_nToolModeWrites : 0;
    return m_nToolModeWrites;
}

void CToolPanelContainer::GiveBackToolMode(unsigned ticket) {
    if (ticket == 0 || ticket != m_nToolModeWrites) return;
    const int hidden = m_nHiddenSlotTicket == ticket ? m_nHiddenSlot : -1;
    m_nHiddenSlot = -1;
    m_nHiddenSlotTicket = 0;
    SetToolMode(1);
    if (hidden < 0) return;
    ShowDockedPanel(hidden, m_nShownStates[hidden]);
    RefreshBar();
}

void CToolPanelContainer::RefreshBar() const {
    if (m_pPanelArea != nullptr) {
        wxWindow* bar = m_pPanelArea->GetParent() != nullptr ? m_pPanelArea->GetParent() : m_pPanelArea;
        bar->Refresh(true);
    }
}

int CToolPanelContainer::GetVisiblePanelPickKind() const {
    static const int kKinds[][2] = {{1, 1}, {2, 2}, {4, 5}, {3, 6}, {6, 5}};
    for (const auto& kind : kKinds)
        if (IsVisible(SlotPanel(SlotOfTool(kind[0])))) return kind[1];
    return 0;
}

void CToolPanelContainer::SetDocument(CWJEditDoc* pDoc) {
    // The panels not made yet hear of it when they are made: the null
    // document's messages replace what they missed before, and a hiding
    // before a new document comes before it.
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!WaitsToBeMade(slot)) continue;
        if (pDoc == nullptr) {
            m_nMissed[slot] = kMissedNullDocument;
        } else if (pDoc != m_pDocument && (m_nMissed[slot] & kMissedHide) != 0) {
            m_nMissed[slot] = static_cast<unsigned char>((m_nMissed[slot] & ~kMissedHide) | kMissedHideBeforeDocument);
        }
    }
    m_pDocument = pDoc;
    if (pDoc == nullptr) {
        for (int tool : kNullDocumentOrder)
            if (CToolPanelProtocol* panel = SlotPanel(SlotOfTool(tool)).protocol) panel->SetToolState(4);
        for (int tool : {64, 65, 66})
            if (CToolPanelProtocol* panel = SlotPanel(SlotOfTool(tool)).protocol) panel->SetToolState(4);
        m_bPanelsWithoutDocument = true;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        // The strip gets it after the last docked panel.
        if (slot == kDockedPanels && m_pOptionsStrip != nullptr) m_pOptionsStrip->SetDocument(pDoc);
        GiveDocument(slot, pDoc);
    }
    if (pDoc == nullptr || !m_bPanelsWithoutDocument) return;
    // The panels shown through the time without a document were disabled by
    // it: each works with the new document as when its tool was chosen.
    m_bPanelsWithoutDocument = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        const Panel panel = SlotPanel(slot);
        if (panel.window != nullptr && panel.protocol != nullptr && panel.window->IsShown())
            panel.protocol->SetToolState(m_nShownStates[slot]);
    }
}

void CToolPanelContainer::GiveDocument(int slot, CWJEditDoc* pDoc) const {
    const int tool = SlotTool(slot);
    CToolPanelProtocol* panel = SlotPanel(slot).protocol;
    if (panel == nullptr) return;
    if (tool <= 8) {
        CWJEditDoc* previous = panel->m_pDoc;
        panel->m_pDoc = pDoc;
        panel->DocumentWritten(previous);
    } else if (tool == 65) {
        CWJEditDoc* previous = m_pTexCoordGenerator->m_pDocument;
        m_pTexCoordGenerator->m_pDocument = pDoc;
        panel->DocumentWritten(previous);
    } else {
        panel->SetDocument(pDoc);
    }
}

CToolPanelProtocol* CToolPanelContainer::FirstVisible() const {
    for (int slot = 0; slot < kSlots; ++slot) {
        const Panel panel = SlotPanel(slot);
        if (IsVisible(panel)) return panel.protocol;
    }
    return nullptr;
}

bool CToolPanelContainer::VisiblePanelWaitsForPick() const {
    const CToolPanelProtocol* panel = FirstVisible();
    return panel != nullptr && panel->WaitsForViewPick();
}

void CToolPanelContainer::OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) {
    for (int slot = 0; slot < kSlots; ++slot) {
        const Panel panel = SlotPanel(slot);
        if (IsVisible(panel)) panel.protocol->OnViewMouseMove(flags, x, y, dx, dy);
    }
}

void CToolPanelContainer::OnViewLButtonDown(unsigned flags, int x, int y) {
    if (CToolPanelProtocol* panel = FirstVisible()) panel->OnViewLButtonDown(flags, x, y);
}
void CToolPanelContainer::OnViewRButtonDown(unsigned flags, int x, int y) {
    if (CToolPanelProtocol* panel = FirstVisible()) panel->OnViewRButtonDown(flags, x, y);
}
void CToolPanelContainer::OnViewLButtonUp(unsigned flags, int x, int y) {
    if (CToolPanelProtocol* panel = FirstVisible()) panel->OnViewLButtonUp(flags, x, y);
}
void CToolPanelContainer::OnViewRButtonUp(unsigned flags, int x, int y) {
    if (CToolPanelProtocol* panel = FirstVisible()) panel->OnViewRButtonUp(flags, x, y);
}
void CToolPanelContainer::OnViewLButtonDblClk(unsigned flags, int x, int y) {
    if (CToolPanelProtocol* panel = FirstVisible()) panel->OnViewLButtonDblClk(flags, x, y);
}
void CToolPanelContainer::OnViewRButtonDblClk(unsigned flags, int x, int y) {
    if (CToolPanelProtocol* panel = FirstVisible()) panel->OnViewRButtonDblClk(flags, x, y);
}
bool CToolPanelContainer::RunningToolUsesWheel() const {
    if (m_nToolMode != 2) return false;
    const CToolPanelProtocol* panel = FirstVisible();
    return panel != nullptr && panel->UsesViewWheel();
}

void CToolPanelContainer::OnViewMouseWheel(unsigned flags, int delta, int x, int y) {
    if (CToolPanelProtocol* panel = FirstVisible()) panel->OnViewMouseWheel(flags, delta, x, y);
}
void CToolPanelContainer::OnFrameKeyDown(unsigned nChar) {
    if (CToolPanelProtocol* panel = FirstVisible()) panel->OnFrameKeyDown(nChar);
}
void CToolPanelContainer::OnFrameKeyUp(unsigned nChar) {
    if (CToolPanelProtocol* panel = FirstVisible()) panel->OnFrameKeyUp(nChar);
}

void CToolPanelContainer::OnViewCmdMsg(unsigned nID, int nCode, wxEvent* pEvent, void* pHandlerInfo) {
    const Panel panel = SlotPanel(SlotOfTool(kHeightMapTool));
    if (IsVisible(panel)) panel.protocol->OnViewCmdMsg(nID, nCode, pEvent, pHandlerInfo);
}
