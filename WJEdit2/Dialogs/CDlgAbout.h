// The About box: icon 128, the version line, the program's name and OK.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgAbout : public ui::Dialog {
public:
    enum { IDD = 100, IDC_ICON = 1001, IDC_VERSION = 1002, IDC_LINK = 1575 };

    explicit CDlgAbout(wxWindow* pParent = nullptr);

protected:
    void BuildLayout() override;
};
