/*
 * Runs the panel that creates, picks and edits the splines, closed contours and stamps of the
 * engine's pre-world. Tool buttons and view clicks move m_nRunState, which decides whether a later
 * click adds a point, drags a stamp or picks a line. The held item and its line are plain pointers
 * into the engine, set through the Hold methods and dropped on a document change or a deletion.
 * Most handlers end with RefreshButtons, UpdateFields and Redraw, so controls and views follow the
 * line. Typed values go the other way, through the text and commit handlers into the held item.
 */
#include "WJEdit2/Panels/CDlgPreWorld.h"

#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/InputCodes.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cmath>
#include <string>

CToolPanel::DragOffset CDlgPreWorld::s_dragOffset;

namespace {

// In x, y, z order: the constructor pairs them by index with the captions and with m_pCoordinates,
// and OnPointTyped reads them back the same way.
constexpr int kCoordinateIds[3] = {1007, 1008, 1009};
constexpr const char* kCountMessage = "Value must be, more or equal 1";
constexpr const char* kSizeMessage = "Value must be, more 0.1";

// The cast gives null when the top window is of another class, so CommonPage can be null too and
// its callers have to test for that.
CMainFrame* MainFrame() {
    return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

const CDlgCommonToolBar* CommonPage() {
    CMainFrame* main = MainFrame();
    CToolsPanelTabCtrl* tabs = main != nullptr ? main->GetToolsPanelTab() : nullptr;
    return tabs != nullptr ? tabs->GetCommonPage() : nullptr;
}

bool ParseFloat(const wxString& text, float& out) { return ui::DataExchange::ParseFloat(text.utf8_string(), out); }

void MemoryError(const char* text) { ui::MessageBox(text, "Memory Allocation Error", win32::MB_OK); }

void ShowCount(const wxWindow& panel, int id, const wxString& text) {
    if (auto* label = dynamic_cast<wxStaticText*>(ui::DataExchange::FindControl(panel, id))) label->SetLabel(text);
}

// Sets the tool mark of a line, 1 for the held one and 0 for one let go. It writes into the line,
// so the line must still exist; null is ignored.
void Mark(CLine* line, int mark) {
    if (line != nullptr) line->toolMark = mark;
}

}  // namespace

// Builds the controls with the numeric IDs that DoDataExchange, RefreshButtons and ApplyCount use
// again; an ID changed here has to change there too.
CDlgPreWorld::CDlgPreWorld(wxWindow* pParent)
    : CToolPanel(pParent, 119, "PreWorld", wxSize(151, 405), &s_dragOffset) {
    // The order of this row is the order of the seven values in each SetButtonStates call: spline,
    // contour, stamp, blocks, apply, cancel, delete.
    CreateButtonRow({ButtonLayout{kNewSpline, 205, "create the new spline", 18, 18, false},
                     ButtonLayout{kNewContour, 206, "create the closed contour", 18, 18, false},
                     ButtonLayout{kNewStamp, 207, "create the stamp", 18, 18, false},
                     ButtonLayout{kSplineBlocks, 208, "create or edit spline block", 18, 18, true},
                     ButtonLayout{kApplyEdit, 202, "applay the changes", 18, 18, true},
                     ButtonLayout{kCancelEdit, 203, "cancel the creating or editing", 18, 18, true},
                     ButtonLayout{kDelete, 204, "delete the current line", 18, 18, true}});
    IdleWords();
    // The cast is unchecked: it relies on the base class giving a static box sizer as the body.
    // Controls in a group are made children of the group's box, not of the panel.
    wxWindow* outer = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    const auto group = [&](const char* title, wxSizer* into, wxWindow* parent) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, title);
        into->Add(box, 0, wxEXPAND | wxTOP, 3);
        return box;
    };
    const auto text = [](wxStaticBoxSizer* box, int id, const char* label) {
        wxWindow* parent = box->GetStaticBox();
        box->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxTOP, 2);
        auto* field = new wxTextCtrl(parent, id, "0");
        box->Add(field, 0, wxEXPAND);
        return field;
    };

    wxStaticBoxSizer* curve = group("Spline Curve", Body(), outer);
    wxWindow* curveBox = curve->GetStaticBox();
    auto* counts = new wxFlexGridSizer(2, 2, 2);
    curve->Add(counts, 0, wxTOP, 2);
    for (auto [id, caption] : {std::pair{1060, "Count of Points:"}, {1061, "Current Point:"}}) {
        counts->Add(new wxStaticText(curveBox, wxID_ANY, caption));
        counts->Add(new wxStaticText(curveBox, id, "", wxDefaultPosition, wxSize(50, -1)));
    }
    const char* names[3] = {"x:", "y:", "z:"};
    for (int i = 0; i < 3; ++i) {
        m_pCoordinates[i] = text(curve, kCoordinateIds[i], names[i]);
        // Runs on each change of the text, also on half-typed numbers, so OnPointTyped has to
        // tolerate text that does not parse.
        m_pCoordinates[i]->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPointTyped(); });
    }
    auto* steps = new wxBoxSizer(wxHORIZONTAL);
    curve->Add(steps, 0, wxTOP, 3);
    // IDs 1001 and 1002 share the horizontal row; the two vertex buttons are stacked below it in
    // the curve group.
    for (auto [id, caption] : {std::pair{1001, "<<"}, {1002, ">>"}, {1010, "Add Vertex"}, {1003, "Del Vertex"}}) {
        auto* button = new wxButton(curveBox, id, caption, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        (id <= 1002 ? steps : static_cast<wxSizer*>(curve))->Add(button, 0, wxTOP, 2);
        button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            switch (id) {
            case 1001: OnPrevious(); break;
            case 1002: OnNext(); break;
            case 1010: OnAddVertex(); break;
            default: OnDelVertex(); break;
            }
        });
    }
    m_pSteepness = text(curve, 1039, "Bezier steepness:");
    m_pSteepness->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSteepnessTyped(); });

    wxStaticBoxSizer* block = group("Spline Block", Body(), outer);
    // Length and width have no commit handler of their own. They reach the engine when
    // OnSplineBlocks reads the controls and passes them on.
    text(block, 1065, "Length");
    text(block, 1070, "Width ");
    ui::SetFieldCommit(*text(block, 1066, "Regions Along"),
                       [this] { CommitCount(1066, &m_nRegionsAlong); });
    ui::SetFieldCommit(*text(block, 1067, "Regions Across"),
                       [this] { CommitCount(1067, &m_nRegionsAcross); });
    wxStaticBoxSizer* region = group("Region", block, block->GetStaticBox());
    ui::SetFieldCommit(*text(region, 1068, "Polygons width"),
                       [this] { CommitCount(1068, &m_nBlockPolygonsWidth); });
    ui::SetFieldCommit(*text(region, 1069, "Polygons height"),
                       [this] { CommitCount(1069, &m_nBlockPolygonsHeight); });

    wxStaticBoxSizer* contour = group("Closed Contour Regions", Body(), outer);
    ui::SetFieldCommit(*text(contour, 1073, "Polygons width"),
                       [this] { CommitCount(1073, &m_nContourPolygonsWidth); });
    ui::SetFieldCommit(*text(contour, 1074, "Polygons height"),
                       [this] { CommitCount(1074, &m_nContourPolygonsHeight); });

    wxStaticBoxSizer* stamp = group("Stamp Regions", Body(), outer);
    auto* attach = new wxCheckBox(stamp->GetStaticBox(), 1059, "Auto attach");
    stamp->Add(attach, 0, wxTOP, 2);
    // Reads the controls into the members, so that m_nAutoAttach is current when OnViewMouseMove
    // tests it during a drag.
    attach->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateData(true); });
    ui::SetFieldCommit(*text(stamp, 1077, "Stamp width"), [this] { CommitSize(1077, &m_fStampWidth); });
    ui::SetFieldCommit(*text(stamp, 1078, "Stamp height"), [this] { CommitSize(1078, &m_fStampHeight); });
    ui::SetFieldCommit(*text(stamp, 1075, "Polygons width"),
                       [this] { CommitCount(1075, &m_nStampPolygonsWidth); });
    ui::SetFieldCommit(*text(stamp, 1076, "Polygons height"),
                       [this] { CommitCount(1076, &m_nStampPolygonsHeight); });
    FinishLayout();
    // Run states as the handlers use them: 1 is idle, 2 draws a spline, 3 draws a contour, 4
    // places a new stamp, and 5, 7 and 8 hold a picked spline, contour or stamp.
    m_nRunState = 1;
    UpdateData(false);
    ShowCount(*this, 1060, "0");
    ShowCount(*this, 1061, "-1");
    RefreshButtons();
}

CDlgPreWorld::~CDlgPreWorld() {
    // The lines may have gone with their engine already: only marks of
    // items still held are cleared.
    Mark(m_pSplineLine, 0);
    Mark(m_pContourLine, 0);
    Mark(m_pStampOutline, 0);
}

// ---- Helpers ----

CPreWorld* CDlgPreWorld::ReadyPreWorld() const {
    CEngine* engine = Engine();
    return engine != nullptr ? engine->preWorld : nullptr;
}

void CDlgPreWorld::Redraw() {
    if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
}

// Swaps the held spline and keeps the tool mark on its line only; null just lets go and deletes
// nothing. A spline without a line leaves m_pSpline set and m_pSplineLine null, which is why many
// handlers test both. The old line is written to here, so this must run before that line is
// deleted.
void CDlgPreWorld::HoldSpline(CPreWorldSpline* spline) {
    CLine* line = spline != nullptr ? spline->GetLine() : nullptr;
    if (line != m_pSplineLine) Mark(m_pSplineLine, 0);
    m_pSpline = spline;
    m_pSplineLine = line;
    Mark(line, 1);
}

void CDlgPreWorld::HoldContour(CPreWorldClosedContour* contour) {
    CLine* line = contour != nullptr ? contour->GetLine() : nullptr;
    if (line != m_pContourLine) Mark(m_pContourLine, 0);
    m_pContour = contour;
    m_pContourLine = line;
    Mark(line, 1);
}

void CDlgPreWorld::HoldStamp(CPreWorldQuadStamp* stamp) {
    CLine* line = stamp != nullptr ? stamp->GetLine() : nullptr;
    if (line != m_pStampOutline) Mark(m_pStampOutline, 0);
    m_pStamp = stamp;
    m_pStampOutline = line;
    Mark(line, 1);
}

// Clears the pointers without touching the marks, unlike the Hold methods: it is for the case
// where the lines no longer exist and must not be written to.
void CDlgPreWorld::ForgetAll() {
    m_pSpline = nullptr;
    m_pSplineLine = nullptr;
    m_pContour = nullptr;
    m_pContourLine = nullptr;
    m_pStamp = nullptr;
    m_pStampOutline = nullptr;
}

void CDlgPreWorld::SetPreview(bool on) {
    if (CEngine* engine = Engine()) engine->preWorldPreview = on ? 1 : 0;
}

// The three create buttons are available, while blocks, apply, cancel and delete are disabled
// until a line is drawn or picked.
void CDlgPreWorld::IdleWords() { SetButtonStates({0, 0, 0, 2, 2, 2, 2}); }

// ---- Document and deletions ----

void CDlgPreWorld::DocumentWritten(CWJEditDoc* pPrevious) {
    // Taken before the base class handles the change. When the document is the same as before, the
    // held items and the run state stay as they are.
    CWJEditDoc* now = m_pDoc;
    CToolPanel::DocumentWritten(pPrevious);
    if (now == pPrevious) return;
    // The held items belong to the pre-world of the document left.
    HoldSpline(nullptr);
    HoldContour(nullptr);
    HoldStamp(nullptr);
    m_nRunState = 1;
    IdleWords();
    RefreshButtons();
}

void CDlgPreWorld::OnHeldItemsGone() {
    ForgetAll();
    // Mode 2 is taken while something is drawn or picked and mode 1 gives it back. When idle there
    // is nothing to give back, so the container's mode is left alone.
    if (m_nRunState != 1) SetToolMode(1);
    m_nRunState = 1;
    IdleWords();
    RefreshButtons();
}

// Compares addresses only and never looks into the element. The pointers are nulled directly
// instead of through a Hold method, which would write a mark into a line that is going away. The
// delete handlers here let go first, so a notice about their own deletion finds no match and
// returns.
void CDlgPreWorld::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    if (element == nullptr) return;
    if (kind == CWorld::EElementKind::PreWorldSpline && element == m_pSpline) {
        m_pSpline = nullptr;
        m_pSplineLine = nullptr;
        if (m_nRunState == 2) SetPreview(false);
    } else if (kind == CWorld::EElementKind::PreWorldContour && element == m_pContour) {
        m_pContour = nullptr;
        m_pContourLine = nullptr;
        if (m_nRunState == 3) SetPreview(false);
    } else if (kind == CWorld::EElementKind::PreWorldStamp && element == m_pStamp) {
        m_pStamp = nullptr;
        m_pStampOutline = nullptr;
    } else {
        return;
    }
    RefreshButtons();
}

// ---- Exchange and refresh ----

void CDlgPreWorld::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(1007, m_fX);
    dx.Text(1008, m_fY);
    dx.Text(1009, m_fZ);
    dx.Text(1039, m_fSteepness);
    dx.Text(1065, m_fBlockLength);
    dx.Text(1070, m_fBlockWidth);
    dx.Text(1066, m_nRegionsAlong);
    dx.Text(1067, m_nRegionsAcross);
    dx.Text(1068, m_nBlockPolygonsWidth);
    dx.Text(1069, m_nBlockPolygonsHeight);
    dx.Text(1073, m_nContourPolygonsWidth);
    dx.Text(1074, m_nContourPolygonsHeight);
    dx.Check(1059, m_nAutoAttach);
    dx.Text(1077, m_fStampWidth);
    dx.Text(1078, m_fStampHeight);
    dx.Text(1075, m_nStampPolygonsWidth);
    dx.Text(1076, m_nStampPolygonsHeight);
}

// Derives the enabled state of the controls from the held items and the run state, so it has to be
// called after either of them changes.
void CDlgPreWorld::RefreshButtons() {
    CToolPanel::RefreshButtons();
    const CLine* line = m_pSplineLine;
    const int count = line != nullptr ? line->GetPointNum() : 0;
    const int index = line != nullptr ? line->currentPoint : -1;
    const auto enable = [this](int id, bool on) {
        if (wxWindow* control = ui::DataExchange::FindControl(*this, id)) control->Enable(on);
    };
    // The index must lie inside the line. With 4 points, 0 to 3 pass, while 4 and -1 do not.
    const bool point = line != nullptr && count > 0 && index >= 0 && index < count;
    for (int id : kCoordinateIds) enable(id, point);
    if (!point) {
        // A disabled coordinate shows 0 and keeps nothing of an earlier point.
        m_fX = m_fY = m_fZ = 0.0f;
        // ChangeValue sends no text event, so clearing the boxes does not run OnPointTyped and
        // cannot move a point.
        for (wxTextCtrl* field : m_pCoordinates) field->ChangeValue(ui::DataExchange::FormatFloat(0.0f));
    }
    enable(1001, line != nullptr && index > 0);
    // With 4 points and current point 3, 3 < 3 fails and ">>" is off. An empty line with index -1
    // also fails, as -1 < -1 is false.
    enable(1002, line != nullptr && index < count - 1);
    // A vertex can be added only while a spline is drawn, and removed only from a picked one, as
    // the next line requires run state 5.
    enable(1010, line != nullptr && m_nRunState == 2);
    enable(1003, line != nullptr && count > 0 && index >= 0 && m_nRunState == 5);
    enable(1039, line != nullptr && line->curveType == CLine::kBezier);
    const bool blocks = m_pSpline != nullptr && m_pSpline->GetSplBlocks() != nullptr;
    for (int id : {1065, 1070, 1066, 1067, 1068, 1069}) enable(id, blocks);
    for (int id : {1073, 1074}) enable(id, m_pContourLine != nullptr);
    for (int id : {1059, 1077, 1078, 1075, 1076}) enable(id, m_pStamp != nullptr && m_pStampOutline != nullptr);
}

// Copies the values of the held items into the members and then shows them. Members without a held
// item keep their old values. Without a pre-world nothing is updated.
void CDlgPreWorld::UpdateFields() {
    if (ReadyPreWorld() == nullptr) return;
    CLine* line = m_pSplineLine;
    ShowCount(*this, 1060, wxString::Format("%d", line != nullptr ? line->GetPointNum() : 0));
    ShowCount(*this, 1061, wxString::Format("%d", line != nullptr ? line->currentPoint : -1));
    if (line != nullptr) {
        CSpaceVertex p;
        // If the current point cannot be copied, the old coordinates stay in the members until
        // RefreshButtons, called at the end, sets them to 0 for an index out of range.
        if (line->CopyPoint(line->currentPoint, &p)) m_fX = p.x, m_fY = p.y, m_fZ = p.z;
        m_fSteepness = line->bezierSteepness;
    }
    if (m_pSpline != nullptr) {
        // The first block stands for the whole chain: ApplyCount writes a changed count into each
        // block alike.
        if (const CPreWorldSplineBlock* first = m_pSpline->GetSplBlocks()) {
            m_fBlockLength = first->length;
            m_nBlockPolygonsHeight = first->polygonsHeight;
            m_nBlockPolygonsWidth = first->polygonsWidth;
            m_nRegionsAcross = first->regionsAcross;
            m_nRegionsAlong = first->regionsAlong;
        }
    }
    if (m_pContour != nullptr) {
        m_nContourPolygonsWidth = m_pContour->polygonsWidth;
        m_nContourPolygonsHeight = m_pContour->polygonsHeight;
    }
    if (m_pStamp != nullptr) {
        m_nStampPolygonsHeight = m_pStamp->polygonsHeight;
        m_nStampPolygonsWidth = m_pStamp->polygonsWidth;
        m_fStampHeight = m_pStamp->depth;
        m_fStampWidth = m_pStamp->width;
    }
    UpdateData(false);
    RefreshButtons();
}

// The states passed in are the container's and not the values of m_nRunState. 1 shows the idle
// buttons, 2 and 3 finish what is being drawn, 4 disables the panel and lets go of the held items,
// and other values only zero the members above.
void CDlgPreWorld::SetToolState(int state) {
    m_fX = m_fY = m_fZ = m_fSteepness = m_fBlockLength = 0.0f;
    m_nBlockPolygonsHeight = m_nBlockPolygonsWidth = m_nRegionsAcross = m_nRegionsAlong = 0;
    m_nContourPolygonsHeight = m_nContourPolygonsWidth = m_nStampPolygonsHeight = m_nStampPolygonsWidth = 0;
    if (state == 1) {
        IdleWords();
    } else if (state == 2 || state == 3) {
        OnApply();
        // OnApply returns early without a pre-world, and some of its branches leave the tool mode
        // alone, so mode and buttons are set here in any case.
        SetToolMode(1);
        IdleWords();
    } else if (state == 4) {
        m_nRunState = 1;
        SetPreview(false);
        SetButtonStates({2, 2, 2, 2, 2, 2, 2});
        HoldSpline(nullptr);
        HoldContour(nullptr);
        HoldStamp(nullptr);
        RefreshButtons();
        return;
    } else {
        return;
    }
    UpdateData(false);
    RefreshButtons();
}

// ---- Buttons ----

void CDlgPreWorld::OnButton(int control) {
    switch (control) {
    case kNewSpline: OnNewSpline(); break;
    case kNewContour: OnNewContour(); break;
    case kNewStamp: OnNewStamp(); break;
    case kSplineBlocks: OnSplineBlocks(); break;
    case kApplyEdit: OnApply(); break;
    case kCancelEdit: OnCancel(); break;
    case kDelete: OnDelete(); break;
    default: break;
    }
}

void CDlgPreWorld::OnNewSpline() {
    CEngine* engine = Engine();
    CPreWorld* preWorld = engine != nullptr ? engine->GetPreWorld() : nullptr;
    if (preWorld == nullptr) return;
    // With a spline still held, the button resumes drawing on that spline instead of creating
    // another, so new points go to its line.
    if (m_pSpline != nullptr && m_pSplineLine != nullptr) {
        m_nRunState = 2;
        // Apply starts disabled; AddClickedPoint enables it with the first point clicked. Cancel
        // is available at once, since the new spline already exists in the pre-world and has to be
        // removable.
        SetButtonStates({1, 0, 0, 2, 2, 0, 2});
        RefreshButtons();
        UpdateFields();
        // A resumed line may have points already, so the preview goes on at once. For a new line
        // AddClickedPoint turns it on.
        SetPreview(true);
        SetToolMode(2);
        return;
    }
    CPreWorldSpline* spline = preWorld->CreateNewSpline();
    if (spline == nullptr) {
        MemoryError("CPreWorld::CreateNewSpline() = NULL");
        return;
    }
    CLine* line = spline->CreateNewLine();
    if (line == nullptr) {
        // A spline without its line is nothing a user can see or pick.
        preWorld->DeleteSpline(spline);
        MemoryError("CPreWorld::CreateNewLine() = NULL");
        return;
    }
    line->curveType = CLine::kBezier;
    // Held only after the line exists, because HoldSpline asks the spline for its line and stores
    // both.
    HoldSpline(spline);
    m_nRunState = 2;
    SetButtonStates({1, 0, 0, 2, 2, 0, 2});
    RefreshButtons();
    UpdateFields();
    SetToolMode(2);
}

void CDlgPreWorld::OnNewContour() {
    CEngine* engine = Engine();
    CPreWorld* preWorld = engine != nullptr ? engine->GetPreWorld() : nullptr;
    if (preWorld == nullptr) return;
    // As in OnNewSpline, a contour still held is continued rather than replaced.
    if (m_pContour != nullptr && m_pContourLine != nullptr) {
        m_nRunState = 3;
        SetButtonStates({0, 1, 0, 2, 2, 0, 2});
        RefreshButtons();
        UpdateFields();
        SetPreview(true);
        SetToolMode(2);
        return;
    }
    if (m_pSpline != nullptr) {
        // The panel only lets go of the spline; it stays in the pre-world.
        HoldSpline(nullptr);
        SetPreview(true);
        SetToolMode(2);
    }
    CPreWorldClosedContour* contour = preWorld->CreateNewClosedContour();
    if (contour == nullptr) {
        MemoryError("CPreWorld::CreateNewClosedContour() = NULL");
        return;
    }
    CLine* line = contour->CreateNewLine();
    if (line == nullptr) {
        // A contour without a line could not be drawn or picked, so it is removed again before the
        // error is reported.
        preWorld->DeleteClosedContour(contour);
        MemoryError("CPreWorldClosedContour::CreateNewLine() = NULL");
        return;
    }
    line->curveType = CLine::kPolyline;
    HoldContour(contour);
    m_nRunState = 3;
    SetButtonStates({0, 1, 0, 2, 2, 0, 2});
    RefreshButtons();
    UpdateFields();
    SetToolMode(2);
}

// Creates a stamp on each press, with no branch for resuming a held one. The stamp exists complete
// from the start: run state 4 only moves, turns and resizes it until Apply or Cancel.
void CDlgPreWorld::OnNewStamp() {
    CEngine* engine = Engine();
    CPreWorld* preWorld = engine != nullptr ? engine->GetPreWorld() : nullptr;
    if (preWorld == nullptr) return;
    CPreWorldQuadStamp* stamp = preWorld->CreateNewQuadStamp();
    if (stamp == nullptr) {
        MemoryError("CPreWorld::CreateNewQuadStamp() = NULL");
        return;
    }
    stamp->polygonsWidth = stamp->polygonsHeight = 8;
    // Size and corner are put on the stamp before AddOutlinePoints, which is given only the line
    // and so has no other source for them.
    stamp->width = stamp->depth = 30.0f;
    CLine* outline = stamp->CreateNewLine();
    if (outline == nullptr) {
        preWorld->DeleteQuadStamp(stamp);
        MemoryError("CPreWorldQuadStamp::CreateNewLine() = NULL");
        return;
    }
    // The origin serves when there is no camera or the view is a perspective one. In other views
    // the corner goes to the middle of the viewport: 800 by 600 pixels gives the screen point
    // (400, 300).
    stamp->corner.Set(0.0f, 0.0f, 0.0f);
    CCamera* camera = ActiveCamera();
    if (camera != nullptr && camera->GetViewType() != CCamera::kPerspective)
        camera->ScreenToWorld(static_cast<float>(camera->GetViewportWidth()) * 0.5f,
                              static_cast<float>(camera->GetViewportHeight()) * 0.5f, &stamp->corner);
    if (!stamp->AddOutlinePoints(outline)) {
        preWorld->DeleteQuadStamp(stamp);
        MemoryError("CLine::AddNewPoint(...) = NULL");
        return;
    }
    outline->PrepeareSplineData();
    m_nStampPolygonsWidth = m_nStampPolygonsHeight = 8;
    m_fStampWidth = m_fStampHeight = 30.0f;
    HoldStamp(stamp);
    m_nRunState = 4;
    // Apply is available at once here, unlike for lines, because the outline needs no clicked
    // points.
    SetButtonStates({0, 0, 1, 2, 0, 0, 2});
    RefreshButtons();
    UpdateFields();
    SetToolMode(2);
    Redraw();
}

void CDlgPreWorld::OnSplineBlocks() {
    CEngine* engine = Engine();
    if (engine == nullptr || m_pSpline == nullptr || m_pSplineLine == nullptr) return;
    // The typed values are read before the defaults are set. The other way round, the read would
    // replace the defaults with what the boxes show.
    if (!UpdateData(true)) return;
    // A spline without blocks gets starting values: length 60, width 15, 4 regions along, 1 across
    // and 8 by 8 polygons. With blocks present the values from the panel are used.
    if (m_pSpline->GetSplBlocks() == nullptr) {
        m_fBlockLength = 60.0f;
        m_fBlockWidth = 15.0f;
        m_nBlockPolygonsHeight = 8;
        m_nBlockPolygonsWidth = 8;
        m_nRegionsAcross = 1;
        m_nRegionsAlong = 4;
    }
    engine->CreatePreWorldSplineBlocks(m_pSpline, m_fBlockLength, m_fBlockWidth, m_nRegionsAcross, m_nRegionsAlong,
                                       m_nBlockPolygonsWidth, m_nBlockPolygonsHeight);
    RefreshButtons();
    UpdateFields();
    Redraw();
}

// Finishes the current work by letting go of the drawn item, which stays in the pre-world. A
// picked spline (run state 5) stays held and only the preview and the buttons are reset.
void CDlgPreWorld::OnApply() {
    CEngine* engine = Engine();
    if (ReadyPreWorld() == nullptr) return;
    if (m_nRunState == 2) {
        HoldSpline(nullptr);
        m_nRunState = 1;
        SetPreview(false);
        IdleWords();
        SetToolMode(1);
    } else if (m_nRunState == 3 && m_pContourLine != nullptr) {
        CLine* line = m_pContourLine;
        const int n = line->GetPointNum();
        // Closed to an odd count whose last point is the first.
        if (n > 0 && n % 2 == 0) {
            // Copied by value, so the pointer handed to the line does not point into the line's
            // own points. Four points become five, the fifth equal to the first.
            const CSpaceVertex first = *line->GetPoint(0);
            if (line->AddNewPointFromPtr(&first) == nullptr) {
                MemoryError("CLine::AddNewPoint(...) = NULL");
                // Leaves before anything is released: the contour is still held and run state 3
                // goes on.
                return;
            }
        } else if (n > 0) {
            CSpaceVertex last = *line->GetPoint(n - 1);
            const CSpaceVertex* first = line->GetPoint(0);
            // With an odd count no point is added. Of five points, the fifth moves to the position
            // of the first, and only x, y and z change in it.
            last.x = first->x, last.y = first->y, last.z = first->z;
            line->SetPoint(n - 1, &last);
        }
        line->closed = 1;
        line->PrepeareSplineData();
        HoldContour(nullptr);
        m_nRunState = 1;
        SetPreview(false);
        IdleWords();
        SetToolMode(1);
    } else if (m_nRunState == 4 && m_pStamp != nullptr) {
        HoldStamp(nullptr);
        m_nRunState = 1;
        IdleWords();
        SetToolMode(1);
    } else if (m_nRunState == 5) {
        SetPreview(false);
        IdleWords();
    }
    engine->SwitchAllToMode(1, 1);
    engine->SwitchAllToMode(2, 0);
    RefreshButtons();
    UpdateFields();
    Redraw();
}

// Deletes the item that is being drawn or placed. For a picked one (5, 7 or 8) nothing is deleted:
// it stays held and only the preview and the buttons are reset.
void CDlgPreWorld::OnCancel() {
    CEngine* engine = Engine();
    CPreWorld* preWorld = ReadyPreWorld();
    if (preWorld == nullptr) return;
    if (m_nRunState == 2) {
        // The pointer is saved because HoldSpline clears the member, and the release comes first
        // because it writes the mark into a line that DeleteSpline takes away. The contour and
        // stamp branches keep the same order.
        CPreWorldSpline* spline = m_pSpline;
        HoldSpline(nullptr);
        if (spline != nullptr) preWorld->DeleteSpline(spline);
        m_nRunState = 1;
        SetPreview(false);
        IdleWords();
        SetToolMode(1);
    } else if (m_nRunState == 3) {
        CPreWorldClosedContour* contour = m_pContour;
        HoldContour(nullptr);
        if (contour != nullptr) preWorld->DeleteClosedContour(contour);
        m_nRunState = 1;
        SetPreview(false);
        IdleWords();
        SetToolMode(1);
    } else if (m_nRunState == 4) {
        CPreWorldQuadStamp* stamp = m_pStamp;
        HoldStamp(nullptr);
        if (stamp != nullptr) preWorld->DeleteQuadStamp(stamp);
        m_nRunState = 1;
        IdleWords();
        SetToolMode(1);
    } else if (m_nRunState == 5 || m_nRunState == 7 || m_nRunState == 8) {
        SetPreview(false);
        SetButtonStates({0, 0, 0, 0, 2, 2, 0});
    }
    engine->SwitchAllToMode(1, 0);
    engine->SwitchAllToMode(2, 0);
    RefreshButtons();
    UpdateFields();
    Redraw();
}

void CDlgPreWorld::OnDelete() {
    CPreWorld* preWorld = ReadyPreWorld();
    if (preWorld == nullptr || (m_pSpline == nullptr && m_pContour == nullptr && m_pStamp == nullptr)) return;
    if (m_pSpline != nullptr && m_pSplineLine != nullptr) {
        // Each held kind asks for itself, and a refusal ends the whole method, so the kinds after
        // it are neither asked about nor deleted.
        if (ui::MessageBox("Delete spline?", "Warning", win32::MB_OKCANCEL) != win32::IDOK) return;
        if (m_nRunState == 5 && m_pSpline != nullptr) {
            CPreWorldSpline* spline = m_pSpline;
            HoldSpline(nullptr);
            preWorld->DeleteSpline(spline);
            SetPreview(false);
            IdleWords();
        }
    }
    if (m_pContour != nullptr && m_pContourLine != nullptr) {
        if (ui::MessageBox("Delete contour?", "Warning", win32::MB_OKCANCEL) != win32::IDOK) return;
        if (m_nRunState == 7 && m_pContour != nullptr) {
            CPreWorldClosedContour* contour = m_pContour;
            HoldContour(nullptr);
            preWorld->DeleteClosedContour(contour);
            SetPreview(false);
            IdleWords();
        }
    }
    if (m_pStamp != nullptr && m_pStampOutline != nullptr) {
        if (ui::MessageBox("Delete stamp?", "Warning", win32::MB_OKCANCEL) != win32::IDOK) return;
        if (m_nRunState == 8 && m_pStamp != nullptr) {
            CPreWorldQuadStamp* stamp = m_pStamp;
            HoldStamp(nullptr);
            preWorld->DeleteQuadStamp(stamp);
            IdleWords();
        }
    }
    RefreshButtons();
    UpdateFields();
    Redraw();
}

// Adds a point at the engine's main cursor instead of at a click. It needs no camera, so it also
// works while a perspective view is active, where clicks add nothing.
void CDlgPreWorld::OnAddVertex() {
    CEngine* engine = Engine();
    if (ReadyPreWorld() == nullptr || m_nRunState != 2 || m_pSplineLine == nullptr) return;
    // The preview segment to the mouse starts at the point just added, as it does after a clicked
    // point.
    engine->previewStart = engine->mainCursor;
    const CSpaceVertex& c = engine->mainCursor;
    if (m_pSplineLine->AddNewPoint(c.x, c.y, c.z) == nullptr) {
        MemoryError("CLine::AddNewPoint(...) = NULL");
        return;
    }
    // Re-prepared at once, so the curve shows its new point right away.
    m_pSplineLine->PrepeareSplineData();
    RefreshButtons();
    UpdateFields();
    Redraw();
}

void CDlgPreWorld::OnDelVertex() {
    CPreWorld* preWorld = ReadyPreWorld();
    if (preWorld == nullptr || m_pSpline == nullptr || m_pSplineLine == nullptr) return;
    CLine* line = m_pSplineLine;
    line->DeletePoint(line->currentPoint);
    const int count = line->GetPointNum();
    // Keeps the index on a point after the deletion. With 4 points and the last one (3) deleted,
    // the count is 3 and the index becomes 2. On an emptied line it would become -1, and the next
    // line makes it 0.
    if (line->currentPoint >= count) line->currentPoint = count - 1;
    if (line->currentPoint < 0) line->currentPoint = 0;
    if (count > 1) {
        line->PrepeareSplineData();
    } else {
        // A single point is no curve, so removing a vertex from a two-point spline deletes the
        // whole spline.
        CPreWorldSpline* spline = m_pSpline;
        HoldSpline(nullptr);
        preWorld->DeleteSpline(spline);
        SetPreview(false);
        IdleWords();
    }
    RefreshButtons();
    UpdateFields();
    Redraw();
}

void CDlgPreWorld::OnPrevious() {
    if (m_pSpline == nullptr || m_pSplineLine == nullptr) return;
    // The position is kept in the line itself, not in the panel, and stops at 0; OnNext stops at
    // the last point. UpdateFields then shows the coordinates of the new point.
    if (m_pSplineLine->currentPoint > 0) --m_pSplineLine->currentPoint;
    RefreshButtons();
    UpdateFields();
}

void CDlgPreWorld::OnNext() {
    if (m_pSpline == nullptr || m_pSplineLine == nullptr) return;
    if (m_pSplineLine->currentPoint < m_pSplineLine->GetPointNum() - 1) ++m_pSplineLine->currentPoint;
    RefreshButtons();
    UpdateFields();
}

// ---- Typed and committed boxes ----

void CDlgPreWorld::OnPointTyped() {
    if (m_pSplineLine == nullptr) return;
    float values[3];
    for (int i = 0; i < 3; ++i)
        if (!ParseFloat(m_pCoordinates[i]->GetValue(), values[i])) return;
    CSpaceVertex* point = m_pSplineLine->GetPoint(m_pSplineLine->currentPoint);
    if (point == nullptr || m_pSplineLine->currentPoint < 0 ||
        m_pSplineLine->currentPoint >= m_pSplineLine->GetPointNum())
        return;
    m_fX = values[0], m_fY = values[1], m_fZ = values[2];
    point->x = m_fX, point->y = m_fY, point->z = m_fZ;
    m_pSplineLine->PrepeareSplineData();
    SetButtonState(kApplyEdit, 0);
    SetButtonState(kCancelEdit, 0);
    // UpdateFields is not called here: it writes the members back into the boxes and would
    // reformat the text being typed.
    RefreshButtons();
    Redraw();
}

void CDlgPreWorld::OnSteepnessTyped() {
    if (m_pSplineLine == nullptr) return;
    float value = 0.0f;
    if (!ParseFloat(m_pSteepness->GetValue(), value)) return;
    m_fSteepness = value;
    // The curve shows it at the line's next preparation.
    m_pSplineLine->bezierSteepness = value;
    SetButtonState(kApplyEdit, 0);
    SetButtonState(kCancelEdit, 0);
    RefreshButtons();
}

// Shows the message after the current event is done, not from inside the commit of a field. The
// flag is set until the box is closed, so further refusals in that time queue no second box.
void CDlgPreWorld::Refuse(const char* text) {
    if (m_bRefusalQueued || wxTheApp == nullptr) return;
    m_bRefusalQueued = true;
    // The panel may be destroyed before the queued call runs; the weak reference then gives null
    // and the call does nothing. The text is copied for the same reason: the call outlives this
    // method.
    wxWeakRef<wxWindow> self(this);
    const std::string message = text;
    wxTheApp->CallAfter([self, message] {
        auto* panel = dynamic_cast<CDlgPreWorld*>(self.get());
        if (panel == nullptr) return;
        ui::MessageBox(message, "Error", win32::MB_OK);
        panel->m_bRefusalQueued = false;
    });
}

// Reads the controls, then keeps or undoes the one value. If the member was 8 and 0 is typed, the
// read makes it 0, the member and the box go back to 8, and Refuse reports it. Counts that pass go
// on to the held item through ApplyCount.
void CDlgPreWorld::CommitCount(int id, int* member) {
    const int before = *member;
    if (!UpdateData(true)) return;
    if (*member <= 0) {
        *member = before;
        if (auto* field = dynamic_cast<wxTextCtrl*>(ui::DataExchange::FindControl(*this, id)))
            field->ChangeValue(wxString::Format("%d", before));
        Refuse(kCountMessage);
        return;
    }
    ApplyCount(id, *member);
    Redraw();
}

void CDlgPreWorld::CommitSize(int id, float* member) {
    const float before = *member;
    if (!UpdateData(true)) return;
    // Exactly 0.1 is accepted. Typing 0.05 over 30 puts 30 back into the member and the box.
    if (*member < 0.1f) {
        *member = before;
        if (auto* field = dynamic_cast<wxTextCtrl*>(ui::DataExchange::FindControl(*this, id)))
            field->ChangeValue(ui::DataExchange::FormatFloat(before));
        Refuse(kSizeMessage);
        return;
    }
    // The outline is resized with both sizes at once, so the one that was not just typed has to be
    // valid too.
    if (m_pStamp != nullptr && m_pStampOutline != nullptr && m_fStampWidth >= 0.1f && m_fStampHeight >= 0.1f) {
        m_pStamp->ResizeOutline(m_pStampOutline, m_fStampWidth, m_fStampHeight);
        Redraw();
    }
}

void CDlgPreWorld::ApplyCount(int id, int value) {
    switch (id) {
    case 1066:
    case 1067:
    case 1068:
    case 1069:
        if (m_pSpline == nullptr) return;
        for (CPreWorldSplineBlock* b = m_pSpline->GetSplBlocks(); b != nullptr; b = b->GetNext()) {
            // The order follows the IDs 1066 to 1069, so the offset picks the field: 1068 - 1066 =
            // 2 gives polygonsWidth. Reordering either side would write into the wrong field.
            std::int32_t* fields[4] = {&b->regionsAlong, &b->regionsAcross, &b->polygonsWidth, &b->polygonsHeight};
            *fields[id - 1066] = value;
        }
        break;
    case 1073:
    case 1074:
        if (m_pContour == nullptr) return;
        (id == 1073 ? m_pContour->polygonsWidth : m_pContour->polygonsHeight) = value;
        break;
    // Reached by the stamp IDs 1075 and 1076, the remaining ones that CommitCount is bound to.
    default:
        if (m_pStamp == nullptr || m_pStampOutline == nullptr) return;
        (id == 1075 ? m_pStamp->polygonsWidth : m_pStamp->polygonsHeight) = value;
        break;
    }
}

// ---- View events ----

bool CDlgPreWorld::AddClickedPoint(CCamera* camera, CLine* line, int x, int y) {
    // The perspective view gives no position by unprojection: no point.
    if (camera->GetViewType() == CCamera::kPerspective) return true;
    CEngine* engine = Engine();
    CSpaceVertex p;
    // A screen position leaves the depth open; the main cursor supplies it.
    camera->ScreenToWorldAtDepth(static_cast<float>(x), static_cast<float>(y), &p, engine->mainCursor);
    if (line->AddNewPoint(p.x, p.y, p.z) == nullptr) {
        MemoryError("CLine::AddNewPoint(...) = NULL");
        return false;
    }
    // Start and end coincide at first, so the preview segment has no length until OnViewMouseMove
    // moves the end.
    engine->previewStart = engine->previewEnd = p;
    engine->preWorldPreview = 1;
    line->PrepeareSplineData();
    SetButtonState(kApplyEdit, 0);
    return true;
}

// Picks a spline, contour or stamp under the mouse, depending on the pressed buttons of the Common
// page. The caller has to make sure that page, camera and engine exist; they are not tested here.
void CDlgPreWorld::PickAt(CCamera* camera, int x, int y) {
    const CDlgCommonToolBar* common = CommonPage();
    CEngine* engine = Engine();
    using T = CDlgCommonToolBar;
    const auto on = [common](int index) { return common->IsButtonPressed(index); };
    // The items held before the pick are remembered, so that the end of the method can tell
    // whether the pick changed them.
    const CPreWorldSpline* spline = m_pSpline;
    const CPreWorldClosedContour* contour = m_pContour;
    const CPreWorldQuadStamp* stamp = m_pStamp;
    const bool hadLine = m_pSplineLine != nullptr || m_pContourLine != nullptr || m_pStampOutline != nullptr;
    // Both are disabled first; a hit enables Delete again below.
    SetButtonState(kCancelEdit, 2);
    SetButtonState(kDelete, 2);
    if (on(T::kSelectObject) && !on(T::kSelectSquareRegion) && !on(T::kSelectPolygonalRegion)) {
        const int mode = m_pDoc->GetSelectionMode();
        // Vertex mode wins over polygon mode when both are pressed. Level 3 picks by point, 2 by
        // segment and 1 by the whole line.
        const int level = on(T::kVertexMode) ? 3 : on(T::kPolygonMode) ? 2 : 1;
        engine->PickAtCursor(camera, x, y, level);
        CPreWorldSpline* pickedSpline = nullptr;
        if (level == 3) {
            pickedSpline = engine->PickPreWorldSplinePoint(camera, x, y, mode, false);
            // In vertex mode a side point is tried only when no point of a spline was hit.
            if (pickedSpline == nullptr) pickedSpline = engine->PickPreWorldSplineSidePoint(camera, x, y, mode);
        } else {
            pickedSpline = level == 2 ? engine->PickPreWorldSplineSegment(camera, x, y, mode)
                                      : engine->PickPreWorldSpline(camera, x, y, mode);
        }
        HoldSpline(pickedSpline);
        bool hit = m_pSplineLine != nullptr;
        if (hit) {
            m_nRunState = 5;
        } else {
            // The kinds are tried in the order spline, contour, stamp, and each only when the one
            // before missed. Where lines overlap, a spline is therefore taken first.
            HoldContour(level == 3   ? engine->PickPreWorldContourPoint(camera, x, y, mode, false)
                        : level == 2 ? engine->PickPreWorldContourSegment(camera, x, y, mode)
                                     : engine->PickPreWorldContour(camera, x, y, mode));
            hit = m_pContourLine != nullptr;
            if (hit) {
                m_nRunState = 7;
            } else {
                HoldStamp(level == 3   ? engine->PickPreWorldQuadStampPoint(camera, x, y, mode, false)
                          : level == 2 ? engine->PickPreWorldQuadStampSegment(camera, x, y, mode)
                                       : engine->PickPreWorldQuadStamp(camera, x, y, mode));
                hit = m_pStampOutline != nullptr;
                if (hit) m_nRunState = 8;
            }
        }
        if (hit) {
            SetButtonState(kDelete, 0);
            SetToolMode(2);
        }
    }
    // Apply belonged to edits of the item held before, so it is disabled once another item, or
    // none, is held.
    if (hadLine && (m_pSpline != spline || m_pContour != contour || m_pStamp != stamp))
        SetButtonState(kApplyEdit, 2);
}

void CDlgPreWorld::OnViewLButtonDown(unsigned flags, int x, int y) {
    (void)flags;
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (ReadyPreWorld() == nullptr) return;
    // While a line is drawn, a click adds a point to it. In these states, and while a stamp is
    // placed, no picking follows, so a click cannot swap the item being worked on.
    if (m_nRunState == 2 && m_pSplineLine != nullptr && camera != nullptr) {
        if (!AddClickedPoint(camera, m_pSplineLine, x, y)) return;
    } else if (m_nRunState == 3 && m_pContourLine != nullptr && camera != nullptr) {
        if (!AddClickedPoint(camera, m_pContourLine, x, y)) return;
    }
    // Without the Common page the pressed buttons are unknown, so no pick is possible; a point
    // just added is still redrawn.
    if (CommonPage() == nullptr) {
        Redraw();
        return;
    }
    const bool picking = m_nRunState == 1 || m_nRunState == 5 || m_nRunState == 7 || m_nRunState == 8;
    if (picking && camera != nullptr) PickAt(camera, x, y);
    engine->SwitchAllToMode(2, 0);
    engine->SwitchAllToMode(1, 1);
    // Covers a pick that hit nothing: the panel returns to idle and gives the tool mode back,
    // whatever was held before.
    if (m_pSpline == nullptr && m_pContourLine == nullptr && m_pStamp == nullptr) {
        // Nothing held: idle.
        HoldSpline(nullptr);
        HoldContour(nullptr);
        m_nRunState = 1;
        SetPreview(false);
        IdleWords();
        SetToolMode(1);
    } else {
        SetButtonState(kDelete, 0);
    }
    SetButtonState(kSplineBlocks, m_pSpline != nullptr && m_pSplineLine != nullptr ? 0 : 2);
    RefreshButtons();
    UpdateFields();
    Redraw();
}

void CDlgPreWorld::OnViewLButtonUp(unsigned flags, int x, int y) {
    (void)flags, (void)x, (void)y;
    if (ReadyPreWorld() == nullptr) return;
    RefreshButtons();
    UpdateFields();
}

void CDlgPreWorld::OnViewLButtonDblClk(unsigned flags, int x, int y) {
    (void)flags;
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (ReadyPreWorld() == nullptr || camera == nullptr) return;
    const CDlgCommonToolBar* common = CommonPage();
    using T = CDlgCommonToolBar;
    // A double click acts only with "select object" and vertex mode both pressed, and only when
    // idle or with a picked spline, so it does not disturb drawing.
    if (common == nullptr || !common->IsButtonPressed(T::kSelectObject) || !common->IsButtonPressed(T::kVertexMode))
        return;
    if (m_nRunState != 1 && m_nRunState != 5) return;
    const int mode = m_pDoc->GetSelectionMode();
    engine->PickPreWorldSplineSidePoint(camera, x, y, mode);
    HoldSpline(engine->PickPreWorldSplinePoint(camera, x, y, mode, true));
    if (m_pSplineLine != nullptr) m_nRunState = 5;
    RefreshButtons();
    UpdateFields();
    Redraw();
}

void CDlgPreWorld::OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) {
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (ReadyPreWorld() == nullptr || camera == nullptr) return;
    const bool perspective = camera->GetViewType() == CCamera::kPerspective;
    // While a line is drawn, the mouse only moves the end of the preview segment, at the depth of
    // the main cursor. No point is added before a click.
    if ((m_nRunState == 2 && m_pSplineLine != nullptr) || (m_nRunState == 3 && m_pContourLine != nullptr)) {
        if (!perspective) {
            camera->ScreenToWorldAtDepth(static_cast<float>(x), static_cast<float>(y), &engine->previewEnd,
                                         engine->mainCursor);
            Redraw();
        }
        return;
    }
    if (m_nRunState != 4 || m_pStamp == nullptr || m_pStampOutline == nullptr || (flags & win32::MK_LBUTTON) == 0)
        return;
    CVector3 d;
    if (perspective) {
        // In perspective only the horizontal movement counts, along the axis lock vector: dx = 16
        // with a step scale of 1 gives 16 * 1 * 0.125 = 2 times that vector. With a zero vector
        // the stamp stays put.
        d = engine->GetAxisLockVector() * (static_cast<float>(dx) * engine->stepScale * 0.125f);
    } else {
        CSpaceVertex to;
        CSpaceVertex from;
        // Both ends of the mouse movement are turned into world positions and subtracted, so the
        // stamp moves as far in the world as the mouse does on screen.
        camera->ScreenToWorld(static_cast<float>(x + dx), static_cast<float>(y + dy), &to);
        camera->ScreenToWorld(static_cast<float>(x), static_cast<float>(y), &from);
        d = CVector3(to.x - from.x, to.y - from.y, to.z - from.z);
    }
    engine->MoveLinePoints(m_pStampOutline, camera, &d, 255);
    // The corner is kept apart from the outline points and has to move with them: OnViewMouseWheel
    // passes it to the rotation along with the outline.
    m_pStamp->corner.x += d.x;
    m_pStamp->corner.y += d.y;
    m_pStamp->corner.z += d.z;
    if (!perspective && m_nAutoAttach != 0) engine->AttachPreWorldQuadStamp(m_pStamp, camera);
    Redraw();
}

// Same conditions as the test in OnViewMouseWheel; the two have to change together, or the panel
// would claim wheel turns that it then ignores.
bool CDlgPreWorld::UsesViewWheel() const {
    return (m_nRunState == 4 || m_nRunState == 8) && m_pStamp != nullptr && m_pStampOutline != nullptr;
}

void CDlgPreWorld::OnViewMouseWheel(unsigned flags, int zDelta, int x, int y) {
    (void)flags, (void)x, (void)y;
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (ReadyPreWorld() == nullptr || camera == nullptr) return;
    if ((m_nRunState != 4 && m_nRunState != 8) || m_pStamp == nullptr || m_pStampOutline == nullptr) return;
    CVector3 axis = engine->GetAxisLockVector();
    // With no axis locked, a non-perspective view turns the stamp about its own view normal. In
    // perspective the zero axis is left as it is.
    if (camera->GetViewType() != CCamera::kPerspective && axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f)
        camera->GetViewNormal(&axis);
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Scaled to length 1; the limit avoids dividing by zero when there is no axis.
    if (length >= 1e-8f) axis = CVector3(axis.x / length, axis.y / length, axis.z / length);
    // The cast restores the sign of a delta that arrives as an unsigned 16-bit value: 65416
    // becomes -120. One notch of 120 gives 120 * 0.125 = 15, and -120 gives -15.
    const float angle = static_cast<float>(static_cast<short>(zDelta)) * 0.125f;
    engine->RotateLinePoints(m_pStampOutline, camera, &axis, angle, 255, &m_pStamp->corner);
    Redraw();
}
