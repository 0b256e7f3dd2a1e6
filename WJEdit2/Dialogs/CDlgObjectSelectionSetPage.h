// Tab "Selection Set" of the object properties dialog: the object's named
// vertex selection sets. "Add" stores the current vertex selection under the
// typed name, "Remove" and "Clear All" delete sets, and picking a name
// selects the set's vertices again. Every action needs a document and an
// object and writes at once.
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"

#include <string>

class CWJEditDoc;
class CWJObject;

class CDlgObjectSelectionSetPage : public CDlgTabPage {
public:
    enum { IDD = 177 };
    enum { IDC_SET_NAME = 1294, IDC_SET_LIST = 1295, IDC_ADD = 1001, IDC_REMOVE = 1002, IDC_CLEAR_ALL = 1003 };

    CDlgObjectSelectionSetPage();

    void SetWJObject(CWJObject* pObject) { m_pObject = pObject; }
    void SetDocument(CWJEditDoc* pDoc) { m_pDoc = pDoc; }
    // The list: the set names in set order.
    void UpdateControls();
    void ApplyChanges() {}

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    std::string m_strSetName;
    CWJObject* m_pObject = nullptr;
    CWJEditDoc* m_pDoc = nullptr;

protected:
    void BuildLayout() override;

private:
    void OnAdd();
    void OnRemove();
    void OnClearAll();
    void OnSelectSet();
};
