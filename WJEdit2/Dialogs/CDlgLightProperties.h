// The light properties: one light of the world edited on three tabs
// ("Common", "Color Properties", "Corona Properties"). The opener sets the
// document and the light, then runs it modally. Every change is in the light
// as soon as it is made; "Close" only ends the dialog.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgLightColorPage;
class CDlgLightCommonPage;
class CDlgLightCoronaPage;
class CLight;
class CWJEditDoc;
class wxNotebook;

class CDlgLightProperties : public ui::Dialog {
public:
    enum { IDD = 185, IDC_TAB = 1293 };

    explicit CDlgLightProperties(wxWindow* pParent = nullptr);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    void SetLight(CLight* pLight) { m_pLight = pLight; }

    bool OnInitDialog() override;

    // Null before the dialog runs.
    wxNotebook* GetTabControl() const { return m_pTabs; }
    CDlgLightCommonPage* GetCommonPage() const { return m_pCommonPage; }
    CDlgLightColorPage* GetColorPage() const { return m_pColorPage; }
    CDlgLightCoronaPage* GetCoronaPage() const { return m_pCoronaPage; }

protected:
    void BuildLayout() override;

private:
    CLight* m_pLight = nullptr;
    CWJEditDoc* m_pDocument = nullptr;
    wxNotebook* m_pTabs = nullptr;
    CDlgLightCommonPage* m_pCommonPage = nullptr;
    CDlgLightColorPage* m_pColorPage = nullptr;
    CDlgLightCoronaPage* m_pCoronaPage = nullptr;
};
