/*
 * Drives the engine's water tool from a panel. OnCreateWater starts a run, each left click that
 * hits a surface adds a point to the tool's outline, and StoreToolParameters rebuilds the water
 * after a click or a changed setting. m_pWater is the object of the current run: it is handed to
 * the tool at each rebuild and let go on apply, so that a later run does not replace it. Run state
 * 2 means that clicks are taken, 1 that they are not. The height level is also written to the
 * world itself, so it outlasts a cancelled run.
 */
#include "WJEdit2/Panels/CDlgWater.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/InputCodes.h"

#include <wx/sizer.h>
#include <wx/statbox.h>


CToolPanel::DragOffset CDlgWater::s_dragOffset;

namespace {
// The three wave numbers, each followed by its trackbar; the constructor ties them all to the
// \"Waves\" check.
constexpr int kWaveControls[6] = {1132, 1129, 1133, 1130, 1134, 1135};
}  // namespace

CDlgWater::CDlgWater(wxWindow* pParent) : CToolPanel(pParent, 135, "", wxSize(151, 380), &s_dragOffset) {
    CreateStandardButtons(kStart, "creating the water");
    // The typed value is already in its member when this runs, so the fields need no update of
    // their own.
    const auto store = [this] {
        RefreshSliders();
        StoreToolParameters();
    };
    // StoreToolParameters returns early without a world, so the fields and sliders are refreshed
    // here as well. The number field then follows its trackbar in either case.
    const auto scrolled = [this] {
        StoreToolParameters();
        UpdateData(false);
        RefreshSliders();
    };
    // The groups of the dialog, each a titled box.
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    const auto group = [&](const char* title) {
        // The inner box is made a child of the outer static box, as wxWidgets recommends for
        // windows laid out in a wxStaticBoxSizer.
        auto* sizer = new wxStaticBoxSizer(wxVERTICAL, box, title);
        Body()->Add(sizer, 0, wxEXPAND | wxTOP, 2);
        return sizer;
    };
    wxSizer* common = group("Common");
    AddNumber(1131, "Height Level:", &m_fHeightLevel, -100.0f, 100.0f, [this] {
        CEngine* engine = Engine();
        if (!Ready() || engine->waterTool == nullptr) return;
        engine->waterTool->m_waterLevel = m_fHeightLevel;
        RefreshSliders();
        StoreToolParameters();
    }, common);
    AddTrackbar(1128, trackbar::kWaterLevel, &m_fHeightLevel, scrolled, common);
    wxSizer* surface = group("Surface");
    // The segment counts are checked as real numbers, then truncated: 2.7 gives 2.
    AddWholeNumber(1448, "Width Seg:", &m_fWidthSeg, 1.0f, 64.0f, IsFloatString, store, surface);
    AddTrackbar(1136, trackbar::kWaterSegments, &m_fWidthSeg, scrolled, surface);
    AddNumber(1450, "Width TexU:", &m_fWidthTexU, 1.0f, 64.0f, store, surface);
    AddTrackbar(1138, trackbar::kWaterTexture, &m_fWidthTexU, scrolled, surface);
    AddWholeNumber(1449, "Height Seg:", &m_fHeightSeg, 1.0f, 64.0f, IsFloatString, store, surface);
    AddTrackbar(1137, trackbar::kWaterSegments, &m_fHeightSeg, scrolled, surface);
    AddNumber(1451, "Height TexV:", &m_fHeightTexV, 1.0f, 64.0f, store, surface);
    AddTrackbar(1139, trackbar::kWaterTexture, &m_fHeightTexV, scrolled, surface);
    wxSizer* waves = group("Waves");
    AddCheck(1059, "Waves", [this] {
        // Must come first: RefreshButtons writes the members back to the controls and would undo
        // the click, and the enabling rule of the wave controls reads m_nWaves.
        UpdateData(true, true);
        RefreshButtons();
        RefreshSliders();
        StoreToolParameters();
    }, waves);
    // A typed wave value reaches the tool with the next rebuild.
    const auto sliders = [this] { RefreshSliders(); };
    AddNumber(1132, "Wave Length:", &m_fWaveLength, 0.0f, 10.0f, sliders, waves);
    AddTrackbar(1129, trackbar::kWaterWave, &m_fWaveLength, scrolled, waves);
    AddNumber(1133, "Wave Out Length:", &m_fWaveOutLength, 0.0f, 10.0f, sliders, waves);
    AddTrackbar(1130, trackbar::kWaterWave, &m_fWaveOutLength, scrolled, waves);
    AddNumber(1134, "Wave Height Offset:", &m_fWaveHeightOffset, 0.0f, 5.0f, sliders, waves);
    AddTrackbar(1135, trackbar::kWaterWaveOffset, &m_fWaveHeightOffset, scrolled, waves);
    for (int id : kWaveControls) SetEnablingRule(id, [this] { return m_nWaves != 0; });
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

bool CDlgWater::Ready() const { return World() != nullptr; }

void CDlgWater::DoDataExchange(ui::DataExchange& dx) {
    // The numbers are stored by their fields' commits, clamped.
    if (!dx.IsSaving()) {
        ExchangeNumber(dx, 1131, m_fHeightLevel);
        ExchangeNumber(dx, 1448, m_fWidthSeg);
        ExchangeNumber(dx, 1450, m_fWidthTexU);
        ExchangeNumber(dx, 1449, m_fHeightSeg);
        ExchangeNumber(dx, 1451, m_fHeightTexV);
        ExchangeNumber(dx, 1132, m_fWaveLength);
        ExchangeNumber(dx, 1133, m_fWaveOutLength);
        ExchangeNumber(dx, 1134, m_fWaveHeightOffset);
    }
    dx.Check(1059, m_nWaves);
}

// Besides the buttons, this writes every exchanged member to its control. A check not yet read
// with UpdateData(true, true) would be set back.
void CDlgWater::RefreshButtons() {
    CToolPanel::RefreshButtons();
    UpdateData(false);
}

void CDlgWater::SetToolState(int state) {
    if (state == 1) {
        SetButtonStates({0, 2, 2, 0, 0});
        SetToolMode(2);
        m_nRunState = 1;
        // Letting go of the pointer does not delete anything: water made earlier stays in the
        // world, and this panel no longer replaces it.
        m_pWater = nullptr;
        if (Ready()) m_fHeightLevel = World()->waterHeightLevel;
    } else if (state == 2 || state == 3) {
        // Applied before the pointer is cleared, since OnApply needs m_pWater to tell whether the
        // run made any water. It returns early without a world, so the buttons are set again
        // below.
        OnApply();
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 0, 0});
        m_pWater = nullptr;
    } else if (state == 4) {
        SetButtonStates({2, 2, 2, 2, 2});
        m_nRunState = 1;
        SetToolMode(1);
        m_pWater = nullptr;
    }
    UpdateData(false);
    RefreshButtons();
    RefreshSliders();
}

void CDlgWater::SetDocument(CWJEditDoc* pDoc) {
    // Compared before the base call, after which m_pDoc can no longer be relied on to name the old
    // document.
    const bool other = pDoc != m_pDoc;
    if (other) {
        RefreshButtons();
        RefreshSliders();
    }
    CToolPanel::SetDocument(pDoc);
    // The level shown is the world's: another document, or a world opened
    // in this one, has its own.
    if (other && Ready()) {
        m_fHeightLevel = World()->waterHeightLevel;
        UpdateData(false);
        RefreshSliders();
    }
}

void CDlgWater::OnButton(int control) {
    switch (control) {
        case kStart: OnCreateWater(); break;
        case kApply:
            // Nothing to keep yet: the run goes on until an outline is there.
            if (m_nRunState == 2 && m_pWater == nullptr && World() != nullptr) {
                ui::MessageBox(kNoBaseMessage, "Warning", win32::MB_OK);
                break;
            }
            OnApply();
            break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

// In effect this reads just the \"Waves\" check, because DoDataExchange leaves the numbers out
// when saving.
void CDlgWater::OnViewMouseMove(unsigned, int, int, int, int) { UpdateData(true, true); }

void CDlgWater::OnViewLButtonDown(unsigned flags, int x, int y) {
    UpdateData(true, true);
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (!Ready() || engine->waterTool == nullptr || camera == nullptr) return;
    // Points are taken only during a run and with the left button in the flags; other clicks leave
    // the outline alone.
    if (m_nRunState != 2 || (flags & win32::MK_LBUTTON) == 0) return;
    CSpaceVertex point;
    // A click that hits no surface adds no point and causes no rebuild.
    if (engine->GetSurfacePointAtCursor(camera, x, y, &point) == 0) return;
    CWaterTool* tool = engine->waterTool;
    tool->OnAddContourSegment(point);
    if (tool->m_contour != nullptr && tool->m_contour->GetPointNum() == 1) UpdateData(false);
    StoreToolParameters();
}

// Not tied to a run: a control changed while the run state is 1 also reaches the tool and can move
// the world's water level.
void CDlgWater::StoreToolParameters() {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr || engine->waterTool == nullptr) return;
    CWaterTool* tool = engine->waterTool;
    tool->m_waves = m_nWaves != 0 ? 1 : 0;
    tool->m_waveLength = m_fWaveLength;
    tool->m_waveOutLength = m_fWaveOutLength;
    tool->m_waveHeightOffset = m_fWaveHeightOffset;
    tool->m_waterLevel = m_fHeightLevel;
    tool->m_widthSegments = static_cast<int>(m_fWidthSeg);
    tool->m_heightSegments = static_cast<int>(m_fHeightSeg);
    tool->m_texRepeatV = m_fHeightTexV;
    tool->m_texRepeatU = m_fWidthTexU;
    // Kept so that a rebuild which turns an existing object into none still counts as a change of
    // the world.
    CWJObject* previous = m_pWater;
    // The returned pointer replaces the one passed in, which must not be used as the current water
    // after this call. It may be null, and the apply button tests for that.
    m_pWater = tool->OnCreateWater(m_pWater, world->GetWaterTextureName(), world->GetWaterNormalMapTech1Name());
    // The level is the world's (its environment file keeps it): a new one
    // is a change of the world, with or without a water object.
    const bool levelChanged = world->waterHeightLevel != m_fHeightLevel;
    // Written only after the comparison, which would otherwise find no difference. With the world
    // at 0 and the panel at 5 the first call reports a change; the next one, at 5 and 5, does not.
    world->waterHeightLevel = m_fHeightLevel;
    if (m_pWater != nullptr || previous != nullptr || levelChanged) WorldChanged();
    RefreshButtons();
    RefreshSliders();
}

void CDlgWater::OnCreateWater() {
    CEngine* engine = Engine();
    // Has to pass before World() and m_pDoc are used below without null tests.
    if (!CanStartOnView("Water") || engine->waterTool == nullptr) return;
    engine->waterTool->m_contourInput = 1;
    // OnCancel compares the world's level with this to decide whether the run left the world as it
    // was.
    m_fLevelAtStart = World()->waterHeightLevel;
    SetButtonStates({1, 0, 0});
    m_nRunState = 2;
    RefreshButtons();
    RefreshSliders();
    m_pDoc->InvalidateAllViews();
}

void CDlgWater::OnApply() {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr || engine->waterTool == nullptr) return;
    // Outside a run the world is not touched. Only the run state and the buttons are reset, so
    // SetToolState can call this whether or not a run is on.
    if (m_nRunState == 2) {
        world->UnselectAll();
        engine->waterTool->m_contourInput = 0;
        engine->waterTool->DeleteContour();
        if (m_pWater != nullptr) {
            // The cube maps the new water shows in; the sea's, of the sky
            // alone, stays as it is.
            if (m_pDoc != nullptr) m_pDoc->NameSceneViewForGenerators();
            engine->GenerateCubMapEnvAroundWorld();
            world->waterHeightLevel = m_fHeightLevel;
            // The object stays; the panel replaces it no more.
            m_pWater = nullptr;
            WorldChanged();
        } else if (m_pDoc != nullptr) {
            // No water was made: the run ends with the world as it was.
            m_pDoc->InvalidateAllViews();
        }
    }
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
}

// Removes the run's water and outline but not a changed level. If the run began at level 0 and
// moved it to 3, the world stays at 3 and the views are just redrawn; if it is still 0,
// WorldGivenBack is called.
void CDlgWater::OnCancel() {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    if (CWaterTool* tool = engine->waterTool) {
        // Deleted while the pointer is still held; it is cleared only further down.
        if (m_pWater != nullptr) tool->DeleteWaterObject(m_pWater);
        tool->m_contourInput = 0;
        tool->DeleteContour();
    }
    m_pWater = nullptr;
    world->UnselectAll();
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
    // The object goes; the level the run set stays the world's, and with it
    // the run's mark: only a run that left the level as it found it is given
    // back whole.
    if (world->waterHeightLevel == m_fLevelAtStart) WorldGivenBack();
    else if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
}

// Drops the pointer without deleting the object through it. The tool's outline and the world's
// level are not touched here.
void CDlgWater::OnHeldItemsGone() {
    m_pWater = nullptr;
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 0, 0});
    RefreshButtons();
}

void CDlgWater::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    // Without this the next rebuild would hand the tool a deleted object. The run itself goes on,
    // and that rebuild starts from null.
    if (kind == CWorld::EElementKind::Object && element == m_pWater) m_pWater = nullptr;
}
