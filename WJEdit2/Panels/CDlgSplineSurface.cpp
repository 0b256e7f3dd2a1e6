/*
 * Creates spline patches from items picked in the views and edits the type, control-point counts
 * and grid resolution of one existing patch. OnStart opens a picking run whose candidates OnApply
 * turns into patches; EditSplineSurface opens an editing run, in which each field commit changes
 * the patch at once. Most handlers end in Refresh, which reloads the fields from the patch and
 * then sets which controls are enabled. The object and patch pointers are borrowed from the world,
 * so the deletion handlers must clear them before anything else uses them.
 */
#include "WJEdit2/Panels/CDlgSplineSurface.h"

#include "WJEdit2/Panels/WidthHeightGroup.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

CToolPanel::DragOffset CDlgSplineSurface::s_dragOffset;

namespace {

// In the order of m_nSurfaceType: the exchange takes the first id and counts through the group, so
// 1068 is value 1, Bezier.
constexpr int kTypeIds[3] = {1067, 1068, 1069};
constexpr int kSteepness = 1039;
constexpr int kPolygonsWidth = 1007;
constexpr int kPolygonsHeight = 1008;
constexpr int kPointsWidth = 1009;
constexpr int kPointsHeight = 1010;
// Polygon counts the grid rebuild accepts from the field.
constexpr int kMinPolygons = 1;
constexpr int kMaxPolygons = 255;

}  // namespace

CDlgSplineSurface::CDlgSplineSurface(wxWindow* pParent)
    : CToolPanel(pParent, 122, "Spline surface", wxSize(151, 236), &s_dragOffset) {
    CreateButtonRow({ButtonLayout{kStart, 201, "create the new spline surface", 18, 18, false},
                     ButtonLayout{kApplySurface, 202, "apply the changes", 18, 18, true},
                     ButtonLayout{kCancelSurface, 203, "cancel the creating or editing", 18, 18, true},
                     ButtonLayout{kDelete, 204, "delete the current spline surface", 18, 18, true},
                     ConfigurationsButton(), QuickHelpButton()});
    // Relies on Body() being a static box sizer; the controls below are made children of its box,
    // not of the panel.
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();

    auto* types = new wxStaticBoxSizer(wxVERTICAL, box, "Surface Type");
    Body()->Add(types, 0, wxEXPAND | wxTOP, 2);
    const char* typeNames[3] = {"Polyline", "Bezier", "NURBS"};
    for (int i = 0; i < 3; ++i) {
        // wxRB_GROUP on the first button opens the group that the other two join, which makes the
        // three exclude each other.
        auto* radio = new wxRadioButton(types->GetStaticBox(), kTypeIds[i], typeNames[i], wxDefaultPosition,
                                        wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnTypeChosen(); });
        types->Add(radio, 0, wxTOP, 1);
    }
    Label("Stepness:");
    auto* steepness = new wxTextCtrl(box, kSteepness, "");
    Body()->Add(steepness, 0, wxEXPAND);

    AddWidthHeightGroup(box, Body(), "Polygons ", kPolygonsWidth, kPolygonsHeight, [this] { OnPolygonsCommit(); });
    AddWidthHeightGroup(box, Body(), "Points of control", kPointsWidth, kPointsHeight, [this] { OnPointsCommit(); });
    FinishLayout();
    // The run state has to be set before RefreshButtons, which derives the enabled fields and the
    // prompt from it.
    m_nRunState = 1;
    UpdateData(false);
    RefreshButtons();
}

// Handlers fetch Engine() before this test but use it only after the test passes, since a world
// implies an engine.
bool CDlgSplineSurface::Ready() const { return World() != nullptr; }

void CDlgSplineSurface::DoDataExchange(ui::DataExchange& dx) {
    dx.Radio(kTypeIds[0], m_nSurfaceType);
    dx.Text(kSteepness, m_fSteepness);
    dx.Text(kPolygonsWidth, m_nPolygonsWidth);
    // Each range check directly follows the exchange of its own field, so a refusal concerns that
    // field. A refused count makes UpdateData(true) return false, on which Resample stops. The
    // control-point counts have no range here.
    dx.MinMaxInt(m_nPolygonsWidth, kMinPolygons, kMaxPolygons);
    dx.Text(kPolygonsHeight, m_nPolygonsHeight);
    dx.MinMaxInt(m_nPolygonsHeight, kMinPolygons, kMaxPolygons);
    dx.Text(kPointsWidth, m_nPointsWidth);
    dx.Text(kPointsHeight, m_nPointsHeight);
}

void CDlgSplineSurface::RefreshButtons() {
    CToolPanel::RefreshButtons();
    // Both conditions are needed: the patch can be deleted while the run state is still 3, and the
    // fields must then close.
    const bool editing = m_nRunState == 3 && m_pPatch != nullptr;
    for (int id : {kTypeIds[0], kTypeIds[1], kTypeIds[2], kPolygonsWidth, kPolygonsHeight, kPointsWidth,
                   kPointsHeight})
        if (wxWindow* control = ui::DataExchange::FindControl(*this, id)) control->Enable(editing);
    // Steepness belongs to Bezier surfaces alone, so this uses the type that UpdateFromSurface has
    // just loaded.
    if (wxWindow* steepness = ui::DataExchange::FindControl(*this, kSteepness))
        steepness->Enable(editing && m_nSurfaceType == 1);
    SetStatusPrompt(m_nRunState == 2 ? "Select the preworld object" : " ");
}

void CDlgSplineSurface::UpdateFromSurface() {
    if (Engine() == nullptr) return;
    if (m_pPatch != nullptr) {
        if (CSplineSurface* surface = m_pPatch->GetSplineSurface()) {
            // Stays 0 for polyline and NURBS surfaces; only the Bezier case loads the stored
            // value.
            m_fSteepness = 0.0f;
            switch (surface->surfaceType) {
                case CSplineSurface::kPolyline: m_nSurfaceType = 0; break;
                case CSplineSurface::kBezier:
                    m_nSurfaceType = 1;
                    m_fSteepness = surface->steepness;
                    break;
                case CSplineSurface::kNURBS: m_nSurfaceType = 2; break;
                default: break;
            }
            // nu counts the points along the height and nv those along the width; OnPointsCommit
            // passes them in the same order.
            m_nPointsHeight = surface->nu;
            m_nPointsWidth = surface->nv;
        }
        if (CPolygonsGrid* grid = m_pPatch->GetPolygonsGrid(); grid != nullptr && grid->GetVertexNum() > 0) {
            // The grid stores vertices and the fields show polygons, one fewer each way: 5 rows by
            // 9 columns read as height 4, width 8. A missing or empty grid leaves the previous
            // numbers standing.
            m_nPolygonsHeight = grid->m_rows - 1;
            m_nPolygonsWidth = grid->m_columns - 1;
        }
    }
    UpdateData(false);
}

// The fields first: the steepness field's state follows the type shown.
void CDlgSplineSurface::Refresh() {
    UpdateFromSurface();
    RefreshButtons();
}

// Drops the patch together with the surface and grid that belong to it. m_pObject is left alone,
// so callers that lose the object clear it themselves.
void CDlgSplineSurface::ForgetPatch() {
    m_pPatch = nullptr;
    m_pSurface = nullptr;
    m_pGrid = nullptr;
}

void CDlgSplineSurface::OnHeldItemsGone() {
    m_pObject = nullptr;
    ForgetPatch();
    SetButtonStates({0, 2, 2, 2});
    RefreshButtons();
}

void CDlgSplineSurface::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    if (element == nullptr) return;
    // Losing the object takes its patch along, whereas losing only the patch leaves m_pObject
    // valid. Other deletions return early without refreshing the buttons.
    if (kind == CWorld::EElementKind::Object && element == m_pObject) {
        m_pObject = nullptr;
        ForgetPatch();
    } else if (kind == CWorld::EElementKind::Patch && element == m_pPatch) {
        ForgetPatch();
    } else {
        return;
    }
    RefreshButtons();
}

// ---- Protocol ----

void CDlgSplineSurface::SetToolState(int state) {
    // A switch to state 2 or 3 closes the current run as Apply does, so pending picks become
    // patches before the panel goes idle.
    if (state == 2 || state == 3) {
        OnApply();
        SetToolMode(1);
        m_nRunState = 1;
    }
    if (state >= 1 && state <= 3) {
        SetButtonStates({0, 2, 2, 2, 0, 0});
    } else if (state == 4) {
        m_pObject = nullptr;
        ForgetPatch();
        // Picks still pending are turned into patches here, which has to happen before the run
        // state is reset, as that state is the only sign of a picking run.
        if (m_nRunState == 2 && Engine() != nullptr) Engine()->CreatePatchesFromPickList();
        m_nRunState = 1;
        SetButtonStates({2, 2, 2, 2, 2, 2});
    }
    Refresh();
}

void CDlgSplineSurface::OnViewMouseMove(unsigned, int, int, int, int) { ShowPickCursor(m_nRunState == 2); }

void CDlgSplineSurface::OnViewLButtonDown(unsigned, int x, int y) {
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    if (!Ready() || camera == nullptr) return;
    if (m_nRunState == 2) {
        engine->PickAtCursor(camera, x, y, 1);
        const int mode = m_pDoc->GetSelectionMode();
        engine->PickPreWorldSpline(camera, x, y, mode);
        engine->PickPreWorldContour(camera, x, y, mode);
        engine->PickPreWorldQuadStamp(camera, x, y, mode);
        // One candidate of any of the three kinds is enough to enable Apply; with none it is
        // disabled again, so Apply follows the picks from click to click.
        const bool picked =
            engine->HasPickCandidateOfKind(2) || engine->HasPickCandidateOfKind(3) || engine->HasPickCandidateOfKind(4);
        SetButtonState(kApplySurface, picked ? 0 : 2);
        m_pDoc->InvalidateAllViews();
    } else {
        // Provisional outside picking: if an editing run still has its patch, the block below
        // enables both buttons again in the same click.
        SetButtonState(kDelete, 2);
        SetButtonState(kCancelSurface, 2);
    }
    // Looked up anew on each click, so the object always matches the patch held, or is null
    // without one.
    m_pObject = m_pPatch != nullptr ? World()->FindWJObjectByPatch(m_pPatch) : nullptr;
    if (m_nRunState == 3) {
        // The patch vanished during editing, so the run ends here and the panel returns to idle.
        if (m_pPatch == nullptr) {
            m_nRunState = 1;
            SetButtonStates({0, 2, 2, 2});
            SetToolMode(1);
        } else {
            SetButtonState(kApplySurface, 0);
            SetButtonState(kCancelSurface, 0);
            SetButtonState(kDelete, 0);
        }
    }
    Refresh();
}

void CDlgSplineSurface::OnViewLButtonUp(unsigned, int, int) {
    if (!Ready()) return;
    Refresh();
}

void CDlgSplineSurface::EditSplineSurface(CWJObject* pObject) {
    CEngine* engine = Engine();
    if (pObject == nullptr || !Ready()) return;
    m_pObject = pObject;
    // An object without patches still enters state 3, but the fields stay disabled because
    // RefreshButtons also asks for a patch. The next click in a view then sets the panel back to
    // idle.
    m_pPatch = pObject->GetPatchList();
    m_pSurface = m_pPatch != nullptr ? m_pPatch->GetSplineSurface() : nullptr;
    m_pGrid = m_pPatch != nullptr ? m_pPatch->GetPolygonsGrid() : nullptr;
    engine->SwitchAllToMode(2, 0);
    engine->SwitchAllToMode(1, 1);
    m_nRunState = 3;
    SetButtonState(kApplySurface, 0);
    Refresh();
    m_pDoc->InvalidateAllViews();
}

// ---- Buttons ----

void CDlgSplineSurface::OnButton(int control) {
    switch (control) {
        case kStart: OnStart(); break;
        case kApplySurface: OnApply(); break;
        case kCancelSurface: OnCancel(); break;
        case kDelete: OnDelete(); break;
        default: break;
    }
}

void CDlgSplineSurface::OnStart() {
    if (!Ready()) return;
    m_nRunState = 2;
    // Apply starts disabled and is enabled by the first pick that yields a candidate; Cancel is
    // available at once.
    SetButtonStates({1, 2, 0, 2});
    SetToolMode(2);
    ForgetPatch();
    UpdateData(false);
    Refresh();
}

// Also runs when the tool changes or the document leaves, so it must cope with an idle panel: in
// state 1 it only refreshes. Picking creates the patches here, while an editing run merely ends,
// its field changes having reached the patch already.
void CDlgSplineSurface::OnApply() {
    CEngine* engine = Engine();
    if (!Ready()) return;
    if (m_nRunState == 2) {
        engine->CreatePatchesFromPickList();
        WorldChanged();
    }
    if (m_nRunState == 2 || m_nRunState == 3) {
        m_nRunState = 1;
        SetButtonStates({0, 2, 2, 2});
        engine->SwitchAllToMode(1, 1);
        m_pDoc->InvalidateAllViews();
    }
    Refresh();
}

// The picking or editing run ends only if there is one, but the mode switches and the redraw below
// run in the idle state too.
void CDlgSplineSurface::OnCancel() {
    CEngine* engine = Engine();
    if (!Ready()) return;
    if (m_nRunState == 2 || m_nRunState == 3) {
        m_nRunState = 1;
        SetButtonStates({0, 2, 2, 2});
        SetToolMode(1);
    }
    engine->SwitchAllToMode(1, 0);
    engine->SwitchAllToMode(2, 0);
    m_pDoc->InvalidateAllViews();
    Refresh();
}

void CDlgSplineSurface::OnDelete() {
    if (!Ready() || m_pPatch == nullptr) return;
    // The patch is deleted through its owner, so a patch without a known object is left alone and
    // no question is asked.
    if (m_pObject != nullptr) {
        if (ui::MessageBox("Delete spline surface?", "Warning", win32::MB_OKCANCEL) != win32::IDOK) return;
        // The box may have run other events: the patch may be gone already.
        if (m_pPatch != nullptr && m_pObject != nullptr) {
            m_pObject->DeletePatch(m_pPatch);
            // Follows the deletion at once, because Refresh below would otherwise read the surface
            // of a patch that is gone.
            ForgetPatch();
            WorldChanged();
        }
    }
    Refresh();
}

// ---- Fields ----

void CDlgSplineSurface::OnTypeChosen() {
    if (!Ready()) return;
    UpdateData(true);
    if (m_pPatch != nullptr && m_pPatch->GetSplineSurface() != nullptr && m_nSurfaceType >= 0 &&
        m_nSurfaceType <= 2) {
        // The surface stores the radio index plus one: Polyline 0 becomes 1 and NURBS 2 becomes 3.
        // The range test above keeps an index outside the three buttons from being stored.
        m_pPatch->GetSplineSurface()->surfaceType = static_cast<std::uint8_t>(m_nSurfaceType + 1);
        WorldChanged();
    }
    Refresh();
}

void CDlgSplineSurface::OnPolygonsCommit() {
    Resample([this](CEngine* engine) {
        engine->RebuildPatchGrid(m_pPatch, m_nPolygonsWidth, m_nPolygonsHeight);
        // The rebuild may have given the patch another grid, so the cached pointer is fetched
        // again.
        m_pGrid = m_pPatch->GetPolygonsGrid();
    });
}

void CDlgSplineSurface::OnPointsCommit() {
    // Height comes before width here, the reverse of the RebuildPatchGrid call above.
    Resample([this](CEngine* engine) { engine->SetNewKnotPointsNumToPatch(m_pPatch, m_nPointsHeight, m_nPointsWidth); });
}

void CDlgSplineSurface::Resample(const std::function<void(CEngine*)>& change) {
    if (!Ready()) return;
    // A refused count (the exchange's message) changes nothing.
    if (!UpdateData(true)) return;
    if (m_pPatch == nullptr) {
        Refresh();
        return;
    }
    // The patch's own surface and grid: a cached one may have been replaced.
    CSplineSurface* surface = m_pPatch->GetSplineSurface();
    CPolygonsGrid* grid = m_pPatch->GetPolygonsGrid();
    // Saved before the change, because the surface and grid may be replaced by new ones that know
    // nothing of the selection.
    const std::uint8_t patchSelected = m_pPatch->IsSelected();
    const std::int32_t surfaceSelected = surface != nullptr ? surface->wholeSelected : 0;
    const std::uint8_t gridSelected = grid != nullptr ? grid->IsSelected() : 0;
    change(Engine());
    m_pPatch->SetSelected(patchSelected);
    // Asked from the patch again, as the local surface and grid pointers may be stale after the
    // change. These two flags are written back only if they were set, the patch's own in either
    // case.
    if (surfaceSelected != 0 && m_pPatch->GetSplineSurface() != nullptr)
        m_pPatch->GetSplineSurface()->wholeSelected = surfaceSelected;
    if (gridSelected != 0 && m_pPatch->GetPolygonsGrid() != nullptr)
        m_pPatch->GetPolygonsGrid()->SetSelected(gridSelected);
    SetButtonState(kCancelSurface, 0);
    WorldChanged();
    Refresh();
}
