// "Convert 2D data to 3D data" (dialog 170): the projection plane of the
// export (radio index 0 XZ, 1 XY, 2 ZY) and "Only Selected".
#pragma once

#include "platform/ui/Dialog.h"

class CDlgConvert2DTo3D : public ui::Dialog {
public:
    enum { IDD = 170, IDC_XZ = 1053, IDC_XY = 1054, IDC_ZY = 1055, IDC_ONLY_SELECTED = 1059, IDC_PICTURE = 1300 };

    explicit CDlgConvert2DTo3D(wxWindow* pParent);

    int m_nProjection = 0;
    int m_nOnlySelected = 0;

protected:
    void BuildLayout() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
};
