// The Shift Body tool panel (tool 38): pushes a picked world line along an
// axis, step by step, into a body. Get first contour waits for a click on a
// line (mode 2); create, an axis box or the release of get first contour
// with a contour held starts creating (mode 5), where every change rebuilds
// the body; apply keeps it, cancel deletes it.
//
// The held contour carries the tool mark (CLine::toolMark 1) until the panel
// lets go of it.
#pragma once

#include "WJEdit2/Panels/CStandardObjectPanel.h"

class CDlgShiftBody : public CStandardObjectPanel {
public:
    static constexpr int kGetFirstContour = 1176;
    static constexpr int kCreate = 1249;
    // Shown when the picked contour and the checked polygons make no polygon.
    static constexpr const char* kNoBaseMessage =
        "Pick a line of three points or more as the contour, and check the polygons to create.";
    static constexpr int kAlongIds[3] = {1244, 1246, 1248};

    // Made hidden inside the container's panel area.
    explicit CDlgShiftBody(wxWindow* pParent);
    ~CDlgShiftBody() override;

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    // While the picking button is pressed and no contour has been picked
    // since (the button stays down after a pick).
    bool WaitsForViewPick() const override {
        return m_nRunState == 2 && button_state::IsPressed(GetButtonState(kGetFirstContour)) != 0;
    }
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    void OnGetFirstContour();
    void OnCreate();
    void OnApply() override;
    void OnCancel() override;
    // "Along X", "Along Y", "Along Z": the clicked one checked, the others cleared.
    void OnAlong(int index);
    CLine* GetContour() const { return m_pContour; }

    int m_nAlong[3] = {1, 0, 0};
    float m_fSegments = 1.0f;
    float m_fStep = 1.0f;
    int m_nStartPolygons = 0;
    int m_nEndPolygons = 0;
    int m_nSidePolygons = 1;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void BuildPreview() override;
    void OnHeldItemsGone() override;
    // From the contour's pick to Apply or Cancel: the pick marks the line,
    // which Apply and Cancel let go of.
    bool HoldsRun() const override { return m_nRunState >= 2 || m_pContour != nullptr; }
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    void LetGoOfContour();
    void EndRun(bool keep);

    CLine* m_pContour = nullptr;
};
