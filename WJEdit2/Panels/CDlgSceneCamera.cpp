/*
 * Edits one scene camera of the document in a floating window. LoadFromCamera copies the camera
 * into the window's members and UpdateData moves them to and from the controls; a committed
 * control goes back through OnFieldChanged, OnByLine or OnWithCar, and CameraChanged then marks
 * the document and redraws its views. The camera is held by a bare pointer, so the window listens
 * to the engine for deletions and drops the pointer when the camera or its world goes. While line
 * picking is on, clicks in a view choose the camera's movement line.
 */
#include "WJEdit2/Panels/CDlgSceneCamera.h"

#include "WJEdit2/Shell/ButtonLayout.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The period is a float in the window and a whole number in the camera:
// truncated towards zero, kept inside the integer's range.
std::int32_t TruncatedPeriod(float value) {
    // NaN fails both comparisons below, and casting it to an integer is undefined, so it is caught
    // first.
    if (std::isnan(value)) return 0;
    // The constant rounds to 2147483648 as a float, so the largest value that gets past is
    // 2147483520, which fits.
    if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    // Drops the fraction: 12.7 becomes 12 and -2.7 becomes -2.
    return static_cast<std::int32_t>(value);
}

}  // namespace

CDlgSceneCamera::CDlgSceneCamera(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Scene Camera") {}

// The engine holds this object's address as the listener's context, so the registration has to end
// before the object does.
CDlgSceneCamera::~CDlgSceneCamera() { Listen(nullptr); }

// The constructor makes no window; this does. On failure it returns false before any control is
// touched.
bool CDlgSceneCamera::CreateFloating() {
    if (!Create()) return false;
    RefreshControls();
    return true;
}

void CDlgSceneCamera::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = ConvertDialogToPixels(wxSize(4, 0)).x;
    const wxSize fieldSize = ConvertDialogToPixels(wxSize(50, 12));
    auto* grid = new wxFlexGridSizer(2, wxSize(gap, 2));
    grid->AddGrowableCol(0);
    // Adds a label and its field, which fill one row of the two-column grid. An editable field
    // reports its own id to OnFieldChanged when committed; a read-only one gets no commit handler.
    const auto addField = [&](int id, const char* label, wxSizer* into, bool readOnly = false) {
        into->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, fieldSize, readOnly ? wxTE_READONLY : 0);
        into->Add(field, 0, wxALIGN_RIGHT);
        if (!readOnly) ui::SetFieldCommit(*field, [this, id] { OnFieldChanged(id); });
    };
    const auto addCheck = [&](int id, const char* label, wxSizer* into) {
        auto* box = new wxCheckBox(this, id, label);
        into->Add(box, 0, wxALIGN_CENTER_VERTICAL);
        return box;
    };

    auto* type = new wxChoice(this, IDC_TYPE);
    // The entries follow the order of kKindNames because the selected index is stored as the
    // camera's kind.
    for (const char* name : CSceneCamera::kKindNames) type->Append(name);
    type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        OnFieldChanged(IDC_TYPE);
        RefreshControls();
    });
    column->Add(type, 0, wxEXPAND | wxALL, gap);

    addField(IDC_ACTION_RADIUS, "Action Radius (m):", grid);
    addField(IDC_START_FOV, "Start FOV:", grid);
    addField(IDC_END_FOV, "End FOV:", grid);
    addField(IDC_FOV_TIME, "FOV Time duration:", grid);
    addField(IDC_TIME_LIMIT, "Time Limit (ms): 0 - no time limit", grid);
    addCheck(IDC_SLOWMO, "SlowMo", grid)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFieldChanged(IDC_SLOWMO); });
    // Fills the second column beside the check box; without it each later label and field would
    // slip by one cell.
    grid->AddSpacer(0);
    addField(IDC_SLOWMO_DURATION, "Duration (ms):", grid);
    addField(IDC_SLOWMO_DELAY, "Act after starting (ms):", grid);
    addField(IDC_TIME_ACCELERATION, "Time acceleration [0..4]:", grid);
    addCheck(IDC_WITH_CAR, "Movement With Car", grid)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnWithCar(); });
    grid->AddSpacer(0);
    addCheck(IDC_BY_LINE, "Movement By Line", grid)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnByLine(); });
    ui::BitmapButton* select = MakeLayoutButton(
        this, ButtonLayout{IDC_SELECT_LINE, 258, "select movement path for replay camera", 18, 18, false}, 0);
    select->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectLine(); });
    grid->Add(select, 0, wxALIGN_RIGHT);
    addField(IDC_SPEED, "Movement Speed:", grid);
    // Read-only: the ID comes from the picked line through ShowLineID and is not typed.
    addField(IDC_LINE_ID, "Line's ID", grid, true);
    addCheck(IDC_NOISE, "MovementNoise", grid)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFieldChanged(IDC_NOISE); });
    grid->AddSpacer(0);
    addField(IDC_AMPLITUDE, "Amplitude:", grid);
    addField(IDC_PERIOD, "Period:", grid);
    column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    column->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxALIGN_RIGHT | wxALL, gap);
    SetSizer(column);
}

// Ties each control to its member for both directions of UpdateData. A control missing here would
// neither show its camera's value nor pass on an edit.
void CDlgSceneCamera::DoDataExchange(ui::DataExchange& dx) {
    dx.Selection(IDC_TYPE, m_nType);
    dx.Text(IDC_ACTION_RADIUS, m_fActionRadius);
    dx.Text(IDC_START_FOV, m_fStartFov);
    dx.Text(IDC_END_FOV, m_fEndFov);
    dx.Text(IDC_FOV_TIME, m_nFovTime);
    dx.Text(IDC_TIME_LIMIT, m_nTimeLimit);
    dx.Check(IDC_SLOWMO, m_nSlowMo);
    dx.Text(IDC_SLOWMO_DURATION, m_nSlowMoDuration);
    dx.Text(IDC_SLOWMO_DELAY, m_nSlowMoDelay);
    dx.Text(IDC_TIME_ACCELERATION, m_fTimeAcceleration);
    dx.Check(IDC_WITH_CAR, m_nWithCar);
    dx.Check(IDC_BY_LINE, m_nByLine);
    dx.Text(IDC_SPEED, m_fSpeed);
    dx.Text(IDC_LINE_ID, m_strLineID);
    dx.Check(IDC_NOISE, m_nNoise);
    dx.Text(IDC_AMPLITUDE, m_fAmplitude);
    dx.Text(IDC_PERIOD, m_fPeriod);
}

// ---- Document and camera ----

void CDlgSceneCamera::SetDocument(CWJEditDoc* pDoc) {
    // A camera belongs to its document's world, so it is not carried over to another document.
    // Setting the same document again keeps it.
    if (pDoc != m_pDocument) m_pSceneCamera = nullptr;
    m_pDocument = pDoc;
    Listen(pDoc != nullptr ? pDoc->m_pEngine : nullptr);
    if (IsCreated()) RefreshControls();
}

// Changes the camera and which controls are enabled, but does not load its values; ShowFloating
// does that through LoadFromCamera.
void CDlgSceneCamera::SetSceneCamera(CSceneCamera* pCamera) {
    m_pSceneCamera = pCamera;
    // A world replaced under the same document ended the listening.
    Listen(m_pDocument != nullptr ? m_pDocument->m_pEngine : nullptr);
    if (IsCreated()) RefreshControls();
}

// Moves the registration from the old engine to the new one, so at most one is held. Null only
// withdraws it.
void CDlgSceneCamera::Listen(CEngine* engine) {
    if (engine == m_pListened) return;
    if (m_pListened != nullptr) m_pListened->RemoveElementDeletedListener(&CDlgSceneCamera::OnEngineElementDeleted, this);
    m_pListened = nullptr;
    // The engine is remembered only when it accepted the listener; after a refusal the next call
    // tries again.
    if (engine != nullptr && engine->AddElementDeletedListener(&CDlgSceneCamera::OnEngineElementDeleted, this))
        m_pListened = engine;
}

// Static because the engine calls it with a plain context pointer, which is the window given to
// Listen.
void CDlgSceneCamera::OnEngineElementDeleted(void* context, const void* element, CWorld::EElementKind kind) {
    auto* window = static_cast<CDlgSceneCamera*>(context);
    if (kind == CWorld::EElementKind::World) {
        // The engine has let go of us; the world and its cameras are gone.
        window->m_pListened = nullptr;
        // The pointer is cleared without being followed, as the camera it names no longer exists.
        window->m_pSceneCamera = nullptr;
    } else if (kind == CWorld::EElementKind::SceneCamera && element == window->m_pSceneCamera) {
        window->m_pSceneCamera = nullptr;
    } else {
        // Another element, or a camera other than the one held, changes nothing here.
        return;
    }
    if (window->IsCreated()) window->RefreshControls();
}

// ---- Protocol ----

void CDlgSceneCamera::ShowFloating(bool bShow) {
    if (!bShow) {
        Hide();
        return;
    }
    Show();
    // The values are loaded before RefreshControls, which decides from m_nSlowMo, m_nNoise and
    // m_nByLine what is enabled.
    LoadFromCamera();
    UpdateData(true, true);
    RefreshControls();
}

// State 1 takes the tool mode and keeps the ticket for ClosedByUser. States 2 and 3 set mode 1
// themselves and drop the ticket, so a later close does not hand back an outdated one.
void CDlgSceneCamera::SetToolState(int state) {
    if (state == 1) {
        if (m_pContainer != nullptr) m_nToolModeTicket = m_pContainer->TakeToolMode();
    } else if (state == 2 || state == 3) {
        if (m_pContainer != nullptr) m_pContainer->SetToolMode(1);
        m_nToolModeTicket = 0;
    }
    // The pick ends with every state: a click in a view after the window
    // comes back must not silently replace the camera's line.
    m_nPickLine = 0;
    m_nSelectLineState = 0;
    UpdateData(false);
    RefreshControls();
}

void CDlgSceneCamera::OnOK() {
    // The base class decides whether the window closes; ClosedByUser finds out by asking whether
    // it is still shown, so it must come second.
    ui::Dialog::OnOK();
    ClosedByUser();
}

void CDlgSceneCamera::OnCancel() {
    ui::Dialog::OnCancel();
    ClosedByUser();
}

void CDlgSceneCamera::ClosedByUser() {
    // A refused field keeps the window open, and the tool with it.
    if (IsShown()) return;
    if (m_pContainer != nullptr) m_pContainer->GiveBackToolMode(m_nToolModeTicket);
    // The ticket is used once; zero stands for none held.
    m_nToolModeTicket = 0;
}

void CDlgSceneCamera::LoadFromCamera() {
    // Everything is reset first, so without a camera the window shows zeros and an acceleration of
    // 1 and not the values of the camera before.
    m_nType = 0;
    m_fActionRadius = m_fStartFov = m_fEndFov = 0.0f;
    m_nFovTime = m_nTimeLimit = m_nSlowMo = m_nSlowMoDuration = m_nSlowMoDelay = 0;
    m_fTimeAcceleration = 1.0f;
    m_nWithCar = m_nByLine = m_nNoise = 0;
    m_fSpeed = m_fAmplitude = m_fPeriod = 0.0f;
    m_strLineID.clear();
    if (const CSceneCamera* camera = m_pSceneCamera) {
        m_nType = camera->m_cameraKind;
        m_fActionRadius = camera->m_actionRadius;
        m_fStartFov = camera->m_startFov;
        m_fEndFov = camera->m_endFov;
        m_nFovTime = camera->m_fovDuration;
        m_nTimeLimit = camera->m_timeLimit;
        m_nSlowMo = camera->m_slowMotion;
        m_nSlowMoDuration = camera->m_slowMotionDuration;
        m_nSlowMoDelay = camera->m_slowMotionDelay;
        m_fTimeAcceleration = camera->m_timeAcceleration;
        m_nWithCar = camera->m_movementWithCar;
        m_nByLine = camera->m_movementByLine;
        m_fSpeed = camera->m_movementSpeed;
        m_nNoise = camera->m_movementNoise;
        m_fAmplitude = camera->m_noiseAmplitude;
        // A float holds whole numbers exactly only up to 16777216, so a larger period may show
        // rounded. The largest 32-bit value becomes 2147483648 here, which TruncatedPeriod brings
        // back to the same maximum.
        m_fPeriod = static_cast<float>(camera->m_noisePeriod);
        ShowLineID();
    }
    UpdateData(false);
}

// Sets only the member; the caller has to run UpdateData(false) to show it. A 64-bit ID has at
// most 20 digits, so the buffer of 32 is enough.
void CDlgSceneCamera::ShowLineID() {
    m_strLineID.clear();
    if (m_pSceneCamera == nullptr || m_pSceneCamera->GetMovingLine() == nullptr) return;
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, m_pSceneCamera->GetMovingLine()->lineID);
    m_strLineID = text;
}

// Works from the members and not from the controls, so a changed check box must be read with
// UpdateData(true) first. Without a camera every control handled here is disabled.
void CDlgSceneCamera::RefreshControls() {
    const bool camera = m_pSceneCamera != nullptr;
    const auto enable = [this](int id, bool on) {
        if (wxWindow* control = GetDlgItem(id)) control->Enable(on);
    };
    for (int id : {IDC_TYPE, IDC_ACTION_RADIUS, IDC_START_FOV, IDC_END_FOV, IDC_FOV_TIME, IDC_TIME_LIMIT, IDC_SLOWMO,
                   IDC_BY_LINE, IDC_NOISE})
        enable(id, camera);
    // These depend on their check box as well: with a camera and SlowMo off, the three fields are
    // greyed but keep their values.
    for (int id : {IDC_SLOWMO_DURATION, IDC_SLOWMO_DELAY, IDC_TIME_ACCELERATION}) enable(id, camera && m_nSlowMo != 0);
    for (int id : {IDC_AMPLITUDE, IDC_PERIOD}) enable(id, camera && m_nNoise != 0);
    enable(IDC_SPEED, camera && m_nByLine != 0);
    if (auto* select = dynamic_cast<ui::BitmapButton*>(GetDlgItem(IDC_SELECT_LINE))) {
        const bool on = camera && m_nByLine != 0 && (m_nSelectLineState & ui::BitmapButton::kDisabled) == 0;
        // The button keeps its own state bits beside the window's enabled flag, so both are set.
        // The pick bit stays in while disabled: state 1 with "Movement By Line" off gives 1 |
        // kDisabled.
        select->SetState(static_cast<unsigned>(m_nSelectLineState) | (on ? 0u : ui::BitmapButton::kDisabled));
        select->Enable(on);
    }
}

// ---- Handlers ----

void CDlgSceneCamera::OnFieldChanged(int id) {
    // Reads all controls at once; if one of them is refused, nothing is written to the camera.
    const bool read = UpdateData(true);
    RefreshControls();
    CSceneCamera* camera = m_pSceneCamera;
    if (!read || camera == nullptr) return;
    // Only the member of the changed control is written, so committing one field leaves the
    // camera's others untouched.
    switch (id) {
        case IDC_TYPE: camera->m_cameraKind = m_nType; break;
        case IDC_ACTION_RADIUS: camera->m_actionRadius = m_fActionRadius; break;
        case IDC_START_FOV: camera->m_startFov = m_fStartFov; break;
        case IDC_END_FOV: camera->m_endFov = m_fEndFov; break;
        case IDC_FOV_TIME: camera->m_fovDuration = m_nFovTime; break;
        case IDC_TIME_LIMIT: camera->m_timeLimit = m_nTimeLimit; break;
        case IDC_SLOWMO: camera->m_slowMotion = m_nSlowMo; break;
        case IDC_SLOWMO_DURATION: camera->m_slowMotionDuration = m_nSlowMoDuration; break;
        case IDC_SLOWMO_DELAY: camera->m_slowMotionDelay = m_nSlowMoDelay; break;
        case IDC_TIME_ACCELERATION: camera->m_timeAcceleration = m_fTimeAcceleration; break;
        case IDC_SPEED: camera->m_movementSpeed = m_fSpeed; break;
        case IDC_NOISE: camera->m_movementNoise = m_nNoise; break;
        case IDC_AMPLITUDE: camera->m_noiseAmplitude = m_fAmplitude; break;
        case IDC_PERIOD: camera->m_noisePeriod = TruncatedPeriod(m_fPeriod); break;
        // An id without a camera member leaves before CameraChanged, so the document is not marked
        // as modified for nothing.
        default: return;
    }
    CameraChanged();
}

void CDlgSceneCamera::OnByLine() {
    UpdateData(true);
    // Movement by line and movement with the car exclude each other; the box ticked last wins.
    // Unticking one does not tick the other.
    if (m_nByLine != 0) m_nWithCar = 0;
    if (m_pSceneCamera != nullptr) {
        m_pSceneCamera->m_movementByLine = m_nByLine;
        m_pSceneCamera->m_movementWithCar = m_nWithCar;
        CameraChanged();
    }
    // Shows the other box as cleared, then greys or frees the speed field and the line button to
    // match.
    UpdateData(false);
    RefreshControls();
}

void CDlgSceneCamera::OnWithCar() {
    UpdateData(true);
    if (m_nWithCar != 0) m_nByLine = 0;
    // The boxes are brought up to date before the test for a camera, so they stay exclusive even
    // when none is held.
    UpdateData(false);
    RefreshControls();
    if (m_pSceneCamera == nullptr) return;
    m_pSceneCamera->m_movementByLine = m_nByLine;
    m_pSceneCamera->m_movementWithCar = m_nWithCar;
    // Only reached with both boxes ticked, which the lines above prevent.
    if (m_nByLine != 0) {
        m_pSceneCamera->SetMovingLine(nullptr);
        m_pSceneCamera->m_movingLineID = 0;
    }
    CameraChanged();
}

void CDlgSceneCamera::OnSelectLine() {
    // Each press switches picking over, so a second press ends it. The button's state follows the
    // same 0 or 1.
    m_nPickLine = m_nPickLine != 0 ? 0 : 1;
    m_nSelectLineState = m_nPickLine != 0 ? 1 : 0;
    UpdateData(false);
    RefreshControls();
}

// Acts only while picking is on and a document, camera, engine, world and view camera are all
// there. Picking stays on afterwards, so a further click replaces the line again.
void CDlgSceneCamera::OnViewLButtonDown(unsigned, int x, int y) {
    if (m_nPickLine == 0 || m_pDocument == nullptr || m_pSceneCamera == nullptr) return;
    CEngine* engine = m_pDocument->m_pEngine;
    CCamera* camera = m_pDocument->GetCamera(m_pDocument->m_nActiveViewport);
    if (engine == nullptr || engine->world == nullptr || camera == nullptr) return;
    // Only lines take part: a road lying on the line would take the click.
    CLine* line = engine->PickWorldLineForTool(camera, x, y, m_pDocument->GetSelectionMode());
    // The ID is cleared before the line is set and filled in only for a hit. When no line is
    // found, the camera ends with a null line and ID 0, so such a click removes its path.
    m_pSceneCamera->m_movingLineID = 0;
    m_pSceneCamera->SetMovingLine(line);
    if (line != nullptr) m_pSceneCamera->m_movingLineID = line->lineID;
    ShowLineID();
    UpdateData(false);
    CameraChanged();
}

// Called after the camera's members are written, so that the redrawn views show the new values.
// Without a document there is nothing to mark or redraw.
void CDlgSceneCamera::CameraChanged() {
    if (m_pDocument == nullptr) return;
    m_pDocument->Modify(true);
    m_pDocument->InvalidateAllViews();
}
