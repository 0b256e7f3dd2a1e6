/*
 * Runs the object dialog by making one page per tab, passing a picked grid and polygon between
 * pages and refreshing the page that comes to the front. OnInitDialog notes the object's own
 * selected byte, builds hosts and pages and then applies a preset; EndModal puts the byte back.
 * The dialog keeps its own copy of the grid and polygon pointers, which SetPolygonsGrid and
 * SetPolygon forward to the pages already made. Tab changes arrive either from the user, through
 * OnPageChanging and OnPageChanged, or from code through SelectPage, and both ways end in
 * RefreshCurrentPage.
 */
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"

#include "WJEdit2/Dialogs/CDlgObjectAdditionalPolygonPage.h"
#include "WJEdit2/Dialogs/CDlgObjectCommonPage.h"
#include "WJEdit2/Dialogs/CDlgObjectPatchesPage.h"
#include "WJEdit2/Dialogs/CDlgObjectPhysicPage.h"
#include "WJEdit2/Dialogs/CDlgObjectPolygonsGridPage.h"
#include "WJEdit2/Dialogs/CDlgObjectPolygonsPage.h"
#include "WJEdit2/Dialogs/CDlgObjectSelectionSetPage.h"
#include "WJEdit2/Dialogs/CDlgTabPageHost.h"
#include "WJEdit2/Dialogs/CDlgWJObjectLod.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/ui/WorkArea.h"
#include "platform/win32/MessageBox.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

// Indexed by the tab enum, so the order has to follow it: entry 4, "Polygons", is kPolygonsTab.
const char* const CDlgObjectProperties::kTabTexts[kTabCount] = {
    "Common", "Selection Set", "Patches", "PolygonsGrid", "Polygons", "AdditionalPolygon", "LOD", "Physic",
};

CDlgObjectProperties::CDlgObjectProperties(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Object Properties") {}

// The pages are children of their hosts, the hosts of the notebook: the
// window's destruction takes them all.
CDlgObjectProperties::~CDlgObjectProperties() = default;

// Grid and polygon are set together, so the grid returned is the one that holds the polygon.
// Either out pointer may be null when the caller needs only the other or just the result.
bool CDlgObjectProperties::FindPresetPolygon(const CWJObject* pObject, CPolygonsGrid** ppGrid, CPolygon** ppPolygon) {
    CPolygonsGrid* foundGrid = nullptr;
    CPolygon* foundPolygon = nullptr;
    if (pObject != nullptr) {
        for (int i = 0; i < pObject->GetPatchNum(); ++i) {
            const CPatch* patch = pObject->GetPatch(i);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            for (int k = 0; k < grid->GetPolygonNum(); ++k) {
                CPolygon* polygon = grid->GetPolygon(k);
                if (polygon != nullptr && polygon->IsSelected() != 0) {
                    foundGrid = grid;
                    foundPolygon = polygon;
                    // Leaves only the loop over this grid; the patch loop goes on. If polygon 5 of
                    // patch 0 and polygon 1 of patch 2 are selected, the result is polygon 1 with
                    // the grid of patch 2.
                    break;
                }
            }
        }
    }
    if (ppGrid != nullptr) *ppGrid = foundGrid;
    if (ppPolygon != nullptr) *ppPolygon = foundPolygon;
    return foundPolygon != nullptr;
}

void CDlgObjectProperties::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The notebook starts empty; OnInitDialog adds the tabs and relies on this pointer being set.
    m_pTabControl = new wxNotebook(this, IDC_TABS);
    column->Add(m_pTabControl, 1, wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizer(column);
}

// The host of nTab must exist already, since it becomes the page's parent. The page is left hidden
// because showing is decided by tab: OnInitDialog shows the first one, SelectPage and
// OnPageChanged the others.
bool CDlgObjectProperties::MakePage(int nTab, CDlgTabPage* pPage) {
    if (pPage == nullptr || !pPage->Create(m_pHosts[nTab])) return false;
    pPage->Hide();
    return true;
}

bool CDlgObjectProperties::OnInitDialog() {
    // Taken before anything else, because applying a preset further down picks the polygon and so
    // reaches ShowPickAlone, which sets the byte to 0. Read later, that 0 would be what EndModal
    // restores.
    m_nSelectedOwnAtOpen = m_pObject != nullptr ? m_pObject->m_selectedOwn : 0;
    // Made once: a second run of the dialog keeps its tabs and pages.
    if (m_pTabControl->GetPageCount() == 0) {
        for (int tab = 0; tab < kTabCount; ++tab) {
            m_pHosts[tab] = new CDlgTabPageHost(m_pTabControl);
            m_pTabControl->AddPage(m_pHosts[tab], kTabTexts[tab]);
        }
        // Bound after the tabs are added, so that adding them can't run the handlers while there
        // are no pages yet.
        m_pTabControl->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CDlgObjectProperties::OnPageChanging, this);
        m_pTabControl->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CDlgObjectProperties::OnPageChanged, this);
    }
    m_nCurrentPage = m_pTabControl->GetSelection();

    // Each page is made only while its pointer is null, and the pointer is stored only after
    // MakePage succeeds. Object, document and owner are given before that call, so they are in
    // place when the page sets up its controls; the selection set page, for one, lists the sets in
    // its OnInitDialog.
    if (m_pCommonPage == nullptr) {
        auto* page = new CDlgObjectCommonPage();
        page->SetWJObject(m_pObject);
        page->SetDocument(m_pDoc);
        if (!MakePage(kCommonTab, page)) return false;
        m_pCommonPage = page;
        // A new notebook has its first tab in front and no page change has been handled, so this
        // page is shown and filled here; the others wait for their tab.
        page->Show();
        page->UpdateControls();
    }
    if (m_pSelectionSetPage == nullptr) {
        auto* page = new CDlgObjectSelectionSetPage();
        page->SetWJObject(m_pObject);
        page->SetDocument(m_pDoc);
        if (!MakePage(kSelectionSetTab, page)) return false;
        m_pSelectionSetPage = page;
    }
    if (m_pPatchesPage == nullptr) {
        auto* page = new CDlgObjectPatchesPage();
        page->SetWJObject(m_pObject);
        page->SetDocument(m_pDoc);
        page->m_pOwner = this;
        if (!MakePage(kPatchesTab, page)) return false;
        m_pPatchesPage = page;
    }
    if (m_pPolygonsGridPage == nullptr) {
        auto* page = new CDlgObjectPolygonsGridPage();
        page->SetWJObject(m_pObject);
        page->SetDocument(m_pDoc);
        page->m_pOwner = this;
        if (!MakePage(kPolygonsGridTab, page)) return false;
        m_pPolygonsGridPage = page;
    }
    if (m_pPolygonsPage == nullptr) {
        auto* page = new CDlgObjectPolygonsPage();
        page->SetWJObject(m_pObject);
        page->SetDocument(m_pDoc);
        page->m_pOwner = this;
        if (!MakePage(kPolygonsTab, page)) return false;
        m_pPolygonsPage = page;
    }
    if (m_pAdditionalPolygonPage == nullptr) {
        auto* page = new CDlgObjectAdditionalPolygonPage();
        page->SetWJObject(m_pObject);
        page->SetDocument(m_pDoc);
        if (!MakePage(kAdditionalPolygonTab, page)) return false;
        m_pAdditionalPolygonPage = page;
    }
    if (m_pLodPage == nullptr) {
        auto* page = new CDlgWJObjectLod();
        page->m_pObject = m_pObject;
        page->m_pDoc = m_pDoc;
        page->m_pOwner = this;
        if (!MakePage(kLodTab, page)) return false;
        m_pLodPage = page;
    }
    if (m_pPhysicPage == nullptr) {
        auto* page = new CDlgObjectPhysicPage();
        page->m_pObject = m_pObject;
        page->m_pDoc = m_pDoc;
        if (!MakePage(kPhysicTab, page)) return false;
        m_pPhysicPage = page;
    }

    // Fits the window to the notebook with its pages and makes that the smallest size it can take.
    if (GetSizer() != nullptr) GetSizer()->SetSizeHints(this);
    // The window was placed for its size before the pages were made: placed
    // again for its full size, over its owner and whole on the screen, so
    // that OK and Cancel stay in reach.
    CentreOnParent();
    Move(ui::InsideArea(*this, GetPosition(), ui::WorkAreaOf(*this)));

    if (m_pPolygonsGrid != nullptr && m_pPolygon != nullptr) {
        // A preset made before the dialog ran was stored here only, as there were no pages to
        // receive it; setting it again forwards it. SelectPage has to come last, because its
        // refresh fills the polygon list and picks the polygon from these pointers.
        SetPolygonsGrid(m_pPolygonsGrid);
        SetPolygon(m_pPolygon);
        SelectPage(kPolygonsTab);
    }
    return true;
}

// Null covers a tab out of range, a host not made yet and a host without a page, so callers need
// only one test.
CDlgTabPage* CDlgObjectProperties::GetPageOfTab(int nTab) const {
    if (nTab < 0 || nTab >= kTabCount || m_pHosts[nTab] == nullptr) return nullptr;
    return dynamic_cast<CDlgTabPage*>(m_pHosts[nTab]->GetPage());
}

void CDlgObjectProperties::SetPolygonsGrid(CPolygonsGrid* pGrid) {
    if (pGrid == nullptr) return;
    m_pPolygonsGrid = pGrid;
    if (m_pPolygonsPage != nullptr) m_pPolygonsPage->SetPolygonsGrid(pGrid);
    if (m_pAdditionalPolygonPage != nullptr) m_pAdditionalPolygonPage->SetPolygonsGrid(pGrid);
}

// Called by the polygons page on a pick, and then sets that page's pointer again to the same
// polygon. It only stores pointers and refreshes nothing, so the call does not loop.
void CDlgObjectProperties::SetPolygon(CPolygon* pPolygon) {
    if (pPolygon == nullptr) return;
    m_pPolygon = pPolygon;
    if (m_pAdditionalPolygonPage != nullptr) m_pAdditionalPolygonPage->SetPolygon(pPolygon);
    if (m_pPolygonsPage != nullptr) m_pPolygonsPage->SetPolygon(pPolygon);
}

void CDlgObjectProperties::ForgetGridAndPolygon() {
    m_pPolygonsGrid = nullptr;
    m_pPolygon = nullptr;
    // The pages are cleared directly, because SetPolygonsGrid and SetPolygon ignore null and would
    // leave the old pointers in place.
    if (m_pPolygonsGridPage != nullptr) m_pPolygonsGridPage->m_pSelectedGrid = nullptr;
    if (m_pPolygonsPage != nullptr) m_pPolygonsPage->ForgetGridAndPolygon();
    if (m_pAdditionalPolygonPage != nullptr) {
        m_pAdditionalPolygonPage->SetPolygonsGrid(nullptr);
        m_pAdditionalPolygonPage->SetPolygon(nullptr);
    }
}

void CDlgObjectProperties::ShowPickAlone() {
    // Only the object's own byte is cleared; the page that made the pick redraws the views, and
    // EndModal brings the old value back.
    if (m_pObject != nullptr) m_pObject->m_selectedOwn = 0;
}

void CDlgObjectProperties::EndModal(int retCode) {
    // The views are redrawn only if a pick changed the byte. This runs before the base class ends
    // the modal loop, while the object is still at hand.
    if (m_pObject != nullptr && m_pObject->m_selectedOwn != m_nSelectedOwnAtOpen) {
        m_pObject->m_selectedOwn = m_nSelectedOwnAtOpen;
        if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
    }
    ui::Dialog::EndModal(retCode);
}

void CDlgObjectProperties::SelectPage(int nIndex) {
    if (nIndex < 0 || nIndex >= kTabCount) return;
    // No page-change events: the one refresh is the one below.
    m_pTabControl->ChangeSelection(static_cast<size_t>(nIndex));
    for (int tab = 0; tab < kTabCount; ++tab) {
        // Needed because ChangeSelection does not run the two page handlers, which otherwise hide
        // the old page and show the new one.
        if (CDlgTabPage* page = GetPageOfTab(tab)) page->Show(tab == nIndex);
    }
    m_nCurrentPage = m_pTabControl->GetSelection();
    RefreshCurrentPage();
}

void CDlgObjectProperties::RefreshCurrentPage() {
    switch (m_nCurrentPage) {
        case kCommonTab:
            if (m_pCommonPage != nullptr) m_pCommonPage->UpdateControls();
            break;
        case kSelectionSetTab:
            if (m_pSelectionSetPage != nullptr) {
                m_pSelectionSetPage->UpdateControls();
                // Without an object there are no sets to name or list, so both controls are greyed
                // out.
                const bool hasObject = m_pSelectionSetPage->m_pObject != nullptr;
                m_pSelectionSetPage->GetDlgItem(CDlgObjectSelectionSetPage::IDC_SET_NAME)->Enable(hasObject);
                m_pSelectionSetPage->GetDlgItem(CDlgObjectSelectionSetPage::IDC_SET_LIST)->Enable(hasObject);
            }
            break;
        case kPatchesTab:
            if (m_pPatchesPage != nullptr) m_pPatchesPage->UpdateControls();
            break;
        case kPolygonsGridTab:
            if (m_pPolygonsGridPage != nullptr) m_pPolygonsGridPage->UpdateControls();
            break;
        case kPolygonsTab:
            if (m_pPolygonsPage != nullptr) m_pPolygonsPage->UpdateControls();
            break;
        case kAdditionalPolygonTab:
            if (m_pAdditionalPolygonPage != nullptr) m_pAdditionalPolygonPage->UpdateControls();
            break;
        case kLodTab:
            // The LOD page keeps what it showed.
            break;
        case kPhysicTab:
            if (m_pPhysicPage != nullptr) m_pPhysicPage->UpdateControls();
            break;
        default:
            break;
    }
}

void CDlgObjectProperties::OnPageChanging(wxBookCtrlEvent& event) {
    // While the change is pending the notebook still reports the old tab, so this hides the page
    // being left.
    if (CDlgTabPage* page = GetPageOfTab(m_pTabControl->GetSelection())) page->Hide();
    event.Skip();
}

void CDlgObjectProperties::OnPageChanged(wxBookCtrlEvent& event) {
    m_nCurrentPage = event.GetSelection();
    // Refreshed while still hidden, so that the page appears with its new values; the host is laid
    // out once the page shows.
    RefreshCurrentPage();
    if (CDlgTabPage* page = GetPageOfTab(m_nCurrentPage)) {
        page->Show();
        page->GetParent()->Layout();
    }
    event.Skip();
}

void CDlgObjectProperties::OnOK() {
    // Asked first, because it is the only page that can refuse: on false the dialog stays open and
    // no other page has been told to apply.
    if (m_pCommonPage != nullptr && !m_pCommonPage->ApplyChanges()) return;
    if (m_pSelectionSetPage != nullptr) m_pSelectionSetPage->ApplyChanges();
    if (m_pPatchesPage != nullptr) m_pPatchesPage->ApplyChanges();
    if (m_pPolygonsGridPage != nullptr) m_pPolygonsGridPage->ApplyChanges();
    if (m_pPolygonsPage != nullptr) m_pPolygonsPage->ApplyChanges();
    if (m_pAdditionalPolygonPage != nullptr) m_pAdditionalPolygonPage->ApplyChanges();
    if (m_pLodPage != nullptr) m_pLodPage->ApplyChanges();
    if (m_pPhysicPage != nullptr) m_pPhysicPage->ApplyChanges();
    EndDialog(win32::IDOK);
}
