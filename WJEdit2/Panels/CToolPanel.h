// Base of the docked tool panels: a wxPanel that speaks the tool-panel
// protocol and holds what every panel shares.
//
// - The run state (1 idle, 2 running; panels may use more values) and the
//   row of picture buttons with their state words (bit 0 pressed, bit 1
//   disabled). RefreshButtons draws each button from its word, then enables
//   every parameter control only while the run state is 2 and the control's
//   own rule (if any) allows it.
// - The layout: the panel has its dialog's size in dialog units (a panel
//   taller than the panel area is scrolled by dragging its background);
//   controls are made with the Add... helpers into the panel's group box.
// - Numeric fields (ui::NumberField, committed at focus loss and Enter) and
//   trackbars (ui::Trackbar with a rule of TrackbarMaps.h), bound to float
//   members: a commit or a scroll stores the member, then runs the handler.
//   RefreshSliders moves every trackbar to its member; UpdateData(false)
//   shows every member ("%4.4f" in the numeric fields).
// - The document chain (Engine, World, ActiveCamera: null where a link is
//   missing), the container's tool mode, WorldChanged (the document's
//   modified flag and a redraw of its views).
// - The document's lifetime: while the panel holds a document it listens to
//   its engine's deletions. A change of document while running first ends
//   the run in the old document with OnDocumentLeaving (the panel's apply);
//   the World notice (the engine going or replacing its world) drops the run
//   without touching the world and calls OnHeldItemsGone; any other deletion
//   reaches OnElementDeleted, where a panel clears what it holds.
// - For panels that wait for picks: ShowPickCursor (cursor 105 over the
//   document's views) and SetStatusPrompt (pane 1 of the main frame).
//
// A panel derives from it, builds its controls in its constructor (standard
// buttons first), and overrides the protocol operations it needs, OnButton,
// DoDataExchange and OnDocumentLeaving.
#pragma once

#include "WJEdit2/Panels/TrackbarMaps.h"
#include "WJEdit2/Shell/ButtonLayout.h"
#include "WJEdit2/Shell/ButtonState.h"
#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/World/CWorld.h"

#include <wx/cursor.h>
#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class wxSizer;
class wxStaticBoxSizer;
class wxCheckBox;
class wxMouseEvent;
class CCamera;
class CEngine;
namespace ui {
class BitmapButton;
class DataExchange;
class NumberField;
class Trackbar;
}  // namespace ui

class CToolPanel : public wxPanel, public CToolPanelProtocol {
public:
    // Where a panel class keeps its drag-scrolling offset: one static per
    // class, starting at 0, never reset, so a panel keeps its place when it
    // is hidden and shown again.
    struct DragOffset {
        int x = 0;
        int y = 0;
    };

    // The standard buttons.
    static constexpr int kApply = 1103;
    static constexpr int kCancel = 1006;
    static constexpr int kConfigurations = 1013;
    static constexpr int kQuickHelp = 1012;
    static ButtonLayout StartButton(int control, const char* tooltip, int bitmap = 201) {
        return ButtonLayout{control, bitmap, tooltip, 18, 18, false};
    }
    static ButtonLayout ApplyButton() { return ButtonLayout{kApply, 202, "apply the changes", 18, 18, true}; }
    static ButtonLayout CancelButton() { return ButtonLayout{kCancel, 203, "cancel the creating", 18, 18, true}; }
    static ButtonLayout ConfigurationsButton() {
        return ButtonLayout{kConfigurations, 253, "tool configurations set", 14, 14, true};
    }
    static ButtonLayout QuickHelpButton() {
        return ButtonLayout{kQuickHelp, 252, "quick help about this tool", 14, 14, true};
    }

    ~CToolPanel() override;

    // Dialog-unit size and dialog number the panel was made with.
    int GetDialogId() const { return m_nDialogId; }
    int GetRunState() const { return m_nRunState; }
    // The word of the button with that control number; 0 when none.
    std::int32_t GetButtonState(int control) const;
    ui::BitmapButton* GetButton(int control) const;
    // The words in button order.
    std::vector<std::int32_t> GetButtonStates() const { return m_nButtonStates; }

    // Buttons from their words, then the parameter controls.
    virtual void RefreshButtons();
    // Every bound trackbar to its member.
    virtual void RefreshSliders();
    // The exchange of the panel's controls (quiet: no message, a bad field
    // keeps its member). False when something was rejected.
    bool UpdateData(bool save = true, bool quiet = false);
    virtual void DoDataExchange(ui::DataExchange& dx) { (void)dx; }

    // The container calls SetDocument on most panels and writes m_pDoc
    // directly into the others (then DocumentWritten): both end here.
    void SetDocument(CWJEditDoc* pDoc) override;
    void DocumentWritten(CWJEditDoc* pPrevious) override;

    // Drag-scrolling steps (the background's mouse events call them; screen
    // coordinates).
    void DragPress(const wxPoint& screen);
    void DragMove(const wxPoint& screen, bool leftDown);
    void DragRelease();
    bool IsDragging() const { return m_bDragging; }

protected:
    // dialogUnits: the dialog's size; caption: its group box ("" none);
    // dragOffset: the class's offset, null for a panel that does not
    // drag-scroll. Made hidden.
    CToolPanel(wxWindow* pParent, int dialogId, const char* caption, wxSize dialogUnits, DragOffset* dragOffset);

    // ---- Layout ----
    // The row of buttons at the top, in order; their words start at state.
    void CreateButtonRow(std::initializer_list<ButtonLayout> layouts, std::int32_t state = 0);
    // start (bitmap 201), apply, cancel, configurations, quick help.
    void CreateStandardButtons(int startControl, const char* startTooltip, std::int32_t state = 0);
    // The group box's sizer, where controls go by default.
    wxSizer* Body() const;
    // The window the controls of a sizer are made in: the group box of a
    // group's sizer, else the panel's group box.
    wxWindow* ParentFor(wxSizer* sizer) const;
    wxWindow* Label(const char* text, wxSizer* sizer = nullptr);
    // A numeric field of style B bound to *member: at a commit the member
    // takes the clamped value, then onCommit runs. Parameter control.
    ui::NumberField* AddNumber(int id, const char* label, float* member, float minimum, float maximum,
                               std::function<void()> onCommit = {}, wxSizer* sizer = nullptr);
    // A trackbar bound to *member by the rule: a scroll stores the value,
    // then onScroll runs. Parameter control.
    ui::Trackbar* AddTrackbar(int id, const trackbar::Rule& rule, float* member, std::function<void()> onScroll = {},
                              wxSizer* sizer = nullptr);
    // A check box; a click runs onClick. Parameter control.
    wxCheckBox* AddCheck(int id, const char* label, std::function<void()> onClick = {}, wxSizer* sizer = nullptr);
    // A radio group (ids and captions in order), in a box with the title
    // when it has one; a click runs onClick. Parameter controls.
    void AddRadioGroup(const char* title, std::initializer_list<std::pair<int, const char*>> buttons,
                       std::function<void()> onClick = {}, wxSizer* sizer = nullptr);
    // Marks a control a parameter control (enabled only in run state 2) and
    // optionally gives it a further rule.
    void AddParameter(wxWindow* control, std::function<bool()> alsoEnabled = {});
    // Gives a parameter control (by id) a further enabling rule.
    void SetEnablingRule(int id, std::function<bool()> alsoEnabled);
    // Ends the layout: the sizers laid out in the dialog's size.
    void FinishLayout();
    // A whole-number field of style B bound to *member, as AddNumber; accepts
    // is the text check (IsIntegerString; IsFloatString where 1.9 must read
    // as 1.9 before the clamp and the truncation). Parameter control.
    ui::NumberField* AddWholeNumber(int id, const char* label, float* member, float minimum, float maximum,
                                    bool (*accepts)(const char*), std::function<void()> onCommit = {},
                                    wxSizer* sizer = nullptr);

    // ---- Buttons ----
    // The words in button order (missing ones keep theirs).
    void SetButtonStates(std::initializer_list<std::int32_t> states);
    void SetButtonState(int control, std::int32_t state);
    // A click on an enabled picture button.
    virtual void OnButton(int control) { (void)control; }

    // ---- Exchange helpers (inside DoDataExchange) ----
    // A numeric field: loading shows "%4.4f" and gives the field its value;
    // saving reads the text as the exchange does.
    void ExchangeNumber(ui::DataExchange& dx, int id, float& member);

    // ---- The document chain ----
    CEngine* Engine() const;
    CWorld* World() const;
    // The camera of the document's active view.
    CCamera* ActiveCamera() const;
    // Whether a Start that works on the ground through the active view can
    // go: the world has ground and the document a view to work in. Where it
    // cannot, the status line's message pane says why, after "<tool>: ";
    // where it can, a reason given before is taken back.
    bool CanStartOnView(const char* tool) const;
    // The container's tool mode (nothing without a container).
    void SetToolMode(int mode);
    // Sets the document's modified flag and redraws its views.
    void WorldChanged();
    // Sets the document's modified flag only (a stroke's redraw is the
    // panel's own). Within a run started from the panel's button, both
    // count the mark as the run's own.
    void MarkChanged();
    // Redraws the document's views after Cancel has taken back all its run
    // did: taking back is no change to save, so nothing is marked, and the
    // run's own marks go with it (a change made elsewhere meanwhile stays
    // marked).
    void WorldGivenBack();
    // A run that starts without the panel's button (a drag in a view) takes
    // its note of the document here, before its first change, as a button's
    // run does at the press: its Cancel can then give back its own marks.
    void NoteRunStart();

    // Whether a run the panel's buttons started is still going on: its note
    // of the document stays until the run ends. A panel that holds what it
    // picked between its buttons (a contour) counts that as its run.
    virtual bool HoldsRun() const { return m_nRunState >= 2; }

    // Ends a run in the document that is being left (m_pDoc is still that
    // document): the panel's apply. Called only while the run state is not 1.
    virtual void OnDocumentLeaving() {}
    // The engine's world went as a whole: what the panel held of it is gone.
    // The kit has set the run state to 1 and the tool mode to 1 first.
    virtual void OnHeldItemsGone() {}
    // An element of the listened engine's world is deleted.
    virtual void OnElementDeleted(const void* element, CWorld::EElementKind kind) { (void)element, (void)kind; }

    // ---- Picking conventions ----
    // While waiting: cursor 105 over the document's views (the first call
    // remembers the cursor they had); the first call back restores it.
    void ShowPickCursor(bool waiting);
    // Pane 1 of the main frame's status bar: the panel's prompt, or " " when
    // idle. The blank only takes the panel's own prompt back; a pane showing
    // anything else (the small cursor) keeps it.
    void SetStatusPrompt(const char* text);

    int m_nRunState = 0;

private:
    struct Bound {
        ui::Trackbar* trackbar;
        trackbar::Rule rule;
        float* member;
    };
    struct Parameter {
        wxWindow* control;
        std::function<bool()> alsoEnabled;
    };
    static void OnEngineElementDeleted(void* context, const void* element, CWorld::EElementKind kind);
    void TakeDocument(CWJEditDoc* pOld, CWJEditDoc* pNew);
    void Listen(CEngine* engine);
    void OnMouseDown(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnButtonEvent(wxCommandEvent& event);
    ui::NumberField* AddNumberField(bool whole, bool (*accepts)(const char*), int id, const char* label, float* member,
                                    float minimum, float maximum, std::function<void()> onCommit, wxSizer* sizer);

    int m_nDialogId;
    wxSize m_dialogUnits;
    wxStaticBoxSizer* m_pGroup = nullptr;
    wxSizer* m_pRow = nullptr;
    std::vector<ui::BitmapButton*> m_pButtons;
    std::vector<std::int32_t> m_nButtonStates;
    std::vector<Bound> m_bound;
    std::vector<Parameter> m_parameters;
    CEngine* m_pListened = nullptr;
    // The document a run started from the panel's button works in, and the
    // note taken of it then (what that run's Cancel gives back).
    CWJEditDoc* m_pRunDocument = nullptr;
    CWJEditDoc::RunNote m_runNote;
    // Whether the Cancel being handled gave the world back whole.
    bool m_bGivenBack = false;
    DragOffset* m_pDragOffset;
    bool m_bDragging = false;
    wxPoint m_lastScreen;
    wxCursor m_grabCursor;
    bool m_bPickCursorShown = false;
    // The prompt this panel last wrote into pane 1; empty when none.
    wxString m_strStatusPrompt;
};
