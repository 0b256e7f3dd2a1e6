// The scene camera window: a floating window of the main frame and tool 66 of
// the tool-panel container. It edits one replay camera of the active
// document's world in place: its type, action radius, field of view change,
// time limit, slow motion, movement by a picked world line or with the car,
// and movement noise. Each field goes into the camera when it loses the focus
// or is clicked; there is no apply or cancel.
//
// Made hidden when the main frame is built. The camera is dropped when the
// world deletes it or the document changes; the controls are then disabled.
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <string>

class CEngine;
class CSceneCamera;
class CWJEditDoc;

class CDlgSceneCamera : public ui::Dialog, public CToolPanelProtocol {
public:
    enum {
        IDD = 212,
        IDC_SPEED = 1039,
        IDC_TYPE = 1050,
        IDC_SELECT_LINE = 1542,
        IDC_ACTION_RADIUS = 1543,
        IDC_START_FOV = 1544,
        IDC_END_FOV = 1545,
        IDC_SLOWMO = 1546,
        IDC_SLOWMO_DURATION = 1547,
        IDC_SLOWMO_DELAY = 1548,
        IDC_FOV_TIME = 1549,
        IDC_NOISE = 1550,
        IDC_AMPLITUDE = 1551,
        IDC_TIME_LIMIT = 1552,
        IDC_PERIOD = 1553,
        IDC_BY_LINE = 1554,
        IDC_TIME_ACCELERATION = 1555,
        IDC_WITH_CAR = 1556,
        IDC_LINE_ID = 1557,
    };

    // pParent: the main frame; the window stays above it.
    explicit CDlgSceneCamera(wxWindow* pParent);
    ~CDlgSceneCamera() override;

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    // Stores the document; another document than the one held drops the
    // camera.
    void SetDocument(CWJEditDoc* pDoc) override;
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // The scene camera the window edits (null allowed): stored, and the
    // controls enabled for it. The fields are loaded when the window shows.
    void SetSceneCamera(CSceneCamera* pCamera);
    CSceneCamera* GetSceneCamera() const { return m_pSceneCamera; }
    // Shows the window with the camera's values, or hides it.
    void ShowFloating(bool bShow) override;
    // Every state ends the line pick; 1 sets the container's tool mode 2,
    // 2 and 3 set it to 1.
    void SetToolState(int state) override;
    // While the line pick is on: the line under the cursor becomes the
    // camera's moving line (none under it removes the line).
    void OnViewLButtonDown(unsigned flags, int x, int y) override;

    void DoDataExchange(ui::DataExchange& dx) override;
    bool IsPickingLine() const { return m_nPickLine != 0; }

    int m_nType = 0;
    float m_fActionRadius = 0.0f;
    float m_fStartFov = 0.0f;
    float m_fEndFov = 0.0f;
    int m_nFovTime = 0;
    int m_nTimeLimit = 0;
    int m_nSlowMo = 0;
    int m_nSlowMoDuration = 0;
    int m_nSlowMoDelay = 0;
    float m_fTimeAcceleration = 1.0f;
    int m_nWithCar = 0;
    int m_nByLine = 0;
    float m_fSpeed = 0.0f;
    std::string m_strLineID;
    int m_nNoise = 0;
    float m_fAmplitude = 0.0f;
    float m_fPeriod = 0.0f;

protected:
    void BuildLayout() override;
    // "Ok" and the close box hide the window; the tool mode it set goes back
    // to idle.
    void OnOK() override;
    void OnCancel() override;

private:
    static void OnEngineElementDeleted(void* context, const void* element, CWorld::EElementKind kind);
    void Listen(CEngine* engine);
    // The fields from the camera (defaults without one), then to the controls.
    void LoadFromCamera();
    // Enables the controls for the camera and the ticked boxes.
    void RefreshControls();
    void ShowLineID();
    // Reads the fields and refreshes; then, with a camera and good fields,
    // writes the one value of the control into it.
    void OnFieldChanged(int id);
    void OnByLine();
    void OnWithCar();
    void OnSelectLine();
    // The camera was changed: the document is modified and redrawn.
    void CameraChanged();
    void ClosedByUser();

    CWJEditDoc* m_pDocument = nullptr;
    CSceneCamera* m_pSceneCamera = nullptr;
    CEngine* m_pListened = nullptr;
    int m_nPickLine = 0;
    std::int32_t m_nSelectLineState = 0;
    // The container's ticket for the tool mode SetToolState(1) set.
    unsigned m_nToolModeTicket = 0;
};
