/*
 * Runs the noise brush. A run opens in OnStart, which sets m_nRunState to 2, and ends in OnApply
 * or OnCancel, which set it back to 1; view strokes do nothing outside state 2. A press clears the
 * tool's weights, moves pass the brush position and button state to the engine, and the release
 * copies the fields into the noise tool before the noise is applied. Fields and tool are separate
 * copies, so a value counts only once it has been written across.
 */
#include "WJEdit2/Panels/CDlgNoise.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CNoiseTool.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/InputCodes.h"

CDlgNoise::CDlgNoise(wxWindow* pParent) : CToolPanel(pParent, 172, "Noise:", wxSize(150, 280), nullptr) {
    CreateStandardButtons(kStart, "applying the noise");
    Label("Common");
    // A typed radius only moves the slider here; the tool receives it with the next mouse event of
    // a run.
    AddNumber(1007, "Noise Radius (m.):", &m_fRadius, 0.01f, 2500.0f, [this] { RefreshSliders(); });
    AddTrackbar(1281, trackbar::kBrushRadius, &m_fRadius, [this] { CopyRadiusAndDepth(); });
    AddNumber(1008, "Noise Depth (m.)", &m_fDepth, -100.0f, 100.0f, [this] {
        RefreshSliders();
        if (CEngine* engine = Engine(); engine != nullptr && engine->noiseTool != nullptr) {
            engine->noiseTool->depth = m_fDepth;
            engine->noiseTool->radius = m_fRadius;
        }
    });
    AddTrackbar(1139, trackbar::kNoiseDepth, &m_fDepth, [this] { CopyRadiusAndDepth(); });
    AddNumber(1010, "Intensity [0..1]:", &m_fIntensity, 0.0f, 1.0f, [this] { RefreshSliders(); });
    AddTrackbar(1138, trackbar::kUnitFraction, &m_fIntensity, [this] { CopyRadiusAndDepth(); });
    AddCheck(1105, "Masking");
    AddRadioGroup(nullptr, {{1053, "Vertex Level"}, {1054, "Knot Point Level"}}, [this] { WriteFilters(); });
    AddCheck(1059, "Landscape", [this] { WriteFilters(); });
    AddCheck(1060, "Road", [this] { WriteFilters(); });
    AddCheck(1061, "Inserted", [this] { WriteFilters(); });
    // Ticking this only stores the choice, which OnApply reads when the run ends.
    AddCheck(1518, "OnUpdateNormals (slower)", [this] { UpdateData(true); });
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

void CDlgNoise::DoDataExchange(ui::DataExchange& dx) {
    ExchangeNumber(dx, 1007, m_fRadius);
    ExchangeNumber(dx, 1008, m_fDepth);
    ExchangeNumber(dx, 1010, m_fIntensity);
    dx.Check(1105, m_nMasking);
    dx.Radio(1053, m_nLevel);
    dx.Check(1059, m_nLandscape);
    dx.Check(1060, m_nRoad);
    dx.Check(1061, m_nInserted);
    dx.Check(1518, m_nUpdateNormals);
}

bool CDlgNoise::Ready() const {
    CEngine* engine = Engine();
    return engine != nullptr && engine->world != nullptr && engine->noiseTool != nullptr &&
           engine->splineHeightTool != nullptr;
}

// State 1 readies the panel, 2 and 3 first close an open run by applying it, and 4 goes idle
// without applying. In the words, 0 is usable, 1 is active and 2 is disabled, so {0, 2, 2, 0, 0}
// offers start but neither apply nor cancel.
void CDlgNoise::SetToolState(int state) {
    if (state == 1) {
        SetButtonStates({0, 2, 2, 0, 0});
        SetToolMode(2);
        m_nRunState = 1;
        if (CEngine* engine = Engine(); engine != nullptr && engine->noiseTool != nullptr)
            engine->noiseTool->depth = m_fDepth;
    } else if (state == 2 || state == 3) {
        OnApply(true);
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 0, 0});
        m_nRunState = 1;
    } else if (state == 4) {
        SetButtonStates({0, 2, 2, 0, 0});
        SetToolMode(1);
        m_nRunState = 1;
    }
    UpdateData(false);
    RefreshButtons();
}

// Trackbars change the member directly, so the fields are rewritten from the members; reading the
// fields here would bring back the old value.
void CDlgNoise::CopyRadiusAndDepth() {
    UpdateData(false);
    RefreshSliders();
    if (CEngine* engine = Engine(); engine != nullptr && engine->noiseTool != nullptr) {
        engine->noiseTool->depth = m_fDepth;
        engine->noiseTool->radius = m_fRadius;
    }
}

void CDlgNoise::WriteFilters() {
    UpdateData(true);
    CEngine* engine = Engine();
    if (engine == nullptr || engine->noiseTool == nullptr) return;
    engine->noiseTool->knotPointLevel = m_nLevel == 1 ? 1 : 0;
    engine->noiseTool->landscape = m_nLandscape != 0 ? 1 : 0;
    engine->noiseTool->road = m_nRoad != 0 ? 1 : 0;
    engine->noiseTool->inserted = m_nInserted != 0 ? 1 : 0;
}

// Moves without the left button reach the engine too, with false as the last argument, so it can
// tell hovering from painting.
void CDlgNoise::OnViewMouseMove(unsigned flags, int x, int y, int, int) {
    CCamera* camera = ActiveCamera();
    if (m_nRunState != 2 || !Ready() || camera == nullptr) return;
    CEngine* engine = Engine();
    engine->noiseTool->radius = m_fRadius;
    engine->ApplyNoiseBrush(camera, x, y, m_fRadius, (flags & win32::MK_LBUTTON) != 0);
}

void CDlgNoise::OnViewLButtonDown(unsigned flags, int x, int y) {
    UpdateData(true, true);
    CCamera* camera = ActiveCamera();
    if (m_nRunState != 2 || !Ready() || camera == nullptr) return;
    CEngine* engine = Engine();
    // Without this, weights left by the previous stroke would be lifted again on the next release.
    engine->noiseTool->ClearWeights();
    engine->noiseTool->radius = m_fRadius;
    engine->ApplyNoiseBrush(camera, x, y, m_fRadius, (flags & win32::MK_LBUTTON) != 0);
}

void CDlgNoise::OnViewLButtonUp(unsigned, int, int) {
    if (m_nRunState != 2 || !Ready()) return;
    UpdateData(true, true);
    CNoiseTool* tool = Engine()->noiseTool;
    tool->radius = m_fRadius;
    tool->depth = m_fDepth;
    // Intensity and masking reach the tool only here, so changing them in mid-stroke still affects
    // that stroke.
    tool->intensity = m_fIntensity;
    tool->maskedOnly = m_nMasking != 0 ? 1 : 0;
    tool->knotPointLevel = m_nLevel == 1 ? 1 : 0;
    tool->landscape = m_nLandscape != 0 ? 1 : 0;
    tool->road = m_nRoad != 0 ? 1 : 0;
    tool->inserted = m_nInserted != 0 ? 1 : 0;
    tool->ApplyNoise();
    WorldChanged();
}

void CDlgNoise::OnButton(int control) {
    switch (control) {
        case kStart: OnStart(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

void CDlgNoise::OnStart() {
    if (Engine() == nullptr) return;
    SetButtonStates({1, 0, 0});
    m_nRunState = 2;
    RefreshButtons();
    RefreshSliders();
}

// The end of a run shared by apply and cancel.
void CDlgNoise::Cleanup() {
    // Both callers have tested the engine and noise tool, but not the world, which is why only the
    // world is checked.
    CEngine* engine = Engine();
    CWorld* world = engine->world;
    if (world != nullptr) {
        world->ClearSourceFlags();
        world->DeleteAllOffsetUBuffers();
        world->DeleteAllTempBuffers_f32();
        world->DeleteAllChildPatches();
    }
    engine->noiseTool->ClearWeights();
    engine->cursorPlaced = 0;
    engine->noiseCursor = 0;
}

void CDlgNoise::OnApply(bool quiet) {
    CEngine* engine = Engine();
    if (engine == nullptr || engine->noiseTool == nullptr) return;
    // Outside a run only the buttons and sliders are reset, so the panel can call this on any tool
    // or document change.
    if (m_nRunState == 2) {
        UpdateData(true, quiet);
        if (m_nUpdateNormals != 0 && engine->world != nullptr) engine->world->UpdateNormals(5);
        Cleanup();
        engine->SwitchAllToMode(3, 1);
        WorldChanged();
    }
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
}

void CDlgNoise::OnCancel() {
    CEngine* engine = Engine();
    if (engine == nullptr || engine->noiseTool == nullptr) return;
    // The second argument is 0 here and 1 in OnApply: that is what separates giving the terrain
    // back from keeping it. The switch comes before Cleanup, which deletes the world's temporary
    // buffers and child patches.
    engine->SwitchAllToMode(3, 0);
    if (m_nRunState == 2) Cleanup();
    WorldGivenBack();
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
}
