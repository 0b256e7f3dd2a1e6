/*
 * Builds a panel from a line picked in a view. Run state 1 is idle, 2 takes view clicks as line
 * picks, and 3 has a preview that OnApply keeps or OnCancel deletes. The held line is shared with
 * the engine's panel tool, so wherever the panel drops the line it also has to clear the tool's
 * pointer.
 */
#include "WJEdit2/Panels/CDlgPanelTool.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CPanelTool.h"

CToolPanel::DragOffset CDlgPanelTool::s_dragOffset;

CDlgPanelTool::CDlgPanelTool(wxWindow* pParent)
    : CStandardObjectPanel(pParent, 174, "Panel", wxSize(151, 40), &s_dragOffset) {
    // The last two are every panel's configurations and quick help buttons,
    // with their pictures and tooltips.
    CreateButtonRow({ButtonLayout{kSelectLine, 286, "select line", 18, 18, false},
                     ButtonLayout{kCreatePanel, 201, "create the panel", 18, 18, false}, ApplyButton(),
                     CancelButton(), ConfigurationsButton(), QuickHelpButton()});
    // Everything is disabled until SetToolState makes the panel usable.
    SetButtonStates({2, 2, 2, 2, 2, 2});
    FinishLayout();
    RefreshButtons();
}

// Lets go of the line so that the panel tool is not left pointing at it after the panel is gone.
CDlgPanelTool::~CDlgPanelTool() { LetGoOfLine(); }

void CDlgPanelTool::LetGoOfLine() {
    // A held line means its engine, and so the document, is alive.
    if (m_pLine == nullptr) return;
    HoldLine(m_pLine, nullptr);
    if (CEngine* engine = Engine(); engine != nullptr && engine->panelTool != nullptr)
        engine->panelTool->m_line = nullptr;
}

void CDlgPanelTool::SetToolState(int state) {
    if (state == 1) {
        SetButtonStates({0, 2, 2, 2, 0, 0});
        SetToolMode(2);
    } else if (state == 2 || state == 3) {
        // Closes an open preview by keeping it. State 4 below applies nothing and disables line
        // selection as well.
        OnApply();
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 2, 0, 0});
    } else if (state == 4) {
        SetButtonStates({2, 2, 2, 2, 0, 0});
        SetToolMode(1);
    }
    RefreshButtons();
}

void CDlgPanelTool::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc == m_pDoc) return;
    RefreshButtons();
    // Must come before the base class switches documents, because the line and the panel tool
    // belong to the old document's engine.
    LetGoOfLine();
    CToolPanel::SetDocument(pDoc);
}

void CDlgPanelTool::OnButton(int control) {
    switch (control) {
        case kSelectLine: OnSelectLine(); break;
        case kCreatePanel: OnCreatePanel(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

void CDlgPanelTool::OnSelectLine() {
    if (!Ready()) return;
    m_nRunState = 2;
    SetButtonStates({1, 2, 2, 2});
    RefreshButtons();
}

void CDlgPanelTool::OnViewLButtonDown(unsigned, int x, int y) {
    if (!Ready()) return;
    if (m_nRunState == 2) {
        CLine* line = PickLine(x, y);
        // Also runs on a miss, where the null line releases the one held before.
        HoldLine(m_pLine, line);
        if (line != nullptr) {
            // The run state stays 2 after a hit, so another click can still choose a different
            // line before the panel is created.
            SetButtonState(kSelectLine, 0);
            SetButtonState(kCreatePanel, 0);
        }
        if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
    }
    if (m_pLine != nullptr) m_pLine->toolMark = 1;
    RefreshButtons();
}

void CDlgPanelTool::OnCreatePanel() {
    CEngine* engine = Engine();
    if (!Ready() || engine->panelTool == nullptr) return;
    // Only from here on are apply and cancel usable, as there is now a preview to decide on.
    SetButtonStates({0, 1, 0, 0});
    m_nRunState = 3;
    BuildPreview();
    RefreshButtons();
}

void CDlgPanelTool::BuildPreview() {
    CEngine* engine = Engine();
    if (engine == nullptr || engine->world == nullptr || engine->panelTool == nullptr) return;
    CPanelTool* tool = engine->panelTool;
    // The line is handed over on every build, so the tool works from the panel's present choice;
    // the old preview goes in with the call and the result is passed to KeepPreview.
    tool->m_line = m_pLine;
    KeepPreview(tool->OnCreatePanel(m_pPreview), kNoBaseMessage);
}

void CDlgPanelTool::OnApply() {
    CEngine* engine = Engine();
    if (!Ready() || engine->panelTool == nullptr) return;
    if (m_nRunState == 3) ApplyPreview();
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 2});
    RefreshButtons();
    // The panel now belongs to the world. Forgetting it here keeps a later cancel from deleting it
    // as if it were still a preview.
    m_pPreview = nullptr;
}

void CDlgPanelTool::OnCancel() {
    CEngine* engine = Engine();
    if (!Ready() || engine->panelTool == nullptr) return;
    // Cancelling removes the preview but does not release the line.
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 2});
    RefreshButtons();
    DeletePreview();
    WorldGivenBack();
}

void CDlgPanelTool::OnHeldItemsGone() {
    // The items no longer exist, so the pointers are just dropped; LetGoOfLine would hand the dead
    // line to HoldLine.
    m_pPreview = nullptr;
    m_pLine = nullptr;
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 2, 0, 0});
    RefreshButtons();
}

void CDlgPanelTool::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    CStandardObjectPanel::OnElementDeleted(element, kind);
    // Matches by address alone, without reading the line being deleted. The tool's pointer is
    // cleared only if it names this same line.
    if (kind != CWorld::EElementKind::Line || element != m_pLine) return;
    m_pLine = nullptr;
    if (CEngine* engine = Engine(); engine != nullptr && engine->panelTool != nullptr &&
                                    engine->panelTool->m_line == element)
        engine->panelTool->m_line = nullptr;
}
