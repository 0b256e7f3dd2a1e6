// "Select Object By Name": which of name, class name and block number an
// object must match, and whether the selection grows. "Select" reads the
// controls and ends with IDOK; "Close" cancels. Each text is enabled while
// its check is ticked.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CDlgSelectObjectByName : public ui::Dialog {
public:
    enum {
        IDD = 193,
        IDC_SELECT = 1001,
        IDC_BY_NAME = 1059,
        IDC_BY_CLASS_NAME = 1060,
        IDC_BY_BLOCK_NUM = 1061,
        IDC_NAME = 1296,
        IDC_CLASS_NAME = 1297,
        IDC_BLOCK_NUM = 1298,
        IDC_ADD_SELECTION = 1541,
    };

    explicit CDlgSelectObjectByName(wxWindow* pParent = nullptr);

    int m_nByName = 0;
    std::string m_strName;
    int m_nByClassName = 0;
    std::string m_strClassName;
    int m_nByBlockNum = 0;
    int m_nBlockNum = 0;
    int m_nAddSelection = 0;

    // Enables each text by its check (the members, as last exchanged).
    void UpdateControls();

protected:
    void BuildLayout() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
    bool OnInitDialog() override;
};
