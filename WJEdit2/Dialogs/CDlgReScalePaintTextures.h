// Asks by how much every paint texture of the world is made smaller:
// m_nScale 0 "2x", 1 "4x", 2 "8x", read after IDOK.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgReScalePaintTextures : public ui::Dialog {
public:
    enum { IDD = 199, IDC_SCALE = 1050 };

    explicit CDlgReScalePaintTextures(wxWindow* pParent = nullptr);

    int m_nScale = 0;

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    void OnOK() override;
};
