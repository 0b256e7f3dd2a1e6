/*
 * Runs a picking session that feeds up to three world lines and a set of numbers to the engine's
 * tunnel tool. A picking press sets the run state, a click in a view fills the matching line slot,
 * and StoreToolParameters hands the settings over and builds once the first contour and the path
 * are held. A changed setting goes through that same function. Apply and cancel both finish in
 * EndRun, which unmarks the lines and puts back the selection noted before the first pick. The
 * line pointers are held both here and in the tool, and LetGoOfLines clears both.
 */
#include "WJEdit2/Panels/CDlgTunnel.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Modelling/CTunnelTool.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/sizer.h>


CToolPanel::DragOffset CDlgTunnel::s_dragOffset;

namespace {

// The order is that of m_pLines: button i fills slot i, and the run state while it waits is 2 + i.
constexpr int kPickingButtons[3] = {CDlgTunnel::kFirstContour, CDlgTunnel::kPath, CDlgTunnel::kSecondContour};
// Enabled when the tunnel can be rebuilt, whatever else is chosen.
constexpr int kReadyControls[] = {1053, 1054, 1009, 1181, 1059, 1055, 1056, 1058, 1060,
                                  1184, 1185, 1186, 1187, 1189, 1190};

// Returns the tool's own pointer by reference, so that callers can compare it and also overwrite
// it. An index other than 0 or 1 gives the end contour.
CLine*& ToolLine(CTunnelTool& tool, int index) {
    return index == 0 ? tool.firstContour : index == 1 ? tool.pathContour : tool.endContour;
}

}  // namespace

CDlgTunnel::CDlgTunnel(wxWindow* pParent) : CToolPanel(pParent, 145, "", wxSize(166, 520), &s_dragOffset) {
    CreateButtonRow({ButtonLayout{kFirstContour, 285, "get first contour of tunnel", 18, 18, false},
                     ButtonLayout{kPath, 286, "get path of tunnel", 18, 18, false},
                     ButtonLayout{kSecondContour, 287, "get second contour of tunnel", 18, 18, false},
                     ApplyButton(), CancelButton(), ConfigurationsButton(), QuickHelpButton(),
                     ButtonLayout{kPathGeometry, 288, "path geometry of tunnel", 14, 14, true}});
    // One value for each button, in the order of the row above. Apply and cancel start at 2 and go
    // to 0 at the first picking press. The later calls pass seven values and so leave out the path
    // geometry button.
    SetButtonStates({0, 0, 0, 2, 2, 0, 0, 0});
    // For typed numbers: the field's commit has already put the value in the member, so only the
    // sliders and the tool have to follow.
    const auto store = [this] {
        RefreshSliders();
        StoreToolParameters();
    };
    // For trackbars: a number field and its trackbar share one member, and UpdateData(false)
    // writes the scrolled value into the field.
    const auto scrolled = [this] {
        UpdateData(false);
        RefreshSliders();
        StoreToolParameters();
    };
    // For radios and checks: the choice must be read into the members first, because
    // RefreshButtons enables the number fields by them and StoreToolParameters sends them on.
    const auto chosen = [this] {
        UpdateData(true, true);
        RefreshButtons();
        RefreshSliders();
        StoreToolParameters();
    };
    // The dialog's seven groups, each a titled box.
    const auto group = [this](const char* title) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, ParentFor(nullptr), wxString::FromUTF8(title));
        Body()->Add(box, 0, wxEXPAND | wxTOP, 4);
        return box;
    };
    wxStaticBoxSizer* box = group("First && end contour");
    AddRadioGroup(nullptr, {{1053, "Segment"}, {1054, "Length"}}, chosen, box);
    AddWholeNumber(1188, nullptr, &m_fContourSegments, 1.0f, 16.0f, IsIntegerString, store, box);
    AddTrackbar(1179, trackbar::kTunnelSegments, &m_fContourSegments, scrolled, box);
    AddNumber(1008, nullptr, &m_fContourLength, 0.2f, 20.0f, store, box);
    AddTrackbar(1180, trackbar::kTunnelLength, &m_fContourLength, scrolled, box);
    box = group("Path Contour");
    AddNumber(1009, "Length", &m_fPathLength, 0.2f, 20.0f, store, box);
    AddTrackbar(1181, trackbar::kTunnelLength, &m_fPathLength, scrolled, box);
    box = group("Path Geometry");
    AddCheck(1059, "Use path geometry", chosen, box);
    box = group("First closing part");
    AddRadioGroup(nullptr, {{1055, "First contour seg"}, {1056, "Crossing"}}, chosen, box);
    AddWholeNumber(1039, nullptr, &m_fFirstClosingSegments, 1.0f, 16.0f, IsIntegerString, store, box);
    AddTrackbar(1182, trackbar::kTunnelSegments, &m_fFirstClosingSegments, scrolled, box);
    box = group("End closing part");
    AddRadioGroup(nullptr, {{1058, "First contour seg"}, {1060, "Crossing"}}, chosen, box);
    AddWholeNumber(1040, nullptr, &m_fEndClosingSegments, 1.0f, 16.0f, IsIntegerString, store, box);
    AddTrackbar(1183, trackbar::kTunnelSegments, &m_fEndClosingSegments, scrolled, box);
    box = group("Clipping");
    AddCheck(1189, "Clip tunnel by world", chosen, box);
    AddCheck(1190, "Clip world by tunnel", chosen, box);
    box = group("Noise");
    // Noise fields from 0, the default: a tunnel without noise (the
    // intensity's trackbar reaches 0 too).
    AddNumber(1184, "Max offset:", &m_fMaxOffset, 0.0f, 20.0f, store, box);
    AddTrackbar(1185, trackbar::kTunnelLength, &m_fMaxOffset, scrolled, box);
    // Typed 0..20, while the trackbar covers 0..1.
    AddNumber(1186, "Intensity:", &m_fIntensity, 0.0f, 20.0f, store, box);
    AddTrackbar(1187, trackbar::kTunnelIntensity, &m_fIntensity, scrolled, box);
    FinishLayout();
    // Run states: 1 is idle, 2 to 4 wait for the line of slot 0 to 2, and 5 follows when a pressed
    // picking button is released with the first contour and the path held.
    m_nRunState = 1;
    UpdateData(false);
    RefreshButtons();
}

// Marks and changed selection sit on the world's lines, so they have to be undone even if the
// panel goes in the middle of a run. No redraw is asked for here.
CDlgTunnel::~CDlgTunnel() { LetGoOfLines(); }

// Callers take a true result as leave to use Engine() without a null test of their own, so it must
// be checked before the engine is used.
bool CDlgTunnel::Ready() const { return World() != nullptr; }

bool CDlgTunnel::Matching() const {
    if (m_pLines[0] == nullptr || m_pLines[1] == nullptr) return false;
    return m_pLines[2] == nullptr || m_pLines[2]->GetPointNum() == m_pLines[0]->GetPointNum();
}

bool CDlgTunnel::CanRebuild() const {
    return (m_pLines[0] != nullptr && m_pLines[1] != nullptr) || m_nRunState == 5;
}

void CDlgTunnel::DoDataExchange(ui::DataExchange& dx) {
    // A radio group is exchanged under the number of its first button, and the member holds the
    // position chosen: 0 for 1053, 1 for 1054.
    dx.Radio(1053, m_nContourDivision);
    dx.Radio(1055, m_nFirstClosing);
    dx.Radio(1058, m_nEndClosing);
    // The numbers are stored by their fields' commits, clamped.
    if (!dx.IsSaving()) {
        ExchangeNumber(dx, 1188, m_fContourSegments);
        ExchangeNumber(dx, 1008, m_fContourLength);
        ExchangeNumber(dx, 1009, m_fPathLength);
        ExchangeNumber(dx, 1039, m_fFirstClosingSegments);
        ExchangeNumber(dx, 1040, m_fEndClosingSegments);
        ExchangeNumber(dx, 1184, m_fMaxOffset);
        ExchangeNumber(dx, 1186, m_fIntensity);
    }
    dx.Check(1059, m_nUsePathGeometry);
    dx.Check(1189, m_nClipTunnelByWorld);
    dx.Check(1190, m_nClipWorldByTunnel);
}

void CDlgTunnel::RefreshButtons() {
    CToolPanel::RefreshButtons();
    const bool ready = CanRebuild();
    const auto enable = [this](int id, bool on) {
        if (wxWindow* control = ui::DataExchange::FindControl(*this, id)) control->Enable(on);
    };
    for (int id : kReadyControls) enable(id, ready);
    // Segment count and segment length are alternatives, so only the pair of controls for the
    // chosen one is enabled. This mirrors StoreToolParameters, which sends -1 for the other.
    for (int id : {1188, 1179}) enable(id, ready && m_nContourDivision == 0);
    for (int id : {1008, 1180}) enable(id, ready && m_nContourDivision == 1);
    for (int id : {1039, 1182}) enable(id, ready && m_nFirstClosing == 0);
    for (int id : {1040, 1183}) enable(id, ready && m_nEndClosing == 0);
}

// Notes the selection once for each run. Later presses must not note it again, since the picks
// have changed it by then. The flag is needed because an empty list can also mean a world without
// lines.
void CDlgTunnel::NoteSelection() {
    CWorld* world = World();
    if (m_bSelectionNoted || world == nullptr) return;
    for (CLine* line = world->GetLineList(); line != nullptr; line = line->GetNext())
        m_selectionAtStart.emplace_back(line, line->selected);
    m_bSelectionNoted = true;
}

// A second call finds empty slots and an empty list and returns false. SetToolState relies on this
// when it lets the lines go again after OnApply: the views are not redrawn twice.
bool CDlgTunnel::LetGoOfLines() {
    // Held lines (and a noted selection) mean their engine, and so the
    // document, is alive.
    bool changed = false;
    CEngine* engine = Engine();
    for (int i = 0; i < 3; ++i) {
        if (m_pLines[i] == nullptr) continue;
        m_pLines[i]->toolMark = 0;
        // The tool's pointer is cleared only while it is this same line; another line in that slot
        // is left alone.
        if (engine != nullptr && engine->tunnelTool != nullptr && ToolLine(*engine->tunnelTool, i) == m_pLines[i])
            ToolLine(*engine->tunnelTool, i) = nullptr;
        m_pLines[i] = nullptr;
        changed = true;
    }
    // The picks' selection (drawn red) goes with the marks: every line is
    // selected as it was before the first pick, so that what the session
    // shows is what a save keeps (a held line is stored unselected).
    for (const auto& [line, selected] : m_selectionAtStart) {
        changed = changed || line->selected != selected;
        line->selected = selected;
    }
    m_selectionAtStart.clear();
    m_bSelectionNoted = false;
    return changed;
}

void CDlgTunnel::LetGoOfLinesShown() {
    if (LetGoOfLines() && m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
}

// States 2 and 3 keep the tunnel by applying it first, without a message box. OnApply returns
// early when there is no world, so the buttons and the lines are dealt with again here. States 1
// and 4 let the lines go without applying.
void CDlgTunnel::SetToolState(int state) {
    if (state == 1) {
        SetButtonStates({0, 0, 0, 2, 2, 0, 0});
        LetGoOfLinesShown();
    } else if (state == 2 || state == 3) {
        OnApply();
        SetToolMode(1);
        SetButtonStates({0, 0, 0, 2, 2, 0, 0});
        LetGoOfLinesShown();
    } else if (state == 4) {
        SetButtonStates({2, 2, 2, 2, 2, 0, 0});
        LetGoOfLinesShown();
    }
    UpdateData(false);
    RefreshButtons();
}

void CDlgTunnel::SetDocument(CWJEditDoc* pDoc) {
    // Being given the same document again must not disturb a run in progress.
    if (pDoc == m_pDoc) return;
    RefreshButtons();
    RefreshSliders();
    CToolPanel::SetDocument(pDoc);
}

void CDlgTunnel::OnButton(int control) {
    switch (control) {
        case kFirstContour: OnPickingButton(0); break;
        case kPath: OnPickingButton(1); break;
        case kSecondContour: OnPickingButton(2); break;
        case kApply: OnButtonApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

// At most one picking button stays down, and pressing the one that is down releases it. With the
// first contour's button down, pressing the path's gives 0, 1, 0 in the low bits and run state 3.
// Pressing it again gives 0, 0, 0, and run state 5 if both needed lines are held, otherwise 3.
void CDlgTunnel::OnPickingButton(int index) {
    NoteSelection();
    const bool wasPressed = (GetButtonState(kPickingButtons[index]) & 1) != 0;
    for (int i = 0; i < 3; ++i) {
        // Only the low bit, the pressed one, is changed; the other bits of the state word are
        // kept.
        const std::int32_t word = GetButtonState(kPickingButtons[i]) & ~1;
        SetButtonState(kPickingButtons[i], i == index && !wasPressed ? word | 1 : word);
    }
    m_nRunState = 2 + index;
    if (wasPressed && m_pLines[0] != nullptr && m_pLines[1] != nullptr) m_nRunState = 5;
    // Apply and cancel from the first press on: an apply before both lines
    // are held says which one is missing.
    SetButtonState(kApply, 0);
    SetButtonState(kCancel, 0);
    RefreshButtons();
    RefreshSliders();
}

bool CDlgTunnel::WaitsForViewPick() const {
    for (int id : kPickingButtons)
        if (button_state::IsPressed(GetButtonState(id)) != 0) return true;
    return false;
}

void CDlgTunnel::OnViewLButtonDown(unsigned, int x, int y) {
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (!Ready()) return;
    bool changed = false;
    if (m_nRunState >= 2 && m_nRunState <= 4 && camera != nullptr) {
        const int index = m_nRunState - 2;
        // Kept so that the end of the method can tell a real change from a click that gave the
        // same line again.
        const CLine* before = m_pLines[index];
        // Only lines take part: a road lying on the line would take the click.
        CLine* line = engine->PickWorldLineForTool(camera, x, y, m_pDoc->GetSelectionMode());
        // The line being replaced loses its mark. If another slot still holds it, the loop further
        // down marks it again.
        if (m_pLines[index] != nullptr && m_pLines[index] != line) m_pLines[index]->toolMark = 0;
        // The result of the pick is stored as it is, so a null result empties the slot.
        m_pLines[index] = line;
        // The path may have any number of points; only the two contours are compared. With a first
        // contour of 12 points, a second of 10 brings the warning and is dropped. A line held in
        // that slot before is not put back, so losing it counts as a change and the tunnel is
        // rebuilt without it.
        if (index != 1 && m_pLines[0] != nullptr && m_pLines[2] != nullptr &&
            m_pLines[0]->GetPointNum() != m_pLines[2]->GetPointNum()) {
            ui::MessageBox("First and second contour must has equal number of vertices", "Warning", win32::MB_OK);
            // The box may have let anything run: drop the pick only if it is still held.
            if (m_pLines[index] != nullptr) m_pLines[index]->toolMark = 0;
            m_pLines[index] = nullptr;
        }
        // Written after the comparison, so that a refused contour does not reach the tool.
        if (engine->tunnelTool != nullptr) ToolLine(*engine->tunnelTool, index) = m_pLines[index];
        changed = m_pLines[index] != before;
        m_pDoc->InvalidateAllViews();
    }
    for (CLine* line : m_pLines)
        if (line != nullptr) line->toolMark = 1;
    if (Matching()) {
        SetButtonState(kApply, 0);
        SetButtonState(kCancel, 0);
    }
    RefreshButtons();
    RefreshSliders();
    // The tunnel is built as soon as its first contour and path are held,
    // and built again when a pick changes one of its lines.
    if (changed && m_pLines[0] != nullptr && m_pLines[1] != nullptr) StoreToolParameters();
}

// Sends every setting in one go and then builds if the first contour and the path are held.
// Without them the values just wait in the tool for the first build.
void CDlgTunnel::StoreToolParameters() {
    CEngine* engine = Engine();
    if (!Ready() || engine->tunnelTool == nullptr) return;
    CTunnelTool* tool = engine->tunnelTool;
    // The tool gets either a count or a length, with -1 for the one not in use. \"Segment\" at 2.0
    // sends count 2 and length -1; \"Length\" at 4.0 sends length 4 and count -1.
    if (m_nContourDivision == 0) {
        tool->SetContourSegmentNum(static_cast<int>(m_fContourSegments));
        tool->SetContourSegmentLength(-1.0f);
    } else {
        tool->SetContourSegmentLength(m_fContourLength);
        tool->SetContourSegmentNum(-1);
    }
    tool->SetClipTunnelByWorld(m_nClipTunnelByWorld != 0 ? 1 : 0);
    tool->SetClipWorldByTunnel(m_nClipWorldByTunnel != 0 ? 1 : 0);
    tool->SetPathSegmentLength(m_fPathLength);
    // Mode 1 goes with a segment count. Mode 2 sends none, so the count the tool had before stays
    // in it. The end closing part below works the same way.
    if (m_nFirstClosing == 0) {
        tool->SetFirstClosingMode(1);
        tool->SetFirstClosingSegmentNum(static_cast<int>(m_fFirstClosingSegments));
    } else {
        tool->SetFirstClosingMode(2);
    }
    if (m_nEndClosing == 0) {
        tool->SetEndClosingMode(1);
        tool->SetEndClosingSegmentNum(static_cast<int>(m_fEndClosingSegments));
    } else {
        tool->SetEndClosingMode(2);
    }
    tool->SetNoiseMaxOffset(m_fMaxOffset);
    tool->SetNoiseIntensity(m_fIntensity);
    if (m_pLines[0] != nullptr && m_pLines[1] != nullptr) {
        // The point counts are compared again at each build. A second contour that does not match
        // is passed over, and the tunnel is built with 0 as if none were picked.
        const bool second = m_pLines[2] != nullptr && m_pLines[2]->GetPointNum() == m_pLines[0]->GetPointNum();
        // Has to be read before the build, while it still tells whether this run already had a
        // tunnel standing.
        const bool rebuild = tool->tunnelNum != 0;
        tool->OnCreateTunnel(second ? 1 : 0);
        if (tool->ClippedAway()) {
            ui::MessageBox(kClippedAwayMessage, "Warning", win32::MB_OK);
            // A first build refused leaves the world as it was; a rebuild
            // took the tunnel built before away.
            if (!rebuild) return;
        }
        // The new tunnel object has no render set yet and would never reach
        // the draw passes without one.
        CWorld* world = World();
        CTunnel* element = world != nullptr && tool->tunnelNum != 0 ? world->FindTunnelByNum(tool->tunnelNum) : nullptr;
        if (element != nullptr && element->m_object != nullptr) element->m_object->PrepeareRenderSet();
        WorldChanged();
    }
}

// The run state and the lines are reset before RefreshButtons, because CanRebuild looks at both.
// The other way round, the parameter controls would stay enabled with nothing to rebuild. The
// parameter values themselves are kept for the next run.
void CDlgTunnel::EndRun() {
    m_nRunState = 1;
    SetButtonStates({0, 0, 0, 2, 2, 0, 0});
    LetGoOfLinesShown();
    RefreshButtons();
}

const char* CDlgTunnel::MissingForApply() const {
    // The case of both missing comes first; otherwise the user would be told of the contour alone
    // and meet the path message only on the next try.
    if (m_pLines[0] == nullptr && m_pLines[1] == nullptr) return kNoContourNorPathMessage;
    if (m_pLines[0] == nullptr) return kNoContourMessage;
    if (m_pLines[1] == nullptr) return kNoPathMessage;
    CEngine* engine = Engine();
    CWorld* world = World();
    const CTunnelTool* tool = engine != nullptr ? engine->tunnelTool : nullptr;
    const CTunnel* element = tool != nullptr && tool->tunnelNum != 0 && world != nullptr
                                 ? world->FindTunnelByNum(tool->tunnelNum)
                                 : nullptr;
    // Holding both lines is not enough: the tool must have a tunnel number, the world must find
    // that tunnel, and it must have an object.
    return element != nullptr && element->m_object != nullptr ? nullptr : kNothingBuiltMessage;
}

// Only the button goes through this check. SetToolState and OnDocumentLeaving call OnApply
// directly, so they end the run without asking for the missing lines.
void CDlgTunnel::OnButtonApply() {
    if (!Ready()) return;
    // Nothing to keep: the run goes on, so that the user can pick what is
    // missing.
    if (const char* missing = MissingForApply()) {
        ui::MessageBox(missing, "Warning", win32::MB_OK);
        return;
    }
    OnApply();
}

void CDlgTunnel::OnApply() {
    CEngine* engine = Engine();
    if (!Ready()) return;
    // Whatever the tool has built is accepted, also while a picking button
    // is still down: the next run's build must not replace it.
    if (engine->tunnelTool != nullptr) {
        // The number is tested before OnApplyTunnel is called, while it still stands for what this
        // run has built.
        if (engine->tunnelTool->tunnelNum != 0) WorldChanged();
        engine->tunnelTool->OnApplyTunnel();
    }
    EndRun();
}

// The tool takes its tunnel back before EndRun, which empties the tool's line slots and restores
// the selection. Nothing is done without a world.
void CDlgTunnel::OnCancel() {
    CEngine* engine = Engine();
    if (!Ready()) return;
    if (engine->tunnelTool != nullptr) {
        engine->tunnelTool->OnCancelTunnel();
        WorldGivenBack();
    }
    EndRun();
}

// Forgets the lines without touching them. LetGoOfLines would not do here: it writes marks and
// selection into the lines, which must not happen once they are gone.
void CDlgTunnel::OnHeldItemsGone() {
    for (CLine*& line : m_pLines) line = nullptr;
    m_selectionAtStart.clear();
    m_bSelectionNoted = false;
    m_nRunState = 1;
    SetButtonStates({0, 0, 0, 2, 2, 0, 0});
    RefreshButtons();
}

void CDlgTunnel::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    if (kind != CWorld::EElementKind::Line) return;
    // A deleted line must leave the noted selection too, or LetGoOfLines would later write to it.
    // The element is compared by address and not read.
    std::erase_if(m_selectionAtStart, [element](const auto& noted) { return noted.first == element; });
    CEngine* engine = Engine();
    // The loop goes on after a match because one line can sit in several slots: the same line
    // picked as first and second contour passes the point count test.
    for (int i = 0; i < 3; ++i) {
        if (m_pLines[i] != element) continue;
        m_pLines[i] = nullptr;
        if (engine != nullptr && engine->tunnelTool != nullptr && ToolLine(*engine->tunnelTool, i) == element)
            ToolLine(*engine->tunnelTool, i) = nullptr;
    }
}
