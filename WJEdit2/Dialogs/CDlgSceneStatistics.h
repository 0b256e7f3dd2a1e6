// The scene counts: the opener fills the four members from the engine and
// runs it; "Ok" closes it.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgSceneStatistics : public ui::Dialog {
public:
    enum {
        IDD = 134,
        IDC_TOTAL_POLYGONS = 1007,
        IDC_TOTAL_TRIANGLES = 1008,
        IDC_TOTAL_QUADS = 1009,
        IDC_TOTAL_POLYGONS_GRID = 1010,
    };

    explicit CDlgSceneStatistics(wxWindow* pParent = nullptr);

    void DoDataExchange(ui::DataExchange& dx) override;

    int m_nTotalPolygonsGrid = 0;
    int m_nTotalPolygons = 0;
    int m_nTotalTriangles = 0;
    int m_nTotalQuads = 0;

protected:
    void BuildLayout() override;
};
