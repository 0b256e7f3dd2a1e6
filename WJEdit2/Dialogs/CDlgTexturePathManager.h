// Edits the world's texture search folders in place: "Add" (a folder picked,
// disabled while the list is full), "Delete", "Up" and "Down" change the
// world's list at once; "Close" ends with IDOK, after which the opener saves
// the options.
#pragma once

#include "platform/ui/Dialog.h"

class CEnvironmentTexturePathList;
class CWJEditDoc;

class CDlgTexturePathManager : public ui::Dialog {
public:
    enum {
        IDD = 209,
        IDC_TYPE = 1482,
        IDC_PATH = 1234,
        IDC_ADD = 1001,
        IDC_DELETE = 1002,
        IDC_UP = 1004,
        IDC_DOWN = 1005,
    };

    explicit CDlgTexturePathManager(wxWindow* pParent = nullptr);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }

    CWJEditDoc* m_pDocument = nullptr;
    // The type list's line; 0 = "Texture Path", the only type.
    int m_nType = 0;
    // The path list's line the buttons act on; -1 none.
    int m_nSelectedPath = -1;

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;

private:
    CEnvironmentTexturePathList* PathList() const;
    void FillPathList();
    void SelectPath(int line);
    void OnSelchangeType();
    void OnSelchangePath();
    void OnButtonAdd();
    void OnButtonDelete();
    void OnButtonUp();
    void OnButtonDown();
};
