// The object properties dialog: the modal dialog in which one object of the
// world is inspected and edited. The opener writes the document and the
// object, may preset a polygons grid and a polygon, then runs it modally.
#pragma once

#include "platform/ui/Dialog.h"

class CPolygon;
class CPolygonsGrid;
class CWJEditDoc;
class CWJObject;

class CDlgObjectProperties : public ui::Dialog {
public:
    enum { IDD = 176 };

    explicit CDlgObjectProperties(wxWindow* pParent = nullptr);

    // The preset grid and polygon; null is ignored (the value stays).
    void SetPolygonsGrid(CPolygonsGrid* pGrid);
    void SetPolygon(CPolygon* pPolygon);
    CPolygonsGrid* GetPolygonsGrid() const { return m_pPolygonsGrid; }
    CPolygon* GetPolygon() const { return m_pPolygon; }

    // The polygon the dialog opens on when the polygon mode is on: for each
    // patch of the object in order, the first selected polygon of the
    // patch's main grid, a later patch's find replacing an earlier one. False,
    // with both null, when there is none or no object.
    static bool FindPresetPolygon(const CWJObject* pObject, CPolygonsGrid** ppGrid, CPolygon** ppPolygon);

    CWJEditDoc* m_pDoc = nullptr;
    CWJObject* m_pObject = nullptr;

protected:
    void BuildLayout() override;

private:
    CPolygonsGrid* m_pPolygonsGrid = nullptr;
    CPolygon* m_pPolygon = nullptr;
};
