/*
 * Creates and edits one world line at a time, held in m_pLine and marked by its toolMark.
 * m_nRunState decides what a click in a view does: in 1 it picks a line, in 2 it adds a point to
 * the held line, in 3 it picks again while a line is being edited. The controls write straight
 * into the held line and report the change to the document. UpdateFromLine goes the other way,
 * from the line to the members, and ShowFields carries the members to the controls. Hold changes
 * the held line and its mark together, and EndRun resets the preview and buttons.
 */
#include "WJEdit2/Panels/CDlgLine.h"
#include "WJEdit2/Panels/PressFeedback.h"

#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CAIPathPoint.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "platform/ui/ChooseColor.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <string>

CToolPanel::DragOffset CDlgLine::s_dragOffset;

namespace {

constexpr int kTypeIds[3] = {1053, 1054, 1055};
constexpr int kModeIds[3] = {1056, 1057, 1058};
constexpr int kFlagIds[6] = {1413, 1414, 1415, 1416, 1417, 1418};
constexpr const char* kFlagNames[6] = {"Left AI Path", "Right AI Path", "Road Border", "Start", "Finish", "RingBorder"};
constexpr int kCoordinateIds[3] = {1007, 1008, 1009};

// Null without an application object or when the top window is of another type, so callers have to
// test the result.
CMainFrame* MainFrame() {
    return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

// Null as soon as one link of the chain from frame to tabs to page is absent; PickByRule then
// picks nothing.
const CDlgCommonToolBar* CommonPage() {
    CMainFrame* main = MainFrame();
    CToolsPanelTabCtrl* tabs = main != nullptr ? main->GetToolsPanelTab() : nullptr;
    return tabs != nullptr ? tabs->GetCommonPage() : nullptr;
}

// A whole float of the text, or false (empty, "-", "1e" and the like).
bool ParseFloat(const wxString& text, float& out) {
    const std::string s = text.utf8_string();
    if (s.empty()) return false;
    char* end = nullptr;
    const float value = std::strtof(s.c_str(), &end);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    // Both failures show here. For "-" nothing was converted and end still equals the start; for
    // "1e" the conversion stops at the e, which is not the end of the text. Blanks after the
    // number were skipped above, so "12 " passes.
    if (end == s.c_str() || *end != '\0') return false;
    out = value;
    return true;
}

// Reads a decimal integer. Unlike ParseFloat it takes no blanks after the number, so "12 " is
// refused; on failure out keeps its value.
bool ParseInt(const wxString& text, int& out) {
    const std::string s = text.utf8_string();
    if (s.empty()) return false;
    char* end = nullptr;
    const long value = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0') return false;
    out = static_cast<int>(value);
    return true;
}

// Six significant digits: 1234.5678 is shown as 1234.57, and 0.5 stays 0.5.
wxString FloatText(float value) { return wxString::Format("%.6g", static_cast<double>(value)); }

void MemoryError(const char* text) { ui::MessageBox(text, "Memory Allocation Error", win32::MB_OK); }

}  // namespace

CDlgLine::CDlgLine(wxWindow* pParent) : CToolPanel(pParent, 118, "Line", wxSize(151, 480), &s_dragOffset) {
    CreateButtonRow({ButtonLayout{kCreate, 201, "create the new line", 18, 18, false},
                     ButtonLayout{kApplyLine, 202, "apply the changes", 18, 18, true},
                     ButtonLayout{kCancelLine, 203, "cancel the creating or editing", 18, 18, true},
                     ButtonLayout{kDeleteLine, 204, "delete the current line", 18, 18, true},
                     ButtonLayout{kDeleteLastPoint, 328, "delete last segment of the line", 18, 18, true}});
    SetButtonStates({0, 0, 0, 0, 2});
    // The cast holds only while Body() is a wxStaticBoxSizer. Controls made by hand below take its
    // static box as their parent, as the sizer that lays them out belongs to that box.
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    const auto line = [this] { return m_pLine != nullptr; };
    AddRadioGroup("Line Type", {{1053, "Polyline"}, {1054, "Bezier"}, {1055, "NURBS"}}, [this] {
        UpdateData(true, true);
        // The radio index 0 to 2 is stored as curveType 1 to 3, so Bezier (1) becomes 2;
        // UpdateFromLine takes the 1 off again. A negative index, with no button chosen, leaves
        // the line alone. The spline data depends on the type and is prepared again before the
        // views hear of the change.
        if (m_pLine != nullptr && m_nLineType >= 0) {
            m_pLine->curveType = m_nLineType + 1;
            m_pLine->PrepeareSplineData();
            WorldChanged();
        }
        UpdateFromLine();
        RefreshButtons();
    });
    for (int id : kTypeIds) SetEnablingRule(id, line);
    Label("Bezier steepness:");
    m_pSteepness = new wxTextCtrl(box, 1039, "");
    Body()->Add(m_pSteepness, 0, wxEXPAND);
    m_pSteepness->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSteepnessTyped(); });
    AddCheck(1059, "Info Line", [this] {
        ReadChecks();
        // An unchanged value returns before WorldChanged, so it does not mark the document.
        if (m_pLine == nullptr || m_pLine->infoLine == static_cast<std::uint8_t>(m_nInfoLine)) return;
        m_pLine->infoLine = static_cast<std::uint8_t>(m_nInfoLine);
        WorldChanged();
    });
    AddCheck(1062, "Colored Line", [this] {
        ReadChecks();
        if (m_pLine != nullptr) m_pLine->coloredLine = static_cast<std::uint8_t>(m_nColoredLine);
        RefreshButtons();
        WorldChanged();
    });
    auto* color = new wxButton(box, 1389, "Color");
    Body()->Add(color, 0, wxTOP, 2);
    color->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_pLine == nullptr) return;
        ui::Rgb chosen{0, 0, 0};
        // Anything but OK leaves the line's color as it was. The dialog starts from black, not
        // from the line's present color.
        if (ui::ChooseColor(this, ui::Rgb{0, 0, 0}, chosen) != win32::IDOK) return;
        m_pLine->SetColor(static_cast<std::uint8_t>(chosen.red), static_cast<std::uint8_t>(chosen.green),
                          static_cast<std::uint8_t>(chosen.blue));
        WorldChanged();
    });
    AddCheck(1064, "AI Path", [this] {
        ReadChecks();
        if (m_pLine != nullptr && m_pLine->aiPath != static_cast<std::uint8_t>(m_nAIPath)) {
            // The memory for the path points is allocated before the flag is set, because a
            // nonzero aiPath is what lets the rest of the panel ask the line for its AI path
            // points.
            if (m_nAIPath != 0) m_pLine->AllocateMemForAIPath();
            m_pLine->aiPath = static_cast<std::uint8_t>(m_nAIPath);
            WorldChanged();
        }
        RefreshButtons();
        UpdateFromLine();
    });
    Label("AI Path Number:");
    m_pNumber = new wxTextCtrl(box, 1040, "0");
    Body()->Add(m_pNumber, 0, wxEXPAND);
    // The number is taken when the field loses the focus, not at each key, so half-typed numbers
    // never reach the line.
    m_pNumber->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        int number = 0;
        if (ParseInt(m_pNumber->GetValue(), number)) {
            m_nAIPathNumber = number;
            // The line stores the low eight bits: 300 is kept as 44 and -1 as 255. The comparison
            // uses the stored form, so entering 300 over 44 changes nothing and does not mark the
            // document.
            const auto stored = static_cast<std::uint8_t>(number & 0xFF);
            if (m_pLine != nullptr && m_pLine->aiPath != 0 && m_pLine->aiPathNumber != stored) {
                m_pLine->aiPathNumber = stored;
                WorldChanged();
            }
        }
        // Skip lets the text control do its own work on losing the focus; swallowing the event can
        // leave the control in a wrong state.
        event.Skip();
    });
    for (int i = 0; i < 6; ++i) {
        // Check box i owns bit i of aiLineFlags, in the order of kFlagNames. "Road Border" is
        // entry 2 and so has the bit value 4. Reordering the names would change the meaning of
        // flags already stored in lines.
        const std::uint32_t bit = 1u << i;
        AddCheck(kFlagIds[i], kFlagNames[i], [this, bit] {
            ReadChecks();
            if (m_pLine == nullptr || m_pLine->aiPath == 0) return;
            // Counts the zeros below the single set bit to get the index back: bit value 4 gives
            // index 2.
            const int index = __builtin_ctz(bit);
            const std::uint32_t before = m_pLine->aiLineFlags;
            if (m_nLineFlags[index] != 0)
                m_pLine->aiLineFlags |= bit;
            else
                m_pLine->aiLineFlags &= ~bit;
            if (m_pLine->aiLineFlags != before) WorldChanged();
        });
    }
    AddRadioGroup("Create", {{1056, "On Space"}, {1057, "On Vertex"}, {1058, "On Poly"}},
                  [this] { ReadChecks(); });
    for (int id : kModeIds) SetEnablingRule(id, line);
    auto* counts = new wxFlexGridSizer(2, 2, 2);
    Body()->Add(counts, 0, wxTOP, 3);
    for (auto [id, text] : {std::pair{1060, "Count of Points:"}, {1061, "Current Point:"}, {1063, "Seg Length:"}}) {
        counts->Add(new wxStaticText(box, wxID_ANY, text));
        // The value labels carry ids, as UpdateFromLine and SetToolState find them by id to change
        // their text. The captions beside them need none.
        counts->Add(new wxStaticText(box, id, "", wxDefaultPosition, wxSize(60, -1)));
    }
    const char* names[3] = {"x:", "y:", "z:"};
    for (int i = 0; i < 3; ++i) {
        Label(names[i]);
        m_pCoordinates[i] = new wxTextCtrl(box, kCoordinateIds[i], "0");
        Body()->Add(m_pCoordinates[i], 0, wxEXPAND);
        m_pCoordinates[i]->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPointTyped(); });
    }
    auto* steps = new wxBoxSizer(wxHORIZONTAL);
    Body()->Add(steps, 0, wxTOP, 3);
    for (auto [id, text] : {std::pair{1001, "<<"}, {1002, ">>"}, {1005, "Add Vertex"}, {1003, "Del Vertex"},
                            {1011, "Divide Line"}}) {
        auto* button = new wxButton(box, id, text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        // Room around the text: the step buttons are not squashed to it.
        wxSize size = button->GetBestSize();
        size.IncTo(ConvertDialogToPixels(wxSize(id <= 1002 ? 24 : 50, 14)));
        button->SetMinSize(size);
        (id <= 1002 ? steps : Body())->Add(button, 0, wxTOP | wxRIGHT, 2);
        button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            switch (id) {
            case 1001: OnPrevious(); break;
            case 1002: OnNext(); break;
            case 1005: OnAddVertex(); break;
            case 1003: OnDelVertex(); break;
            default: OnDivideLine(); break;
            }
        });
    }
    // The current point's AI flags have a group of their own.
    auto* aiGroup = new wxStaticBoxSizer(wxVERTICAL, box, "AI Path:");
    Body()->Add(aiGroup, 0, wxEXPAND | wxTOP, 3);
    AddCheck(1408, "Curved Trajectory", [this] {
        ReadChecks();
        // The AI path point is asked for only when aiPath is set; the result may still be null and
        // is tested before its flags are touched.
        CAIPathPoint* p = m_pLine != nullptr && m_pLine->aiPath != 0 ? m_pLine->GetAIPathPoint(m_pLine->currentPoint)
                                                                      : nullptr;
        if (p != nullptr)
            p->flags = m_nCurvedTrajectory != 0 ? p->flags | CAIPathPoint::kCurvedTrajectory
                                                : p->flags & ~CAIPathPoint::kCurvedTrajectory;
    }, aiGroup);
    AddCheck(1409, "Road Fork", [this] {
        ReadChecks();
        CAIPathPoint* p = m_pLine != nullptr && m_pLine->aiPath != 0 ? m_pLine->GetAIPathPoint(m_pLine->currentPoint)
                                                                      : nullptr;
        if (p != nullptr)
            p->flags = m_nRoadFork != 0 ? p->flags | CAIPathPoint::kRoadFork : p->flags & ~CAIPathPoint::kRoadFork;
    }, aiGroup);
    Label("Recom. Vel. km/h:");
    m_pVelocity = new wxTextCtrl(box, 1410, "0");
    Body()->Add(m_pVelocity, 0, wxEXPAND);
    m_pVelocity->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        float velocity = 0.0f;
        // Text that is no whole number leaves the stored velocity as it was. A good value goes to
        // the current point alone, not to the whole line.
        if (ParseFloat(m_pVelocity->GetValue(), velocity)) {
            m_fVelocity = velocity;
            CAIPathPoint* p = m_pLine != nullptr && m_pLine->aiPath != 0
                                  ? m_pLine->GetAIPathPoint(m_pLine->currentPoint)
                                  : nullptr;
            if (p != nullptr) p->recommendedVelocity = velocity;
        }
        event.Skip();
    });
    FinishLayout();
    m_nRunState = 1;
    ShowFields();
    RefreshButtons();
}

// The line belongs to the world and outlives the panel, so just the mark is taken back.
CDlgLine::~CDlgLine() {
    if (m_pLine != nullptr) m_pLine->toolMark = 0;
}

void CDlgLine::Redraw() {
    if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
}

// Handlers call this first; after it they use Engine() and World() without further null tests.
bool CDlgLine::Ready() const {
    CEngine* engine = Engine();
    return engine != nullptr && engine->world != nullptr;
}

// The one way to take or let go of a line, with null for letting go. The old line's mark is
// cleared through its pointer, so callers must come here before they delete that line, not after.
// Holding the same line again changes nothing.
void CDlgLine::Hold(CLine* pLine) {
    if (m_pLine == pLine) return;
    if (m_pLine != nullptr) m_pLine->toolMark = 0;
    m_pLine = pLine;
    if (m_pLine != nullptr) m_pLine->toolMark = 1;
}

// Deletion can come from outside the panel. The pointer is dropped without Hold, which would write
// the mark into a line that is going away, and the preview is switched off with it.
void CDlgLine::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    if (kind == CWorld::EElementKind::Line && element == m_pLine) {
        m_pLine = nullptr;
        if (CEngine* engine = Engine()) engine->linePreview = 0;
    }
}

// Carries the radio buttons and checks only. The text fields are written by ShowFields and read by
// their own event handlers, so ReadChecks cannot disturb a number being typed.
void CDlgLine::DoDataExchange(ui::DataExchange& dx) {
    dx.Radio(1053, m_nLineType);
    dx.Radio(1056, m_nCreateMode);
    dx.Check(1059, m_nInfoLine);
    dx.Check(1062, m_nColoredLine);
    dx.Check(1064, m_nAIPath);
    for (int i = 0; i < 6; ++i) dx.Check(kFlagIds[i], m_nLineFlags[i]);
    dx.Check(1408, m_nCurvedTrajectory);
    dx.Check(1409, m_nRoadFork);
}

void CDlgLine::ReadChecks() { UpdateData(true, true); }

void CDlgLine::ShowFields() {
    // While m_bFilling is set, OnPointTyped and OnSteepnessTyped return at once. Otherwise writing
    // the fields one after the other could send a mix of old and new coordinates into the line.
    // ChangeValue also raises no text event, unlike SetValue.
    m_bFilling = true;
    UpdateData(false, true);
    const float values[3] = {m_fX, m_fY, m_fZ};
    for (int i = 0; i < 3; ++i) m_pCoordinates[i]->ChangeValue(FloatText(values[i]));
    m_pSteepness->ChangeValue(FloatText(m_fSteepness));
    m_pNumber->ChangeValue(wxString::Format("%d", m_nAIPathNumber));
    m_pVelocity->ChangeValue(FloatText(m_fVelocity));
    m_bFilling = false;
}

// Reads the held line into the members and shows them. It changes nothing in the line and does not
// mark the document, so it may be called after every action.
void CDlgLine::UpdateFromLine() {
    if (!Ready()) return;
    CLine* line = m_pLine;
    auto text = [this](int id, const wxString& value) {
        if (auto* label = dynamic_cast<wxStaticText*>(ui::DataExchange::FindControl(*this, id))) label->SetLabel(value);
    };
    if (line != nullptr) {
        // A type outside 1 to 3 has no radio button; the choice shown before then stays.
        if (line->curveType >= 1 && line->curveType <= 3) m_nLineType = line->curveType - 1;
        m_nInfoLine = line->infoLine;
        m_nColoredLine = line->coloredLine;
        text(1060, wxString::Format("%d", line->GetPointNum()));
        text(1061, wxString::Format("%d", line->currentPoint));
        CSpaceVertex current;
        // CopyPoint fails when the current index has no point, as on an empty line. The
        // coordinates then keep their old values here; RefreshButtons is what zeroes them.
        if (line->CopyPoint(line->currentPoint, &current)) {
            m_fX = current.x, m_fY = current.y, m_fZ = current.z;
            text(1063, wxString::Format("%4.4f", static_cast<double>(line->CalcDistanceToPointAlong(current))));
        } else {
            text(1063, "0");
        }
        m_fSteepness = line->bezierSteepness;
    } else {
        // Without a line the ticks are those a new line starts with: none
        // carried over from the line let go (Create gives the new line what
        // the ticks show).
        m_nInfoLine = m_nColoredLine = 0;
        text(1060, "0");
        text(1061, "-1");
        text(1063, "0");
    }
    // The AI fields are cleared first and filled only for a line that is an AI path, so nothing of
    // the line shown before remains. The path number is the exception and keeps its last value.
    m_nAIPath = m_nCurvedTrajectory = m_nRoadFork = 0;
    m_fVelocity = 0.0f;
    for (int& flag : m_nLineFlags) flag = 0;
    if (line != nullptr && line->aiPath != 0) {
        m_nAIPath = line->aiPath;
        m_nAIPathNumber = line->aiPathNumber;
        // Unpacks one bit per check box: flags of 37 (1 + 4 + 32) tick entries 0, 2 and 5, which
        // are "Left AI Path", "Road Border" and "RingBorder".
        for (int i = 0; i < 6; ++i) m_nLineFlags[i] = (line->aiLineFlags >> i) & 1u;
        if (const CAIPathPoint* p = line->GetAIPathPoint(line->currentPoint)) {
            m_nCurvedTrajectory = (p->flags & CAIPathPoint::kCurvedTrajectory) != 0;
            m_nRoadFork = (p->flags & CAIPathPoint::kRoadFork) != 0;
            m_fVelocity = p->recommendedVelocity;
        }
    }
    ShowFields();
}

// Derives the enabled state of every control from the held line, its current point and the run
// state. It has to run after each change of these, which is why nearly all handlers call it near
// their end.
void CDlgLine::RefreshButtons() {
    CToolPanel::RefreshButtons();
    const CLine* line = m_pLine;
    const bool has = line != nullptr;
    const bool ai = has && line->aiPath != 0;
    const int count = has ? line->GetPointNum() : 0;
    const int index = has ? line->currentPoint : -1;
    const auto enable = [this](int id, bool on) {
        if (wxWindow* control = ui::DataExchange::FindControl(*this, id)) control->Enable(on);
    };
    for (int id : kTypeIds) enable(id, has);
    for (int id : kModeIds) enable(id, has);
    enable(1059, has);
    enable(1062, has);
    enable(1389, has && line->coloredLine != 0);
    enable(1064, has);
    enable(1040, ai);
    for (int id : kFlagIds) enable(id, ai);
    enable(1408, ai);
    enable(1409, ai);
    enable(1410, ai);
    const bool xOn = has && count >= 1 && index >= 0;
    // The y and z fields also need the index to lie below the count. With 3 points that means 0 to
    // 2; at index 3 only x would stay enabled.
    const bool yzOn = xOn && index < count;
    enable(1007, xOn);
    enable(1008, yzOn);
    enable(1009, yzOn);
    enable(1001, has && index > 0);
    enable(1002, has && index < count - 1);
    // Adding by button belongs to creating (state 2), deleting a vertex to editing (state 3).
    enable(1005, has && m_nRunState == 2);
    enable(1003, xOn && m_nRunState == 3);
    // Only an inner point can divide a line: of 5 points, 1 to 3. OnDivideLine makes the full
    // range test again.
    enable(1011, has && index != 0 && index != count - 1);
    enable(1039, has && m_nLineType == 1);
    m_bFilling = true;
    // Disabled coordinates show 0 and not a value from an earlier point. The guard keeps these
    // writes from being taken for typing.
    if (!xOn) m_fX = 0.0f, m_pCoordinates[0]->ChangeValue(FloatText(0.0f));
    if (!yzOn) {
        m_fY = m_fZ = 0.0f;
        m_pCoordinates[1]->ChangeValue(FloatText(0.0f));
        m_pCoordinates[2]->ChangeValue(FloatText(0.0f));
    }
    m_bFilling = false;
}

void CDlgLine::DocumentWritten(CWJEditDoc* pPrevious) {
    // The base call ends a run in the document left. The notice can also come for the same
    // document, and then the held line must be kept.
    const bool changed = m_pDoc != pPrevious;
    // A run is ended in the document left first.
    CToolPanel::DocumentWritten(pPrevious);
    if (!changed) return;
    // A line still held (one picked for editing stays held after its apply)
    // is of the world left: it is let go while that world is still there,
    // and the panel shows no line.
    if (m_nRunState == 3) m_nRunState = 1;
    if (m_pLine != nullptr) EndRun(true);
    m_nInfoLine = m_nColoredLine = 0;
    ShowFields();
    RefreshButtons();
}

// State 1 enters tool mode 2 at once, with no start button in between: an idle panel already uses
// clicks, to pick a line. States 2 and 3 finish the work through OnApply, while state 4 lets go of
// the line without applying.
void CDlgLine::SetToolState(int state) {
    m_nCreateMode = 0;
    m_nLineType = 0;
    m_fX = m_fY = m_fZ = m_fSteepness = 0.0f;
    // Runs after the line may have been let go, because it resets the ticks only when none is
    // held. ShowFields has to follow it to bring the reset ticks to the screen.
    const auto clearCounts = [this] {
        for (int id : {1060, 1061})
            if (auto* label = dynamic_cast<wxStaticText*>(ui::DataExchange::FindControl(*this, id))) label->SetLabel("");
        // Nor do the ticks of a line let go stay shown.
        if (m_pLine == nullptr) m_nInfoLine = m_nColoredLine = 0;
    };
    if (state == 1) {
        SetButtonStates({0, 2, 2, 2, 2});
        clearCounts();
        ShowFields();
        SetToolMode(2);
    } else if (state == 2 || state == 3) {
        OnApply();
        SetToolMode(1);
        clearCounts();
        ShowFields();
    } else if (state == 4) {
        Hold(nullptr);
        clearCounts();
        SetButtonStates({2, 2, 2, 2, 2});
        ShowFields();
        SetToolMode(1);
    }
    RefreshButtons();
}

void CDlgLine::OnButton(int control) {
    switch (control) {
    case kCreate: OnCreate(); break;
    case kApplyLine: OnApply(); break;
    case kCancelLine: OnCancel(); break;
    case kDeleteLine: OnDeleteLine(); break;
    case kDeleteLastPoint: OnDeleteLastPoint(); break;
    default: break;
    }
}

// Ends the preview and sets the idle buttons, but leaves m_nRunState to the caller. If the state
// is still 3 with no line held, the next click in a view either picks a line or sets it back to 1.
void CDlgLine::EndRun(bool dropLine) {
    if (dropLine) Hold(nullptr);
    if (CEngine* engine = Engine()) engine->linePreview = 0;
    SetButtonStates({0, 2, 2, 2, 2});
}

void CDlgLine::OnCreate() {
    if (!Ready()) return;
    // With a line already held no new one is made: the run simply goes to state 2 on that line,
    // and the following clicks add points to it.
    if (m_pLine == nullptr) {
        CLine* line = World()->CreateNewLine();
        if (line == nullptr) {
            MemoryError("CWorld::CreateNewLine() = NULL");
            return;
        }
        // The ticks are read before the line is held, so a new line starts with what the panel
        // shows.
        ReadChecks();
        line->infoLine = static_cast<std::uint8_t>(m_nInfoLine);
        line->coloredLine = static_cast<std::uint8_t>(m_nColoredLine);
        Hold(line);
        SetButtonState(kDeleteLastPoint, 0);
        WorldChanged();
    } else {
        SetButtonState(kDeleteLastPoint, 2);
    }
    m_nRunState = 2;
    // Create stays pressed and cancel is enabled, but apply is not yet: AddPointAt enables it once
    // a point is in the line.
    SetButtonStates({1, 2, 0, 2});
    RefreshButtons();
}

void CDlgLine::OnApply() {
    if (!Ready()) return;
    CEngine* engine = Engine();
    // Noted before the branches below, which set m_nRunState back to 1 for a created line. The
    // choice between WorldChanged and WorldGivenBack at the end still needs to know which run it
    // was.
    const bool created = m_nRunState == 2;
    const bool running = created || m_nRunState == 3;
    if (running) engine->SwitchAllToMode(3, 1);
    if (m_nRunState == 2) {
        m_nRunState = 1;
        EndRun(true);
    } else if (m_nRunState == 3) {
        EndRun(false);
    }
    // A line held for editing stays held after its apply, and this apply
    // runs again at every switch of panels: each edit of it marked the
    // document as it was made, so finishing it changes nothing more.
    if (created) WorldChanged();
    else if (running) WorldGivenBack();
    UpdateFromLine();
    RefreshButtons();
}

void CDlgLine::OnCancel() {
    if (!Ready()) return;
    CEngine* engine = Engine();
    if (m_nRunState == 2) {
        m_nRunState = 1;
        CLine* line = m_pLine;
        // Hold comes before DeleteLine, as it clears the mark through the pointer. EndRun then has
        // nothing left to drop and just resets the preview and buttons.
        Hold(nullptr);
        if (line != nullptr) World()->DeleteLine(line);
        EndRun(true);
        WorldGivenBack();
    } else if (m_nRunState == 3) {
        // A line picked for editing is not deleted by cancel: it stays held, the state stays 3 and
        // the delete button stays enabled.
        engine->linePreview = 0;
        SetButtonStates({0, 2, 2, 0});
    }
    engine->SwitchAllToMode(3, 0);
    Redraw();
    UpdateFromLine();
    RefreshButtons();
}

void CDlgLine::OnDeleteLine() {
    if (!Ready() || m_pLine == nullptr) return;
    if (ui::MessageBox("Delete line?", "Warning", win32::MB_OKCANCEL) != win32::IDOK) return;
    // The line is tested again because the message box runs its own event loop, during which the
    // line can go. Deleting is carried out only in state 3; in other states the answer has no
    // effect.
    if (m_nRunState == 3 && m_pLine != nullptr) {
        CLine* line = m_pLine;
        Hold(nullptr);
        World()->DeleteLine(line);
        EndRun(true);
        WorldChanged();
        UpdateFromLine();
    }
    RefreshButtons();
}

void CDlgLine::OnDeleteLastPoint() {
    if (m_pLine == nullptr) return;
    ui::MessageBox("Delete the last point", "Warning", win32::MB_OK);
    // Tested again after the message box for the same reason as in OnDeleteLine. The count test
    // keeps the index below from becoming -1 on an empty line.
    if (m_pLine == nullptr || m_pLine->GetPointNum() == 0) return;
    m_pLine->DeletePoint(m_pLine->GetPointNum() - 1);
    m_pLine->PrepeareSplineData();
    WorldChanged();
}

void CDlgLine::OnPointTyped() {
    if (m_bFilling || m_pLine == nullptr) return;
    float values[3];
    // All three fields must hold whole numbers before anything is written. While the user has
    // typed just "-" in one of them the point stays where it was, and it moves with the first key
    // that completes a number.
    for (int i = 0; i < 3; ++i)
        if (!ParseFloat(m_pCoordinates[i]->GetValue(), values[i])) return;
    m_fX = values[0], m_fY = values[1], m_fZ = values[2];
    CSpaceVertex* point = m_pLine->GetPoint(m_pLine->currentPoint);
    if (point == nullptr) return;
    point->x = m_fX, point->y = m_fY, point->z = m_fZ;
    // The curve is prepared again from the moved point before the views are told of the change.
    m_pLine->PrepeareSplineData();
    SetButtonState(kApplyLine, 0);
    SetButtonState(kCancelLine, 0);
    WorldChanged();
    RefreshButtons();
}

void CDlgLine::OnSteepnessTyped() {
    if (m_bFilling || m_pLine == nullptr) return;
    float value = 0.0f;
    if (!ParseFloat(m_pSteepness->GetValue(), value)) return;
    m_fSteepness = value;
    m_pLine->bezierSteepness = value;
    WorldChanged();
    RefreshButtons();
}

void CDlgLine::OnPrevious() {
    if (!Ready() || m_pLine == nullptr) return;
    // Stepping stops at the first point and does not wrap. It changes which point is shown, not
    // the world, so there is no WorldChanged here or in OnNext.
    if (m_pLine->currentPoint > 0) --m_pLine->currentPoint;
    RefreshButtons();
    UpdateFromLine();
}

void CDlgLine::OnNext() {
    if (!Ready() || m_pLine == nullptr) return;
    // Stops at the last point: with 4 points the index ends at 3. On an empty line the limit is
    // -1, so an index of 0 stays.
    if (m_pLine->currentPoint < m_pLine->GetPointNum() - 1) ++m_pLine->currentPoint;
    RefreshButtons();
    UpdateFromLine();
}

void CDlgLine::OnAddVertex() {
    if (m_nRunState != 2 || m_pLine == nullptr || !Ready()) return;
    CEngine* engine = Engine();
    // The new vertex is placed at the engine's main cursor, not at a mouse position. The preview
    // segment is made to start there too, so that it continues from the vertex just added.
    engine->previewStart = engine->mainCursor;
    if (m_pLine->AddNewPoint(engine->mainCursor.x, engine->mainCursor.y, engine->mainCursor.z) == nullptr) {
        MemoryError("CLine::AddNewPoint(...) = NULL");
        return;
    }
    // Re-prepared at once, so a curved line shows its new point right away.
    m_pLine->PrepeareSplineData();
    WorldChanged();
    UpdateFromLine();
    RefreshButtons();
}

void CDlgLine::OnDelVertex() {
    if (!Ready() || m_pLine == nullptr) return;
    m_pLine->DeletePoint(m_pLine->currentPoint);
    const int count = m_pLine->GetPointNum();
    // Deleting the last point would leave the index behind the end: with 4 points and index 3 the
    // count drops to 3 and the index to 2. The second test covers an emptied line, where count - 1
    // is -1.
    if (m_pLine->currentPoint >= count) m_pLine->currentPoint = count - 1;
    if (m_pLine->currentPoint < 0) m_pLine->currentPoint = 0;
    // A line needs two points. Deleting one of two leaves a single point, so the whole line goes,
    // and Hold lets go of it first.
    if (count > 1) {
        m_pLine->PrepeareSplineData();
    } else {
        CLine* line = m_pLine;
        Hold(nullptr);
        World()->DeleteLine(line);
        EndRun(true);
    }
    WorldChanged();
    RefreshButtons();
    UpdateFromLine();
}

// Builds two new lines, and deletes the original only when both are complete. Any failure on the
// way removes the new lines again and leaves the original held.
void CDlgLine::OnDivideLine() {
    if (!Ready() || m_pLine == nullptr) return;
    CLine* line = m_pLine;
    const int count = line->GetPointNum();
    const int c = line->currentPoint;
    // An end point cannot divide: with c at 0 the first part would be a single point.
    if (c <= 0 || c >= count - 1) return;
    CWorld* world = World();
    CLine* first = world->CreateNewLine();
    CLine* second = first != nullptr ? world->CreateNewLine() : nullptr;
    if (second == nullptr) {
        // Nothing half made stays behind: the original stays whole.
        if (first != nullptr) world->DeleteLine(first);
        MemoryError("CWorld::CreateNewLine() = NULL");
        return;
    }
    bool copied = true;
    // The dividing point goes into both parts, so that they still meet. With 5 points and c at 2,
    // the first part gets points 0 to 2 and the second 2 to 4, six points in all.
    for (int i = 0; i <= c && copied; ++i) copied = first->AddNewPointFromPtr(line->GetPoint(i)) != nullptr;
    for (int i = c; i < count && copied; ++i) copied = second->AddNewPointFromPtr(line->GetPoint(i)) != nullptr;
    if (!copied) {
        // A part without all its points is no division: both go again.
        world->DeleteLine(first);
        world->DeleteLine(second);
        MemoryError("CLine::AddNewPoint(...) = NULL");
        return;
    }
    // Type and steepness are copied before PrepeareSplineData, which works from them; the other
    // way round the parts would be prepared with the settings of a new line.
    for (CLine* part : {first, second}) {
        part->curveType = line->curveType;
        part->bezierSteepness = line->bezierSteepness;
        part->infoLine = line->infoLine;
        part->coloredLine = line->coloredLine;
        part->color = line->color;
        part->PrepeareSplineData();
    }
    Hold(nullptr);
    world->DeleteLine(line);
    EndRun(true);
    WorldChanged();
    RefreshButtons();
}

// Lets other code start editing a given line without a click in a view: it enters state 3
// directly, with all four buttons enabled. Null, or an engine without a world, is ignored.
void CDlgLine::EditLine(CLine* pLine) {
    if (pLine == nullptr || !Ready()) return;
    Hold(pLine);
    m_nRunState = 3;
    SetButtonStates({0, 0, 0, 0});
    Engine()->SwitchAllToMode(2, 0);
    UpdateFromLine();
    RefreshButtons();
}

// Picks a line the way the common toolbar is set. Select must be pressed and no region selection
// active, otherwise the result is null, and the callers then let go of the line they hold. Vertex
// mode picks by line point unless move, rotate or scale is pressed, polygon mode by segment, and
// anything else by the whole line. Each branch first calls PickAtCursor with its own kind: 3, 2 or
// 1.
CLine* CDlgLine::PickByRule(CCamera* camera, int x, int y) {
    const CDlgCommonToolBar* common = CommonPage();
    if (common == nullptr || m_pDoc == nullptr) return nullptr;
    using T = CDlgCommonToolBar;
    const auto on = [common](int index) { return common->IsButtonPressed(index); };
    const bool region = on(T::kSelectSquareRegion) || on(T::kSelectPolygonalRegion);
    const bool transform = on(T::kMoveObject) || on(T::kRotateObject) || on(T::kScaleObject);
    if (!on(T::kSelectObject) || region) return nullptr;
    CEngine* engine = Engine();
    const int mode = m_pDoc->GetSelectionMode();
    if (on(T::kVertexMode) && !transform) {
        engine->PickAtCursor(camera, x, y, 3);
        return engine->PickWorldLinePoint(camera, x, y, mode, 0);
    }
    if (on(T::kPolygonMode)) {
        engine->PickAtCursor(camera, x, y, 2);
        return engine->PickWorldLineSegment(camera, x, y, mode);
    }
    engine->PickAtCursor(camera, x, y, 1);
    return engine->PickWorldLine(camera, x, y, mode);
}

namespace {
const char kOnSpaceIn3D[] =
    "Line: \"On Space\" adds points in the Top, Front and Left views; in the 3D view choose \"On Vertex\" or "
    "\"On Poly\", or click a point of a line";
}  // namespace

// Places one point of the line being created, by the chosen create mode. The result is false only
// when the line could not take the point; a click that finds no place returns true, so the caller
// goes on to refresh the panel.
bool CDlgLine::AddPointAt(CCamera* camera, int x, int y) {
    CEngine* engine = Engine();
    CSpaceVertex p;
    bool have = false;
    if (m_nCreateMode == 0) {
        // The perspective view gives no position by unprojection: only a
        // snap to a line point places a point there.
        if (camera->GetViewType() != CCamera::kPerspective) {
            camera->ScreenToWorldAtDepth(static_cast<float>(x), static_cast<float>(y), &p, engine->mainCursor);
            have = true;
        }
        // The snap is tried after the unprojection and replaces it, so a line point under the
        // cursor wins in every view.
        CSpaceVertex snapped;
        if (engine->FindLinePointAtCursor(camera, x, y, &snapped)) p = snapped, have = true;
    } else if (m_nCreateMode == 1) {
        CSpaceVertex snapped;
        if (engine->FindLinePointAtCursor(camera, x, y, &snapped)) p = snapped;
        CVector3 vertex;
        // In this mode a polygon vertex under the cursor is what places the point; its position
        // replaces a snap to a line point.
        if (engine->FindPolygonVertexAtCursor(camera, x, y, &vertex)) p.Set(vertex.x, vertex.y, vertex.z), have = true;
    } else {
        CSpaceVertex snapped;
        engine->FindLinePointAtCursor(camera, x, y, &snapped);
        SPolygonAtCursor hit = engine->GetPolygonAtCursor(camera, x, y);
        if (hit.polygon != nullptr) {
            // The polygon was needed just to find the place, so it is taken out of the selection
            // again. The point itself is read from the engine's pickedWorldPoint.
            hit.polygon->SetSelected(0);
            p = engine->pickedWorldPoint;
            have = true;
        }
    }
    if (!have) {
        // Reached in mode 0 only by a click in the perspective view with no line point under the
        // cursor, which is what the text explains. The other modes stay silent.
        if (m_nCreateMode == 0) ShowWhyPressDidNothing(kOnSpaceIn3D);
        return true;
    }
    ClearWhyPressDidNothing(kOnSpaceIn3D);
    if (m_pLine->AddNewPoint(p.x, p.y, p.z) == nullptr) {
        MemoryError("CLine::AddNewPoint(...) = NULL");
        return false;
    }
    // Both ends start at the new point, so the preview has no length until OnViewMouseMove moves
    // its end.
    engine->previewStart = engine->previewEnd = p;
    engine->linePreview = 1;
    m_pLine->PrepeareSplineData();
    SetButtonState(kApplyLine, 0);
    WorldChanged();
    return true;
}

// The three blocks are tested in turn, not as alternatives. A pick in state 1 sets state 3, so the
// same click goes on into the next block and picks once more. Whatever the path, a click that ends
// with no line held returns the panel to state 1 with create enabled.
void CDlgLine::OnViewLButtonDown(unsigned flags, int x, int y) {
    (void)flags;
    CCamera* camera = ActiveCamera();
    if (!Ready() || camera == nullptr) return;
    CEngine* engine = Engine();
    if (m_nRunState == 2 && m_pLine != nullptr) {
        if (!AddPointAt(camera, x, y)) return;
    }
    if (m_nRunState == 1) {
        SetButtonState(kDeleteLine, 2);
        SetButtonState(kCancelLine, 2);
        CLine* before = m_pLine;
        Hold(PickByRule(camera, x, y));
        if (m_pLine != nullptr) {
            m_nRunState = 3;
            SetButtonState(kDeleteLine, 0);
        }
        // Apply is disabled when the click changed which line is held: it had been enabled for
        // changes to the line before.
        if (m_pLine != before && before != nullptr) SetButtonState(kApplyLine, 2);
    }
    if (m_nRunState == 3) {
        SetButtonState(kDeleteLine, 2);
        CLine* before = m_pLine;
        Hold(PickByRule(camera, x, y));
        if (m_pLine != nullptr)
            SetButtonState(kDeleteLine, 0);
        else
            SetButtonState(kCancelLine, 2);
        if (m_pLine != before && before != nullptr) SetButtonState(kApplyLine, 2);
    }
    engine->SwitchAllToMode(2, 0);
    if (m_pLine == nullptr) {
        m_nRunState = 1;
        SetButtonStates({0, 2, 2, 2});
    } else {
        SetButtonState(kDeleteLine, 0);
    }
    Redraw();
    UpdateFromLine();
    RefreshButtons();
}

void CDlgLine::OnViewLButtonUp(unsigned flags, int x, int y) {
    (void)flags, (void)x, (void)y;
    if (!Ready()) return;
    UpdateFromLine();
    RefreshButtons();
}

// Moves the free end of the preview segment while a line is being created; the line itself gets a
// point only at the click.
void CDlgLine::OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) {
    (void)flags, (void)dx, (void)dy;
    CCamera* camera = ActiveCamera();
    if (!Ready() || camera == nullptr || m_nRunState != 2 || m_pLine == nullptr) return;
    CEngine* engine = Engine();
    CSpaceVertex snapped;
    if (m_nCreateMode == 0) {
        // In the perspective view the end moves only when it snaps to a line point, matching where
        // AddPointAt would place a point in this mode.
        if (camera->GetViewType() != CCamera::kPerspective)
            camera->ScreenToWorldAtDepth(static_cast<float>(x), static_cast<float>(y), &engine->previewEnd,
                                         engine->mainCursor);
        if (engine->FindLinePointAtCursor(camera, x, y, &snapped)) engine->previewEnd = snapped;
    } else if (m_nCreateMode == 1) {
        engine->FindLinePointAtCursor(camera, x, y, &snapped);
        CVector3 vertex;
        // Without a first point there is no segment to preview. In "On Poly" mode the end is not
        // followed at all and stays at the last point placed.
        if (m_pLine->GetPointNum() >= 1 && engine->FindPolygonVertexAtCursor(camera, x, y, &vertex))
            engine->previewEnd.Set(vertex.x, vertex.y, vertex.z);
    }
}

void CDlgLine::OnViewLButtonDblClk(unsigned flags, int x, int y) {
    (void)flags;
    CCamera* camera = ActiveCamera();
    if (!Ready() || camera == nullptr || m_pDoc == nullptr) return;
    const CDlgCommonToolBar* common = CommonPage();
    using T = CDlgCommonToolBar;
    // The same conditions as the vertex branch of PickByRule, apart from the region buttons, which
    // are not asked here. Without the toolbar page the test is false and a double click picks
    // nothing.
    const bool test = common != nullptr && common->IsButtonPressed(T::kSelectObject) &&
                      common->IsButtonPressed(T::kVertexMode) && !common->IsButtonPressed(T::kMoveObject) &&
                      !common->IsButtonPressed(T::kRotateObject) && !common->IsButtonPressed(T::kScaleObject);
    CEngine* engine = Engine();
    const int mode = m_pDoc->GetSelectionMode();
    if (m_nRunState == 1 && test) {
        if (CLine* line = engine->PickWorldLinePoint(camera, x, y, mode, 1)) {
            Hold(line);
            m_nRunState = 3;
        }
    }
    // Also runs right after the block above has set state 3. Here a miss counts: the null result
    // makes Hold let go of the line.
    if (m_nRunState == 3 && test) Hold(engine->PickWorldLinePoint(camera, x, y, mode, 1));
    UpdateFromLine();
    RefreshButtons();
}
