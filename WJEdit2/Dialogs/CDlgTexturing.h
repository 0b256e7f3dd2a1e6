// Asks how the current texture goes onto polygons: the layer, the texture
// function, whether textures are replaced (and empty layers skipped), and
// default texture coordinates with a tiling. The opener writes the members
// before DoModal and reads them after IDOK.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgTexturing : public ui::Dialog {
public:
    enum {
        IDD = 173,
        IDC_OK = 1001,
        IDC_TEXTURE_INDEX = 1050,
        IDC_TEXTURE_FUNCTION = 1084,
        IDC_REPLACE_TEXTURE = 1283,
        IDC_DEFAULT_COORDINATES = 1059,
        IDC_SKIP_NULL_TEXTURES = 1402,
        IDC_TILING_1X = 1053,  // to 1058 "32x"
    };

    explicit CDlgTexturing(wxWindow* pParent = nullptr);

    // 0 to 3 (NORMALTEXTURE_INDEX ... BUMPMAP_INDEX), -1 none chosen.
    int m_nTextureIndex = -1;
    // 0 "Don't change" to 6 "BumpMap", -1 none chosen.
    int m_nTextureFunction = -1;
    int m_nReplaceTexture = 0;
    int m_nDefaultCoordinates = 0;
    // 0 to 5: 1x to 32x.
    int m_nTiling = 0;
    int m_nSkipNullTextures = 1;

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& exchange) override;

private:
    void EnableTiling();
    void OnDefaultCoordinates();
    void OnButtonOk();
};
