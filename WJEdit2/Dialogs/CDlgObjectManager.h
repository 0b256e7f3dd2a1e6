// The object manager: a floating window of the main frame listing the
// objects of the active document's world by name, with the counts of the
// current object and the sums of the selected rows; it selects, hides and
// reorders objects. Made hidden when the main frame is built; holds the
// active document (null when none).
//
// Rows hold object IDs, never pointers: a row whose object is gone is passed
// over and the list refilled.
//
// While shown, the window follows the world: when objects are selected
// elsewhere (the views), the next idle pass chooses their rows; when objects
// are renamed, hidden, added or deleted, it refills the rows, keeping those
// chosen. Either way the counts of the current object are shown again. Its
// own edits are no such change, so rows chosen without "OnClick Selecting"
// stay chosen.
#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CWJEditDoc;
class CWJObject;
class CWorld;
class wxListBox;

class CDlgObjectManager : public ui::Dialog {
public:
    enum {
        IDD = 195,
        IDC_HIDE_SELECTED = 1001,
        IDC_HIDE_UNSELECTED = 1002,
        IDC_UNHIDE_ALL = 1003,
        IDC_UP = 1004,
        IDC_DOWN = 1005,
        IDC_CLASS_NAME = 1009,
        IDC_ONCLICK_SELECTING = 1059,
        IDC_LIST = 1375,
        IDC_PATCH_NUM = 1376,
        IDC_POLYGON_NUM = 1377,
        IDC_LOD0_POLYGON_NUM = 1378,
        IDC_LOD1_POLYGON_NUM = 1379,
        IDC_LOD2_POLYGON_NUM = 1380,
        IDC_SEL_PATCH_NUM = 1381,
        IDC_SEL_POLYGON_NUM = 1382,
        IDC_SEL_LOD0_POLYGON_NUM = 1383,
        IDC_SEL_LOD1_POLYGON_NUM = 1384,
        IDC_SEL_LOD2_POLYGON_NUM = 1385,
        IDC_OBJECT_NUM = 1386,
        IDC_INDEX = 1387,
        IDC_HIDDEN = 1444,
    };

    // pParent: the main frame; the window stays above it.
    explicit CDlgObjectManager(wxWindow* pParent);

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    // Another document (or none) refills (or empties) the list.
    void SetDocument(CWJEditDoc* pDoc);
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // true: shows the window and refills the list; false hides it.
    void ShowFloating(bool bShow);
    // One row per object of the world, in world order, none selected; the
    // counts shown again.
    void RefreshObjectList();
    // Refills the rows, selected as the world's objects are, when the world
    // changed since the window last showed it; what the idle pass runs.
    void RefreshIfWorldChanged();

    void DoDataExchange(ui::DataExchange& dx) override;

    // The current object: class name, patch count, polygon counts (main grid,
    // levels of detail 0 to 2).
    std::string m_strClassName;
    int m_nCounts[5] = {};
    // The same five counts summed over the selected rows.
    int m_nSelectedCounts[5] = {};
    int m_nObjectNum = 0;
    int m_nIndex = -1;
    int m_nOnClickSelecting = 0;
    int m_nHidden = 0;

protected:
    void BuildLayout() override;

private:
    CWorld* World() const;
    // The object of the row; null when it is gone.
    CWJObject* RowObject(int row) const;
    void FillRows(const std::vector<std::uint64_t>& keepSelected);
    void OnSelectionChange(int nClickedRow);
    // The counts of the current row and the sums of the selected rows; a
    // row whose object is gone refills the list.
    void ShowCounts();
    // Those counts read from the world into the fields' members (all 0, no
    // class name, index -1 without a current row); false when a row's
    // object is gone.
    bool TakeCounts();
    // What the window shows of the world, as one string: per object its ID,
    // hidden flag, patch count, name and class name; then the counts of the
    // selected rows' objects and of the current row's.
    std::string WorldState() const;
    // The IDs of the world's selected objects, in world order.
    std::vector<std::uint64_t> WorldSelection() const;
    // The world as shown now: what the next idle pass compares with.
    void NoteWorldShown();
    void OnHidden();
    void OnWorldCommand(int nId);
    void OnMove(bool bUp);

    CWJEditDoc* m_pDocument = nullptr;
    wxListBox* m_pList = nullptr;
    std::vector<std::uint64_t> m_rowIds;
    int m_nCurrentRow = -1;
    std::string m_strShownState;
    std::vector<std::uint64_t> m_shownSelection;
};
