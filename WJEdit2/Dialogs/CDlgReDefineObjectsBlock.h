// Which objects get their block number again from where they lie. The
// opener reads the members after OK.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgReDefineObjectsBlock : public ui::Dialog {
public:
    enum {
        IDD = 215,
        IDC_INSERTED = 1349,
        IDC_SELECTED_ONLY = 1350,
        IDC_LANDSCAPE = 1568,
        IDC_ROAD = 1569,
        IDC_CALC_MIDDLE_REF_OBJECTS = 1570,
    };

    explicit CDlgReDefineObjectsBlock(wxWindow* pParent = nullptr);

    void DoDataExchange(ui::DataExchange& dx) override;

    int m_nLandscape = 0;
    int m_nRoad = 0;
    int m_nInserted = 0;
    int m_nSelectedOnly = 0;
    int m_nCalcMiddleRefObjects = 0;

protected:
    void BuildLayout() override;
};
