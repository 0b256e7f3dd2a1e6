// The Manual alignment tool panel (tool 7): moves single polygons-grid
// vertices by hand. A vertex to align is snapped onto a reference vertex, or
// slid with the left button over a picked polygon (onto its vertex within 3
// pixels, its edge, or inside it). Apply keeps the moved vertices, cancel
// restores them from the engine's backups.
//
// Picked vertices are held as (patch ID, vertex index) and resolved at each
// use, so a grid rebuilt or deleted in between is never written through an
// old pointer; the picked polygon is let go when it is deleted. The objects
// recomputed after a move are the owners of the picked patches.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

#include <cstdint>

class CPatch;
class CPolygon;
class CSpaceVertex;
class CWJObject;

class CDlgManualAlignment : public CToolPanel {
public:
    static constexpr int kVertex = 1099;
    static constexpr int kReference = 1102;
    static constexpr int kPolygon = 1100;
    static constexpr int kMove = 1101;
    static constexpr int kApplyAlignment = 1016;

    // Made hidden inside the container's panel area.
    explicit CDlgManualAlignment(wxWindow* pParent);

    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;

    void OnApply();
    void OnCancel();
    // 1 idle, 2 picking the vertex to align, 3 the reference, 4 the polygon,
    // 5 sliding the vertex over the polygon.
    int GetMode() const { return m_nMode; }
    // The held vertices as they resolve now (null when gone or not held).
    CSpaceVertex* AlignedVertex() const { return Resolve(m_aligned); }
    CSpaceVertex* ReferenceVertex() const { return Resolve(m_reference); }
    CPolygon* GetPolygon() const { return m_pPolygon; }

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }
    void OnHeldItemsGone() override;
    // The panel keeps its own mode: a run goes from a mode button to Apply
    // or Cancel.
    bool HoldsRun() const override { return m_nMode != 1; }
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    struct HeldVertex {
        std::uint64_t patchID = 0;
        int index = -1;
        bool set = false;
    };
    CPatch* FindPatch(std::uint64_t id) const;
    CSpaceVertex* Resolve(const HeldVertex& vertex) const;
    CWJObject* Owner(const HeldVertex& vertex) const;
    // The vertex pick of modes 2 and 3; the polygon pick of mode 4.
    void PickVertex(CCamera* camera, int x, int y);
    void PickPolygon(CCamera* camera, int x, int y);
    // CalcGeometry on the owners of both held vertices.
    void RecalcOwners();
    void DeselectGrids();
    // The states after apply or cancel, and the held items let go.
    void Finish();
    void IdleWords();

    int m_nMode = 1;
    HeldVertex m_aligned;
    HeldVertex m_reference;
    std::uint64_t m_nVertexPatchID = 0;
    bool m_bVertexPatch = false;
    CPolygon* m_pPolygon = nullptr;
    std::uint64_t m_nPolygonPatchID = 0;
    bool m_bPolygonPatch = false;
};
