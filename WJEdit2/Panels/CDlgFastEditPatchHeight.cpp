/*
 * Drives the engine's spline height tool from the panel's values and the mouse. Run state 1 is
 * idle and 2 is a run: OnStart opens it, Stroke feeds moves and presses to the height brush, and
 * each release copies the settings into the tool and moves the vertices. OnApply and OnCancel both
 * finish through EndRun, which keeps or restores the terrain and returns to idle. The tool object
 * holds the radius, depth, flags and depth function, so a member must be copied there before the
 * engine call that needs it.
 */
#include "WJEdit2/Panels/CDlgFastEditPatchHeight.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/InputCodes.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

CToolPanel::DragOffset CDlgFastEditPatchHeight::s_dragOffset;

CDlgFastEditPatchHeight::CDlgFastEditPatchHeight(wxWindow* pParent)
    : CToolPanel(pParent, 133, "Height", wxSize(151, 445), &s_dragOffset) {
    CreateStandardButtons(kStart, "using the height tool");
    // A typed radius only moves the thumb here; Stroke copies it into the tool at the next mouse
    // event of a run.
    AddNumber(1007, "Shadow Radius (m.):", &m_fRadius, 0.01f, 2500.0f, [this] { RefreshSliders(); });
    AddTrackbar(1115, trackbar::kBrushRadius, &m_fRadius, [this] { CopyRadiusAndDepth(); });
    AddNumber(1008, "Depth (m.)", &m_fDepth, -500.0f, 500.0f, [this] {
        RefreshSliders();
        CopyRadiusAndDepth();
    });
    AddTrackbar(1139, trackbar::kHeightDepth, &m_fDepth, [this] { CopyRadiusAndDepth(); });
    // This goes no further than the member for now; the release hands it to the tool just before
    // the vertices move.
    AddCheck(1104, "Single Depth Movement", [this] { UpdateData(true); });
    AddCheck(1105, "Masking", [this] {
        UpdateData(true);
        RefreshButtons();
        RefreshSliders();
    });
    AddCheck(1059, "Landscape", [this] { WriteFlags(); });
    AddCheck(1060, "Road", [this] { WriteFlags(); });
    AddCheck(1061, "Inserted", [this] { WriteFlags(); });
    AddCheck(1518, "OnUpdateNormals (slower)", [this] { UpdateData(true); });
    AddCheck(1539, "Y Movement", [this] { WriteFlags(); });
    Label("Function of shadow components:");
    AddRadioGroup(nullptr, {{1055, "Linear"}, {1056, "Quadratic"}, {1057, "Cubic"}}, [this] { UpdateData(true); });
    auto* group = new wxStaticBoxSizer(wxVERTICAL, static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox(),
                                       "Depth Function");
    Body()->Add(group, 0, wxEXPAND | wxTOP, 4);
    m_pPreview = new wxWindow(group->GetStaticBox(), kPreview, wxDefaultPosition, ConvertDialogToPixels(wxSize(120, 50)));
    // With this style the toolkit does not erase the background, so the paint handler has to fill
    // the whole client area itself before drawing the curve.
    m_pPreview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The preview is drawn from the tool's current depth function whenever
    // the toolkit asks, so an exposed control is never left blank.
    m_pPreview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(m_pPreview);
        const wxSize size = m_pPreview->GetClientSize();
        dc.SetBrush(wxBrush(wxColour(198, 195, 198)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(wxPoint(0, 0), size);
        dc.SetClippingRegion(wxPoint(0, 0), size);
        const std::vector<wxPoint> points = PreviewPoints(size);
        dc.SetPen(*wxWHITE_PEN);
        // A polyline needs two points; without a depth function the list is empty and only the
        // grey ground is drawn.
        if (points.size() >= 2) dc.DrawLines(static_cast<int>(points.size()), points.data());
    });
    group->Add(m_pPreview, 0, wxEXPAND);
    AddNumber(1039, "Flatness", &m_fFlatness, 0.0f, 1.0f, [this] {
        RefreshSliders();
        ApplyDepthFunction();
        PaintFunction();
    }, group);
    AddTrackbar(1140, trackbar::kUnitFraction, &m_fFlatness, [this] {
        // ApplyDepthFunction starts by reading the controls back, so the scrolled value must be in
        // the box first. Otherwise the old text would replace it and the curve would not change.
        UpdateData(false);
        ApplyDepthFunction();
        PaintFunction();
        CopyRadiusAndDepth();
    }, group);
    AddRadioGroup(nullptr, {{1257, "Linear"}, {1258, "Bezier"}, {1259, "Nurbs"}}, [this] {
        ApplyDepthFunction();
        PaintFunction();
    }, group);
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

void CDlgFastEditPatchHeight::DoDataExchange(ui::DataExchange& dx) {
    ExchangeNumber(dx, 1007, m_fRadius);
    ExchangeNumber(dx, 1008, m_fDepth);
    dx.Check(1104, m_nSingleDepth);
    dx.Check(1105, m_nMasking);
    dx.Check(1059, m_nLandscape);
    dx.Check(1060, m_nRoad);
    dx.Check(1061, m_nInserted);
    dx.Check(1518, m_nUpdateNormals);
    dx.Check(1539, m_nYMovement);
    dx.Radio(1055, m_nFalloff);
    ExchangeNumber(dx, 1039, m_fFlatness);
    dx.Radio(1257, m_nType);
}

// State 1 makes the panel idle and gives the tool the current radius and depth. States 2 and 3
// first close an open run and keep its terrain. State 4 gives all five buttons state 2. Each path
// ends by writing the members to the controls.
void CDlgFastEditPatchHeight::SetToolState(int state) {
    CEngine* engine = Engine();
    if (state == 1) {
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 0, 0});
        if (engine != nullptr && engine->splineHeightTool != nullptr) {
            engine->splineHeightTool->radius = m_fRadius;
            engine->splineHeightTool->depth = m_fDepth;
        }
    } else if (state == 2 || state == 3) {
        // This comes before the button states because EndRun sets three of them itself; the full
        // set of five must be written last.
        OnApply(true);
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 0, 0});
    } else if (state == 4) {
        SetButtonStates({2, 2, 2, 2, 2});
        m_nRunState = 1;
        SetToolMode(1);
    }
    UpdateData(false);
    RefreshButtons();
}

// Meant for values that are already in the members: it writes them to the controls, then to the
// tool. Called with an unread edit in a box, it would overwrite that edit.
void CDlgFastEditPatchHeight::CopyRadiusAndDepth() {
    UpdateData(false);
    RefreshSliders();
    if (CEngine* engine = Engine(); engine != nullptr && engine->splineHeightTool != nullptr) {
        engine->splineHeightTool->radius = m_fRadius;
        engine->splineHeightTool->depth = m_fDepth;
    }
}

// Goes the other way from CopyRadiusAndDepth: the controls are read first, then the four flags are
// copied together, so a click on one also brings the tool's other three up to date.
void CDlgFastEditPatchHeight::WriteFlags() {
    UpdateData(true);
    CEngine* engine = Engine();
    if (engine == nullptr || engine->splineHeightTool == nullptr) return;
    CSplineHeightTool* tool = engine->splineHeightTool;
    tool->landscape = m_nLandscape != 0 ? 1 : 0;
    tool->road = m_nRoad != 0 ? 1 : 0;
    tool->inserted = m_nInserted != 0 ? 1 : 0;
    tool->yMovement = m_nYMovement != 0 ? 1 : 0;
}

void CDlgFastEditPatchHeight::ApplyDepthFunction() {
    UpdateData(true);
    CEngine* engine = Engine();
    if (engine == nullptr || engine->splineHeightTool == nullptr) return;
    // The radio index starts at 0 and the tool's type at 1, so the default index 2 (Nurbs) is
    // passed as 3.
    engine->splineHeightTool->PrepeareDepthFunctionLine(static_cast<std::uint8_t>(m_nType + 1), m_fFlatness);
}

// Samples the tool's curve at evenly spread indices and scales each sample to pixels. The list
// stays empty when there is no engine, tool, line or curve point.
std::vector<wxPoint> CDlgFastEditPatchHeight::PreviewPoints(const wxSize& size) const {
    std::vector<wxPoint> points;
    CEngine* engine = Engine();
    CLine* line = engine != nullptr && engine->splineHeightTool != nullptr
                      ? engine->splineHeightTool->GetDepthFunction()
                      : nullptr;
    if (line == nullptr) return points;
    const int curvePoints = line->GetSplinePointNum();
    if (curvePoints <= 0) return points;
    const int count = line->curveType == 1 ? 3 : 32;
    for (int i = 0; i < count; ++i) {
        CSpaceVertex p;
        // The first sample falls on the first curve point and the last on the final one. With 100
        // curve points and 32 samples, i = 10 gives 99 * 10 / 31 = 31 and i = 31 gives 99. The
        // 64-bit product keeps a large curve from overflowing.
        line->GetSplinePoint(static_cast<int>(static_cast<long long>(curvePoints - 1) * i / (count - 1)), &p);
        // Maps x from -1..1 to the width and y from 0..1 to the height, flipped because pixel rows
        // grow downwards. In a 120 by 50 control the curve point (0, 0.5) lands at (60, 25).
        points.emplace_back(static_cast<int>((p.x + 1.0f) * static_cast<float>(size.x) / 2.0f),
                            static_cast<int>(static_cast<float>(size.y) - static_cast<float>(size.y) * p.y));
    }
    return points;
}

// Only asks for a repaint; the handler bound in the constructor does the drawing when the paint
// event comes.
void CDlgFastEditPatchHeight::PaintFunction() { m_pPreview->Refresh(); }

void CDlgFastEditPatchHeight::Stroke(unsigned flags, int x, int y) {
    UpdateData(true, true);
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (m_nRunState != 2 || engine == nullptr || engine->world == nullptr || engine->splineHeightTool == nullptr ||
        camera == nullptr)
        return;
    engine->splineHeightTool->radius = m_fRadius;
    // The weights are taken during the stroke: the falloff chosen must reach
    // the tool before it, not only at the release.
    engine->splineHeightTool->falloff = static_cast<std::uint8_t>(m_nFalloff + 1);
    // Moves without the left button reach the engine too, with the last argument false.
    engine->ApplyHeightBrush(camera, x, y, m_fRadius, (flags & win32::MK_LBUTTON) != 0);
}

void CDlgFastEditPatchHeight::OnViewMouseMove(unsigned flags, int x, int y, int, int) { Stroke(flags, x, y); }

void CDlgFastEditPatchHeight::OnViewLButtonDown(unsigned flags, int x, int y) { Stroke(flags, x, y); }

// Copies every setting again before moving the vertices, since the depth, single depth and masking
// may so far have been changed only in the panel. No camera is needed, as the weights were taken
// by Stroke.
void CDlgFastEditPatchHeight::OnViewLButtonUp(unsigned, int, int) {
    CEngine* engine = Engine();
    if (m_nRunState != 2 || engine == nullptr || engine->world == nullptr || engine->splineHeightTool == nullptr)
        return;
    UpdateData(true, true);
    CSplineHeightTool* tool = engine->splineHeightTool;
    tool->radius = m_fRadius;
    tool->depth = m_fDepth;
    tool->singleDepth = m_nSingleDepth != 0 ? 1 : 0;
    tool->landscape = m_nLandscape != 0 ? 1 : 0;
    tool->road = m_nRoad != 0 ? 1 : 0;
    tool->inserted = m_nInserted != 0 ? 1 : 0;
    tool->falloff = static_cast<std::uint8_t>(m_nFalloff + 1);
    tool->yMovement = m_nYMovement != 0 ? 1 : 0;
    tool->maskedOnly = m_nMasking != 0 ? 1 : 0;
    tool->MoveVertices();
    WorldChanged();
}

// Closes the run with its terrain kept and opens a new one, so a later cancel goes back only to
// this point.
void CDlgFastEditPatchHeight::OnViewLButtonDblClk(unsigned, int, int) {
    if (m_nRunState != 2) return;
    OnApply(true);
    OnStart();
}

void CDlgFastEditPatchHeight::OnViewMouseWheel(unsigned, int delta, int, int) {
    CEngine* engine = Engine();
    if (engine == nullptr || engine->cursorPlaced == 0 || engine->heightCursor == 0) return;
    // The cast to short restores the sign of a delta that arrives as an unsigned 16-bit word:
    // 65416 becomes -120. One standard notch of 120 adds 120 * 0.125 = 15 to the angle.
    engine->brushAngle += static_cast<float>(static_cast<short>(delta)) * 0.125f;
}

void CDlgFastEditPatchHeight::OnButton(int control) {
    switch (control) {
        case kStart: OnStart(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

void CDlgFastEditPatchHeight::OnStart() {
    CEngine* engine = Engine();
    // The order of the test matters: the engine pointer is used only once CanStartOnView has
    // passed.
    if (!CanStartOnView("Height") || engine->splineHeightTool == nullptr) return;
    m_nRunState = 2;
    SetButtonStates({1, 0, 0});
    SetToolMode(2);
    // The panel clears the weights once per run, here, and not at each press.
    engine->splineHeightTool->ClearWeights();
    RefreshButtons();
    RefreshSliders();
    PaintFunction();
}

// Shared end of a run: keep is 1 for apply and 0 for cancel. Outside a run it only refreshes the
// controls, so calling it twice does no harm.
void CDlgFastEditPatchHeight::EndRun(int keep, bool normals) {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    if (m_nRunState == 2) {
        if (normals && m_nUpdateNormals != 0) world->UpdateNormals(5);
        world->ClearSourceFlags();
        world->DeleteAllOffsetUBuffers();
        world->DeleteAllTempBuffers_f32();
        world->DeleteAllChildPatches();
        engine->cursorPlaced = 0;
        engine->heightCursor = 0;
        // The keep value decides here whether the moved vertices stay or go back to their places
        // before the run.
        engine->SwitchAllToMode(3, keep);
        m_nRunState = 1;
        SetButtonStates({0, 2, 2});
        // Cancel (keep 0) has put every vertex back.
        if (keep != 0) WorldChanged();
        else WorldGivenBack();
    }
    RefreshButtons();
    RefreshSliders();
}

void CDlgFastEditPatchHeight::OnApply(bool quiet) {
    // The controls are read before the run ends so that EndRun sees the current normals check box.
    UpdateData(true, quiet);
    EndRun(1, true);
}

// Cancel asks for no new normals, because the vertices return to where they were.
void CDlgFastEditPatchHeight::OnCancel() { EndRun(0, false); }
