// The modal dialog of one object: a notebook of pages, each editing one side
// of the object ("Common", "Selection Set", "Patches", "PolygonsGrid",
// "Polygons", "AdditionalPolygon", "LOD", "Physic"). The dialog holds no
// editing of its own: it makes the pages, refreshes the page that comes to
// the front and, on OK, lets the "Common" page take its texts (name, class
// name, block). Every other page writes into the object as the user works
// it, so Cancel keeps those changes.
//
// The opener writes m_pDoc and m_pObject, may preset a grid and a polygon
// (SetPolygonsGrid, SetPolygon; both then, the dialog opens on "Polygons"),
// then runs DoModal.
//
// The object stays selected as it was while the dialog is open: a page's
// pick of a patch, grid or polygon (ShowPickAlone) lets the views show that
// pick instead of the whole object, and closing the dialog, whatever way,
// gives the object the selection it had when the dialog opened.
//
// Each tab of the notebook is a CDlgTabPageHost holding its page; a tab
// without a page (its page class not built, or not made) shows an empty
// host and is skipped by every step that reaches the pages.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgObjectAdditionalPolygonPage;
class CDlgObjectCommonPage;
class CDlgObjectPhysicPage;
class CDlgWJObjectLod;
class CDlgObjectPatchesPage;
class CDlgObjectPolygonsGridPage;
class CDlgObjectPolygonsPage;
class CDlgObjectSelectionSetPage;
class CDlgTabPage;
class CDlgTabPageHost;
class CPolygon;
class CPolygonsGrid;
class CWJEditDoc;
class CWJObject;
class wxBookCtrlEvent;
class wxNotebook;

class CDlgObjectProperties : public ui::Dialog {
public:
    enum { IDD = 176 };
    enum { IDC_TABS = 1293 };
    enum {
        kCommonTab = 0,
        kSelectionSetTab = 1,
        kPatchesTab = 2,
        kPolygonsGridTab = 3,
        kPolygonsTab = 4,
        kAdditionalPolygonTab = 5,
        kLodTab = 6,
        kPhysicTab = 7,
        kTabCount = 8,
    };
    static const char* const kTabTexts[kTabCount];

    explicit CDlgObjectProperties(wxWindow* pParent = nullptr);
    ~CDlgObjectProperties() override;

    // The preset of the "Properties" command in polygon mode: for each patch
    // of the object in order, the first selected polygon of its main grid,
    // a later patch's find replacing an earlier one. false, with both null,
    // when there is none or no object.
    static bool FindPresetPolygon(const CWJObject* pObject, CPolygonsGrid** ppGrid, CPolygon** ppPolygon);

    // Null is ignored; otherwise stored and passed to the pages that show a
    // grid's polygons (the polygons page, the polygon options page).
    void SetPolygonsGrid(CPolygonsGrid* pGrid);
    void SetPolygon(CPolygon* pPolygon);
    CPolygonsGrid* GetPolygonsGrid() const { return m_pPolygonsGrid; }
    CPolygon* GetPolygon() const { return m_pPolygon; }
    // After patches or grids were deleted: the dialog and every page let go
    // of their grid and polygon (the polygons page empties its lists).
    void ForgetGridAndPolygon();
    // A page picked a patch, grid or polygon: the object stops showing as
    // selected as a whole, so that the views show the pick (until the
    // dialog closes).
    void ShowPickAlone();
    // Every close (OK, Cancel, Escape, the close box) ends here: the object
    // gets back the selection it had at the opening.
    void EndModal(int retCode) override;
    // Makes the tab current, shows its page only, refreshes it once.
    void SelectPage(int nIndex);
    // The page of the current tab reloads its controls from the object.
    virtual void RefreshCurrentPage();

    int GetCurrentPage() const { return m_nCurrentPage; }
    // The page of the tab (its host's page); null when it has none.
    CDlgTabPage* GetPageOfTab(int nTab) const;
    wxNotebook* GetTabControl() const { return m_pTabControl; }

    CWJEditDoc* m_pDoc = nullptr;
    CWJObject* m_pObject = nullptr;

    // The pages, null until OnInitDialog makes them.
    CDlgObjectCommonPage* m_pCommonPage = nullptr;
    CDlgObjectSelectionSetPage* m_pSelectionSetPage = nullptr;
    CDlgObjectPatchesPage* m_pPatchesPage = nullptr;
    CDlgObjectPolygonsGridPage* m_pPolygonsGridPage = nullptr;
    CDlgObjectPolygonsPage* m_pPolygonsPage = nullptr;
    CDlgObjectAdditionalPolygonPage* m_pAdditionalPolygonPage = nullptr;
    CDlgWJObjectLod* m_pLodPage = nullptr;
    CDlgObjectPhysicPage* m_pPhysicPage = nullptr;

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    // The "Common" page takes name, class name and block (a block that is no
    // number keeps the dialog open), the other pages have nothing left to
    // take; ends with IDOK.
    void OnOK() override;

private:
    // Makes the tab's page inside its host: made, given object and document,
    // hidden. false when it cannot be made.
    bool MakePage(int nTab, CDlgTabPage* pPage);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

    CPolygonsGrid* m_pPolygonsGrid = nullptr;
    CPolygon* m_pPolygon = nullptr;
    wxNotebook* m_pTabControl = nullptr;
    int m_nCurrentPage = 0;
    // The object's own selected byte when the dialog opened.
    unsigned char m_nSelectedOwnAtOpen = 0;
    CDlgTabPageHost* m_pHosts[kTabCount] = {};
};
