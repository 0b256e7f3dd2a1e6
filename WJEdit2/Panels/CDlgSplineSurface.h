// The Spline surface tool panel (tool 4): makes terrain patches from the
// pre-world splines, closed contours and quad stamps picked in the views, and
// edits the spline surface of an existing patch: its type, its control-point
// counts and the resolution of its polygon grid.
//
// Modes (the run state): 1 idle, 2 creating (picking pre-world items), 3
// editing a patch. The world owns the edited object and patch; the panel
// drops its pointers when the engine reports them deleted.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CWJObject;
class CPatch;
class CSplineSurface;
class CPolygonsGrid;

class CDlgSplineSurface : public CToolPanel {
public:
    static constexpr int kStart = 1004;
    static constexpr int kApplySurface = 1016;
    static constexpr int kCancelSurface = 1006;
    static constexpr int kDelete = 1005;

    // Made hidden inside the container's panel area.
    explicit CDlgSplineSurface(wxWindow* pParent);

    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    // Edits the first patch of the object (mode 3): the selection panel calls
    // it right after it pressed page 1's spline-surface button. Nothing for a
    // null object or without a document with an engine and a world.
    void EditSplineSurface(CWJObject* pObject);
    // The edited patch's surface and grid into the fields.
    void UpdateFromSurface();

    void OnStart();
    void OnApply();
    void OnCancel();
    void OnDelete();

    CWJObject* GetObject() const { return m_pObject; }
    CPatch* GetPatch() const { return m_pPatch; }
    CPolygonsGrid* GetGrid() const { return m_pGrid; }

    // 0 Polyline, 1 Bezier, 2 NURBS.
    int m_nSurfaceType = 2;
    int m_nPointsHeight = 0;
    int m_nPointsWidth = 0;
    int m_nPolygonsHeight = 0;
    int m_nPolygonsWidth = 0;
    float m_fSteepness = 1.0f;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }
    void OnHeldItemsGone() override;
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    bool Ready() const;
    void ForgetPatch();
    void OnTypeChosen();
    void OnPolygonsCommit();
    void OnPointsCommit();
    // Runs the change on the edited patch with its selection flags kept.
    void Resample(const std::function<void(CEngine*)>& change);
    void Refresh();

    CWJObject* m_pObject = nullptr;
    CPatch* m_pPatch = nullptr;
    CSplineSurface* m_pSurface = nullptr;
    CPolygonsGrid* m_pGrid = nullptr;
};
