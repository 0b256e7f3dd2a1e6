// The tool configuration set dialog: a list of saved parameter sets of a
// tool with a description and two picture buttons. A layout only: the list
// is never filled and the buttons have no handlers; "Close" ends as OK.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgToolConfigurationSet : public ui::Dialog {
public:
    enum {
        IDD = 136,
        IDC_SET_LIST = 1146,
        IDC_DESCRIPTION = 1007,
        IDC_SELECT_SET = 1002,
        IDC_SAVE_SET = 1003,
        IDC_CLOSE = wxID_OK
    };

    explicit CDlgToolConfigurationSet(wxWindow* pParent = nullptr);

protected:
    void BuildLayout() override;
};
