/*
 * Takes the mountain tool from contour to finished mountain, with m_nRunState deciding what each
 * click, button and parameter change may do. View clicks fill the contour, a mountain button then
 * picks the kind of build, and UpdateMountain reads the state to choose the matching engine call.
 * Parameter edits land in the members first and then pass through Changed, which keeps fields,
 * trackbars and mountain in step. The key taken in OnMountain names the mountain on every rebuild
 * and when cancel deletes it. Apply and cancel share the same clean-up, but apply forgets the key
 * instead of deleting what it names.
 */
#include "WJEdit2/Panels/CDlgMountain.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMountain.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Trackbar.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

CToolPanel::DragOffset CDlgMountain::s_dragOffset;

namespace {

constexpr int kWidth = 1171;
constexpr int kHeight = 1172;
constexpr int kVerticalHeight = 1173;
constexpr int kVerticalIntensity = 1008;
constexpr int kHorizonHeight = 1174;
constexpr int kHorizonIntensity = 1009;
constexpr int kWidthSlider = 1175;
constexpr int kHeightSlider = 1176;
// Each field ID is followed by the ID of its trackbar. RefreshButtons enables the whole list in
// run state 5 and disables it in every other.
constexpr int kFractalControls[] = {kVerticalHeight, 1177, kVerticalIntensity, 1178, kHorizonHeight, 1179,
                                    kHorizonIntensity, 1180};
constexpr int kTextureSets = 1113;
constexpr int kNoTexture = 1059;

void MemoryError(const char* text) { ui::MessageBox(text, "Memory Allocation Error", win32::MB_OK); }

}  // namespace

CDlgMountain::CDlgMountain(wxWindow* pParent) : CToolPanel(pParent, 144, "Mountain", wxSize(151, 330), &s_dragOffset) {
    CreateButtonRow({ButtonLayout{kContour, 206, "creating the contour", 18, 18, false},
                     ButtonLayout{kColorMap, 283, "creating the mountain with color map", 18, 18, false},
                     ButtonLayout{kFractal, 284, "creating the mountain with fractal", 18, 18, false}, ApplyButton(),
                     CancelButton(), ConfigurationsButton(), QuickHelpButton()});
    // The states follow the order of the button row: contour, colour map, fractal, apply, cancel,
    // configurations, quick help. Calls elsewhere that pass five values stop after cancel.
    SetButtonStates({0, 2, 2, 2, 2, 0, 0});
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    const auto changed = [this] { Changed(); };

    auto* common = new wxStaticBoxSizer(wxVERTICAL, box, "Common");
    Body()->Add(common, 0, wxEXPAND | wxTOP, 2);
    AddCount(kWidth, "Width (Polygons):", &m_fWidth, kWidthSlider, common);
    AddCount(kHeight, "Height (Polygons):", &m_fHeight, kHeightSlider, common);
    auto* fractal = new wxStaticBoxSizer(wxVERTICAL, box, "Fractal options");
    Body()->Add(fractal, 0, wxEXPAND | wxTOP, 2);
    AddNumber(kVerticalHeight, "Vertical height (m):", &m_fVerticalHeight, 0.0f, 100.0f, changed, fractal);
    AddTrackbar(1177, trackbar::kMountainPercent, &m_fVerticalHeight, changed, fractal);
    AddNumber(kVerticalIntensity, "Vertical intensity (0..1):", &m_fVerticalIntensity, 0.0f, 1.0f, changed, fractal);
    AddTrackbar(1178, trackbar::kMountainFraction, &m_fVerticalIntensity, changed, fractal);
    AddNumber(kHorizonHeight, "Horizon height (m):", &m_fHorizonHeight, 0.0f, 10.0f, changed, fractal);
    AddTrackbar(1179, trackbar::kMountainTenths, &m_fHorizonHeight, changed, fractal);
    AddNumber(kHorizonIntensity, "Horizon intensity (0..1):", &m_fHorizonIntensity, 0.0f, 1.0f, changed, fractal);
    AddTrackbar(1180, trackbar::kMountainFraction, &m_fHorizonIntensity, changed, fractal);
    Label("Texture Set:");
    auto* list = new wxListBox(box, kTextureSets, wxDefaultPosition, wxSize(-1, 60));
    Body()->Add(list, 0, wxEXPAND);
    auto* noTexture = new wxCheckBox(box, kNoTexture, "Do not apply texture");
    Body()->Add(noTexture, 0, wxTOP, 2);
    FinishLayout();
    // Has to be set before RefreshButtons, which derives the enabled controls from it. In state 1
    // the texture set list is on and the size and fractal controls are off.
    m_nRunState = 1;
    UpdateData(false);
    RefreshSliders();
    RefreshButtons();
}

// An integer field of style B with its trackbar, both bound to *member.
void CDlgMountain::AddCount(int id, const char* label, float* member, int slider, wxSizer* sizer) {
    Label(label, sizer);
    auto* field = new ui::NumberField(ParentFor(sizer), id,
                                      ui::NumberField::Kind::Integer, IsIntegerString, 1.0f, 64.0f);
    field->SetNumber(*member);
    field->SetCommitHandler([this, member](float value) {
        *member = value;
        // Runs after the store because Changed writes the members back into the fields. The other
        // order would show the old number again and rebuild with it.
        Changed();
    });
    sizer->Add(field, 0, wxEXPAND);
    AddParameter(field);
    AddTrackbar(slider, trackbar::kMountainCount, member, [this] { Changed(); }, sizer);
}

CDlgMountain::~CDlgMountain() {
    // The line stays in the world and only loses its mark. Writing through the pointer here relies
    // on m_pContour being nulled whenever the line goes away, as OnElementDeleted does.
    if (m_pContour != nullptr) m_pContour->toolMark = 0;
}

bool CDlgMountain::Ready() const { return World() != nullptr; }

C2DMEngine* CDlgMountain::ModellerEngine() const { return m_pDoc != nullptr ? m_pDoc->m_p2DMEngine : nullptr; }

// Looked up on each call instead of being kept. The result is null without an app or when its top
// window is not the main frame; OnApply and OnCancel then return with nothing changed, while
// UpdateMountain builds and only skips showing the window.
CDlg2DModeller* CDlgMountain::ModellerWindow() {
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    return main != nullptr ? main->m_p2DModeller.Get() : nullptr;
}

void CDlgMountain::DoDataExchange(ui::DataExchange& dx) {
    ExchangeNumber(dx, kWidth, m_fWidth);
    ExchangeNumber(dx, kHeight, m_fHeight);
    ExchangeNumber(dx, kVerticalHeight, m_fVerticalHeight);
    ExchangeNumber(dx, kVerticalIntensity, m_fVerticalIntensity);
    ExchangeNumber(dx, kHorizonHeight, m_fHorizonHeight);
    ExchangeNumber(dx, kHorizonIntensity, m_fHorizonIntensity);
}

void CDlgMountain::RefreshButtons() {
    CToolPanel::RefreshButtons();
    // State 4 turns on the size controls, state 5 the size and fractal controls together. States 2
    // and 3 turn off all of them and the texture set list as well, so parameters cannot be edited
    // while the contour is drawn or waiting.
    const bool building = m_nRunState == 4 || m_nRunState == 5;
    const auto enable = [this](int id, bool on) {
        if (wxWindow* control = ui::DataExchange::FindControl(*this, id)) control->Enable(on);
    };
    for (int id : {kWidth, kWidthSlider, kHeight, kHeightSlider, kNoTexture}) enable(id, building);
    for (int id : kFractalControls) enable(id, m_nRunState == 5);
    enable(kTextureSets, m_nRunState == 1 || building);
}

// A field committed or a trackbar moved: the fields shown again, the thumbs
// placed, the mountain rebuilt.
void CDlgMountain::Changed() {
    UpdateData(false);
    RefreshSliders();
    // Outside states 4 and 5 this returns false without building, so the change is only stored and
    // shown. A refused rebuild gives no message here; only OnMountain warns.
    UpdateMountain();
}

// ---- Contour ----

void CDlgMountain::DropContour() {
    if (m_pContour != nullptr) m_pContour->toolMark = 0;
    m_pContour = nullptr;
}

// Removes the line from the world, where DropContour only lets go of it. The pointer is copied and
// nulled before DeleteLine, so the panel never holds a deleted line and a deletion notice for it
// no longer matches m_pContour.
void CDlgMountain::DeleteContour() {
    CLine* contour = m_pContour;
    DropContour();
    if (CEngine* engine = Engine()) engine->linePreview = 0;
    if (contour != nullptr && World() != nullptr) World()->DeleteLine(contour);
}

// Clears the link to the mountain and the modeller window but leaves the contour and m_nRunState
// to the caller. With m_bBuilt false, a later OnCancel does not delete a mountain.
void CDlgMountain::ForgetRun() {
    m_nMountainKey = 0;
    m_bBuilt = false;
    m_bShowedModeller = false;
}

void CDlgMountain::OnHeldItemsGone() {
    // Let go without writing to the line, unlike DropContour, so nothing here depends on the line
    // still existing.
    m_pContour = nullptr;
    ForgetRun();
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 2, 2});
    RefreshButtons();
}

void CDlgMountain::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    // The address is only compared, never followed. The run state is left alone: UpdateMountain
    // refuses to build without a contour, and the next left click in a view finds none and puts
    // the panel back to state 1.
    if (kind == CWorld::EElementKind::Line && element != nullptr && element == m_pContour) {
        m_pContour = nullptr;
        if (CEngine* engine = Engine()) engine->linePreview = 0;
    }
}

void CDlgMountain::SetDocument(CWJEditDoc* pDoc) {
    // Being given the same document again must not end a run in progress, so this returns before
    // anything is cleared.
    if (pDoc == m_pDoc) return;
    CToolPanel::SetDocument(pDoc);
    // What the panel held belongs to the document it left.
    m_pContour = nullptr;
    ForgetRun();
    if (m_nRunState != 1) {
        m_nRunState = 1;
        SetButtonStates({0, 2, 2, 2, 2});
    }
    RefreshButtons();
}

// Turns a view position into a world point and returns false, with out untouched, when there is no
// engine or camera. A screen position has no depth of its own, so mainCursor supplies it. A line
// point found at the cursor then replaces the result, which lets the contour meet existing lines
// exactly.
bool CDlgMountain::CursorPoint(int x, int y, CSpaceVertex* out) const {
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (engine == nullptr || camera == nullptr) return false;
    camera->ScreenToWorldAtDepth(static_cast<float>(x), static_cast<float>(y), out, engine->mainCursor);
    CSpaceVertex snapped;
    if (engine->FindLinePointAtCursor(camera, x, y, &snapped)) *out = snapped;
    return true;
}

// ---- Protocol ----

void CDlgMountain::SetToolState(int state) {
    // This state is a separate number from m_nRunState. Values 2 and 3 end the run the way the
    // apply button does, so a mountain already built stays in the world.
    if (state == 2 || state == 3) {
        OnApply();
        SetToolMode(1);
    }
    if (state >= 1 && state <= 3)
        SetButtonStates({0, 2, 2, 2, 2, 0, 0});
    else if (state == 4)
        SetButtonStates({2, 2, 2, 2, 2, 0, 0});
    UpdateData(false);
    RefreshButtons();
}

void CDlgMountain::OnViewMouseMove(unsigned, int x, int y, int, int) {
    if (m_nRunState != 2 || m_pContour == nullptr || !Ready()) return;
    CSpaceVertex p;
    if (CursorPoint(x, y, &p)) {
        // Stored even before the first point is placed; linePreview is switched on by the click
        // that adds a point.
        Engine()->previewEnd = p;
        m_pDoc->InvalidateAllViews();
    }
}

void CDlgMountain::OnViewLButtonDown(unsigned, int x, int y) {
    CEngine* engine = Engine();
    if (!Ready()) return;
    CSpaceVertex p;
    if (m_nRunState == 2 && m_pContour != nullptr && CursorPoint(x, y, &p)) {
        if (m_pContour->AddNewPoint(p.x, p.y, p.z) == nullptr) {
            MemoryError("CLine::AddNewPoint(...) = NULL");
            return;
        }
        // Both ends start on the new point, so the preview has no length until the mouse moves.
        engine->previewStart = p;
        engine->previewEnd = p;
        engine->linePreview = 1;
        m_pContour->PrepeareSplineData();
        if (m_pContour->GetPointNum() >= 4) {
            // The fourth point closes the quadrilateral.
            const CSpaceVertex first = *m_pContour->GetPoint(0);
            // The first point goes in again as the fifth, so points 0 and 4 coincide and the line
            // is closed. It is passed from a local copy, so the argument does not point into the
            // list that is growing. The spline data is then prepared again, as after every added
            // point.
            m_pContour->AddNewPointFromPtr(&first);
            m_pContour->PrepeareSplineData();
            // Later clicks fail the test for state 2, so no point can follow the closing one.
            m_nRunState = 3;
            SetButtonState(kContour, 0);
            SetButtonState(kColorMap, 0);
            SetButtonState(kFractal, 0);
            engine->linePreview = 0;
        }
        WorldChanged();
    }
    // Reached by a click in any run state, not only while drawing. With a contour held, cancel
    // becomes available; without one the panel falls back to idle.
    if (m_pContour != nullptr) {
        SetButtonState(kCancel, 0);
    } else {
        SetButtonStates({0, 2, 2, 2, 2});
        m_nRunState = 1;
        SetToolMode(1);
    }
    RefreshButtons();
    RefreshSliders();
}

// ---- Building ----

bool CDlgMountain::UpdateMountain() {
    CEngine* engine = Engine();
    C2DMEngine* modeller = ModellerEngine();
    if (!Ready() || modeller == nullptr || m_pContour == nullptr) return false;
    const int width = static_cast<int>(m_fWidth);
    const int height = static_cast<int>(m_fHeight);
    if (m_nRunState == 4) {
        // The modeller's background takes its default size only with a
        // mountain on it: a refused build leaves the modeller as it was.
        const bool unsized = modeller->m_backgroundWidth == 0 && modeller->m_backgroundHeight == 0;
        // Only a background with both sizes at 0 counts as unsized and is built as 25 by 25. A
        // background of 40 by 30 is passed on as it is.
        const float width2D = unsized ? 25.0f : static_cast<float>(modeller->m_backgroundWidth);
        const float height2D = unsized ? 25.0f : static_cast<float>(modeller->m_backgroundHeight);
        if (!engine->CreateMountain(m_pContour, modeller->m_2DWorld, width, height, false, m_fVerticalHeight,
                                    m_fVerticalIntensity, m_fHorizonHeight, m_fHorizonIntensity, width2D, height2D,
                                    m_nMountainKey))
            return false;
        if (unsized) {
            modeller->m_backgroundWidth = 25;
            modeller->m_backgroundHeight = 25;
        }
        // Only a hidden window is shown and recorded. On later rebuilds it is already visible, so
        // the flag set by the first build stays and HideModeller can still act on it.
        if (CDlg2DModeller* window = ModellerWindow(); window != nullptr && !window->IsShown()) {
            window->m_nMode = 2;
            window->ShowModeller(true);
            m_bShowedModeller = true;
        }
        modeller->m_backgroundFrameShown = 1;
    } else if (m_nRunState == 5) {
        // The fractal build passes 0 for both 2D sizes and leaves the modeller's window and
        // background settings alone.
        if (!engine->CreateMountain(m_pContour, modeller->m_2DWorld, width, height, true, m_fVerticalHeight,
                                    m_fVerticalIntensity, m_fHorizonHeight, m_fHorizonIntensity, 0.0f, 0.0f,
                                    m_nMountainKey))
            return false;
    } else {
        return false;
    }
    // The new mountain object has no render set yet and would never reach
    // the draw passes without one.
    CMountain* mountain = engine->mountainElement;
    if (mountain != nullptr && mountain->m_object != nullptr) mountain->m_object->PrepeareRenderSet();
    // Stays true when a later rebuild is refused, so cancel still deletes the mountain made
    // earlier in the run.
    m_bBuilt = true;
    WorldChanged();
    return true;
}

// ---- Buttons ----

void CDlgMountain::OnButton(int control) {
    switch (control) {
        case kContour: OnContour(); break;
        case kColorMap: OnMountain(false); break;
        case kFractal: OnMountain(true); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

void CDlgMountain::OnContour() {
    CWorld* world = World();
    if (world == nullptr) return;
    DeleteContour();
    CLine* line = world->CreateNewLine();
    if (line == nullptr) {
        MemoryError("CWorld::CreateNewLine() = NULL");
        return;
    }
    m_pContour = line;
    line->toolMark = 1;
    // Cancel stays at 2 here and goes to 0 with the first click in a view, in OnViewLButtonDown.
    SetButtonStates({1, 2, 2, 2, 2});
    m_nRunState = 2;
    RefreshButtons();
    RefreshSliders();
    SetToolMode(2);
    m_pDoc->InvalidateAllViews();
}

void CDlgMountain::OnMountain(bool fractal) {
    CWorld* world = World();
    if (world == nullptr) return;
    SetButtonStates({0, fractal ? 0 : 1, fractal ? 1 : 0, 0, 0});
    // Must be set before UpdateMountain, which picks the kind of build from it and builds nothing
    // in other states.
    m_nRunState = fractal ? 5 : 4;
    RefreshButtons();
    RefreshSliders();
    // One above the highest number in the world: if that is 3, the new mountain gets 4. Rebuilds
    // started by Changed pass the same key again.
    m_nMountainKey = world->GetMaxMountainNum() + 1;
    if (UpdateMountain() || m_bBuilt) return;
    // No selected quad to stand on: nothing was made. The closed contour
    // stays for the next try.
    m_nMountainKey = 0;
    m_nRunState = 3;
    // Back to the closed contour: both mountain buttons can be tried again, apply is off because
    // there is nothing to keep, and cancel can still remove the contour.
    SetButtonStates({0, 0, 0, 2, 0});
    RefreshButtons();
    RefreshSliders();
    ui::MessageBox(kNoBaseMessage, "Warning", win32::MB_OK);
}

// A modeller the user opened stays open.
void CDlgMountain::HideModeller(CDlg2DModeller* window) {
    // Reads the run state and the flag that ForgetRun clears, so callers must call this before
    // they change either one.
    if (m_nRunState == 4 && m_bShowedModeller && window->IsShown()) {
        window->m_nMode = 1;
        window->ShowModeller(false);
    }
}

void CDlgMountain::OnApply() {
    CEngine* engine = Engine();
    C2DMEngine* modeller = ModellerEngine();
    CDlg2DModeller* window = ModellerWindow();
    if (!Ready() || modeller == nullptr || window == nullptr) return;
    HideModeller(window);
    // The mountain is the world's now: a later cancel leaves it.
    ForgetRun();
    // Apply also comes from SetToolState and OnDocumentLeaving, possibly while idle. The test then
    // skips the engine reset and the change notice, since no run has to be cleaned up.
    if (m_nRunState != 1) {
        DeleteContour();
        engine->ResetMountainEdit(modeller->m_2DWorld);
        WorldChanged();
    }
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 2, 2, 0, 0});
    RefreshButtons();
}

void CDlgMountain::OnCancel() {
    CEngine* engine = Engine();
    C2DMEngine* modeller = ModellerEngine();
    CDlg2DModeller* window = ModellerWindow();
    if (!Ready() || modeller == nullptr || window == nullptr) return;
    HideModeller(window);
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 2, 2, 0, 0});
    // Must come before ForgetRun, which sets the key to 0. A run cancelled before any build has
    // m_bBuilt false and skips the deletion.
    if (m_bBuilt) engine->DeleteMountain(m_nMountainKey);
    ForgetRun();
    DeleteContour();
    engine->ResetMountainEdit(modeller->m_2DWorld);
    WorldGivenBack();
    RefreshButtons();
}
