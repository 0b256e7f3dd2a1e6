// The editing-options strip below the tool panels: always shown, it holds
// the document's editing options. Its buttons come with the strip's own work;
// here: the document it holds.
#pragma once

#include <wx/panel.h>

class CWJEditDoc;
class CToolPanelContainer;

class CDlgEditingOptionsBar : public wxPanel {
public:
    explicit CDlgEditingOptionsBar(wxWindow* pParent);

    virtual void SetDocument(CWJEditDoc* pDoc) { m_pDoc = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDoc; }

    CToolPanelContainer* m_pContainer = nullptr;
    CWJEditDoc* m_pDoc = nullptr;
};
