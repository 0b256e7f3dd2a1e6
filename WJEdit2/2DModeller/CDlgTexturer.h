// "Texturer" (dialog 171), a captioned palette over the 2D modeller: the
// source polygons and the texture polygons of the polygon editor tool, then
// texturing with a layer index ("Texture 0" to "Texture 7") and a function.
// Apply and cancel only hide the palette; the texturing stays.
#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>

class CWJEditDoc;

class CDlgTexturer : public ui::Dialog {
public:
    enum { IDD = 171, IDC_DEFINE_SRC = 1001, IDC_SELECT_TEXTURES = 1002, IDC_TEXTURING = 1003, IDC_INDEX = 1083,
           IDC_FUNCTION = 1084 };

    explicit CDlgTexturer(wxWindow* pParent);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    void ResetButtons();
    void RefreshButtons();
    void OnButton(int control);
    // The function code of an entry of the function list (1 for none).
    static int FunctionCode(int selection);

    int m_nIndex = 0;
    int m_nFunction = 0;
    std::int32_t m_nApplyState = 2;
    std::int32_t m_nCancelState = 2;

protected:
    void BuildLayout() override;
    void DoDataExchange(ui::DataExchange& exchange) override;

private:
    CWJEditDoc* m_pDocument = nullptr;
};
