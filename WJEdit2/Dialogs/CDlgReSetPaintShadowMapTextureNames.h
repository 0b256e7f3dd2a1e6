// Asks which of the paint and shadow-map texture names of the selected
// objects are set again, and with which name prefix. The opener writes the
// members before DoModal and reads them after IDOK.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CDlgReSetPaintShadowMapTextureNames : public ui::Dialog {
public:
    enum {
        IDD = 216,
        IDC_PAINT_TEXTURES = 1059,
        IDC_SHADOW_MAP_TEXTURES = 1060,
        IDC_PAINT_PREFIX = 1573,
        IDC_SHADOW_MAP_PREFIX = 1574,
    };

    explicit CDlgReSetPaintShadowMapTextureNames(wxWindow* pParent = nullptr);

    int m_nPaintTextures = 0;
    std::string m_strPaintPrefix;
    int m_nShadowMapTextures = 0;
    std::string m_strShadowMapPrefix;

protected:
    void BuildLayout() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
};
