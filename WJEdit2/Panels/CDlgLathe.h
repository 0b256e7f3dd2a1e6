// The Lathe tool panel (tool 37): turns a picked world line around an axis
// into a body of rotation. Get contour waits for a click on a line in a view
// (mode 3); start (mode 2) builds the body at once and rebuilds it at every
// change of a value; apply keeps it, cancel deletes it.
//
// The held contour carries the tool mark (CLine::toolMark 1) until the panel
// lets go of it.
#pragma once

#include "WJEdit2/Panels/CStandardObjectPanel.h"

class CDlgLathe : public CStandardObjectPanel {
public:
    static constexpr int kStart = 1240;
    static constexpr int kGetContour = 1241;
    // Shown when the picked contour makes no polygon.
    static constexpr const char* kNoBaseMessage = "Pick a line of two points or more as the contour of the body.";

    // Made hidden inside the container's panel area.
    explicit CDlgLathe(wxWindow* pParent);
    ~CDlgLathe() override;

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    // While the picking button is pressed.
    bool WaitsForViewPick() const override { return button_state::IsPressed(GetButtonState(kGetContour)) != 0; }
    void DoDataExchange(ui::DataExchange& dx) override;

    void OnStartLathe();
    void OnGetContour();
    void OnApply() override;
    void OnCancel() override;
    CLine* GetContour() const { return m_pContour; }

    int m_nAxis = 0;        // 0 X, 1 Y, 2 Z
    int m_nConnection = 1;  // 0 "No around connection", 1 "Around connection"
    float m_fAngle = 270.0f;
    float m_fAround = 16.0f;
    float m_fAlong = 1.0f;
    int m_nStartCloser = 0;
    int m_nEndCloser = 0;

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
    // The panel's contour goes; it loses its mark.
    void LetGoOfContour();
    void EndRun(bool keep);

    CLine* m_pContour = nullptr;
};
