#include "WJEdit2/Dialogs/CDlgObjectProperties.h"

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"

#include <wx/button.h>
#include <wx/sizer.h>

CDlgObjectProperties::CDlgObjectProperties(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Object Properties") {}

void CDlgObjectProperties::BuildLayout() {
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(column);
}

void CDlgObjectProperties::SetPolygonsGrid(CPolygonsGrid* pGrid) {
    if (pGrid != nullptr) m_pPolygonsGrid = pGrid;
}

void CDlgObjectProperties::SetPolygon(CPolygon* pPolygon) {
    if (pPolygon != nullptr) m_pPolygon = pPolygon;
}

bool CDlgObjectProperties::FindPresetPolygon(const CWJObject* pObject, CPolygonsGrid** ppGrid,
                                             CPolygon** ppPolygon) {
    CPolygonsGrid* foundGrid = nullptr;
    CPolygon* foundPolygon = nullptr;
    for (int p = 0; pObject != nullptr && p < pObject->GetPatchNum(); ++p) {
        const CPatch* patch = pObject->GetPatch(p);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            if (polygon != nullptr && polygon->IsSelected() != 0) {
                foundGrid = grid;
                foundPolygon = polygon;
                break;
            }
        }
    }
    if (ppGrid != nullptr) *ppGrid = foundGrid;
    if (ppPolygon != nullptr) *ppPolygon = foundPolygon;
    return foundPolygon != nullptr;
}
