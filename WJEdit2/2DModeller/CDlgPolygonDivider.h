// "Polygon Divider" (dialog 158), a captioned palette over the 2D modeller:
// defines the source and clip polygons of the polygon editor tool, divides,
// applies or cancels. A pending division is applied whenever the palette is
// shown, hidden or closed; with nothing pending that changes nothing.
#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>

class CWJEditDoc;

class CDlgPolygonDivider : public ui::Dialog {
public:
    enum { IDD = 158, IDC_DEFINE_SRC = 1001, IDC_DEFINE_CLIP = 1002, IDC_DIVIDE = 1003 };

    explicit CDlgPolygonDivider(wxWindow* pParent);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    // Both buttons disabled (nothing pending), refreshed.
    void ResetButtons();
    void RefreshButtons();
    void OnButton(int control);

    std::int32_t m_nApplyState = 2;
    std::int32_t m_nCancelState = 2;

protected:
    void BuildLayout() override;

private:
    // The apply step without hiding: a pending division is kept.
    void ApplyPending();

    CWJEditDoc* m_pDocument = nullptr;
};
