// The world block manager: a floating window of the main frame listing the
// blocks of the active document's world project. A ticked row keeps its
// block loaded; the buttons make the world load and unload blocks to match
// ("Update Blocks" also saves the project). Rows carry the block's ID and
// the project they were filled from, so a mark never writes into another
// project's table.
#pragma once

#include "platform/ui/Dialog.h"

class CWJEditDoc;
class CWorldProject;

namespace ui {
class GridList;
}

class CDlgWorldBlockManager : public ui::Dialog {
public:
    enum { IDD = 162, IDC_BLOCK_LIST = 1000, IDC_LOAD_ALL = 1001, IDC_UNLOAD_ALL = 1002, IDC_UPDATE_BLOCKS = 1003 };

    // pParent: the main frame; the window stays above it.
    explicit CDlgWorldBlockManager(wxWindow* pParent);

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    // A different document refills the list.
    void SetDocument(CWJEditDoc* pDoc);
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // true shows and activates the window and refills the list.
    void ShowFloating(bool bShow);

    void RefreshBlockList();
    void OnUpdateBlocks();
    void OnLoadAll();
    void OnUnloadAll();

    ui::GridList* GetBlockList() const { return m_pBlockList; }

protected:
    void BuildLayout() override;

private:
    // The world's project, null without document, engine or world.
    CWorldProject* GetProject() const;
    void OnRowChanged(int row);
    // Whether the rows show this project's table as it stands.
    bool IsListed(const CWorldProject* project) const;
    // Every flag to the value, then the blocks managed.
    void SetAllAndManage(int flag);
    // The world's blocks managed (and the project saved) with drawing held.
    void Manage(bool save);

    CWJEditDoc* m_pDocument = nullptr;
    ui::GridList* m_pBlockList = nullptr;
    // The project the rows were filled from.
    const CWorldProject* m_pListedProject = nullptr;
};
