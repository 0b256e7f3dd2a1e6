/*
 * Turns button clicks into state words, tool panels, axis locks and zoom steps, and turns mouse
 * events of the views into engine and camera calls. The two halves meet in m_nStates: a click
 * changes the pressed bits, and the view handlers read them to decide what a drag means. The
 * selection rectangle and the lasso need two pressed buttons, "select object" and their region
 * button. Engine and active camera are fetched from the document for each event, so a change of
 * document state or viewport takes effect at the next one.
 */
#include "WJEdit2/Shell/CDlgCommonToolBar.h"

#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "platform/ui/BitmapButton.h"
#include "platform/win32/InputCodes.h"

#include <wx/sizer.h>

// The order must match the Button enum, which indexes this table, the state words and
// kButtonTools. The first numbers do not follow that order: 1018 stands at index 2 and 1013 at
// index 16, so they cannot serve as indexes.
const CToolsPanelPage::ButtonLayout CDlgCommonToolBar::kButtons[kStates] = {
    {1001, 148, "select object"},
    {1002, 149, "select square region", 24, 12},
    {1018, 200, "select polygonal region", 24, 12},
    {1003, 150, "move object"},
    {1004, 151, "rotate object"},
    {1005, 152, "scale object"},
    {1006, 153, "object mode"},
    {1007, 154, "polygon mode"},
    {1008, 155, "vertex mode"},
    {1009, 156, "X axis"},
    {1010, 157, "Y axis"},
    {1011, 158, "Z axis"},
    {1012, 159, "current vector axis"},
    {1015, 197, "move eye"},
    {1016, 198, "scale min"},
    {1017, 199, "scale max"},
    {1013, 160, "create poly line"},
    {1014, 161, "create pre world"},
};

namespace {

// The panel each button shows when pressed: "select object" the Selection
// panel, the transforms theirs, the two create buttons the Line and
// PreWorld panels.
constexpr int kButtonTools[CDlgCommonToolBar::kStates] = {51, 0, 0, 48, 49, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};

}  // namespace

CDlgCommonToolBar::CDlgCommonToolBar(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
    : CToolsPanelPage(pHost, pTabCtrl, pDoc) {
    InitStates(kPageIndex, kStates, kStates);
    // The tool numbers 51, 48 to 50, 1 and 2 appear again in OnButtonClicked, so a change has to
    // be made in both places.
    SetButtonTools(kButtonTools, kStates);
    // The zoom buttons start disabled; OnIdleUpdate enables them once the active camera is found
    // to be orthographic.
    m_nStates[kScaleMin] = button_state::kDisabled;
    m_nStates[kScaleMax] = button_state::kDisabled;
    // The two half-height region buttons stand stacked beside "select object".
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(MakeButton(kButtons[kSelectObject]), 0, wxALL, 2);
    auto* regions = new wxBoxSizer(wxVERTICAL);
    regions->Add(MakeButton(kButtons[kSelectSquareRegion]), 0, wxBOTTOM, 1);
    regions->Add(MakeButton(kButtons[kSelectPolygonalRegion]));
    row->Add(regions, 0, wxALL, 2);
    // The first three buttons were placed by hand above, so the loop starts at index 3 and adds
    // the remaining fifteen.
    for (int i = kMoveObject; i < kStates; ++i) row->Add(MakeButton(kButtons[i]), 0, wxALL, 2);
    SetSizer(row);
}

CCamera* CDlgCommonToolBar::ActiveCamera() const {
    // The result depends on the viewport that is active at the moment of the call, and is null
    // without a document.
    return m_pDoc != nullptr ? m_pDoc->GetCamera(m_pDoc->m_nActiveViewport) : nullptr;
}

CEngine* CDlgCommonToolBar::Engine() const { return m_pDoc != nullptr ? m_pDoc->m_pEngine : nullptr; }

bool CDlgCommonToolBar::IsTransformPressed() const {
    return Pressed(kMoveObject) || Pressed(kRotateObject) || Pressed(kScaleObject);
}

void CDlgCommonToolBar::OnIdleUpdate() {
    if (m_pDoc == nullptr) return;
    const CCamera* camera = ActiveCamera();
    // View type 1 is the one that is not orthographic; a missing camera counts as not orthographic
    // too, so it disables both zoom buttons.
    const bool orthographic = camera != nullptr && camera->GetViewType() != 1;
    for (int index : {kScaleMin, kScaleMax})
        m_nStates[index] = orthographic ? ClearDisabled(m_nStates[index]) : SetDisabled(m_nStates[index]);
}

// Changes this page alone and does not call ReleaseOtherPages, so releasing this page starts no
// further round of releases.
void CDlgCommonToolBar::ReleaseAllButtons() {
    for (int index : {kSelectObject, kSelectSquareRegion, kSelectPolygonalRegion, kMoveObject, kRotateObject,
                      kScaleObject, kMoveEye, kCreatePolyLine, kCreatePreWorld})
        Release(index);
    RefreshButtons();
}

void CDlgCommonToolBar::SendAxisLocks() {
    if (CEngine* engine = Engine())
        engine->SetAxisLocks(m_nStates[kAxisX], m_nStates[kAxisY], m_nStates[kAxisZ], m_nStates[kAxisVector]);
}

void CDlgCommonToolBar::SetAxes(bool x, bool y, bool z) {
    // All four are released first, so an axis whose argument is false ends up released whatever it
    // was before: SetAxes(true, false, true) leaves X and Z pressed.
    for (int index : {kAxisX, kAxisY, kAxisZ, kAxisVector}) Release(index);
    if (x) m_nStates[kAxisX] = SetPressed(m_nStates[kAxisX]);
    if (y) m_nStates[kAxisY] = SetPressed(m_nStates[kAxisY]);
    if (z) m_nStates[kAxisZ] = SetPressed(m_nStates[kAxisZ]);
    RefreshButtons();
    SendAxisLocks();
}

void CDlgCommonToolBar::ShowTool(int tool, int index) {
    // Reads the button's present state, so it must be called after the toggle; called earlier it
    // would report 2 for a button that is just being pressed.
    if (CToolPanelContainer* container = MainContainer()) container->ShowPanel(tool, Pressed(index) ? 1 : 2);
}

void CDlgCommonToolBar::OnButtonClicked(int index) {
    // Cases that end in break go on to release the other pages. Region, edit level, axis and zoom
    // clicks return instead, because they qualify the current work rather than start a tool, and
    // the other pages keep their buttons.
    const bool ready = m_pDoc != nullptr && HasMainWindow();
    switch (index) {
        case kSelectObject:
            if (!ready) return;
            Toggle(kSelectObject);
            // The region buttons are left out of this list on purpose: they work together with
            // "select object" and must survive its press.
            for (int i : {kMoveObject, kRotateObject, kScaleObject, kMoveEye, kCreatePolyLine, kCreatePreWorld})
                Release(i);
            ShowTool(51, kSelectObject);
            RefreshButtons();
            break;
        case kSelectSquareRegion:
        case kSelectPolygonalRegion:
            Toggle(index);
            // The two regions exclude each other, while "select object" is not touched, since the
            // view handlers ask for both it and a region button.
            Release(index == kSelectSquareRegion ? kSelectPolygonalRegion : kSelectSquareRegion);
            for (int i : {kMoveObject, kRotateObject, kScaleObject, kMoveEye, kCreatePolyLine, kCreatePreWorld})
                Release(i);
            RefreshButtons();
            return;
        case kMoveObject:
        case kRotateObject:
        case kScaleObject:
            if (!ready) return;
            Toggle(index);
            // Unlike "select object", a transform also releases the two region buttons.
            for (int i : {kSelectObject, kMoveObject, kRotateObject, kScaleObject, kMoveEye, kCreatePolyLine,
                          kCreatePreWorld, kSelectSquareRegion, kSelectPolygonalRegion})
                if (i != index) Release(i);
            RefreshButtons();
            ShowTool(index == kMoveObject ? 48 : index == kRotateObject ? 49 : 50, index);
            break;
        case kObjectMode:
        case kPolygonMode:
        case kVertexMode:
            Toggle(index);
            // A second click on the pressed level releases it, so it is possible for none of the
            // three to be pressed.
            for (int i : {kObjectMode, kPolygonMode, kVertexMode})
                if (i != index) Release(i);
            RefreshButtons();
            return;
        case kAxisX:
        case kAxisY:
        case kAxisZ: {
            // At most two axes: the third press gives up Z (or Y for Z).
            const int a = index == kAxisX ? kAxisY : kAxisX;
            const int b = index == kAxisZ ? kAxisY : kAxisZ;
            // a and b are the two axes other than the clicked one. With X and Y pressed, a click
            // on Z releases Y and leaves X and Z; with X and Z pressed, a click on Y releases Z
            // and leaves X and Y.
            if (Pressed(a) && Pressed(b)) Release(index == kAxisZ ? kAxisY : kAxisZ);
            Toggle(index);
            Release(kAxisVector);
            RefreshButtons();
            SendAxisLocks();
            return;
        }
        case kAxisVector:
            Toggle(kAxisVector);
            // The vector axis excludes the three fixed axes, just as a click on one of those
            // releases the vector axis.
            for (int i : {kAxisX, kAxisY, kAxisZ}) Release(i);
            RefreshButtons();
            SendAxisLocks();
            return;
        case kMoveEye:
            if (!HasMainWindow()) return;
            Toggle(kMoveEye);
            for (int i : {kSelectObject, kMoveObject, kRotateObject, kScaleObject, kCreatePolyLine, kCreatePreWorld})
                Release(i);
            RefreshButtons();
            // Passes -1 for both the tool and the state, whether the button was just pressed or
            // released.
            if (CToolPanelContainer* container = MainContainer()) container->ShowPanel(-1, -1);
            break;
        case kScaleMin:
        case kScaleMax: {
            CCamera* camera = ActiveCamera();
            if (!ready || Engine() == nullptr || camera == nullptr) return;
            // The zoom buttons do not latch: a click makes one zoom step and changes no state
            // word, so no refresh is needed.
            if (index == kScaleMin) camera->ZoomIn();
            else camera->ZoomOut();
            return;
        }
        case kCreatePolyLine:
        case kCreatePreWorld: {
            if (!ready) return;
            // Holds the create button that was not clicked, so one release list serves both cases.
            const Button other = index == kCreatePolyLine ? kCreatePreWorld : kCreatePolyLine;
            Toggle(index);
            for (int i : {kSelectObject, kMoveObject, kRotateObject, kScaleObject, kMoveEye, other}) Release(i);
            RefreshButtons();
            ShowTool(index == kCreatePolyLine ? 1 : 2, index);
            break;
        }
        default: return;
    }
    if (m_pTabCtrl != nullptr) m_pTabCtrl->ReleaseOtherPages(this);
}

// Uses m_pDoc without a check, as does ReleaseCapture. The view handlers call them after finding
// an engine, which Engine returns only with a document. The test for an existing capture makes
// repeated calls harmless.
void CDlgCommonToolBar::Capture() {
    if (!m_pDoc->IsMouseCaptured()) m_pDoc->CaptureMouse();
}

void CDlgCommonToolBar::ReleaseCapture() {
    if (m_pDoc->IsMouseCaptured()) m_pDoc->ReleaseMouse();
}

void CDlgCommonToolBar::OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) {
    CCamera* camera = ActiveCamera();
    if (camera == nullptr) return;
    const bool left = (flags & win32::MK_LBUTTON) != 0;
    // "move eye" with the left button pans the active orthographic camera; a
    // right drag pans the view it happens in, which does that itself.
    if (camera->GetViewType() != 1 && Pressed(kMoveEye) && left) {
        // Comes before the engine check because panning needs only the camera, and returns so that
        // the same drag does not also reach the selection.
        camera->Pan(static_cast<float>(dx), static_cast<float>(dy));
        return;
    }
    CEngine* engine = Engine();
    if (engine == nullptr) return;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (Pressed(kSelectObject) && Pressed(kSelectSquareRegion) && left) engine->UpdateSelectionRect(fx, fy, camera);
    // Follows the pointer without asking for the left button, since a lasso is built from separate
    // clicks and not from one drag.
    if (Pressed(kSelectObject) && Pressed(kSelectPolygonalRegion)) engine->UpdateLassoCursor(fx, fy, camera);
    if (Pressed(kSelectObject) && left)
        engine->DragMainCursor(fx, fy, static_cast<float>(dx), static_cast<float>(dy), camera);
}

void CDlgCommonToolBar::OnViewLButtonDown(unsigned, int x, int y) {
    CEngine* engine = Engine();
    if (engine == nullptr) return;
    CCamera* camera = ActiveCamera();
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Taken whichever button is pressed, provided there is an engine, so moves and the release
    // still arrive when the pointer leaves the view.
    Capture();
    if (Pressed(kSelectObject) && Pressed(kSelectSquareRegion)) engine->BeginSelectionRect(fx, fy, camera);
    if (Pressed(kSelectObject) && Pressed(kSelectPolygonalRegion)) {
        // The first click starts the lasso; later clicks, while lassoActive is not 0, add to it.
        if (engine->lassoActive == 0) engine->BeginLasso(fx, fy, camera);
        else engine->AddLassoDragPoint(fx, fy, camera);
    }
    if (Pressed(kSelectObject)) engine->HitMainCursor(fx, fy, camera);
}

void CDlgCommonToolBar::OnViewLButtonUp(unsigned, int x, int y) {
    CEngine* engine = Engine();
    if (engine == nullptr) return;
    CCamera* camera = ActiveCamera();
    bool released = false;
    if (Pressed(kSelectSquareRegion) && Pressed(kSelectObject)) {
        // The rectangle gets its final corner before the seven selection calls below, which take
        // no coordinates of their own.
        engine->EndSelectionRect(static_cast<float>(x), static_cast<float>(y), camera);
        ReleaseCapture();
        // One gesture selects every kind of point inside the rectangle, each
        // call with the Shift and Ctrl mode of that moment.
        engine->SelectWorldLinePointsInRect(camera, m_pDoc->GetSelectionMode());
        engine->SelectPreWorldSplineSidePointsInRect(camera, m_pDoc->GetSelectionMode());
        engine->SelectPreWorldContourPointsInRect(camera, m_pDoc->GetSelectionMode());
        engine->SelectPreWorldQuadStampPointsInRect(camera, m_pDoc->GetSelectionMode());
        engine->SelectPreWorldSplinePointsInRect(camera, m_pDoc->GetSelectionMode());
        engine->SelectSplineSurfacePointsInRect(camera, m_pDoc->GetSelectionMode());
        engine->SelectGridPointsInRect(camera, m_pDoc->GetSelectionMode());
        released = true;
    }
    if (Pressed(kSelectObject)) {
        ReleaseCapture();
        released = true;
    }
    // A lasso under way keeps the capture until its closing double click.
    if (engine->lassoActive != 0 && Pressed(kSelectPolygonalRegion)) return;
    if (!released) ReleaseCapture();
}

void CDlgCommonToolBar::OnViewLButtonDblClk(unsigned, int x, int y) {
    CEngine* engine = Engine();
    if (engine == nullptr || !Pressed(kSelectObject) || !Pressed(kSelectPolygonalRegion)) return;
    CCamera* camera = ActiveCamera();
    // The clicked position joins the lasso before the selection call, so the selection works with
    // the last point included. Of the point kinds that the rectangle covers, the lasso selects
    // grid points.
    engine->AddLassoPoint(static_cast<float>(x), static_cast<float>(y), camera);
    engine->SelectGridPointsInLasso(camera, m_pDoc->GetSelectionMode());
}

void CDlgCommonToolBar::OnViewRButtonUp(unsigned, int x, int y) {
    CEngine* engine = Engine();
    if (engine == nullptr || !Pressed(kSelectObject) || !Pressed(kSelectPolygonalRegion)) return;
    // A right click adds a point as well, but selects nothing.
    engine->AddLassoPoint(static_cast<float>(x), static_cast<float>(y), ActiveCamera());
    ReleaseCapture();
}

void CDlgCommonToolBar::OnViewRButtonDblClk(unsigned, int, int) {
    CEngine* engine = Engine();
    if (engine == nullptr || !Pressed(kSelectObject) || !Pressed(kSelectPolygonalRegion)) return;
    engine->RemoveLastLassoPoint();
}
