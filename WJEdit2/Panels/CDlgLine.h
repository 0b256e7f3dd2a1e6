// The Line tool panel (tool 1): creates world lines point by point from
// clicks in the views (on space, on a polygon vertex or on a polygon), picks
// lines, their points or segments by the Common page's selection buttons,
// and edits the current line: its points, type, steepness, colour, display
// flags and AI-path data; deletes and divides lines.
//
// The world owns every line; the panel points at the current one and marks
// it (CLine::toolMark 1) while it holds it. A line deleted elsewhere is
// dropped through the engine's deletion listeners.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CLine;
class wxTextCtrl;

class CDlgLine : public CToolPanel {
public:
    static constexpr int kCreate = 1004;
    static constexpr int kApplyLine = 1016;
    static constexpr int kCancelLine = 1006;
    static constexpr int kDeleteLine = 1010;
    static constexpr int kDeleteLastPoint = 1282;

    // Made hidden inside the container's panel area.
    explicit CDlgLine(wxWindow* pParent);
    ~CDlgLine() override;

    void SetToolState(int state) override;
    // Another document (or world) lets go of the line held in the one left.
    void DocumentWritten(CWJEditDoc* pPrevious) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void OnViewLButtonDblClk(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshButtons() override;

    // Makes the line current for editing (run state 3); nothing for a null
    // line or without a document with an engine and a world.
    void EditLine(CLine* pLine);
    // The current line into the panel's fields and controls.
    void UpdateFromLine();
    CLine* GetLine() const { return m_pLine; }

    void OnCreate();
    void OnApply();
    void OnCancel();
    void OnDeleteLine();
    void OnDeleteLastPoint();
    void OnPrevious();
    void OnNext();
    void OnAddVertex();
    void OnDelVertex();
    void OnDivideLine();

    int m_nCreateMode = 0;
    int m_nLineType = -1;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    float m_fSteepness = 0.0f;
    int m_nInfoLine = 0;
    int m_nColoredLine = 0;
    int m_nAIPath = 0;
    int m_nAIPathNumber = 0;
    int m_nCurvedTrajectory = 0;
    int m_nRoadFork = 0;
    float m_fVelocity = 0.0f;
    int m_nLineFlags[6] = {0, 0, 0, 0, 0, 0};

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }
    void OnHeldItemsGone() override { m_pLine = nullptr; }
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    bool Ready() const;
    // Views redrawn for a pick or a preview; the world itself unchanged.
    void Redraw();
    // Holds the line (or none): the old one loses its mark, the new one gets it.
    void Hold(CLine* pLine);
    // The line the Common page's selection buttons pick at the pixel, or null.
    CLine* PickByRule(CCamera* camera, int x, int y);
    bool AddPointAt(CCamera* camera, int x, int y);
    void EndRun(bool dropLine);
    // The shown values into the controls, without their change handlers.
    void ShowFields();
    void OnPointTyped();
    void OnSteepnessTyped();
    void ReadChecks();

    CLine* m_pLine = nullptr;
    wxTextCtrl* m_pCoordinates[3] = {nullptr, nullptr, nullptr};
    wxTextCtrl* m_pSteepness = nullptr;
    wxTextCtrl* m_pNumber = nullptr;
    wxTextCtrl* m_pVelocity = nullptr;
    bool m_bFilling = false;
};
