// What the Moving, Rotation and Scaling panels (tools 48, 49, 50) share.
//
// Each panel works on the current selection of the document's world at the
// edit level of the Common page. Idle (edit state 1) the engine shows the
// panel's gizmo: hovering a handle locks the Common page's matching axes and
// a left drag in a view moves, turns or scales the selection (edit state 3,
// apply and cancel enabled). The start button (edit state 2) makes the
// typed values act through the panel's "Move", "Rotate" or "Scale" button.
// Every change goes through the engine's edit mode: apply keeps it, cancel
// returns every item to the backup taken at its first change.
//
// A panel gives its dialog, its typed fields and its three operations (the
// gizmo pick, the drag's change and the typed change); the rest is here.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CCamera;
class CDlgCommonToolBar;
class wxButton;
class wxCheckBox;
class wxTextCtrl;

class CTransformPanel : public CToolPanel {
public:
    static constexpr int kStart = 1270;
    static constexpr int kTyped = 1001;

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;

    // Edit state: 1 idle, 2 typed values, 3 dragged.
    int GetEditState() const { return m_nRunState; }
    void OnStart();
    void OnApply(bool quiet = false);
    void OnCancel();
    // "Move", "Rotate" or "Scale": the typed values read (a bad text shows
    // its message and stops), then the panel's change.
    void OnTypedButton();

    // The engine's edit level from the Common page: 1 objects, 2 polygons,
    // 3 vertices (objects when no mode button is pressed).
    static int EditLevel(const CDlgCommonToolBar& common);
    static float Sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

protected:
    CTransformPanel(wxWindow* pParent, int dialogId, const char* caption, wxSize dialogUnits, DragOffset* dragOffset,
                    const char* startTooltip, std::int32_t applyCancelWord);

    // ---- What each panel gives ----
    // The engine's gizmo pick of the panel.
    virtual void PickGizmo(CEngine& engine, CCamera* camera, int x, int y) = 0;
    // The drag step's change handed to the engine.
    virtual void Drag(CEngine& engine, CCamera* camera, int x, int y, int dx, int dy, int level) = 0;
    // What a drag in the camera's view needs before it can change the
    // selection (shown on the status line instead of a drag that would change
    // nothing); null when a drag acts now.
    virtual const char* DragNeeds(const CEngine& engine, const CCamera& camera) const {
        (void)engine, (void)camera;
        return nullptr;
    }
    // The typed change handed to the engine (edit mode already switched).
    virtual void Typed(CEngine& engine, CCamera* camera, int level) = 0;
    // The gizmo's centre computed again (and placed as the panel's pivot
    // rule says).
    virtual void Recentre(CEngine& engine) = 0;
    // The engine's shown flag of the panel's gizmo.
    virtual std::uint8_t& GizmoShown(CEngine& engine) = 0;
    // Whether a typed change needs edit state 2 (the Moving panel's rule).
    virtual bool TypedNeedsManualState() const { return false; }
    // Whether each drag step recentres the gizmo.
    virtual bool RecentresOnDrag() const { return false; }
    // Whether apply recentres the gizmo.
    virtual bool RecentresOnApply() const { return false; }

    // ---- Layout helpers ----
    // A labelled text field of the typed values (plain exchange, no clamp).
    wxTextCtrl* AddTypedField(int id, const char* label, wxSizer* sizer);
    // The panel's "Move", "Rotate" or "Scale" push button.
    wxButton* AddTypedButton(const char* caption, wxSizer* sizer);
    // A check box that is always enabled; a click runs onClick.
    wxCheckBox* AddPlainCheck(int id, const char* label, std::function<void()> onClick, wxSizer* sizer = nullptr);
    // The Rotation and Scaling panels' "Middle Selection" click: read, recentre.
    void OnMiddleSelection();

    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(true); }
    void OnHeldItemsGone() override { m_bEngineReachable = false; }

    // The Common page, or null.
    static CDlgCommonToolBar* CommonPage();

    int m_nMiddleSelection = 1;

private:
    // The Common page's axes locked for the hovered handle, when it changed.
    void HoverAxes(const CEngine& engine);

    // The last handle whose axes the hover locked (-1 none, -2 not yet).
    int m_nLastHandle = -2;
    bool m_bEngineReachable = false;
};
