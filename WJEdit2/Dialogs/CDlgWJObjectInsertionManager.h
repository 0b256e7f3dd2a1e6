// The object insertion manager: a floating window of the main frame and tool
// 64 of the tool-panel container. It holds an object set (object files with
// their own placement numbers, read from and written to ".ost" files), shows
// a turning wire frame of the chosen entry and drives the object insertion
// tool in the views: in mode 2 a mouse move plans a scatter of copies around
// the cursor, a left press places them, the wheel turns them; "Apply" keeps
// them and "Cancel" removes them. Mode 3 takes the object picked in a view as
// the last object the next copies join to.
//
// The window never keeps a pointer into the tool's entry array, which adding,
// removing and opening reallocate: the current entry is held by its key and
// found again at each use; the rows know their entries by key.
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/Dialog.h"

#include <wx/timer.h>

#include <cstdint>
#include <string>

class CCamera;
class CEngine;
class CObjectInsertionTool;
class CWJEditDoc;
class wxDC;
class wxListBox;
class wxPanel;
struct SObjectSetEntry;

namespace ui {
class BitmapButton;
class GridList;
class NumberField;
class Trackbar;
}  // namespace ui

class CDlgWJObjectInsertionManager : public ui::Dialog, public CToolPanelProtocol {
public:
    enum {
        IDD = 175,
        IDC_OBJECT_LIST = 1000,
        IDC_CANCEL_CHANGES = 1006,
        IDC_RADIUS = 1007,
        IDC_NAME = 1008,
        IDC_DESTINATION_NUMBER = 1039,
        IDC_DESTINATION_SCROLL = 1049,
        IDC_BOUNDING_CONTROL = 1059,
        IDC_REFERENCE_CLONE = 1060,
        IDC_APPLY_CHANGES = 1103,
        IDC_PREVIEW = 1110,
        IDC_RADIUS_BAR = 1212,
        IDC_INTENSITY_BAR = 1264,
        IDC_RANDOM_SCALING_BAR = 1265,
        IDC_GLOBAL_SCALING_BAR = 1266,
        IDC_ROTATION_X_BAR = 1267,
        IDC_ROTATION_Y_BAR = 1268,
        IDC_ROTATION_Z_BAR = 1269,
        IDC_Y_OFFSET_BAR = 1270,
        IDC_OPEN_SET = 1285,
        IDC_SAVE_SET = 1286,
        IDC_ADD_OBJECT = 1287,
        IDC_DELETE_OBJECT = 1288,
        IDC_INTENSITY = 1289,
        IDC_CREATE_INSERTION = 1290,
        IDC_RANDOM_SCALING = 1291,
        IDC_NEW_SET = 1292,
        IDC_GLOBAL_SCALING = 1293,
        IDC_ROTATION_X = 1294,
        IDC_ROTATION_Y = 1295,
        IDC_ROTATION_Z = 1296,
        IDC_DEFINE_LAST_OBJECT = 1297,
        IDC_Y_OFFSET = 1298,
        IDC_DROP_LANDSCAPE = 1347,
        IDC_DROP_ROAD = 1348,
        IDC_DROP_INSERTED = 1349,
        IDC_REFERENCE_OBJECTS = 1350,
        IDC_PLANE_ALIGNMENT = 1391,
        IDC_VERTEX_ALIGNMENT = 1392,
        IDC_SELECTION_SETS = 1393,
        IDC_AUTO_JOIN = 1400,
        IDC_SOURCE = 1401,
        IDC_DESTINATION = 1402,
        IDC_AUTO_JOIN_BODIES = 1403,
        IDC_ROTATE = 1467,
        IDC_ALIGN_LANDSCAPE = 1469,
        IDC_ALIGN_ROAD = 1470,
        IDC_ALIGN_INSERTED = 1471,
        IDC_MANUAL_DESTINATION = 1483,
        IDC_ROTATION_COEFFICIENT = 1538,
    };
    // The nine button states, in this order.
    enum { kCreateInsertion, kApply, kCancel, kNewSet, kOpenSet, kSaveSet, kAddObject, kDeleteObject,
           kDefineLastObject, kButtonCount };
    static const int kButtonIds[kButtonCount];
    static constexpr int kPreviewTimer = 1;
    static constexpr int kPreviewPeriod = 150;
    static constexpr char kDrawError[] = "Error: CDlgWJObjectInsertionManager::DrawObjectFrame()";

    // pParent: the main frame; the window stays above it.
    explicit CDlgWJObjectInsertionManager(wxWindow* pParent);
    ~CDlgWJObjectInsertionManager() override;

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    // A different document forgets the current entry and the rows (refilled
    // at once when the window is in view); a running insertion is applied in
    // the document it ran in first.
    void SetDocument(CWJEditDoc* pDoc) override;
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // true: shows the window with the rows of the document's set, Open set
    // and Add object enabled, Save set disabled, then tool state 0; false
    // hides it.
    void ShowFloating(bool bShow) override;
    void SetToolState(int state) override;

    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewMouseWheel(unsigned flags, int delta, int x, int y) override;
    // The wheel turns the objects to insert while the insertion runs.
    bool UsesViewWheel() const override { return m_nMode == 2; }

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& exchange) override;

    // Button states, enabling and check marks onto the controls.
    void UpdateControls();
    // Trackbar positions from the members, then the members into the controls.
    void UpdateSliders();
    // One row per set entry, check marks from the entries' included flags.
    void RefreshObjectList();

    // The preview of the current entry into area 1110 now.
    void DrawObjectFrame();
    // The preview frame drawn into any device context of the area's size:
    // moves the camera (first frame: made; later frames: turned with
    // "Rotate"), fills the background and draws the edges. False when there
    // is nothing to draw (no entry, no loaded objects, no camera).
    bool DrawObjectFrame(wxDC& dc, const wxSize& size);
    // The time of the previous preview frame (0: none yet), one for the
    // program.
    static std::uint32_t s_nLastFrameTime;

    // The buttons' actions (the buttons call them).
    void OnCreateInsertion();
    void OnApplyChanges();
    void OnCancelChanges();
    void OnNewSet();
    void OnOpenSet();
    void OnSaveSet();
    void OnAddObject();
    void OnDeleteObject();
    void OnDefineLastObject();
    // A tick of the preview timer.
    void OnPreviewTick();

    // Trackbar mapping: the position of a value and the value of a position
    // of trackbar id.
    static int PositionOfValue(int id, float value);
    static float ValueOfPosition(int id, int position);

    // The entry of the selected row, found by its key; null when none.
    SObjectSetEntry* GetCurrentEntry() const;
    CObjectInsertionTool* GetTool() const;
    CCamera* GetPreviewCamera() const { return m_pPreviewCamera; }
    ui::GridList* GetObjectList() const { return m_pObjectList; }
    int GetMode() const { return m_nMode; }
    int GetButtonState(int button) const { return m_nButtonStates[button]; }
    bool IsPreviewTimerRunning() const { return m_timer.IsRunning(); }

    // Members exchanged with the controls.
    float m_fWheelCoefficient = 1.0f;
    float m_fRadius = 50.0f;
    float m_fRandomScaling = 0.0f;
    int m_nIntensity = 1;
    float m_fGlobalScaling = 1.0f;
    int m_nBoundingControl = 0;
    float m_fRandomRotationX = 0.0f;
    float m_fRandomRotationY = 0.0f;
    float m_fRandomRotationZ = 0.0f;
    int m_nObjectPlaneAlignment = 0;
    int m_nLandscapeVertexAlignment = 0;
    int m_nAutoJoin = 0;
    int m_nDropOnLandscape = 1;
    int m_nDropOnRoad = 0;
    int m_nDropOnInserted = 0;
    int m_nReferenceClone = 0;
    int m_nRotatePreview = 0;
    int m_nAutoJoinBodies = 0;
    int m_nAlignToInserted = 0;
    int m_nAlignToLandscape = 0;
    int m_nAlignToRoad = 0;
    int m_nManualDestination = 0;
    int m_nManualDestinationNumber = 0;
    float m_fYOffset = 0.0f;
    int m_nReferenceObjects = 0;
    std::string m_strName;

protected:
    void BuildLayout() override;
    // The close box (and Escape): the window is hidden, an insertion in
    // progress is accepted as when another tool takes over, and the views go
    // back to the tool the window took them from.
    void OnCancel() override;

private:
    CEngine* GetEngine() const;
    // Reads the checks and lists into the members (quietly).
    void ReadControls();
    // The members into the controls.
    void PushControls();
    // Copies the six numbers into the current entry.
    void StoreNumbersInEntry();
    void SetStates(std::initializer_list<std::pair<int, int>> states);
    void ForgetCurrentEntry();
    void OnObjectListChanged();
    void OnHeaderDoubleClick();
    void OnCheck(int id);
    void OnListSelection(int id);
    void OnTrackbar(int id, int position);
    void OnEditCommitted(int id, float value);
    void FillSetLists(const SObjectSetEntry& entry);
    void ApplyOrCancel(bool apply);
    // The engine deletion notice while an insertion runs.
    void ListenToEngine(CEngine* pEngine);
    static void OnElementDeleted(void* context, const void* element, CWorld::EElementKind kind);
    void SaveRememberedFolder(char (&field)[260], const std::string& path);
    // The first showing's place: where the window hides the least of the
    // views, whole inside the screen's work area.
    void PlaceBesideViews();

    CWJEditDoc* m_pDocument = nullptr;
    CCamera* m_pPreviewCamera = nullptr;
    wxTimer m_timer;
    ui::GridList* m_pObjectList = nullptr;
    wxPanel* m_pPreview = nullptr;
    ui::BitmapButton* m_pButtons[kButtonCount] = {};
    ui::Trackbar* m_pTrackbars[8] = {};
    bool m_bHasCurrent = false;
    int m_nCurrentKey = 0;
    int m_nMode = 1;
    // Whether the running insertion placed anything, and the note taken of
    // the document when it started (what Cancel gives back).
    bool m_bPlacedInRun = false;
    CWJEditDoc::RunNote m_runNote;
    // Placed at a showing once; later showings keep where the user left it.
    bool m_bPlaced = false;
    int m_nButtonStates[kButtonCount] = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    // The engine whose deletion notice is heard (the one an insertion runs in).
    CEngine* m_pListenedEngine = nullptr;
    // The container's ticket for the tool mode SetToolState(1) set.
    unsigned m_nToolModeTicket = 0;
};
