// "Fill Color": a red, green and blue value. The opener sets the members,
// runs the dialog and reads them back after IDOK; nothing checks the range.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgFillColor : public ui::Dialog {
public:
    enum { IDD = 206, IDC_RED = 1435, IDC_GREEN = 1436, IDC_BLUE = 1437 };

    explicit CDlgFillColor(wxWindow* pParent = nullptr);

    int m_nBlue = 0;
    int m_nGreen = 0;
    int m_nRed = 0;

protected:
    void BuildLayout() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
};
