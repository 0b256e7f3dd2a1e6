/*
 * Builds a tool panel without controls of its own and answers state changes by rewriting its
 * button words. A state outside 1 to 4 changes no word, yet the controls and buttons are still
 * refreshed.
 */
#include "WJEdit2/Panels/CDlgAdditionalEditJoinVertexSet.h"

CToolPanel::DragOffset CDlgAdditionalEditJoinVertexSet::s_dragOffset;

CDlgAdditionalEditJoinVertexSet::CDlgAdditionalEditJoinVertexSet(wxWindow* pParent)
    : CToolPanel(pParent, 200, "Join Vertex Set", wxSize(151, 40), &s_dragOffset) {
    m_nRunState = 1;
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

void CDlgAdditionalEditJoinVertexSet::SetToolState(int state) {
    if (state == 2 || state == 3) SetToolMode(1);
    if (state >= 1 && state <= 3) {
        m_nStates = {0, 2, 2, 0, 0};
    } else if (state == 4) {
        m_nStates = {2, 2, 2, 2, 2};
        m_nRunState = 1;
        SetDocument(nullptr);
    }
    UpdateData(false);
    RefreshButtons();
}
