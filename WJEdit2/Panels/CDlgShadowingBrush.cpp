/*
 * Paints changes to vertex normals with a round brush, bending them or clearing them. m_nRunState
 * steers the mouse handlers: 1 is idle, 2 paints and 3 picks a normal from the clicked surface for
 * the "Fixed Normal Vector" option. While painting, PlaceBrush finds the polygon under the cursor,
 * StrokeStep copies the settings into the engine's shared shadowingBrushTool and applies them, and
 * releasing the button updates the objects touched. OnApply or OnCancel must close a painting run,
 * as they hide the brush, free the temporary buffers and keep or restore the result.
 */
#include "WJEdit2/Panels/CDlgShadowingBrush.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/GroundPick.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Tools/CShadowingBrushTool.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/InputCodes.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <limits>

namespace {

// Serves as the upper limit of the radius and hardness fields, so in practice only their lower
// limits, 0.1 and 0, restrict what is typed.
constexpr float kNoMaximum = std::numeric_limits<float>::max();
constexpr unsigned kEscape = 27;

}  // namespace

// Dragged like the other panels: its controls run below a small panel area.
CToolPanel::DragOffset CDlgShadowingBrush::s_dragOffset;

CDlgShadowingBrush::CDlgShadowingBrush(wxWindow* pParent)
    : CToolPanel(pParent, 196, "Shadowing Brush", wxSize(151, 250), &s_dragOffset) {
    m_nRunState = 1;
    CreateButtonRow({StartButton(kStart, "start shadowing brush"), ApplyButton(), CancelButton(),
                     StartButton(kPick, "pick current normal by polygon picking", 258), ConfigurationsButton(),
                     QuickHelpButton()},
                    2);
    // The cast relies on Body() being a static box sizer. Its box becomes the parent of the inner
    // group's box, so that the windows nest the same way as the sizers.
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    auto* inner = new wxStaticBoxSizer(wxVERTICAL, box, "Paramteres");
    Body()->Add(inner, 0, wxEXPAND);
    AddNumber(1231, "Radius:", &m_fRadius, 0.1f, kNoMaximum, [this] { RefreshSliders(); }, inner);
    AddTrackbar(1230, trackbar::kShadowingBrushRadius, &m_fRadius, [this] { RefreshSliders(); }, inner);
    AddNumber(1275, "Hardness:", &m_fHardness, 0.0f, kNoMaximum, [this] { RefreshSliders(); }, inner);
    AddTrackbar(1232, trackbar::kShadowingBrushHardness, &m_fHardness, [this] { RefreshSliders(); }, inner);
    AddCheck(1259, "Fixed Normal Vector", [this] { OnExclusiveCheck(1259); }, inner);
    AddCheck(1257, "Lighting", [this] { OnExclusiveCheck(1257); }, inner);
    AddCheck(1258, "Clearing", [this] { OnExclusiveCheck(1258); }, inner);
    AddCheck(1059, "Bool Calc", [this] { WriteFilters(); }, inner);
    // Only read into the member here; the tool gets it with the next StrokeStep.
    AddCheck(1105, "Masking", [this] { UpdateData(true); }, inner);
    AddCheck(1347, "Landscape", [this] { WriteFilters(); }, inner);
    AddCheck(1349, "Road", [this] { WriteFilters(); }, inner);
    AddCheck(1348, "Inserted", [this] { WriteFilters(); }, inner);
    Label("Normal (x, y, z):", inner);
    // Read-only because the text is just a display of m_fixedNormal, written by PickNormalAt.
    inner->Add(new wxTextCtrl(ParentFor(inner), 1040, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY), 0, wxEXPAND);
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

void CDlgShadowingBrush::DoDataExchange(ui::DataExchange& dx) {
    ExchangeNumber(dx, 1231, m_fRadius);
    ExchangeNumber(dx, 1275, m_fHardness);
    // The control labelled "Bool Calc" is the one that feeds the tool's fullWeight flag.
    dx.Check(1059, m_nFullWeight);
    dx.Check(1348, m_nInserted);
    dx.Check(1347, m_nLandscape);
    dx.Check(1257, m_nLighting);
    dx.Check(1258, m_nClearing);
    dx.Check(1349, m_nRoad);
    dx.Text(1040, m_strNormal);
    dx.Check(1259, m_nFixedNormal);
    dx.Check(1105, m_nMasking);
}

// Also writes the members back to the controls, so that a value dragged on a trackbar appears in
// its number field. Anything typed but not yet read by UpdateData(true) is overwritten by this.
void CDlgShadowingBrush::RefreshSliders() {
    CToolPanel::RefreshSliders();
    UpdateData(false);
}

// ---- Protocol ----

void CDlgShadowingBrush::SetToolState(int state) {
    if (state == 1) {
        SetButtonStates({0, 2, 2, 0, 0, 0});
    } else if (state == 2 || state == 3) {
        // Quiet, since the panel is being switched by its container and not by a press of the
        // apply button.
        OnApply(true);
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 0, 0, 0});
    } else if (state == 4) {
        // Without a document the run ends untouched: nothing is left to apply.
        SetButtonStates({2, 2, 2, 2, 2, 2});
        m_nRunState = 1;
        SetToolMode(1);
    }
    UpdateData(false);
    RefreshButtons();
    RefreshSliders();
}

// The callers must have checked the world, the tool and the camera, for none of them is tested
// here. Returns true when a polygon was found under the cursor, which is the condition for
// painting.
bool CDlgShadowingBrush::PlaceBrush(int x, int y) {
    CEngine* engine = Engine();
    engine->shadowingBrushTool->radius = m_fRadius;
    engine->ApplyShadowingBrush(ActiveCamera(), x, y, m_fRadius);
    return engine->cursorPlaced != 0;
}

void CDlgShadowingBrush::OnViewMouseMove(unsigned flags, int x, int y, int, int) {
    UpdateData(true, true);
    CEngine* engine = Engine();
    if (m_nRunState != 2 || World() == nullptr || engine->shadowingBrushTool == nullptr || ActiveCamera() == nullptr)
        return;
    // Over empty space the brush hides and nothing is painted.
    if (PlaceBrush(x, y) && (flags & win32::MK_LBUTTON) != 0) StrokeStep();
}

void CDlgShadowingBrush::OnViewLButtonDown(unsigned, int x, int y) {
    UpdateData(true, true);
    CEngine* engine = Engine();
    if (World() == nullptr || engine->shadowingBrushTool == nullptr || ActiveCamera() == nullptr) return;
    // The same click paints in a started run and picks a normal in state 3; when idle it does
    // nothing.
    if (m_nRunState == 2) {
        if (PlaceBrush(x, y)) StrokeStep();
    } else if (m_nRunState == 3) {
        PickNormalAt(x, y);
    }
}

void CDlgShadowingBrush::OnViewLButtonUp(unsigned, int, int) {
    UpdateData(true, true);
    CEngine* engine = Engine();
    if (m_nRunState != 2 || World() == nullptr || engine->shadowingBrushTool == nullptr || ActiveCamera() == nullptr)
        return;
    // Done once at the end of a stroke and not at each step.
    engine->shadowingBrushTool->UpdateTouchedObjects();
    m_pDoc->InvalidateAllViews();
}

void CDlgShadowingBrush::OnFrameKeyDown(unsigned nChar) {
    CWorld* world = World();
    if (nChar != kEscape || world == nullptr) return;
    world->UnselectAll();
    m_pDoc->InvalidateAllViews();
}

// All stroke settings are copied anew at each step, so a change of radius, hardness or mode takes
// effect in the middle of a run.
void CDlgShadowingBrush::StrokeStep() {
    UpdateData(true, true);
    CEngine* engine = Engine();
    if (World() == nullptr || engine->shadowingBrushTool == nullptr) return;
    CShadowingBrushTool* tool = engine->shadowingBrushTool;
    tool->radius = m_fRadius;
    tool->strength = m_fHardness;
    tool->fullWeight = m_nFullWeight != 0 ? 1 : 0;
    tool->towardsLight = m_nLighting != 0 ? 1 : 0;
    tool->fixedNormalFlag = m_nFixedNormal != 0 ? 1 : 0;
    tool->fixedNormal = m_fixedNormal;
    tool->maskedOnly = m_nMasking != 0 ? 1 : 0;
    // Clearing takes the place of bending; the light and fixed normal flags are still passed, but
    // OnExclusiveCheck keeps them off while "Clearing" is ticked.
    tool->operation = m_nClearing != 0 ? CShadowingBrushTool::kClear : CShadowingBrushTool::kBend;
    tool->ApplyShadowing();
    MarkChanged();
}

// Adds the normals of the picked grid vertices to the normal already held and scales the sum to
// length 1, so repeated picks blend. With (0, 0, 1) held and one vertex of normal (1, 0, 0), the
// sum has length 1.414 and the result reads "0.71, 0.00, 0.71". A click that misses the ground
// leaves the held normal unchanged.
void CDlgShadowingBrush::PickNormalAt(int x, int y) {
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
    if (PickGroundAtCursor(*engine, camera, x, y, 2) == 0) return;
    CVector3 sum = m_fixedNormal;
    // The pick marks the vertices as selected, and the loop below finds them by that mark.
    CPatch* patch = engine->PickGridPoint(camera, x, y, m_pDoc->GetSelectionMode());
    CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
    if (grid != nullptr && grid->m_normals != nullptr) {
        for (int i = 0; i < grid->GetVertexNum(); ++i) {
            if (grid->IsVertexSelected(i) == 0) continue;
            sum.x += grid->m_normals[i].x;
            sum.y += grid->m_normals[i].y;
            sum.z += grid->m_normals[i].z;
        }
    }
    const float length = sum.Length();
    // Opposite normals can cancel out, as (0, 0, 1) and (0, 0, -1) do; the test then avoids a
    // division by zero and the tiny sum is stored as it is.
    if (length >= 1e-8f) sum.Set(sum.x / length, sum.y / length, sum.z / length);
    // Must wait until the loop is done, since the selection is what tells it which normals to add.
    World()->UnselectAll();
    m_fixedNormal = sum;
    char text[96];
    std::snprintf(text, sizeof text, "%2.2f%s%2.2f%s%2.2f", static_cast<double>(sum.x), ", ",
                  static_cast<double>(sum.y), ", ", static_cast<double>(sum.z));
    m_strNormal = text;
    UpdateData(false);
    m_pDoc->InvalidateAllViews();
}

// ---- Buttons and checks ----

void CDlgShadowingBrush::OnButton(int control) {
    switch (control) {
        case kStart: OnStart(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        case kPick: OnPickNormal(); break;
        default: break;
    }
}

void CDlgShadowingBrush::OnStart() {
    if (World() == nullptr) return;
    SetButtonStates({1, 0, 0, 0});
    m_nRunState = 2;
    SetToolMode(2);
    UpdateData(false);
    RefreshButtons();
}

// The world is touched only when a painting run is open. From idle or from picking a normal, this
// just returns the panel to state 1 and the tool mode to 1.
void CDlgShadowingBrush::OnApply(bool quiet) {
    UpdateData(true, quiet);
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    if (m_nRunState == 2) {
        engine->cursorPlaced = 0;
        engine->shadowingBrushCursor = 0;
        world->DeleteAllTempBuffers_f32();
        world->UnselectAll();
        world->ClearSourceFlags();
        // The second argument separates the two endings: 1 keeps the painted normals, while
        // OnCancel passes 0 to bring back the earlier ones.
        engine->SwitchAllToMode(3, 1);
        WorldChanged();
    }
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 0});
    RefreshButtons();
    RefreshSliders();
    SetToolMode(1);
}

void CDlgShadowingBrush::OnCancel() {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    if (m_nRunState == 2) {
        engine->cursorPlaced = 0;
        engine->shadowingBrushCursor = 0;
        engine->SwitchAllToMode(3, 0);
        // Comes after the switch back, so that the touched objects are updated from the restored
        // normals.
        if (engine->shadowingBrushTool != nullptr) engine->shadowingBrushTool->UpdateTouchedObjects();
        world->DeleteAllTempBuffers_f32();
        world->ClearSourceFlags();
        WorldGivenBack();
    }
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 0});
    RefreshButtons();
    RefreshSliders();
}

// Needs at least one object in the world, as there would be no surface to pick from.
void CDlgShadowingBrush::OnPickNormal() {
    CWorld* world = World();
    if (world == nullptr || world->GetWJObjectList() == nullptr || ActiveCamera() == nullptr) return;
    // Ends a painting run and keeps its result. It also resets the run state and tool mode to 1,
    // so state 3 and mode 2 have to be set after it.
    OnApply();
    SetButtonStates({0, 2, 2, 1, 2, 2});
    m_nRunState = 3;
    RefreshButtons();
    RefreshSliders();
    SetToolMode(2);
}

// Keeps at most one of "Lighting", "Clearing" and "Fixed Normal Vector" ticked. Ticking "Clearing"
// while "Lighting" is on turns "Lighting" off; unticking a box leaves the other two as they are,
// so all three may be off.
void CDlgShadowingBrush::OnExclusiveCheck(int id) {
    UpdateData(true);
    if (id == 1257 && m_nLighting != 0) m_nClearing = m_nFixedNormal = 0;
    if (id == 1258 && m_nClearing != 0) m_nLighting = m_nFixedNormal = 0;
    if (id == 1259 && m_nFixedNormal != 0) m_nLighting = m_nClearing = 0;
    UpdateData(false);
    CEngine* engine = Engine();
    if (id == 1257 && World() != nullptr && engine->shadowingBrushTool != nullptr)
        engine->shadowingBrushTool->towardsLight = m_nLighting != 0 ? 1 : 0;
}

// Passes the object type filters and the "Bool Calc" flag to the tool as soon as a box is clicked.
// StrokeStep does not write the three filters, so they reach the tool only through here.
void CDlgShadowingBrush::WriteFilters() {
    UpdateData(true);
    CEngine* engine = Engine();
    if (World() == nullptr || engine->shadowingBrushTool == nullptr) return;
    CShadowingBrushTool* tool = engine->shadowingBrushTool;
    tool->fullWeight = m_nFullWeight != 0 ? 1 : 0;
    tool->landscapeFilter = m_nLandscape != 0 ? 1 : 0;
    tool->insertedFilter = m_nInserted != 0 ? 1 : 0;
    tool->roadFilter = m_nRoad != 0 ? 1 : 0;
}
