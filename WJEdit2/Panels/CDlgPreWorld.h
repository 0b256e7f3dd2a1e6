// The PreWorld tool panel (tool 2): draws and edits the engine's pre-world,
// the layout sketch later terrain is built from. Splines (Bezier lines with
// blocks laid along them) and closed contours are drawn point by point by
// clicks in the views; quad stamps are placed at the active view's centre,
// dragged and turned with the wheel. Existing items are picked by the Common
// page's selection buttons; the current spline point, the blocks and the
// polygon counts are edited in the panel.
//
// The edit state replaces the usual run state: 1 idle, 2 drawing a spline,
// 3 drawing a contour, 4 placing a stamp, 5 spline picked, 7 contour picked,
// 8 stamp picked. The pre-world owns every item; the panel points at the
// spline, contour and stamp it holds (each with its line) and marks their
// lines (CLine::toolMark). Items deleted elsewhere, the engine's world going
// and a change of document drop what the panel holds.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CLine;
class CPreWorld;
class CPreWorldClosedContour;
class CPreWorldQuadStamp;
class CPreWorldSpline;
class wxTextCtrl;

class CDlgPreWorld : public CToolPanel {
public:
    static constexpr int kNewSpline = 1062;
    static constexpr int kNewContour = 1063;
    static constexpr int kNewStamp = 1064;
    static constexpr int kSplineBlocks = 1011;
    static constexpr int kApplyEdit = 1016;
    static constexpr int kCancelEdit = 1006;
    static constexpr int kDelete = 1005;

    // Made hidden inside the container's panel area.
    explicit CDlgPreWorld(wxWindow* pParent);
    ~CDlgPreWorld() override;

    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void OnViewLButtonDblClk(unsigned flags, int x, int y) override;
    void OnViewMouseWheel(unsigned flags, int zDelta, int x, int y) override;
    // The wheel turns a held quad stamp.
    bool UsesViewWheel() const override;
    void DocumentWritten(CWJEditDoc* pPrevious) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    // The held items into the fields and the boxes.
    void UpdateFields();

    void OnNewSpline();
    void OnNewContour();
    void OnNewStamp();
    void OnSplineBlocks();
    void OnApply();
    void OnCancel();
    void OnDelete();
    void OnAddVertex();
    void OnDelVertex();
    void OnPrevious();
    void OnNext();

    CPreWorldSpline* GetSpline() const { return m_pSpline; }
    CLine* GetSplineLine() const { return m_pSplineLine; }
    CPreWorldClosedContour* GetContour() const { return m_pContour; }
    CLine* GetContourLine() const { return m_pContourLine; }
    CPreWorldQuadStamp* GetStamp() const { return m_pStamp; }
    CLine* GetStampOutline() const { return m_pStampOutline; }

    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    float m_fSteepness = 0.0f;
    float m_fBlockLength = 0.0f;
    int m_nBlockPolygonsHeight = 0;
    int m_nBlockPolygonsWidth = 0;
    int m_nRegionsAcross = 0;
    int m_nRegionsAlong = 0;
    int m_nContourPolygonsHeight = 0;
    int m_nContourPolygonsWidth = 0;
    int m_nStampPolygonsHeight = 0;
    int m_nStampPolygonsWidth = 0;
    float m_fBlockWidth = 0.0f;
    float m_fStampHeight = 0.0f;
    float m_fStampWidth = 0.0f;
    int m_nAutoAttach = 1;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }
    void OnHeldItemsGone() override;
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    // Document, engine and the engine's pre-world (never made here).
    CPreWorld* ReadyPreWorld() const;
    void Redraw();
    // Each holds the item with its line (or none); the line let go loses its
    // mark, the new one gets it.
    void HoldSpline(CPreWorldSpline* spline);
    void HoldContour(CPreWorldClosedContour* contour);
    void HoldStamp(CPreWorldQuadStamp* stamp);
    // Lets go of everything without touching the items.
    void ForgetAll();
    // The engine's rubber band between points drawn.
    void SetPreview(bool on);
    // The idle words (0, 0, 0, 2, 2, 2, 2).
    void IdleWords();
    // Appends the point the click at (x, y) gives to the line; false after a
    // refused allocation (message shown).
    bool AddClickedPoint(CCamera* camera, CLine* line, int x, int y);
    void PickAt(CCamera* camera, int x, int y);
    void OnPointTyped();
    void OnSteepnessTyped();
    // The commit of a count box (value at least 1) or a size box (at least
    // 0.1): the member takes the box's value, or keeps its own with the
    // message.
    void CommitCount(int id, int* member);
    void CommitSize(int id, float* member);
    // An accepted count into the held item the box belongs to (every block
    // of the spline for the block counts).
    void ApplyCount(int id, int value);
    // The panel's "Error" message, shown once the field's focus event is over.
    void Refuse(const char* text);

    CPreWorldSpline* m_pSpline = nullptr;
    CLine* m_pSplineLine = nullptr;
    CPreWorldClosedContour* m_pContour = nullptr;
    CLine* m_pContourLine = nullptr;
    CPreWorldQuadStamp* m_pStamp = nullptr;
    CLine* m_pStampOutline = nullptr;
    wxTextCtrl* m_pCoordinates[3] = {nullptr, nullptr, nullptr};
    wxTextCtrl* m_pSteepness = nullptr;
    bool m_bRefusalQueued = false;
};
