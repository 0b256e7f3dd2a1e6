/*
 * Builds a row of four exclusive buttons with a caption behind it; a click changes the state
 * words, redraws them and then has the tab control release the other pages.
 */
#include "WJEdit2/Shell/CDlgAdditionalObjectToolBar.h"

#include "WJEdit2/Shell/ButtonRow.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

const CToolsPanelPage::ButtonLayout CDlgAdditionalObjectToolBar::kButtons[kStates] = {
    {1047, 189, "adding stones on the scene"},
    {1048, 190, "adding trees on the scene"},
    {1049, 191, "adding grass on the scene"},
    {1050, 192, "adding bordurs and fence on the scene"},
};

CDlgAdditionalObjectToolBar::CDlgAdditionalObjectToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl,
                                                         CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
    CreateButtonRow(kButtons, kStates);
    // The text sits after the buttons, level with their lower edge.
    auto* text = new wxStaticText(this, wxID_ANY, "Additional Object", wxDefaultPosition,
                                  ConvertDialogToPixels(wxSize(77, 12)));
    // Comes after CreateButtonRow because this constructor sets no sizer itself. The single border
    // value, 4 horizontal dialog units in pixels, applies to the left and bottom sides alike.
    GetSizer()->Add(text, 0, wxALIGN_BOTTOM | wxLEFT | wxBOTTOM, ConvertDialogToPixels(wxSize(4, 0)).x);
}

void CDlgAdditionalObjectToolBar::OnButtonClicked(int index) {
    TogglePressedReleaseOthers(m_nStates, index);
    RefreshButtons();
    if (m_pTabCtrl != nullptr) m_pTabCtrl->ReleaseOtherPages(this);
}
