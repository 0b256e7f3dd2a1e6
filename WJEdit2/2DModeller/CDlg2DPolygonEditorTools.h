// "2D Polygon Editor Tools" (dialog 157), a captioned palette over the 2D
// modeller with two toggle buttons that show its own "Polygon Divider" or
// "Polygon Extrude" palette, one at a time.
#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>

class CDlg2DModeller;
class CDlgPolygonDivider;
class CDlgPolygonExtrude;
class CWJEditDoc;

class CDlg2DPolygonEditorTools : public ui::Dialog {
public:
    enum { IDD = 157, IDC_DIVIDE = 1250, IDC_EXTRUDE = 1251 };

    CDlg2DPolygonEditorTools(wxWindow* pParent, CDlg2DModeller* pOwner);

    // Hands the document on to its divider and extrude palettes.
    void SetDocument(CWJEditDoc* pDoc);
    void ShowPalette(bool bShow) { Show(bShow); }
    void RefreshButtons();
    void OnButton(int control);

    CDlgPolygonDivider* GetDivider() const { return m_pDivider; }
    CDlgPolygonExtrude* GetExtrude() const { return m_pExtrude; }

    std::int32_t m_nDivideState = 0;
    std::int32_t m_nExtrudeState = 0;

protected:
    void BuildLayout() override;

private:
    CDlg2DModeller* m_pOwner;
    CWJEditDoc* m_pDocument = nullptr;
    CDlgPolygonDivider* m_pDivider = nullptr;
    CDlgPolygonExtrude* m_pExtrude = nullptr;
};
