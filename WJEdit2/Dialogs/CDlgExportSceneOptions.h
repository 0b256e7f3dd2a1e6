// The switches of a track export: which computations run before the track
// file is written. The command fills the four members from the document's
// export switches, runs the dialog and reads them back after "Export".
#pragma once

#include "platform/ui/Dialog.h"

class CDlgExportSceneOptions : public ui::Dialog {
public:
    enum {
        IDD = 205,
        IDC_CALC_NORMALS = 1059,
        IDC_CALC_SHADOW_MAPS = 1060,
        IDC_CALC_ENV_CUBE_MAPS = 1061,
        IDC_CALC_IMPOSTERS = 1439,
    };

    explicit CDlgExportSceneOptions(wxWindow* pParent = nullptr);

    // 0 clear, 1 set.
    int m_nCalcNormals = 0;
    int m_nCalcShadowMaps = 0;
    int m_nCalcEnvCubeMaps = 0;
    int m_nCalcImposters = 0;

protected:
    void BuildLayout() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
};
