/*
 * Supplies what the tool panels share: controls bound to floats, button states, the link to a
 * document and its engine, drag-scrolling and picking prompts. A control's handler stores the
 * value in its float and then calls the panel back, while UpdateData exchanges values through the
 * derived DoDataExchange. A press passes through OnButtonEvent, which notes the document before
 * the derived OnButton acts and settles the run's marks afterwards. A change of document goes
 * through TakeDocument, which lets an open run finish in the old one before the deletion listener
 * moves to the new engine.
 */
#include "WJEdit2/Panels/CToolPanel.h"

#include "WJEdit2/Panels/PressFeedback.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEdit2/Shell/ResourcePictures.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/strutil.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/ui/Trackbar.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <string>

namespace {

// Falls back to the stock hand when the picture cannot be loaded, so a usable cursor comes back
// either way. The hotspot is the middle, (16, 16) for a picture of 32 by 32, and has to be set on
// the image before the cursor is made from it.
wxCursor CursorPicture(int number) {
    const wxBitmap picture = LoadResourcePicture("cursor", number);
    if (!picture.IsOk()) return wxCursor(wxCURSOR_HAND);
    wxImage image = picture.ConvertToImage();
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, image.GetWidth() / 2);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, image.GetHeight() / 2);
    return wxCursor(image);
}

// Null when there is no application or its top window is of another class; callers have to test
// it.
CMainFrame* MainFrame() {
    return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

// The windows the document's views draw into.
std::vector<wxWindow*> ViewWindows(CWJEditDoc* pDoc) {
    // Views without a canvas are left out, so the callers can use each entry untested; no document
    // gives an empty list.
    std::vector<wxWindow*> windows;
    if (pDoc == nullptr) return windows;
    if (pDoc->m_pSingleView != nullptr && pDoc->m_pSingleView->GetCanvas() != nullptr)
        windows.push_back(pDoc->m_pSingleView->GetCanvas());
    for (CWJEditView* view : pDoc->m_pSplitViews)
        if (view != nullptr && view->GetCanvas() != nullptr) windows.push_back(view->GetCanvas());
    return windows;
}

}  // namespace

CToolPanel::CToolPanel(wxWindow* pParent, int dialogId, const char* caption, wxSize dialogUnits,
                       DragOffset* dragOffset)
    : wxPanel(pParent, wxID_ANY), m_nDialogId(dialogId), m_dialogUnits(dialogUnits), m_pDragOffset(dragOffset) {
    Hide();
    SetSize(ConvertDialogToPixels(dialogUnits));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    m_pGroup = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8(caption != nullptr ? caption : ""));
    outer->Add(m_pGroup, 1, wxEXPAND | wxALL, ConvertDialogToPixels(wxSize(3, 0)).x);
    SetSizer(outer);
    m_grabCursor = CursorPicture(104);
    // Button events travel up from the child windows, so one binding on the panel serves the whole
    // row.
    Bind(wxEVT_BUTTON, &CToolPanel::OnButtonEvent, this);
    if (m_pDragOffset != nullptr) {
        // The background: the panel and its group box.
        for (wxWindow* surface : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_pGroup->GetStaticBox())}) {
            // Mouse events do not travel up to the parent as button events do, so the group box
            // needs its own bindings.
            surface->Bind(wxEVT_LEFT_DOWN, &CToolPanel::OnMouseDown, this);
            surface->Bind(wxEVT_LEFT_UP, &CToolPanel::OnMouseUp, this);
            surface->Bind(wxEVT_MOTION, &CToolPanel::OnMouseMove, this);
        }
        // The offset lives outside the panel, so a panel made again opens where the last one was
        // dragged to.
        Move(m_pDragOffset->x, m_pDragOffset->y);
    }
}

// The engine holds this panel's address as the listener's context, so it must be taken off before
// the panel goes.
CToolPanel::~CToolPanel() { Listen(nullptr); }

// ---- Layout ----

wxSizer* CToolPanel::Body() const { return m_pGroup; }

wxWindow* CToolPanel::ParentFor(wxSizer* sizer) const {
    // A group box places the controls it holds relative to itself: the
    // controls of a nested group are its children, not the panel box's.
    if (auto* group = dynamic_cast<wxStaticBoxSizer*>(sizer)) return group->GetStaticBox();
    return m_pGroup->GetStaticBox();
}

// The first call makes the row and later calls add to its right end. m_pButtons and
// m_nButtonStates grow together: index i is the same button in both, and the state methods rely on
// that.
void CToolPanel::CreateButtonRow(std::initializer_list<ButtonLayout> layouts, std::int32_t state) {
    if (m_pRow == nullptr) {
        m_pRow = new wxBoxSizer(wxHORIZONTAL);
        m_pGroup->Add(m_pRow, 0, wxBOTTOM, 4);
    }
    for (const ButtonLayout& layout : layouts) {
        ui::BitmapButton* button = MakeLayoutButton(m_pGroup->GetStaticBox(), layout, state);
        m_pRow->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
        m_pButtons.push_back(button);
        m_nButtonStates.push_back(state);
    }
}

// The order start, apply, cancel, configurations, quick help is what the lists given to
// SetButtonStates count on.
void CToolPanel::CreateStandardButtons(int startControl, const char* startTooltip, std::int32_t state) {
    CreateButtonRow({StartButton(startControl, startTooltip), ApplyButton(), CancelButton(), ConfigurationsButton(),
                     QuickHelpButton()},
                    state);
}

wxWindow* CToolPanel::Label(const char* text, wxSizer* sizer) {
    auto* label = new wxStaticText(ParentFor(sizer), wxID_ANY, wxString::FromUTF8(text));
    (sizer != nullptr ? sizer : m_pGroup)->Add(label, 0, wxTOP, 3);
    return label;
}

ui::NumberField* CToolPanel::AddNumber(int id, const char* label, float* member, float minimum, float maximum,
                                       std::function<void()> onCommit, wxSizer* sizer) {
    return AddNumberField(false, IsFloatString, id, label, member, minimum, maximum, std::move(onCommit), sizer);
}

ui::NumberField* CToolPanel::AddWholeNumber(int id, const char* label, float* member, float minimum, float maximum,
                                            bool (*accepts)(const char*), std::function<void()> onCommit,
                                            wxSizer* sizer) {
    return AddNumberField(true, accepts, id, label, member, minimum, maximum, std::move(onCommit), sizer);
}

ui::NumberField* CToolPanel::AddNumberField(bool whole, bool (*accepts)(const char*), int id, const char* label,
                                            float* member, float minimum, float maximum,
                                            std::function<void()> onCommit, wxSizer* sizer) {
    if (label != nullptr) Label(label, sizer);
    const auto kind = whole ? ui::NumberField::Kind::Integer : ui::NumberField::Kind::Float;
    auto* field = new ui::NumberField(ParentFor(sizer), id, kind, accepts, minimum, maximum);
    // The number is set before the commit handler is attached, so the starting value cannot set
    // off a rebuild.
    field->SetNumber(*member);
    // Holds the address of the float, which therefore has to live as long as the field; members of
    // the panel do. The value is stored before the callback, so the callback reads the new one.
    field->SetCommitHandler([member, onCommit = std::move(onCommit)](float value) {
        *member = value;
        if (onCommit) onCommit();
    });
    (sizer != nullptr ? sizer : m_pGroup)->Add(field, 0, wxEXPAND);
    AddParameter(field);
    return field;
}

ui::Trackbar* CToolPanel::AddTrackbar(int id, const trackbar::Rule& rule, float* member,
                                      std::function<void()> onScroll, wxSizer* sizer) {
    auto* slider = new ui::Trackbar(ParentFor(sizer), id, rule.base, rule.top);
    slider->SetValue(trackbar::PositionOf(rule, *member));
    // The rule is captured by copy, so the caller's may be a temporary. The slider holds a
    // position, and the rule turns it into the value that is stored.
    slider->SetScrollHandler([this, slider, rule, member, onScroll = std::move(onScroll)](float) {
        *member = trackbar::ValueAt(rule, slider->GetValue());
        if (onScroll) onScroll();
        (void)this;
    });
    (sizer != nullptr ? sizer : m_pGroup)->Add(slider, 0, wxEXPAND);
    // Remembered so that RefreshSliders can move the slider when the float was changed by typing.
    m_bound.push_back(Bound{slider, rule, member});
    AddParameter(slider);
    return slider;
}

// The box is bound to no variable: a panel that needs its state reads it in DoDataExchange.
wxCheckBox* CToolPanel::AddCheck(int id, const char* label, std::function<void()> onClick, wxSizer* sizer) {
    auto* box = new wxCheckBox(ParentFor(sizer), id, wxString::FromUTF8(label));
    if (onClick) box->Bind(wxEVT_CHECKBOX, [onClick](wxCommandEvent&) { onClick(); });
    (sizer != nullptr ? sizer : m_pGroup)->Add(box, 0, wxTOP, 2);
    AddParameter(box);
    return box;
}

// With a title the buttons go into a nested box and become its children; without one they join the
// given sizer directly.
void CToolPanel::AddRadioGroup(const char* title, std::initializer_list<std::pair<int, const char*>> buttons,
                               std::function<void()> onClick, wxSizer* sizer) {
    wxWindow* parent = ParentFor(sizer);
    wxSizer* into = sizer != nullptr ? sizer : m_pGroup;
    wxSizer* group = into;
    if (title != nullptr) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, wxString::FromUTF8(title));
        into->Add(box, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
        group = box;
        parent = box->GetStaticBox();
    }
    bool first = true;
    for (const auto& [id, caption] : buttons) {
        // wxRB_GROUP on the first button begins a new group, so a choice made here does not clear
        // buttons added before.
        auto* radio = new wxRadioButton(parent, id, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize,
                                        first ? wxRB_GROUP : 0);
        first = false;
        if (onClick) radio->Bind(wxEVT_RADIOBUTTON, [onClick](wxCommandEvent&) { onClick(); });
        group->Add(radio, 0, wxTOP, 1);
        AddParameter(radio);
    }
}

// An empty rule means that the run state alone decides whether the control is enabled.
void CToolPanel::AddParameter(wxWindow* control, std::function<bool()> alsoEnabled) {
    m_parameters.push_back(Parameter{control, std::move(alsoEnabled)});
}

// The rule is copied, not moved, since more than one control may carry the number. A number not
// yet added matches nothing, so the call has to follow the control's creation.
void CToolPanel::SetEnablingRule(int id, std::function<bool()> alsoEnabled) {
    for (Parameter& parameter : m_parameters)
        if (parameter.control->GetId() == id) parameter.alsoEnabled = alsoEnabled;
}

void CToolPanel::FinishLayout() {
    // The dialog's width; its height, or the controls' where they need more
    // (the panel area scrolls over a tall panel).
    wxSize size = ConvertDialogToPixels(m_dialogUnits);
    const wxSize needed = GetSizer() != nullptr ? GetSizer()->GetMinSize() : wxSize();
    // Only the height can grow, as the width asked for is never above the dialog's. With a dialog
    // of 300 by 400 and controls needing 350 by 520 the result is 300 by 520; controls needing 250
    // by 300 leave it at 300 by 400.
    size.IncTo(wxSize(std::min(size.x, needed.x), needed.y));
    SetMinSize(size);
    SetSize(size);
    Layout();
}

// ---- Buttons ----

std::int32_t CToolPanel::GetButtonState(int control) const {
    // A control that is not in the row gives 0, the same as a button whose state is 0.
    for (std::size_t i = 0; i < m_pButtons.size(); ++i)
        if (m_pButtons[i]->GetId() == control) return m_nButtonStates[i];
    return 0;
}

ui::BitmapButton* CToolPanel::GetButton(int control) const {
    for (ui::BitmapButton* button : m_pButtons)
        if (button->GetId() == control) return button;
    return nullptr;
}

// States go by position and are only stored; RefreshButtons shows them. A short list leaves the
// rest alone: {0, 2, 2} on the standard row sets start, apply and cancel and keeps the last two.
// States beyond the row are dropped.
void CToolPanel::SetButtonStates(std::initializer_list<std::int32_t> states) {
    std::size_t i = 0;
    for (std::int32_t state : states) {
        if (i >= m_nButtonStates.size()) break;
        m_nButtonStates[i++] = state;
    }
}

void CToolPanel::SetButtonState(int control, std::int32_t state) {
    for (std::size_t i = 0; i < m_pButtons.size(); ++i)
        if (m_pButtons[i]->GetId() == control) m_nButtonStates[i] = state;
}

void CToolPanel::RefreshButtons() {
    for (std::size_t i = 0; i < m_pButtons.size(); ++i) {
        m_pButtons[i]->SetState(static_cast<unsigned>(m_nButtonStates[i]));
        m_pButtons[i]->Enable(!button_state::IsDisabled(m_nButtonStates[i]));
    }
    const bool running = m_nRunState == 2;
    // The rules are evaluated here and nowhere else, so whatever a rule reads must be up to date
    // before this method is called, and a change in it shows only after the next call.
    for (const Parameter& parameter : m_parameters)
        parameter.control->Enable(running && (!parameter.alsoEnabled || parameter.alsoEnabled()));
}

void CToolPanel::OnButtonEvent(wxCommandEvent& event) {
    const auto* source = dynamic_cast<ui::BitmapButton*>(event.GetEventObject());
    // Buttons outside the row are passed on with Skip, so a panel can handle its other buttons
    // itself.
    if (source == nullptr || std::find(m_pButtons.begin(), m_pButtons.end(), source) == m_pButtons.end()) {
        event.Skip();
        return;
    }
    // A run started from its button takes a note of its document before the
    // Start (which may already change the world: a new line). Where Cancel
    // gives back all the run did, the run's own marks (a stroke, say) go
    // with it: the document asks about the other changes, no more.
    const int control = source->GetId();
    // Read before OnButton, which may end the run; afterwards it could not be told whether this
    // press ended one.
    const bool running = HoldsRun();
    if (!running) NoteRunStart();
    // Cleared for each press, so only a WorldGivenBack made during this OnButton counts.
    m_bGivenBack = false;
    OnButton(control);
    // While the run goes on, the note stays for the press that will end it.
    if (HoldsRun()) return;
    // Marks are given back only if a run was on before the press, Cancel ended it, the panel
    // reported its changes undone, and the document is still the one the note was taken of.
    if (running && control == kCancel && m_bGivenBack && m_pDoc != nullptr && m_pDoc == m_pRunDocument)
        m_pDoc->GiveBackRun(m_runNote);
    // From here on MarkChanged marks the document plainly as modified, until the next note.
    m_pRunDocument = nullptr;
}

// ---- Exchange ----

void CToolPanel::RefreshSliders() {
    for (const Bound& bound : m_bound) bound.trackbar->SetValue(trackbar::PositionOf(bound.rule, *bound.member));
}

// With save the controls are read into the members, without it the members are shown. The result
// is false when the exchange failed.
bool CToolPanel::UpdateData(bool save, bool quiet) {
    ui::DataExchange dx(*this, save, quiet);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CToolPanel::ExchangeNumber(ui::DataExchange& dx, int id, float& member) {
    auto* field = dynamic_cast<ui::NumberField*>(ui::DataExchange::FindControl(*this, id));
    // Showing goes through the number field's own setter. Reading, and a control of another class,
    // goes through the plain text exchange.
    if (!dx.IsSaving() && field != nullptr) {
        field->SetNumber(member);
        return;
    }
    dx.Text(id, member);
}

// ---- Document chain ----

CEngine* CToolPanel::Engine() const { return m_pDoc != nullptr ? m_pDoc->m_pEngine : nullptr; }

// Null if any link is missing, so one test covers document, engine and world, and a world that is
// there proves m_pDoc is too.
CWorld* CToolPanel::World() const {
    CEngine* engine = Engine();
    return engine != nullptr ? engine->world : nullptr;
}

CCamera* CToolPanel::ActiveCamera() const {
    return m_pDoc != nullptr ? m_pDoc->GetCamera(m_pDoc->m_nActiveViewport) : nullptr;
}

bool CToolPanel::CanStartOnView(const char* tool) const {
    // The prefix leads both messages and is also what a successful start passes on to clear them.
    const std::string prefix = std::string(tool) + ": ";
    const CWorld* world = World();
    if (world == nullptr || world->GetWJObjectList() == nullptr) {
        ShowWhyPressDidNothing(prefix +
                               "the world has no ground to work on; open a world or make one with World > New Big World");
        return false;
    }
    if (ActiveCamera() == nullptr) {
        ShowWhyPressDidNothing(prefix + "no view to work in; click into the view to work in");
        return false;
    }
    ClearWhyPressDidNothing(prefix);
    return true;
}

void CToolPanel::SetToolMode(int mode) {
    if (m_pContainer != nullptr) m_pContainer->SetToolMode(mode);
}

void CToolPanel::WorldChanged() {
    if (m_pDoc == nullptr) return;
    MarkChanged();
    m_pDoc->InvalidateAllViews();
}

void CToolPanel::MarkChanged() {
    if (m_pDoc == nullptr) return;
    // During a noted run the change is entered in the run's note, which a Cancel can give back;
    // outside one the document is simply modified.
    if (m_pDoc == m_pRunDocument) m_pDoc->MarkRunChange(m_runNote);
    else m_pDoc->Modify(true);
}

void CToolPanel::NoteRunStart() {
    m_pRunDocument = m_pDoc;
    if (m_pDoc != nullptr) m_runNote = m_pDoc->NoteRunStart();
}

// Only sets the flag and redraws. OnButtonEvent acts on it after the handler returns, so marks
// made later in the same handler are still covered.
void CToolPanel::WorldGivenBack() {
    m_bGivenBack = true;
    if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
}

// ---- Document lifetime ----

void CToolPanel::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc == m_pDoc) return;
    CWJEditDoc* old = m_pDoc;
    TakeDocument(old, pDoc);
}

void CToolPanel::DocumentWritten(CWJEditDoc* pPrevious) {
    CWJEditDoc* now = m_pDoc;
    if (now == pPrevious) return;
    // m_pDoc has already been overwritten with the new document. The old pointer is put back so
    // that OnDocumentLeaving, called from TakeDocument, applies the run in the document it belongs
    // to.
    m_pDoc = pPrevious;
    TakeDocument(pPrevious, now);
}

// The order of the tests matters: m_pListened is null after a World notice, so the old document is
// then not dereferenced at all.
void CToolPanel::TakeDocument(CWJEditDoc* pOld, CWJEditDoc* pNew) {
    // Only a document whose engine still speaks to us can be applied in:
    // after the World notice the old document may be gone.
    if (pOld != nullptr && m_pListened != nullptr && m_pListened == pOld->m_pEngine && m_nRunState != 1)
        OnDocumentLeaving();
    // Changed only after the run has left, since Apply finds its world through m_pDoc.
    m_pDoc = pNew;
    m_pRunDocument = nullptr;
    Listen(pNew != nullptr ? pNew->m_pEngine : nullptr);
    // Why a press or a Start did nothing was said of the world before.
    if (pOld != pNew) WithdrawWhyPressDidNothing();
}

// Asking for the present engine again does nothing, so the panel is not registered twice.
// m_pListened is set only when the engine took the listener; after a refusal it stays null and the
// next call tries again.
void CToolPanel::Listen(CEngine* engine) {
    if (engine == m_pListened) return;
    if (m_pListened != nullptr) m_pListened->RemoveElementDeletedListener(&CToolPanel::OnEngineElementDeleted, this);
    m_pListened = nullptr;
    if (engine != nullptr && engine->AddElementDeletedListener(&CToolPanel::OnEngineElementDeleted, this))
        m_pListened = engine;
}

void CToolPanel::OnEngineElementDeleted(void* context, const void* element, CWorld::EElementKind kind) {
    auto* panel = static_cast<CToolPanel*>(context);
    if (kind == CWorld::EElementKind::World) {
        // The engine has unregistered us; whatever the run touched is gone.
        panel->m_pListened = nullptr;
        // The state is 1 before the mode change and OnHeldItemsGone, so code reached from either
        // finds no run open. Nothing is applied here, because the world the run worked in is
        // going.
        if (panel->m_nRunState == 2 || panel->m_nRunState == 3) {
            panel->m_nRunState = 1;
            panel->SetToolMode(1);
        }
        panel->OnHeldItemsGone();
        return;
    }
    panel->OnElementDeleted(element, kind);
}

// ---- Drag-scrolling ----

void CToolPanel::DragPress(const wxPoint& screen) {
    // A drag starts only while a window of the application has the focus. The position is kept in
    // any case, so the next move is measured from this press.
    if (wxWindow::FindFocus() != nullptr) {
        SetCursor(m_grabCursor);
        m_bDragging = true;
    }
    m_lastScreen = screen;
}

void CToolPanel::DragRelease() {
    SetCursor(wxNullCursor);
    m_bDragging = false;
}

// Works in screen coordinates because the panel moves under the mouse: a position relative to the
// panel would shift with each step.
void CToolPanel::DragMove(const wxPoint& screen, bool leftDown) {
    wxWindow* area = m_pContainer != nullptr ? m_pContainer->GetPlaceholder() : nullptr;
    if (area == nullptr || m_pDragOffset == nullptr) {
        m_lastScreen = screen;
        return;
    }
    // The button is tested as well as the flag, since a release outside the panel may not have
    // reached OnMouseUp.
    if (m_bDragging && leftDown) {
        SetCursor(m_grabCursor);
        const wxRect w = GetScreenRect();
        const wxRect p(area->GetScreenPosition(), area->GetClientSize());
        int moveX = 0;
        int moveY = 0;
        // An axis scrolls only where the panel is larger than the area, and no further than its
        // edge. With the top 12 pixels above the area, a pull down by 30 moves it 12; with the
        // bottom 50 pixels below, a pull up by 30 moves it the full 30.
        if (p.height < w.height) {
            const int dy = screen.y - m_lastScreen.y;
            if (dy > 0 && w.GetTop() < p.GetTop()) moveY = std::min(dy, p.GetTop() - w.GetTop());
            if (dy < 0 && w.GetBottom() > p.GetBottom()) moveY = -std::min(-dy, w.GetBottom() - p.GetBottom());
        }
        if (p.width < w.width) {
            const int dx = screen.x - m_lastScreen.x;
            if (dx > 0 && w.GetLeft() < p.GetLeft()) moveX = std::min(dx, p.GetLeft() - w.GetLeft());
            if (dx < 0 && w.GetRight() > p.GetRight()) moveX = -std::min(-dx, w.GetRight() - p.GetRight());
        }
        if (moveX != 0 || moveY != 0) {
            // The offset is the panel's position itself, not a distance from some start, so it can
            // go straight to Move.
            m_pDragOffset->x += moveX;
            m_pDragOffset->y += moveY;
            Move(m_pDragOffset->x, m_pDragOffset->y);
            Refresh();
        }
    }
    // Updated even when the edge stopped the move, so each delta covers a single step.
    m_lastScreen = screen;
}

namespace {
// The event's position is relative to the window that sent it, the panel or its group box; screen
// coordinates make the two comparable.
wxPoint ScreenPoint(const wxMouseEvent& event) {
    const auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    return source != nullptr ? source->ClientToScreen(event.GetPosition()) : event.GetPosition();
}
}  // namespace

void CToolPanel::OnMouseDown(wxMouseEvent& event) {
    DragPress(ScreenPoint(event));
    // Skipped, as in the other two handlers, so the window's default handling still takes place.
    event.Skip();
}

void CToolPanel::OnMouseUp(wxMouseEvent& event) {
    DragRelease();
    event.Skip();
}

void CToolPanel::OnMouseMove(wxMouseEvent& event) {
    DragMove(ScreenPoint(event), event.LeftIsDown());
    event.Skip();
}

// ---- Picking conventions ----

void CToolPanel::ShowPickCursor(bool waiting) {
    static wxCursor pickCursor;
    if (waiting) {
        // The first waiting call only raises the flag; the cursor is set from the second call on.
        if (!m_bPickCursorShown) {
            m_bPickCursorShown = true;
            return;
        }
        // Loaded on first use and then shared by the panels, as the variable is static.
        if (!pickCursor.IsOk()) pickCursor = CursorPicture(105);
        for (wxWindow* window : ViewWindows(m_pDoc)) window->SetCursor(pickCursor);
        return;
    }
    // Without a wait before it the call returns here, so it can be repeated freely and does not
    // reset a cursor this panel did not announce.
    if (!m_bPickCursorShown) return;
    m_bPickCursorShown = false;
    for (wxWindow* window : ViewWindows(m_pDoc)) window->SetCursor(wxNullCursor);
}

void CToolPanel::SetStatusPrompt(const char* text) {
    CMainFrame* main = MainFrame();
    if (main == nullptr) return;
    // Text of nothing but blanks counts as empty and clears the prompt, as null does.
    const wxString prompt = wxString::FromUTF8(text != nullptr ? text : "").Strip(wxString::both);
    if (!prompt.empty()) {
        m_strStatusPrompt = prompt;
        main->SetStatusText(1, text);
        return;
    }
    if (m_strStatusPrompt.empty()) return;
    wxStatusBar* bar = main->GetStatusBar();
    // The pane is blanked only while it still shows this panel's prompt; a message put there since
    // by something else stays. The remembered prompt is forgotten in both cases.
    if (bar != nullptr && bar->GetStatusText(1) == m_strStatusPrompt) main->SetStatusText(1, " ");
    m_strStatusPrompt.clear();
}
