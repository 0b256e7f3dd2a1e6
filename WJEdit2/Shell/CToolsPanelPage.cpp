/*
 * Keeps a page's buttons and their state words side by side: the words hold the truth, and the
 * buttons are drawn from them by shared index. InitStates has to come before the buttons are made,
 * because each new button takes its first look from the word at its position. A document can then
 * overwrite the words or receive them, and neither transfer redraws. Clicks arrive through one
 * handler, which turns the button into its index for the derived page.
 */
#include "WJEdit2/Shell/CToolsPanelPage.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/BitmapButton.h"

#include <wx/app.h>
#include <wx/sizer.h>

#include <algorithm>
#include <string>

CToolsPanelPage::CToolsPanelPage(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : wxPanel(pHost, wxID_ANY), m_pTabCtrl(pTabCtrl), m_pDoc(pDoc) {
    // Button events travel up from child to parent, so this one binding hears every button the
    // page makes later.
    Bind(wxEVT_BUTTON, &CToolsPanelPage::OnButton, this);
}

void CToolsPanelPage::InitStates(int pageIndex, int stateCount, int loadedCount) {
    m_nPageIndex = pageIndex;
    m_nStates.assign(static_cast<std::size_t>(std::max(stateCount, 0)), 0);
    m_nLoadedStates = std::clamp(loadedCount, 0, stateCount);
}

void CToolsPanelPage::SetDocument(CWJEditDoc* pDoc) {
    m_pDoc = pDoc;
    if (pDoc == nullptr || m_nPageIndex < 0 || m_nPageIndex >= CWJEditDoc::kToolsPanelPages) return;
    // The shorter side limits the copy. For a page of 10 words with 7 loaded and a document row of
    // 9, loading fills words 0 to 6, while StoreStates writes 0 to 8.
    const int count = std::min(m_nLoadedStates, CWJEditDoc::kToolsPanelStateCounts[m_nPageIndex]);
    for (int i = 0; i < count; ++i) m_nStates[static_cast<std::size_t>(i)] = pDoc->m_nToolsPanelStates[m_nPageIndex][i];
}

void CToolsPanelPage::StoreStates(CWJEditDoc* pDoc) const {
    if (pDoc == nullptr || m_nPageIndex < 0 || m_nPageIndex >= CWJEditDoc::kToolsPanelPages) return;
    const int count = std::min(GetStateCount(), CWJEditDoc::kToolsPanelStateCounts[m_nPageIndex]);
    for (int i = 0; i < count; ++i) pDoc->m_nToolsPanelStates[m_nPageIndex][i] = m_nStates[static_cast<std::size_t>(i)];
}

bool CToolsPanelPage::HasToolButton(int tool) const {
    // 0 in the table marks a button without a tool, so asking for tool 0 finds nothing.
    for (int i = 0; i < std::min(m_nButtonTools, GetStateCount()); ++i)
        if (tool != 0 && m_pButtonTools[i] == tool) return true;
    return false;
}

void CToolsPanelPage::ShowChosenTool(int tool) {
    for (int i = 0; i < std::min(m_nButtonTools, GetStateCount()); ++i) {
        // Buttons without a tool keep their state, whichever tool is chosen.
        if (m_pButtonTools[i] == 0) continue;
        std::int32_t& state = m_nStates[static_cast<std::size_t>(i)];
        state = m_pButtonTools[i] == tool ? SetPressed(state) : ClearPressed(state);
    }
    RefreshButtons();
}

void CToolsPanelPage::RefreshButtons() {
    const std::size_t count = std::min(m_pButtons.size(), m_nStates.size());
    for (std::size_t i = 0; i < count; ++i) m_pButtons[i]->SetState(static_cast<unsigned>(m_nStates[i]));
}

void CToolsPanelPage::ReleaseAllButtons() {
    // The whole word goes to 0, so disabled buttons become enabled too.
    std::fill(m_nStates.begin(), m_nStates.end(), 0);
    RefreshButtons();
}

std::int32_t CToolsPanelPage::GetState(int index) const {
    return index >= 0 && index < GetStateCount() ? m_nStates[static_cast<std::size_t>(index)] : 0;
}

void CToolsPanelPage::SetState(int index, std::int32_t state) {
    if (index >= 0 && index < GetStateCount()) m_nStates[static_cast<std::size_t>(index)] = state;
}

ui::BitmapButton* CToolsPanelPage::GetButton(int index) const {
    return index >= 0 && index < GetButtonCount() ? m_pButtons[static_cast<std::size_t>(index)] : nullptr;
}

int CToolsPanelPage::FindButtonIndex(int control) const {
    for (std::size_t i = 0; i < m_pButtons.size(); ++i)
        if (m_pButtons[i]->GetId() == control) return static_cast<int>(i);
    return -1;
}

ui::BitmapButton* CToolsPanelPage::MakeButton(const ButtonLayout& layout) {
    // Taken before the push, so the count so far is the new button's index and its word's.
    const std::size_t index = m_pButtons.size();
    auto* button = MakeLayoutButton(this, layout, index < m_nStates.size() ? m_nStates[index] : 0);
    m_pButtons.push_back(button);
    return button;
}

void CToolsPanelPage::CreateButtonRow(const ButtonLayout* layouts, int count) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < count; ++i) row->Add(MakeButton(layouts[i]), 0, wxALL, 2);
    SetSizer(row);
}

void CToolsPanelPage::OnButton(wxCommandEvent& event) {
    const auto* source = dynamic_cast<ui::BitmapButton*>(event.GetEventObject());
    const auto found = std::find(m_pButtons.begin(), m_pButtons.end(), source);
    // A click from some other control is skipped, so that handlers further up still get it; a page
    // button's click ends here.
    if (found == m_pButtons.end()) {
        event.Skip();
        return;
    }
    OnButtonClicked(static_cast<int>(found - m_pButtons.begin()));
}

CToolPanelContainer* CToolsPanelPage::MainContainer() {
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    return main != nullptr ? main->GetToolPanelContainer() : nullptr;
}

bool CToolsPanelPage::HasMainWindow() {
    return wxTheApp != nullptr && dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) != nullptr;
}
