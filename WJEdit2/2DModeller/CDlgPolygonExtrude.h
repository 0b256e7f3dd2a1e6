// "Polygon Extrude" (dialog 159), a captioned palette of the polygon editor
// palette: source and contour polygons, the extrusion with its depth, side
// segments and the two creation switches, apply and cancel. From "Extrude"
// until apply or cancel the palette is in mode 2, where the parameter
// controls are enabled and every change of a parameter runs the extrusion
// again (the tool first undoes the previous run).
#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>

class CWJEditDoc;

class CDlgPolygonExtrude : public ui::Dialog {
public:
    enum {
        IDD = 159,
        IDC_DEFINE_SRC = 1001,
        IDC_DEFINE_CONTOUR = 1252,
        IDC_EXTRUDE = 1251,
        IDC_DEPTH = 1039,
        IDC_DEPTH_SLIDER = 1253,
        IDC_SIDE_SEGMENTS = 1008,
        IDC_SIDE_SEGMENTS_SLIDER = 1213,
        IDC_CONTOUR_POLYGONS = 1059,
        IDC_SIDE_POLYGONS = 1060,
    };

    explicit CDlgPolygonExtrude(wxWindow* pParent);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    // Mode 1, both buttons disabled, refreshed.
    void ResetPalette();
    // A pending extrusion is cancelled (its sources shown again, its pieces
    // and walls gone) and the palette reset; nothing when none is pending.
    // Hiding the palette and switching to the other palette call it, so no
    // extrusion outlives the palette that shows its Apply and Cancel.
    void CancelPending();
    // The buttons, the parameter controls (enabled in mode 2 only) and the
    // trackbars' positions.
    void RefreshPalette();
    void OnButton(int control);
    // The parameters into the tool, then the extrusion; false when the tool
    // refused it (a pending one stays, else the palette is reset).
    bool RunExtrusion();
    // The controls' steps (tests call them as the events do).
    void OnDepthKillFocus();
    void OnSideSegmentsKillFocus();
    void OnSliderScroll(int id);
    void OnCheck(int id);

    int m_nMode = 1;
    float m_fDepth = 1.0f;
    int m_nCreateContourPolygons = 1;
    int m_nCreateSidePolygons = 1;
    int m_nSideSegments = 1;
    std::int32_t m_nApplyState = 2;
    std::int32_t m_nCancelState = 2;

protected:
    void BuildLayout() override;
    void DoDataExchange(ui::DataExchange& exchange) override;

private:
    CWJEditDoc* m_pDocument = nullptr;
};
