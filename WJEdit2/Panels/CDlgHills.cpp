/*
 * Drives the engine's hills brush from the panel's values. m_nRunState is 2 between OnStart and
 * apply or cancel, and in other states the view handlers leave the world alone. Mouse moves and
 * presses go through Stroke, which passes position and radius to the engine's brush; a button
 * release copies the settings to hillsTool and has it move the knot points. OnApply and OnCancel
 * both wipe the point weights and marks, delete the child patches and set the run state back to 1.
 */
#include "WJEdit2/Panels/CDlgHills.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CHillsTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/InputCodes.h"

CToolPanel::DragOffset CDlgHills::s_dragOffset;

// The depth field sends its value to the tool at once. The radius field just moves the sliders,
// since Stroke hands the radius over at every mouse event of a run.
CDlgHills::CDlgHills(wxWindow* pParent) : CToolPanel(pParent, 129, "Hills", wxSize(151, 338), &s_dragOffset) {
    CreateStandardButtons(kStart, "creating the hills");
    AddNumber(1007, "Radius (m.):", &m_fRadius, 0.01f, 2500.0f, [this] { RefreshSliders(); });
    AddTrackbar(1212, trackbar::kBrushRadius, &m_fRadius, [this] { CopyRadiusAndDepth(); });
    AddNumber(1039, "Depth (m.)", &m_fDepth, -500.0f, 500.0f, [this] {
        RefreshSliders();
        if (CEngine* engine = Engine(); engine != nullptr && engine->hillsTool != nullptr) {
            engine->hillsTool->depth = m_fDepth;
            engine->hillsTool->radius = m_fRadius;
        }
    });
    AddTrackbar(1253, trackbar::kHillsDepth, &m_fDepth, [this] { CopyRadiusAndDepth(); });
    AddCheck(1104, "Single depth movement");
    AddCheck(1105, "Masking");
    AddCheck(1518, "OnUpdateNormals (slower)", [this] { UpdateData(true); });
    AddRadioGroup("Function of adj. vertex", {{1058, "Linear"}, {1059, "Quadratic"}, {1060, "Cubic"}});
    AddRadioGroup("Direction of movement", {{1053, "Direction By Middle"}, {1054, "Direction By Vector"}});
    AddRadioGroup("Type of spline surface (on creating)",
                  {{1055, "As is original"}, {1057, "As is Bezier"}, {1056, "As is NURBS"}});
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

// Each number is exchanged before its range test, so the test sees the value just moved. The
// limits repeat those given to AddNumber in the constructor and have to be changed together with
// them.
void CDlgHills::DoDataExchange(ui::DataExchange& dx) {
    ExchangeNumber(dx, 1007, m_fRadius);
    dx.MinMaxFloat(m_fRadius, 0.01f, 2500.0f);
    ExchangeNumber(dx, 1039, m_fDepth);
    dx.MinMaxFloat(m_fDepth, -500.0f, 500.0f);
    dx.Check(1104, m_nSingleDepth);
    dx.Check(1105, m_nMasking);
    dx.Check(1518, m_nUpdateNormals);
    dx.Radio(1058, m_nFalloff);
    dx.Radio(1053, m_nDirectionMode);
    dx.Radio(1055, m_nSurfaceType);
}

// States 2 and 3 end a run by applying it quietly before the tool mode drops to 1; state 4 ends it
// without OnApply.
void CDlgHills::SetToolState(int state) {
    CEngine* engine = Engine();
    if (state == 1) {
        SetButtonStates({0, 2, 2, 0, 0});
        if (engine != nullptr && engine->hillsTool != nullptr) engine->hillsTool->depth = m_fDepth;
    } else if (state == 2 || state == 3) {
        OnApply(true);
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 0, 0});
    } else if (state == 4) {
        // Without a document the run ends untouched: nothing is left to apply.
        m_nRunState = 1;
        SetToolMode(1);
        SetButtonStates({2, 2, 2, 2, 2});
    }
    UpdateData(false);
    RefreshButtons();
}

// Called after a trackbar has changed a member: the edit fields follow the member, then the tool
// gets both values, so the next stroke uses them.
void CDlgHills::CopyRadiusAndDepth() {
    UpdateData(false);
    RefreshSliders();
    if (CEngine* engine = Engine(); engine != nullptr && engine->hillsTool != nullptr) {
        engine->hillsTool->depth = m_fDepth;
        engine->hillsTool->radius = m_fRadius;
    }
}

void CDlgHills::Stroke(int x, int y, bool held) {
    // The quiet read picks up a value still being typed. It runs at every mouse move, where a
    // message box for a bad number would come up again and again.
    UpdateData(true, true);
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (m_nRunState != 2 || engine == nullptr || engine->world == nullptr || engine->hillsTool == nullptr ||
        camera == nullptr)
        return;
    engine->hillsTool->radius = m_fRadius;
    engine->ApplyHillsBrush(camera, x, y, m_fRadius, held);
}

void CDlgHills::OnViewMouseMove(unsigned flags, int x, int y, int, int) { Stroke(x, y, (flags & win32::MK_LBUTTON) != 0); }

void CDlgHills::OnViewLButtonDown(unsigned, int x, int y) { Stroke(x, y, true); }

// The release is what changes the terrain: the strokes before it went to the brush. All settings
// are copied first because MoveKnotPoints takes no arguments and works from the tool's own fields.
void CDlgHills::OnViewLButtonUp(unsigned, int, int) {
    CEngine* engine = Engine();
    if (m_nRunState != 2 || engine == nullptr || engine->world == nullptr || engine->hillsTool == nullptr) return;
    UpdateData(true, true);
    CHillsTool* tool = engine->hillsTool;
    tool->radius = m_fRadius;
    tool->depth = m_fDepth;
    tool->singleDepth = m_nSingleDepth != 0 ? 1 : 0;
    tool->maskedOnly = m_nMasking != 0 ? 1 : 0;
    tool->MoveKnotPoints();
    WorldChanged();
}

void CDlgHills::OnViewMouseWheel(unsigned, int delta, int, int) {
    CEngine* engine = Engine();
    if (m_nRunState != 2 || engine == nullptr) return;
    // The cast to short restores the sign of a 16-bit wheel value: 65416 becomes -120. One notch
    // of 120 then adds 15 to the angle, and -120 takes 15 away.
    engine->brushAngle += static_cast<float>(static_cast<short>(delta)) * 0.125f;
}

void CDlgHills::OnButton(int control) {
    switch (control) {
        case kStart: OnStart(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

void CDlgHills::OnStart() {
    CEngine* engine = Engine();
    CWorld* world = World();
    // CanStartOnView has to stay first, as engine is dereferenced right after it without a null
    // test of its own.
    if (!CanStartOnView("Hills") || engine->hillsTool == nullptr) return;
    m_nRunState = 2;
    SetButtonStates({1, 0, 0});
    SetToolMode(2);
    world->ClearSourceFlags();
    engine->hillsTool->ClearWeights();
    RefreshButtons();
    RefreshSliders();
}

void CDlgHills::OnApply(bool quiet) {
    UpdateData(true, quiet);
    CEngine* engine = Engine();
    CWorld* world = World();
    // Only a running brush has anything to finish. With a world but no run, the call merely sets
    // the idle state and buttons again, so SetToolState may call it at any time.
    if (world != nullptr && m_nRunState == 2) {
        engine->cursorPlaced = 0;
        engine->hillsCursor = 0;
        if (m_nUpdateNormals != 0) world->UpdateNormals(5);
        for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
            for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
                if (CSplineSurface* surface = patch->GetSplineSurface()) {
                    surface->ClearPointWeights();
                    surface->ClearPointMarks();
                }
            }
        }
        world->DeleteAllChildPatches();
        // Apply passes 1 as the second argument, OnCancel passes 0; the mode is 3 in both.
        engine->SwitchAllToMode(3, 1);
        WorldChanged();
    }
    if (world == nullptr) return;
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
}

void CDlgHills::OnCancel() {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        CPatch* patch = object->GetPatchList();
        while (patch != nullptr) {
            if (CSplineSurface* surface = patch->GetSplineSurface()) {
                surface->ClearPointWeights();
                surface->ClearPointMarks();
            }
            // The next patch is fetched before a possible DeletePatch, since the link could not be
            // read from a deleted patch.
            CPatch* next = patch->GetNextPatch();
            if (patch->m_temporary != 0) object->DeletePatch(patch);
            patch = next;
        }
    }
    world->DeleteAllChildPatches();
    m_nRunState = 1;
    engine->cursorPlaced = 0;
    engine->hillsCursor = 0;
    SetButtonStates({0, 2, 2});
    SetToolMode(1);
    engine->SwitchAllToMode(3, 0);
    WorldGivenBack();
    RefreshButtons();
    RefreshSliders();
}
