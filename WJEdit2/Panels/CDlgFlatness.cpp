/*
 * Levels terrain towards a set height by driving the engine's spline height tool. Run state 1 is
 * idle, 2 is a levelling run and 3 waits for a click that takes the height from the ground. In a
 * run, presses and moves go to the flatness brush, and the release copies all settings into the
 * tool and applies them. OnApply keeps the result and OnCancel puts it back. Several callbacks
 * lead through RefreshSliders, which here also rewrites the controls from the members, so edits
 * must be read in before it is called.
 */
#include "WJEdit2/Panels/CDlgFlatness.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/GroundPick.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/InputCodes.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

CToolPanel::DragOffset CDlgFlatness::s_dragOffset;

CDlgFlatness::CDlgFlatness(wxWindow* pParent) : CToolPanel(pParent, 146, "Flatness", wxSize(151, 411), &s_dragOffset) {
    CreateButtonRow({StartButton(kStart, "using the fast leveling of height tool"), ApplyButton(), CancelButton(),
                     StartButton(kPick, "pick Y level by polygon picking", 258), ConfigurationsButton(),
                     QuickHelpButton()},
                    2);
    // These rules read the members whenever they are asked, so a check box callback has to update
    // its member before it calls RefreshButtons.
    const auto extended = [this] { return m_nExtendedHeight != 0; };
    const auto toMasked = [this] { return m_nToMasked != 0; };
    // A typed radius is not copied to the tool here; the mouse handlers do that on each event of a
    // run.
    AddNumber(1191, "Radius (m):", &m_fRadius, 0.1f, 2500.0f, [this] { RefreshSliders(); });
    AddTrackbar(1190, trackbar::kFlatnessRadius, &m_fRadius, [this] { CopyToTool(); });
    AddNumber(1195, "Height (m):", &m_fHeight, -1500.0f, 1500.0f, [this] { CopyToTool(); });
    AddTrackbar(1194, trackbar::kFlatnessHeight, &m_fHeight, [this] { CopyToTool(); });
    AddCheck(1572, "Extended Height", [this] {
        WriteFlags();
        RefreshButtons();
        RefreshSliders();
    });
    AddNumber(1196, "Height2 (m):", &m_fHeight2, -1500.0f, 1500.0f, [this] { CopyToTool(); });
    AddTrackbar(1197, trackbar::kFlatnessHeight, &m_fHeight2, [this] { CopyToTool(); });
    AddNumber(1198, "Distance (m):", &m_fDistance, 1.0f, 1500.0f, [this] { CopyToTool(); });
    AddTrackbar(1199, trackbar::kFlatnessDistance, &m_fDistance, [this] { CopyToTool(); });
    // The second height and the distance count only with Extended Height, so their boxes and
    // trackbars follow that check box.
    for (int id : {1196, 1197, 1198, 1199}) SetEnablingRule(id, extended);
    // Hardness: the box keeps the range its label and trackbar show, so a
    // release never overshoots the target height.
    AddNumber(1193, "Hardness (0..1):", &m_fHardness, 0.01f, 1.0f, [this] { CopyToTool(); });
    AddTrackbar(1192, trackbar::kFlatnessHardness, &m_fHardness, [this] { CopyToTool(); });
    AddCheck(1105, "Masking", [this] { UpdateData(true); });
    AddCheck(1059, "Landscape", [this] { WriteFlags(); });
    AddCheck(1060, "Road", [this] { WriteFlags(); });
    AddCheck(1061, "Inserted", [this] { WriteFlags(); });
    AddCheck(1520, "OnUpdateNormals (slower)", [this] { UpdateData(true); });
    AddCheck(1484, "To Masked Objects", [this] {
        WriteFlags();
        RefreshButtons();
    });
    Label("Offset");
    auto* offset = new wxTextCtrl(static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox(), 1039, "");
    // The offset is a plain text box without a commit callback, so leaving it is what carries the
    // value to the tool. Skip lets the control do its own focus handling as well.
    offset->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        WriteFlags();
        event.Skip();
    });
    Body()->Add(offset, 0, wxEXPAND);
    AddParameter(offset, toMasked);
    AddCheck(1485, "Smart OutOfMask Offset", [this] {
        WriteFlags();
        RefreshButtons();
    });
    SetEnablingRule(1485, toMasked);
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

void CDlgFlatness::DoDataExchange(ui::DataExchange& dx) {
    ExchangeNumber(dx, 1191, m_fRadius);
    ExchangeNumber(dx, 1195, m_fHeight);
    dx.Check(1572, m_nExtendedHeight);
    ExchangeNumber(dx, 1196, m_fHeight2);
    ExchangeNumber(dx, 1198, m_fDistance);
    ExchangeNumber(dx, 1193, m_fHardness);
    dx.Check(1105, m_nMasking);
    dx.Check(1059, m_nLandscape);
    dx.Check(1060, m_nRoad);
    dx.Check(1061, m_nInserted);
    dx.Check(1520, m_nUpdateNormals);
    dx.Check(1484, m_nToMasked);
    dx.Text(1039, m_fOffset);
    dx.Check(1485, m_nSmartOffset);
}

// Adds a write of all members to the controls after the thumbs are placed. That is why the
// trackbar callbacks can go straight to CopyToTool without an UpdateData(false) of their own.
void CDlgFlatness::RefreshSliders() {
    CToolPanel::RefreshSliders();
    UpdateData(false);
}

// Covers the engine, its world and the height tool together; the camera is not part of it and the
// brush handlers test it separately.
bool CDlgFlatness::Ready() const {
    CEngine* engine = Engine();
    return engine != nullptr && engine->world != nullptr && engine->splineHeightTool != nullptr;
}

void CDlgFlatness::SetToolState(int state) {
    if (state == 1) {
        SetButtonStates({0, 2, 2, 0, 0, 0});
        SetToolMode(2);
        m_nRunState = 1;
        if (Ready()) {
            CSplineHeightTool* tool = Engine()->splineHeightTool;
            tool->radius = m_fRadius;
            tool->height = m_fHeight;
            tool->height2 = m_fHeight2;
        }
    } else if (state == 2 || state == 3) {
        // Closes an open run with its terrain kept. OnApply sets only three buttons, so the full
        // row of six is written after it.
        OnApply(true);
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 0, 0, 0});
    } else if (state == 4) {
        SetButtonStates({2, 2, 2, 0, 2, 2});
        m_nRunState = 1;
        SetToolMode(1);
    }
    UpdateData(false);
    RefreshButtons();
}

// Takes the members as the truth: controls first, then the tool. The control update happens even
// when there is no tool to copy to.
void CDlgFlatness::CopyToTool() {
    RefreshSliders();
    if (!Ready()) return;
    CSplineHeightTool* tool = Engine()->splineHeightTool;
    tool->radius = m_fRadius;
    tool->height = m_fHeight;
    tool->height2 = m_fHeight2;
    tool->distance = m_fDistance;
    tool->hardness = m_fHardness;
}

// Takes the controls as the truth and copies the check boxes and the offset. Masking is not among
// them; the release passes it on.
void CDlgFlatness::WriteFlags() {
    UpdateData(true);
    if (!Ready()) return;
    CSplineHeightTool* tool = Engine()->splineHeightTool;
    tool->landscape = m_nLandscape != 0 ? 1 : 0;
    tool->road = m_nRoad != 0 ? 1 : 0;
    tool->inserted = m_nInserted != 0 ? 1 : 0;
    tool->toMaskedObjects = m_nToMasked != 0 ? 1 : 0;
    tool->smartOffset = m_nSmartOffset != 0 ? 1 : 0;
    tool->extendedHeight = m_nExtendedHeight != 0 ? 1 : 0;
    tool->offset = m_fOffset;
}

void CDlgFlatness::OnViewMouseMove(unsigned flags, int x, int y, int, int) {
    UpdateData(true, true);
    CCamera* camera = ActiveCamera();
    if (m_nRunState != 2 || !Ready() || camera == nullptr) return;
    CEngine* engine = Engine();
    // The panel offers no choice of falloff, so moves and presses both set 2, the value the Height
    // panel sends for Quadratic. The tool is shared, and another panel may have left a different
    // one.
    engine->splineHeightTool->falloff = 2;
    engine->splineHeightTool->radius = m_fRadius;
    // The last argument is false for moves; only a press can pass true there.
    engine->ApplyFlatnessBrush(camera, x, y, m_fRadius, (flags & win32::MK_LBUTTON) != 0, false);
}

void CDlgFlatness::OnViewLButtonDown(unsigned flags, int x, int y) {
    UpdateData(true, true);
    CCamera* camera = ActiveCamera();
    if (!Ready() || camera == nullptr) return;
    CEngine* engine = Engine();
    if (m_nRunState == 2) {
        CSplineHeightTool* tool = engine->splineHeightTool;
        // Each press starts with empty weights, so a release works on the current stroke and not
        // on earlier ones.
        tool->ClearWeights();
        tool->radius = m_fRadius;
        tool->falloff = 2;
        // The last argument is true while the tool's anchorSet is 0, the value OnStart gives it
        // for a new run.
        engine->ApplyFlatnessBrush(camera, x, y, m_fRadius, (flags & win32::MK_LBUTTON) != 0, tool->anchorSet == 0);
    } else if (m_nRunState == 3) {
        camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
        // A result of 0 leaves both heights as they were.
        if (PickGroundAtCursor(*engine, camera, x, y, 2) != 0) {
            engine->PickPolygon(camera, x, y, m_pDoc->GetSelectionMode());
            engine->world->UnselectAll();
            // Both heights take the picked level: a point at y = 37.5 sets each to 37.5. The
            // refresh at the end shows them, and the tool gets them at the latest with the next
            // release in a run. The state stays 3, so further clicks pick again.
            m_fHeight = m_fHeight2 = engine->pickedWorldPoint.y;
            m_pDoc->InvalidateAllViews();
        }
    }
    RefreshButtons();
    RefreshSliders();
}

void CDlgFlatness::OnViewLButtonUp(unsigned, int, int) {
    // The run state test also keeps the release of a picking click from moving terrain.
    if (m_nRunState != 2 || !Ready()) return;
    UpdateData(true, true);
    // Everything is copied once more, because values such as masking have so far reached only the
    // members.
    CSplineHeightTool* tool = Engine()->splineHeightTool;
    tool->radius = m_fRadius;
    tool->hardness = m_fHardness;
    tool->height = m_fHeight;
    tool->height2 = m_fHeight2;
    tool->distance = m_fDistance;
    tool->extendedHeight = m_nExtendedHeight != 0 ? 1 : 0;
    tool->maskedOnly = m_nMasking != 0 ? 1 : 0;
    tool->landscape = m_nLandscape != 0 ? 1 : 0;
    tool->road = m_nRoad != 0 ? 1 : 0;
    tool->inserted = m_nInserted != 0 ? 1 : 0;
    tool->toMaskedObjects = m_nToMasked != 0 ? 1 : 0;
    tool->offset = m_fOffset;
    tool->smartOffset = m_nSmartOffset != 0 ? 1 : 0;
    tool->OnApplyFlatness();
    WorldChanged();
}

void CDlgFlatness::OnButton(int control) {
    switch (control) {
        case kStart: OnStart(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        case kPick: OnPick(); break;
        default: break;
    }
}

void CDlgFlatness::OnStart() {
    if (!CanStartOnView("Flatness") || !Ready()) return;
    m_nRunState = 2;
    SetButtonStates({1, 0, 0, 0});
    SetToolMode(2);
    Engine()->splineHeightTool->ClearWeights();
    // Makes the first press of the new run pass true as the brush's last argument.
    Engine()->splineHeightTool->anchorSet = 0;
    RefreshButtons();
    RefreshSliders();
}

// Keeps the terrain of an open run. The part after the run block is done in every state, so this
// also ends height picking and hides nothing behind a run check: cursors cleared, state 1, idle
// buttons.
void CDlgFlatness::OnApply(bool quiet) {
    UpdateData(true, quiet);
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    if (m_nRunState == 2) {
        if (m_nUpdateNormals != 0) world->UpdateNormals(5);
        world->ClearSourceFlags();
        world->DeleteAllOffsetUBuffers();
        world->DeleteAllTempBuffers_f32();
        world->DeleteAllChildPatches();
        // The 1 keeps the changed vertices; OnCancel passes 0 in the same place to restore them.
        engine->SwitchAllToMode(3, 1);
        WorldChanged();
    }
    engine->cursorPlaced = 0;
    engine->flatnessCursor = 0;
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
}

void CDlgFlatness::OnCancel() {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    // Restoring, clearing the cursors and going idle belong to a run only; in other states just
    // the controls are refreshed.
    if (m_nRunState == 2) {
        world->ClearSourceFlags();
        world->DeleteAllOffsetUBuffers();
        world->DeleteAllTempBuffers_f32();
        world->DeleteAllChildPatches();
        engine->SwitchAllToMode(3, 0);
        engine->cursorPlaced = 0;
        engine->flatnessCursor = 0;
        m_nRunState = 1;
        SetButtonStates({0, 2, 2});
        WorldGivenBack();
    }
    RefreshButtons();
    RefreshSliders();
}

void CDlgFlatness::OnPick() {
    if (!CanStartOnView("Flatness") || !Ready()) return;
    // An open run is closed and kept before picking starts. It must come first, since OnApply sets
    // the state to 1 and the buttons to idle, which would undo the two lines below.
    OnApply();
    SetButtonStates({0, 2, 2, 1, 2, 2});
    m_nRunState = 3;
    RefreshButtons();
    RefreshSliders();
}
