// Owner of the docked tool panels and of the editing-options strip, inside the
// "Dialogs Panel". Every panel has a tool number; at most one docked panel is
// shown at a time. The container hands the document to every panel and the
// view and key events to the visible one, and keeps the tool mode the view
// input router reads.
#pragma once

#include <functional>

class wxWindow;
class wxEvent;
class CWJEditDoc;
class CToolPanelProtocol;
class CDlgEditingOptionsBar;
class CDlgWJObjectInsertionManager;
class CDlgGenerateTextureCoordinate;
class CDlgSceneCamera;

class CToolPanelContainer {
public:
    static constexpr int kDockedPanels = 34;

    // A made panel: its window and its protocol (the same object).
    struct Panel {
        wxWindow* window = nullptr;
        CToolPanelProtocol* protocol = nullptr;
    };
    using PanelFactory = Panel (*)(wxWindow* pParent);
    // One docked tool: its number, its panel class and dialog, and how to
    // make it. hidingReachesWorld: the panel's hiding changes the world or
    // the tools even when its tool never ran (it applies what the items'
    // edit modes hold, clears the tool's marks, resets the mountain edit, or
    // drops the paint copies), so a hiding makes it first; every other
    // panel's hiding before its first use changes nothing outside it.
    struct ToolEntry {
        int tool;
        const char* className;
        int dialog;
        PanelFactory factory;
        bool hidingReachesWorld = false;
    };
    // In slot order: the order in which events look for a visible panel.
    static const ToolEntry kTools[kDockedPanels];
    // The order CreatePanels makes the panels in.
    static const int kCreationOrder[kDockedPanels];
    // The order of SetToolState(4) when the document goes (64 to 66 after).
    static const int kNullDocumentOrder[kDockedPanels];
    // The widest docked panel's width in dialog units (the Tunnel panel's;
    // a panel is as wide as its dialog): the panel area takes it before the
    // panels are made.
    static constexpr int kWidestPanelUnits = 166;

    // pPanelArea: the area the panels live in; pStripArea: the strip's.
    CToolPanelContainer(wxWindow* pPanelArea, wxWindow* pStripArea);
    virtual ~CToolPanelContainer();

    // Makes the missing panels hidden and the strip shown; false without a
    // panel area. Without a strip area there is no strip, still true. After
    // MakePanelsWhenReached it makes the strip only.
    bool CreatePanels();
    // The main frame's start: a hidden docked panel costs its widgets and
    // their sizes, which neither the first frame nor a session that chooses
    // no tool needs, and a tool's first press waits only for its own panel.
    // A panel is made by the first call that reaches it (GetPanel,
    // GetPanelWindow, ShowPanel of its tool); HideAllPanelsExcept, and so
    // ShowPanel, makes the panels whose hiding reaches the world
    // (ToolEntry::hidingReachesWorld) and hears the others' hiding for them.
    // A panel not made is hidden, so the events pass it over. Made late, a panel
    // hears what it missed, in its order: the null document's messages if
    // one was given since start, the hiding for another tool if that came
    // before the current document (a floating tool window only), the
    // current document, then the hiding if it came after; what it answers
    // leaves the tool mode as it is (its hiding ended a running tool at the
    // time: HideAllPanelsExcept). made is called after each panel is made
    // (the frame fits the area to it).
    void MakePanelsWhenReached(std::function<void(wxWindow& panel)> made) {
        m_bMakeWhenReached = true;
        m_panelMade = std::move(made);
    }
    // Whether the docked or linked panel of the tool exists (without making it).
    bool IsPanelMade(int tool) const;
    // The panel of the tool when it is made and shown, else null; makes nothing.
    CToolPanelProtocol* GetShownPanel(int tool) const;
    // Replaces every table factory (tests record what the panels receive);
    // null restores the table's.
    void SetPanelFactory(std::function<Panel(wxWindow* pParent, int tool)> factory) {
        m_panelFactory = std::move(factory);
    }
    // The floating tool windows (64 to 66) that the main frame makes when
    // they are first reached: make makes the window of the tool and links it
    // (a call that reaches one: GetPanel, GetPanelWindow, ShowPanel);
    // pending tells whether it is still to be made.
    void SetFloatingWindowMaker(std::function<void(int tool)> make, std::function<bool(int tool)> pending) {
        m_makeFloatingWindow = std::move(make);
        m_floatingWindowPending = std::move(pending);
    }
    // A window linked after the container was handed documents or hid its
    // tool hears what it missed, as a docked panel made late does.
    void LinkInsertionManager(CDlgWJObjectInsertionManager* pWnd);
    void LinkTextureCoordinateGenerator(CDlgGenerateTextureCoordinate* pWnd);
    void LinkSceneCameraWindow(CDlgSceneCamera* pWnd);

    // Hides the other panels and shows the tool's with SetToolState(state);
    // a number without a panel shows nothing.
    void ShowPanel(int tool, int state);
    // Makes first the docked panels not made yet whose hiding reaches the
    // world. Every panel's hiding ends
    // the tool it ran: the panels set the tool mode to 1. A floating tool
    // window not made yet ran nothing, but the mode another one left ends
    // all the same, as when the window existed: the container sets 1 for it
    // (and the window hears of the hiding when made).
    void HideAllPanelsExcept(int tool);
    // The tool whose docked panel is shown as its button chose it (shown
    // with state 1); 0 when no docked panel is shown; -1 when the one shown
    // was shown otherwise (by a pick, or its button released).
    int GetChosenPanelTool() const;
    // The engine pick kind of the visible docked panel: 1 Line, 2 PreWorld,
    // 5 Spline surface or Fragmentation spline surface, 6 Polygon, else 0.
    int GetVisiblePanelPickKind() const;

    // Null first gives every panel SetToolState(4). Then, in slot order,
    // tools 1 to 8 get m_pDoc and tool 65 its m_pDocument written, each told
    // DocumentWritten(previous) right after; the others SetDocument. A
    // document after null then gives each panel still shown the state it
    // was last shown with, so the panel in view works with the new document.
    void SetDocument(CWJEditDoc* pDoc);
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    wxWindow* GetPlaceholder() const { return m_pPanelArea; }
    // 1 idle, 2 a tool is running; the panels write it.
    int GetToolMode() const { return m_nToolMode; }
    void SetToolMode(int mode) {
        m_nToolMode = mode;
        ++m_nToolModeWrites;
    }
    // For the floating windows, which their user can close beside a docked
    // tool: TakeToolMode sets 2 and returns a ticket; GiveBackToolMode with
    // it sets 1 again, unless the mode was written since (its writer, a
    // docked tool, owns it then). A floating window shown by ShowPanel hid
    // the docked panel whose tool was working (the Selection panel under
    // Select); the give-back shows that panel again with the state it was
    // shown with, so the tool works again as before the window came, unless
    // another panel was shown since.
    unsigned TakeToolMode();
    void GiveBackToolMode(unsigned ticket);
    // Whether the panel that gets a left press (the first visible one) waits
    // for a pick in the views.
    bool VisiblePanelWaitsForPick() const;
    // Whether a tool runs (tool mode 2) and the panel that gets the wheel
    // (the first visible one) uses it: the views then leave the wheel to it.
    bool RunningToolUsesWheel() const;

    // The panel of a tool number (docked or linked), made first when it
    // waits to be made; null for a number without a panel.
    CToolPanelProtocol* GetPanel(int tool) const;
    wxWindow* GetPanelWindow(int tool) const;
    CDlgEditingOptionsBar* GetOptionsStrip() const { return m_pOptionsStrip; }

    // A move goes to every visible panel; the other events to the first
    // visible one in slot order; a command only to the visible HeightMap panel.
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy);
    void OnViewLButtonDown(unsigned flags, int x, int y);
    void OnViewRButtonDown(unsigned flags, int x, int y);
    void OnViewLButtonUp(unsigned flags, int x, int y);
    void OnViewRButtonUp(unsigned flags, int x, int y);
    void OnViewLButtonDblClk(unsigned flags, int x, int y);
    void OnViewRButtonDblClk(unsigned flags, int x, int y);
    void OnViewMouseWheel(unsigned flags, int delta, int x, int y);
    void OnViewCmdMsg(unsigned nID, int nCode, wxEvent* pEvent, void* pHandlerInfo);
    void OnFrameKeyDown(unsigned nChar);
    void OnFrameKeyUp(unsigned nChar);

private:
    // Slots 0 to 33 docked, 34 to 36 the floating windows 64, 65, 66.
    static constexpr int kSlots = kDockedPanels + 3;
    Panel SlotPanel(int slot) const;
    int SlotTool(int slot) const;
    static bool IsVisible(const Panel& panel);
    // The first visible panel in slot order, or null.
    CToolPanelProtocol* FirstVisible() const;
    int SlotOfTool(int tool) const;
    // The panel of the slot, made first if it waits to be made when reached.
    Panel ReachSlot(int slot) const;
    // The docked panels whose hiding reaches the world reached, in the
    // order they are made in.
    void ReachPanelsWhoseHidingReachesWorld() const;
    // Makes the docked panel of the slot hidden, placed in the area's content
    // from its top whatever the area's scroll; false when it cannot be made.
    bool MakeDockedPanel(int slot) const;
    bool MakeDockedPanels() const;
    // Whether the slot's panel is not made yet and will be when reached.
    bool WaitsToBeMade(int slot) const;
    // What the slot's panel missed before it was made, told to it now.
    void TellMissed(int slot) const;
    // A panel not made yet was hidden for another tool.
    void HiddenBeforeMade(int slot);
    // A docked or linked panel's share of SetDocument.
    void GiveDocument(int slot, CWJEditDoc* pDoc) const;

    // Shows the docked panel of the slot in the area with SetToolState(state).
    void ShowDockedPanel(int slot, int state);
    // The host bar repainted whole.
    void RefreshBar() const;

    int m_nToolMode = 1;
    unsigned m_nToolModeWrites = 0;
    // The docked slot a floating window being shown hid (-1 none), taken
    // with the window's ticket; and the one held for the ticket.
    int m_nHidingSlot = -1;
    int m_nHiddenSlot = -1;
    unsigned m_nHiddenSlotTicket = 0;
    wxWindow* m_pPanelArea;
    wxWindow* m_pStripArea;
    CWJEditDoc* m_pDocument = nullptr;
    // Made when reached after MakePanelsWhenReached, from const lookups too.
    mutable Panel m_panels[kDockedPanels];
    bool m_bMakeWhenReached = false;
    // The docked slots whose making was tried.
    mutable bool m_bTried[kDockedPanels] = {};
    // What each slot's panel missed while it was not made (kMissed bits).
    enum : unsigned char { kMissedNullDocument = 1, kMissedHideBeforeDocument = 2, kMissedHide = 4 };
    mutable unsigned char m_nMissed[kSlots] = {};
    // The panels were told there is no document (SetToolState(4)) and have
    // had none since.
    bool m_bPanelsWithoutDocument = false;
    // The state ShowPanel last gave each slot's panel.
    int m_nShownStates[kSlots];
    std::function<void(wxWindow&)> m_panelMade;
    std::function<void(int)> m_makeFloatingWindow;
    std::function<bool(int)> m_floatingWindowPending;
    CDlgEditingOptionsBar* m_pOptionsStrip = nullptr;
    CDlgWJObjectInsertionManager* m_pInsertionManager = nullptr;
    CDlgGenerateTextureCoordinate* m_pTexCoordGenerator = nullptr;
    CDlgSceneCamera* m_pSceneCameraWnd = nullptr;
    std::function<Panel(wxWindow* pParent, int tool)> m_panelFactory;
};
