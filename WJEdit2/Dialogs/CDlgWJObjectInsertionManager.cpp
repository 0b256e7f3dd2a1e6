/*
 * Runs the placing of library objects into a world: the user selects entries of the tool's object
 * set, tunes their numbers and flags, and clicks in the views. Values pass through members:
 * ReadControls fetches the checks, PushControls shows the members, and handlers write them to the
 * current entry or the tool. m_nMode decides what a view event does: 1 is idle, 2 a placing run, 3
 * the choice of the last object. OnCreateInsertion starts a run; ApplyOrCancel ends it, or the
 * deletion of its world does, which the window listens for meanwhile.
 */
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJObjectPreviewFileDialog.h"
#include "WJEdit2/Shell/ResourcePictures.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/GroundPick.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/GridList.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Trackbar.h"
#include "platform/ui/WorkArea.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kCaption[] = "WJEdit 2";
constexpr char kImpossible[] = "It's impossible to add object at this mode";
constexpr char kEmptySet[] =
    "The object set is empty: add an object with \"Add object\" (+) or open an object set first";
// Label and pattern alternate between the bars, and the extra bars close the list.
constexpr char kSetFilter[] = "Insertion Object Set (*.ost)|*.ost|||";
constexpr char kObjectFilter[] = "WJ Objects(*.wjo)|*.wjo||";
// The largest whole float below 2^31: the edits' "no upper bound".
constexpr float kNoBound = 2147483520.0f;

std::string PicturePath(int number) {
    return std::string(StartDirectory) + "/res/bitmap" + std::to_string(number) + ".xpm";
}

// The trackbars in the order of the window's trackbar array, with their
// ranges.
struct TrackbarRow {
    int id;
    float minimum;
    float maximum;
};
// EditRow::bar in BuildLayout and the values array in UpdateSliders refer to these rows by
// position, so a row moved here must be moved there as well. PositionOfValue has the same ranges
// worked into its factors and must follow a changed minimum or maximum.
constexpr TrackbarRow kTrackbars[8] = {
    {CDlgWJObjectInsertionManager::IDC_RADIUS_BAR, 0.0f, 150.0f},
    {CDlgWJObjectInsertionManager::IDC_INTENSITY_BAR, 0.0f, 50.0f},
    {CDlgWJObjectInsertionManager::IDC_RANDOM_SCALING_BAR, 0.0f, 10.0f},
    {CDlgWJObjectInsertionManager::IDC_GLOBAL_SCALING_BAR, 0.01f, 100.0f},
    {CDlgWJObjectInsertionManager::IDC_ROTATION_X_BAR, 0.0f, 180.0f},
    {CDlgWJObjectInsertionManager::IDC_ROTATION_Y_BAR, 0.0f, 180.0f},
    {CDlgWJObjectInsertionManager::IDC_ROTATION_Z_BAR, 0.0f, 180.0f},
    {CDlgWJObjectInsertionManager::IDC_Y_OFFSET_BAR, -10.0f, 10.0f},
};

// The folder part of a full path (up to the last separator).
std::string FolderOf(const std::string& path) {
    // Both separators count: "C:\sets\trees.ost" gives "C:\sets". A bare file name gives an empty
    // string.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// The order must match the button indices used for m_nButtonStates and in the switch of
// BuildLayout, and also the picture table there. The loops that disable buttons up to
// kDefineLastObject rely on that button being the last.
const int CDlgWJObjectInsertionManager::kButtonIds[kButtonCount] = {
    IDC_CREATE_INSERTION, IDC_APPLY_CHANGES, IDC_CANCEL_CHANGES, IDC_NEW_SET,           IDC_OPEN_SET,
    IDC_SAVE_SET,         IDC_ADD_OBJECT,    IDC_DELETE_OBJECT,  IDC_DEFINE_LAST_OBJECT};

CDlgWJObjectInsertionManager::CDlgWJObjectInsertionManager(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Object Insertion Manager"), m_timer(this, kPreviewTimer) {
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnPreviewTick(); }, kPreviewTimer);
}

// The timer and the engine both hold a way back to this object, the engine through the context
// pointer given to it in ListenToEngine. Both are cut here, or a later notice would reach a
// destroyed window.
CDlgWJObjectInsertionManager::~CDlgWJObjectInsertionManager() {
    m_timer.Stop();
    ListenToEngine(nullptr);
    delete m_pPreviewCamera;
}

bool CDlgWJObjectInsertionManager::CreateFloating() { return Create(); }

// Null without a document. GetTool and GetCurrentEntry build on this, so a non-null tool or entry
// also proves that the document and the engine exist; several methods rely on that instead of
// checking again.
CEngine* CDlgWJObjectInsertionManager::GetEngine() const {
    return m_pDocument != nullptr ? m_pDocument->m_pEngine : nullptr;
}

CObjectInsertionTool* CDlgWJObjectInsertionManager::GetTool() const {
    CEngine* engine = GetEngine();
    return engine != nullptr ? engine->objectInsertionTool : nullptr;
}

// The current entry is remembered by key and looked up at each call, not held as a pointer,
// because the set can be cleared, reloaded or shortened in between. A key that no longer exists
// simply yields null.
SObjectSetEntry* CDlgWJObjectInsertionManager::GetCurrentEntry() const {
    CObjectInsertionTool* tool = GetTool();
    if (!m_bHasCurrent || tool == nullptr) return nullptr;
    for (int i = 0; i < tool->GetObjectSetEntryNum(); ++i) {
        SObjectSetEntry* entry = tool->GetObjectSetEntry(i);
        if (entry != nullptr && entry->key == m_nCurrentKey) return entry;
    }
    return nullptr;
}

// ---- Layout -------------------------------------------------------------------

void CDlgWJObjectInsertionManager::BuildLayout() {
    const wxSize buttonSize = ConvertDialogToPixels(wxSize(18, 18));
    const wxSize editSize = ConvertDialogToPixels(wxSize(40, 12));
    const wxSize barSize = ConvertDialogToPixels(wxSize(70, 14));
    auto* column = new wxBoxSizer(wxVERTICAL);

    struct ButtonRow {
        int picture;
        const char* tooltip;
    };
    // In the order of kButtonIds, since one loop index serves both tables.
    const ButtonRow buttons[kButtonCount] = {
        {201, "Create insertion"},           {202, "Apply the changes"},
        {203, "Cancel the changes"},         {231, "Create the new object set"},
        {232, "Open object set"},            {240, "Save object set"},
        {234, "Add object"},                 {204, "Delete the objects from list"},
        {343, "Define Last Object From Selected"},
    };
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < kButtonCount; ++i) {
        m_pButtons[i] =
            new ui::BitmapButton(this, kButtonIds[i], PicturePath(buttons[i].picture), buttons[i].tooltip, buttonSize);
        // Throughout this class 0 is given to a button that can be used, 1 to the one whose mode
        // is running and 2 to one that has nothing to do now. Until a tool state or a document
        // changes that, all start with 2.
        m_pButtons[i]->SetState(2);
        buttonRow->Add(m_pButtons[i], 0, wxRIGHT, 2);
        const int index = i;
        m_pButtons[i]->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) {
            switch (index) {
            case kCreateInsertion: OnCreateInsertion(); break;
            case kApply: OnApplyChanges(); break;
            case kCancel: OnCancelChanges(); break;
            case kNewSet: OnNewSet(); break;
            case kOpenSet: OnOpenSet(); break;
            case kSaveSet: OnSaveSet(); break;
            case kAddObject: OnAddObject(); break;
            case kDeleteObject: OnDeleteObject(); break;
            // The default case stands for kDefineLastObject.
            default: OnDefineLastObject(); break;
            }
        });
    }
    column->Add(buttonRow, 0, wxALL, 4);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_pObjectList = new ui::GridList(this, IDC_OBJECT_LIST, {"Object Name"}, PicturePath(303),
                                     ConvertDialogToPixels(wxSize(120, 80)));
    // The row number is ignored: OnObjectListChanged rereads the selected row and all the checks,
    // so it need not know which of them changed.
    m_pObjectList->SetItemChangedHandler([this](int) { OnObjectListChanged(); });
    m_pObjectList->SetHeaderDoubleClickHandler([this](int) { OnHeaderDoubleClick(); });
    top->Add(m_pObjectList, 1, wxEXPAND | wxRIGHT, 4);
    auto* previewColumn = new wxBoxSizer(wxVERTICAL);
    m_pPreview = new wxPanel(this, IDC_PREVIEW, wxDefaultPosition, ConvertDialogToPixels(wxSize(80, 70)),
                             wxBORDER_SUNKEN);
    m_pPreview->SetBackgroundColour(wxColour(198, 195, 198));
    m_pPreview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // A paint handler has to create a wxPaintDC; without one Windows regards the area as still
        // unpainted and keeps sending the event.
        wxPaintDC dc(m_pPreview);
        DrawObjectFrame(dc, m_pPreview->GetClientSize());
    });
    previewColumn->Add(m_pPreview, 1, wxEXPAND);
    previewColumn->Add(new wxCheckBox(this, IDC_ROTATE, "Rotate"), 0, wxTOP, 2);
    top->Add(previewColumn, 0, wxEXPAND);
    column->Add(top, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    column->Add(new wxTextCtrl(this, IDC_NAME, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY), 0,
                wxEXPAND | wxALL, 4);

    // Edits with their trackbars.
    struct EditRow {
        // One line of the grid: a label, a number field and its trackbar. Only a minimum is given
        // because the field accepts values above the bar's range; a radius of 300 is kept as typed
        // while the bar rests at its end.
        const char* label;
        int edit;
        ui::NumberField::Kind kind;
        float minimum;
        int bar;  // index into m_pTrackbars
    };
    const EditRow edits[] = {
        {"Radius", IDC_RADIUS, ui::NumberField::Kind::Float, 0.0f, 0},
        {"Intensity", IDC_INTENSITY, ui::NumberField::Kind::Integer, 0.0f, 1},
        {"Random Scaling", IDC_RANDOM_SCALING, ui::NumberField::Kind::Float, 0.0f, 2},
        {"Global Scaling", IDC_GLOBAL_SCALING, ui::NumberField::Kind::Float, 0.01f, 3},
        {"Random Rotation X", IDC_ROTATION_X, ui::NumberField::Kind::Float, 0.0f, 4},
        {"Random Rotation Y", IDC_ROTATION_Y, ui::NumberField::Kind::Float, 0.0f, 5},
        {"Random Rotation Z", IDC_ROTATION_Z, ui::NumberField::Kind::Float, 0.0f, 6},
        {"Y Offset", IDC_Y_OFFSET, ui::NumberField::Kind::Float, -10.0f, 7},
    };
    // Two rows side by side: the window keeps within a 1280 x 800 screen.
    auto* grid = new wxFlexGridSizer(6, 2, 4);
    for (const EditRow& row : edits) {
        grid->Add(new wxStaticText(this, wxID_ANY, row.label), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new ui::NumberField(this, row.edit, row.kind,
                                          row.kind == ui::NumberField::Kind::Integer ? IsIntegerString : IsFloatString,
                                          row.minimum, kNoBound, editSize);
        // Copied for the handler, since row refers to a table that is gone once this method
        // returns.
        const int id = row.edit;
        field->SetCommitHandler([this, id](float value) { OnEditCommitted(id, value); });
        grid->Add(field);
        const TrackbarRow& bar = kTrackbars[row.bar];
        auto* trackbar = new ui::Trackbar(this, bar.id, bar.minimum, bar.maximum, barSize);
        // Stored at the index of its kTrackbars row, which UpdateSliders counts on.
        m_pTrackbars[row.bar] = trackbar;
        trackbar->Bind(wxEVT_SLIDER, [this, trackbar](wxCommandEvent& event) {
            OnTrackbar(trackbar->GetId(), trackbar->GetValue());
            // Skip lets other handlers of the slider event see it too.
            event.Skip();
        });
        grid->Add(trackbar);
    }
    column->Add(grid, 0, wxALL, 4);

    auto* checks = new wxFlexGridSizer(3, 2, 4);
    for (const auto& [id, label] : std::initializer_list<std::pair<int, const char*>>{
             {IDC_BOUNDING_CONTROL, "Bounding Control"},
             {IDC_PLANE_ALIGNMENT, "Object Plane Alignment"},
             {IDC_VERTEX_ALIGNMENT, "Landscape Vertex Alignment"},
             {IDC_AUTO_JOIN, "Auto Join"},
             {IDC_AUTO_JOIN_BODIES, "Auto Join Bodies"},
             {IDC_REFERENCE_CLONE, "Reference Clone"}}) {
        checks->Add(new wxCheckBox(this, id, label));
    }
    column->Add(checks, 0, wxALL, 4);

    auto* drop = new wxStaticBoxSizer(wxHORIZONTAL, this, "Place On");
    for (const auto& [id, label] : std::initializer_list<std::pair<int, const char*>>{
             {IDC_DROP_LANDSCAPE, "Landscape"},
             {IDC_DROP_ROAD, "Road"},
             {IDC_DROP_INSERTED, "Inserted"},
             {IDC_REFERENCE_OBJECTS, "Ref Objects"}}) {
        // Parented to the static box, unlike the other check boxes; their events still reach the
        // dialog, see the Bind calls below.
        drop->Add(new wxCheckBox(drop->GetStaticBox(), id, label), 0, wxRIGHT, 6);
    }
    column->Add(drop, 0, wxEXPAND | wxALL, 4);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    const wxSize listSize = ConvertDialogToPixels(wxSize(60, 40));
    auto* selection = new wxBoxSizer(wxVERTICAL);
    selection->Add(new wxListBox(this, IDC_SELECTION_SETS, wxDefaultPosition, listSize));
    for (const auto& [id, label] : std::initializer_list<std::pair<int, const char*>>{
             {IDC_ALIGN_LANDSCAPE, "Landscape"}, {IDC_ALIGN_ROAD, "Road"}, {IDC_ALIGN_INSERTED, "Inserted"}}) {
        selection->Add(new wxCheckBox(this, id, label));
    }
    lists->Add(selection, 0, wxRIGHT, 4);
    auto* source = new wxBoxSizer(wxVERTICAL);
    source->Add(new wxStaticText(this, wxID_ANY, "Source"));
    source->Add(new wxListBox(this, IDC_SOURCE, wxDefaultPosition, listSize));
    lists->Add(source, 0, wxRIGHT, 4);
    auto* destination = new wxBoxSizer(wxVERTICAL);
    destination->Add(new wxStaticText(this, wxID_ANY, "Destination"));
    destination->Add(new wxListBox(this, IDC_DESTINATION, wxDefaultPosition, listSize));
    destination->Add(new wxCheckBox(this, IDC_MANUAL_DESTINATION, "Manual Dst"));
    auto* manual = new wxBoxSizer(wxHORIZONTAL);
    // The lower bound is negative as well, so that a number below zero can be entered here, unlike
    // in most of the fields above.
    auto* number = new ui::NumberField(this, IDC_DESTINATION_NUMBER, ui::NumberField::Kind::Integer, IsIntegerString,
                                       -kNoBound, kNoBound, editSize);
    number->SetCommitHandler([this](float value) { OnEditCommitted(IDC_DESTINATION_NUMBER, value); });
    manual->Add(number);
    auto* spin = new wxScrollBar(this, IDC_DESTINATION_SCROLL, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    // Two fields high, or the least height the toolkit draws it in.
    spin->SetMinSize(wxSize(-1, std::max(2 * editSize.GetHeight(), spin->GetBestSize().y)));
    manual->Add(spin);
    destination->Add(manual);
    lists->Add(destination, 0, wxRIGHT, 4);

    // Beside the lists: the window keeps within a 1280 x 800 screen.
    auto* coefficient = new wxBoxSizer(wxVERTICAL);
    coefficient->Add(new wxStaticText(this, wxID_ANY, "Obj Rotation Coeff:"));
    // Tall enough for the toolkit to draw the list's scroll bar.
    coefficient->Add(new wxListBox(this, IDC_ROTATION_COEFFICIENT, wxDefaultPosition,
                                   ConvertDialogToPixels(wxSize(50, 45))));
    lists->Add(coefficient);
    column->Add(lists, 0, wxALL, 4);
    SetSizer(column);

    // Command events travel up from a control to its parents, so one Bind on the dialog for each
    // id also catches the boxes inside the static box. A new check box needs its id here, a line
    // in DoDataExchange and a case in OnCheck.
    for (int id : {IDC_BOUNDING_CONTROL, IDC_PLANE_ALIGNMENT, IDC_VERTEX_ALIGNMENT, IDC_AUTO_JOIN,
                   IDC_AUTO_JOIN_BODIES, IDC_REFERENCE_CLONE, IDC_DROP_LANDSCAPE, IDC_DROP_ROAD, IDC_DROP_INSERTED,
                   IDC_REFERENCE_OBJECTS, IDC_ALIGN_LANDSCAPE, IDC_ALIGN_ROAD, IDC_ALIGN_INSERTED,
                   IDC_MANUAL_DESTINATION, IDC_ROTATE}) {
        Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnCheck(id); }, id);
    }
    for (int id : {IDC_SELECTION_SETS, IDC_SOURCE, IDC_DESTINATION, IDC_ROTATION_COEFFICIENT}) {
        Bind(wxEVT_LISTBOX, [this, id](wxCommandEvent&) { OnListSelection(id); }, id);
    }
}

bool CDlgWJObjectInsertionManager::OnInitDialog() {
    auto* coefficient = static_cast<wxListBox*>(GetDlgItem(IDC_ROTATION_COEFFICIENT));
    // OnListSelection turns the row index into a number through its own table, so these texts must
    // stay in the same order as kCoefficients.
    for (const char* text : {"0.0625f", "0.125f", "0.25f", "0.5f", "1.0f", "2.0f", "4.0f", "8.0f"})
        coefficient->Append(text);
    coefficient->SetSelection(5);
    // SetSelection sends no event in wxWidgets, so the handler is called by hand. Row 5 is "2.0f",
    // which makes m_fWheelCoefficient 2 from the start.
    OnListSelection(IDC_ROTATION_COEFFICIENT);
    PushControls();
    UpdateControls();
    UpdateSliders();
    return true;
}

// One list serves both directions: PushControls calls it to show the members, ReadControls to
// fetch them. A check box left out here would let OnCheck pass on an old member value.
void CDlgWJObjectInsertionManager::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_BOUNDING_CONTROL, m_nBoundingControl);
    dx.Check(IDC_PLANE_ALIGNMENT, m_nObjectPlaneAlignment);
    dx.Check(IDC_VERTEX_ALIGNMENT, m_nLandscapeVertexAlignment);
    dx.Check(IDC_AUTO_JOIN, m_nAutoJoin);
    dx.Check(IDC_DROP_LANDSCAPE, m_nDropOnLandscape);
    dx.Check(IDC_DROP_ROAD, m_nDropOnRoad);
    dx.Check(IDC_DROP_INSERTED, m_nDropOnInserted);
    dx.Check(IDC_REFERENCE_CLONE, m_nReferenceClone);
    dx.Check(IDC_ROTATE, m_nRotatePreview);
    dx.Check(IDC_AUTO_JOIN_BODIES, m_nAutoJoinBodies);
    dx.Check(IDC_ALIGN_INSERTED, m_nAlignToInserted);
    dx.Check(IDC_ALIGN_LANDSCAPE, m_nAlignToLandscape);
    dx.Check(IDC_ALIGN_ROAD, m_nAlignToRoad);
    dx.Check(IDC_MANUAL_DESTINATION, m_nManualDestination);
    dx.Check(IDC_REFERENCE_OBJECTS, m_nReferenceObjects);
    dx.Text(IDC_NAME, m_strName);
}

// The edits commit themselves (focus loss, Enter, a press elsewhere in the
// window); the exchange moves the checks and the name, the edits are shown
// from their members.
void CDlgWJObjectInsertionManager::PushControls() {
    // Before the window is created there are no fields for the loop below to write to. The members
    // keep their values and are shown by a later call.
    if (!IsCreated()) return;
    UpdateData(false);
    const std::pair<int, float> numbers[] = {
        {IDC_RADIUS, m_fRadius},
        {IDC_INTENSITY, static_cast<float>(m_nIntensity)},
        {IDC_RANDOM_SCALING, m_fRandomScaling},
        {IDC_GLOBAL_SCALING, m_fGlobalScaling},
        {IDC_ROTATION_X, m_fRandomRotationX},
        {IDC_ROTATION_Y, m_fRandomRotationY},
        {IDC_ROTATION_Z, m_fRandomRotationZ},
        {IDC_Y_OFFSET, m_fYOffset},
        {IDC_DESTINATION_NUMBER, static_cast<float>(m_nManualDestinationNumber)},
    };
    for (const auto& [id, value] : numbers) static_cast<ui::NumberField*>(GetDlgItem(id))->SetNumber(value);
}

// Handlers call this first so that they decide on what the user sees. Before creation it leaves
// the members as they are.
void CDlgWJObjectInsertionManager::ReadControls() {
    if (IsCreated()) UpdateData(true, true);
}

// Works out the button states and the enabling of the controls from the members, the document and
// the current entry. It does not read the check boxes, so a caller that reacts to a click must run
// ReadControls first, as OnCheck does.
void CDlgWJObjectInsertionManager::UpdateControls() {
    if (!IsCreated()) return;
    for (int i = 0; i < kButtonCount; ++i) m_pButtons[i]->SetState(static_cast<unsigned>(m_nButtonStates[i]));
    const bool document = m_pDocument != nullptr;
    const bool entry = GetCurrentEntry() != nullptr;
    // A reference clone rules out vertex alignment and joining, so their controls are off while it
    // is set, whatever their own checks say.
    const bool clone = m_nReferenceClone != 0;
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            if (wxWindow* control = GetDlgItem(id)) control->Enable(on);
    };
    enable({IDC_RADIUS, IDC_RADIUS_BAR, IDC_BOUNDING_CONTROL, IDC_DROP_LANDSCAPE, IDC_DROP_ROAD, IDC_REFERENCE_CLONE,
            IDC_ROTATE},
           document);
    enable({IDC_INTENSITY, IDC_RANDOM_SCALING, IDC_GLOBAL_SCALING, IDC_ROTATION_X, IDC_ROTATION_Y, IDC_ROTATION_Z,
            IDC_Y_OFFSET, IDC_INTENSITY_BAR, IDC_RANDOM_SCALING_BAR, IDC_GLOBAL_SCALING_BAR, IDC_ROTATION_X_BAR,
            IDC_ROTATION_Y_BAR, IDC_ROTATION_Z_BAR, IDC_Y_OFFSET_BAR, IDC_PLANE_ALIGNMENT, IDC_MANUAL_DESTINATION},
           entry);
    enable({IDC_VERTEX_ALIGNMENT, IDC_AUTO_JOIN, IDC_AUTO_JOIN_BODIES}, entry && !clone);
    enable({IDC_SELECTION_SETS, IDC_ALIGN_LANDSCAPE, IDC_ALIGN_ROAD, IDC_ALIGN_INSERTED},
           entry && m_nLandscapeVertexAlignment != 0 && !clone);
    // Either kind of joining needs a source set. The destination comes from the list or, with the
    // manual check set, from the number field. With auto join and manual both on and no clone, the
    // source list and the number are enabled and the destination list is not.
    const bool joins = entry && (m_nAutoJoin != 0 || m_nAutoJoinBodies != 0) && !clone;
    enable({IDC_SOURCE}, joins);
    enable({IDC_DESTINATION}, joins && m_nManualDestination == 0);
    enable({IDC_DESTINATION_NUMBER, IDC_DESTINATION_SCROLL}, entry && m_nManualDestination != 0);
}

// Turns a value into a bar position from 0 to 100; the factors are 100 divided by the range in
// kTrackbars. Radius 75 of 150 gives 50, intensity 20 of 50 gives 40, a Y offset of 0 in -10 to 10
// gives 50. Fractions are cut, so radius 100 gives 66. The result is not limited here:
// UpdateSliders does that.
int CDlgWJObjectInsertionManager::PositionOfValue(int id, float value) {
    double p = 0.0;
    switch (id) {
    case IDC_RADIUS_BAR: p = value / 1.5; break;
    case IDC_INTENSITY_BAR: p = 2.0 * value; break;
    case IDC_RANDOM_SCALING_BAR: p = 10.0 * value; break;
    case IDC_GLOBAL_SCALING_BAR: p = (value - 0.01) * 1.0001; break;
    case IDC_Y_OFFSET_BAR: p = 5.0 * (value + 10.0); break;
    // The three rotation bars share the range 0 to 180: 90 gives position 50.
    default: p = value / 1.8; break;
    }
    return static_cast<int>(p);
}

// The way back from a bar position, using the range in kTrackbars. Intensity is a whole number, so
// its fraction is cut before the value is shown or stored. An id without a row gives 0, and
// OnTrackbar then ignores it.
float CDlgWJObjectInsertionManager::ValueOfPosition(int id, int position) {
    for (const TrackbarRow& row : kTrackbars) {
        if (row.id != id) continue;
        const float value = ui::Trackbar::ValueAt(position, row.minimum, row.maximum);
        return id == IDC_INTENSITY_BAR ? static_cast<float>(static_cast<int>(value)) : value;
    }
    return 0.0f;
}

// Brings the bars and, through PushControls, the number fields into line with the members; the
// call to make after a number has changed. PushControls rewrites the check boxes as well, so their
// members must be up to date by then.
void CDlgWJObjectInsertionManager::UpdateSliders() {
    if (!IsCreated()) return;
    // In the order of kTrackbars.
    const float values[8] = {m_fRadius,         static_cast<float>(m_nIntensity), m_fRandomScaling,
                             m_fGlobalScaling,  m_fRandomRotationX,                m_fRandomRotationY,
                             m_fRandomRotationZ, m_fYOffset};
    for (int i = 0; i < 8; ++i) {
        const int position = PositionOfValue(kTrackbars[i].id, values[i]);
        // Typed values may lie outside the bar's range: radius 300 works out as position 200 and
        // is shown at 100. Only the thumb is limited, the member keeps 300.
        m_pTrackbars[i]->SetValue(position < 0 ? 0 : (position > 100 ? 100 : position));
    }
    PushControls();
}

// Writes only the numbers that each entry has for itself. Radius and Y offset are missing because
// they belong to the tool and hold for the whole set. Without a current entry nothing is stored.
void CDlgWJObjectInsertionManager::StoreNumbersInEntry() {
    SObjectSetEntry* entry = GetCurrentEntry();
    if (entry == nullptr) return;
    entry->intensity = m_nIntensity;
    entry->randomScaling = m_fRandomScaling;
    entry->globalScaling = m_fGlobalScaling;
    entry->xRandomRotation = m_fRandomRotationX;
    entry->yRandomRotation = m_fRandomRotationY;
    entry->zRandomRotation = m_fRandomRotationZ;
}

// Takes a dragged bar's value into its member. Radius and Y offset are not handed to the tool
// here; OnViewMouseMove does that at the next move during a run. The other numbers go into the
// current entry at once.
void CDlgWJObjectInsertionManager::OnTrackbar(int id, int position) {
    const float value = ValueOfPosition(id, position);
    switch (id) {
    case IDC_RADIUS_BAR: m_fRadius = value; break;
    case IDC_INTENSITY_BAR: m_nIntensity = static_cast<int>(value); break;
    case IDC_RANDOM_SCALING_BAR: m_fRandomScaling = value; break;
    case IDC_GLOBAL_SCALING_BAR: m_fGlobalScaling = value; break;
    case IDC_ROTATION_X_BAR: m_fRandomRotationX = value; break;
    case IDC_ROTATION_Y_BAR: m_fRandomRotationY = value; break;
    case IDC_ROTATION_Z_BAR: m_fRandomRotationZ = value; break;
    case IDC_Y_OFFSET_BAR: m_fYOffset = value; break;
    default: return;
    }
    StoreNumbersInEntry();
    // Also shows the new value in the number field beside the bar.
    UpdateSliders();
}

// Takes a number that its field has accepted. Radius and Y offset go straight to the tool, the
// destination number too, and the rest to the current entry by way of StoreNumbersInEntry.
void CDlgWJObjectInsertionManager::OnEditCommitted(int id, float value) {
    CObjectInsertionTool* tool = GetTool();
    switch (id) {
    case IDC_RADIUS:
        m_fRadius = value;
        if (tool != nullptr) tool->m_radius = value;
        break;
    case IDC_INTENSITY: m_nIntensity = static_cast<int>(value); break;
    case IDC_RANDOM_SCALING: m_fRandomScaling = value; break;
    case IDC_GLOBAL_SCALING: m_fGlobalScaling = value; break;
    // Whole degrees.
    case IDC_ROTATION_X: m_fRandomRotationX = static_cast<float>(static_cast<int>(value)); break;
    // The fraction is cut: 12.9 becomes 12. Angles from a trackbar are not cut in this way.
    case IDC_ROTATION_Y: m_fRandomRotationY = static_cast<float>(static_cast<int>(value)); break;
    case IDC_ROTATION_Z: m_fRandomRotationZ = static_cast<float>(static_cast<int>(value)); break;
    case IDC_Y_OFFSET:
        m_fYOffset = value;
        if (tool != nullptr) tool->m_yOffset = value;
        break;
    case IDC_DESTINATION_NUMBER:
        m_nManualDestinationNumber = static_cast<int>(value);
        // UpdateControls decides by the check members, so they are fetched first. This number has
        // no trackbar and is no part of the entry, hence the early return.
        ReadControls();
        UpdateControls();
        if (tool != nullptr) tool->m_manualDestinationSet = static_cast<std::int8_t>(m_nManualDestinationNumber);
        return;
    default: return;
    }
    // These two were written to the tool above and have no place in an entry.
    if (id != IDC_RADIUS && id != IDC_Y_OFFSET) StoreNumbersInEntry();
    UpdateSliders();
}

// Reads all the checks, then passes on the one that was clicked. Where things are placed, the
// bounding control, the picking of references and the manual destination belong to the tool;
// alignment, joining and cloning belong to the current entry. UpdateControls follows for checks on
// which the enabling of other controls depends.
void CDlgWJObjectInsertionManager::OnCheck(int id) {
    ReadControls();
    CObjectInsertionTool* tool = GetTool();
    SObjectSetEntry* entry = GetCurrentEntry();
    // The entry's field is given as a pointer to member, so one lambda serves all flags. Without a
    // current entry the click changes only the window's member.
    auto toEntry = [&](std::uint8_t SObjectSetEntry::*field, int value) {
        if (entry != nullptr) entry->*field = static_cast<std::uint8_t>(value);
    };
    switch (id) {
    case IDC_BOUNDING_CONTROL:
        if (tool != nullptr) tool->m_boundingControl = static_cast<std::uint8_t>(m_nBoundingControl);
        break;
    case IDC_DROP_LANDSCAPE:
        if (tool != nullptr) tool->m_placeOnLandscape = static_cast<std::uint8_t>(m_nDropOnLandscape);
        break;
    case IDC_DROP_ROAD:
        if (tool != nullptr) tool->m_placeOnRoad = static_cast<std::uint8_t>(m_nDropOnRoad);
        break;
    case IDC_DROP_INSERTED:
        if (tool != nullptr) tool->m_placeOnInserted = static_cast<std::uint8_t>(m_nDropOnInserted);
        break;
    case IDC_REFERENCE_OBJECTS:
        if (tool != nullptr) tool->m_pickReferences = static_cast<std::uint8_t>(m_nReferenceObjects);
        break;
    case IDC_PLANE_ALIGNMENT: toEntry(&SObjectSetEntry::planeAlignment, m_nObjectPlaneAlignment); break;
    case IDC_VERTEX_ALIGNMENT:
        toEntry(&SObjectSetEntry::landscapeVertexAlignment, m_nLandscapeVertexAlignment);
        UpdateControls();
        break;
    case IDC_AUTO_JOIN:
        toEntry(&SObjectSetEntry::autoJoin, m_nAutoJoin);
        UpdateControls();
        break;
    case IDC_AUTO_JOIN_BODIES:
        toEntry(&SObjectSetEntry::autoJoinBodies, m_nAutoJoinBodies);
        UpdateControls();
        break;
    case IDC_REFERENCE_CLONE:
        toEntry(&SObjectSetEntry::referenceClone, m_nReferenceClone);
        UpdateControls();
        break;
    case IDC_ALIGN_LANDSCAPE:
        if (m_pDocument != nullptr) toEntry(&SObjectSetEntry::alignToLandscape, m_nAlignToLandscape);
        break;
    case IDC_ALIGN_ROAD:
        if (m_pDocument != nullptr) toEntry(&SObjectSetEntry::alignToRoad, m_nAlignToRoad);
        break;
    case IDC_ALIGN_INSERTED:
        if (m_pDocument != nullptr) toEntry(&SObjectSetEntry::alignToInserted, m_nAlignToInserted);
        break;
    case IDC_MANUAL_DESTINATION:
        // Switches between the destination list and the number field.
        UpdateControls();
        if (tool != nullptr) tool->m_manualDestination = static_cast<std::uint8_t>(m_nManualDestination);
        break;
    case IDC_ROTATE: UpdateControls(); break;
    default: break;
    }
}

// Stores the row index itself as the chosen set, -1 for none. The lists must therefore keep the
// order in which FillSetLists appends the names; a sorted list box would store the index of
// another set.
void CDlgWJObjectInsertionManager::OnListSelection(int id) {
    auto* list = static_cast<wxListBox*>(GetDlgItem(id));
    const int selection = list->GetCount() == 0 ? -1 : list->GetSelection();
    if (id == IDC_ROTATION_COEFFICIENT) {
        static const float kCoefficients[8] = {0.0625f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
        // Without a usable selection the wheel works with a neutral factor of 1.
        m_fWheelCoefficient = 1.0f;
        if (selection >= 0 && selection < 8) m_fWheelCoefficient = kCoefficients[selection];
        return;
    }
    SObjectSetEntry* entry = GetCurrentEntry();
    if (entry == nullptr) return;
    if (id == IDC_SELECTION_SETS) entry->alignmentSelectionSet = selection;
    else if (id == IDC_SOURCE) entry->sourceJointSet = selection;
    else entry->destinationJointSet = selection;
}

// ---- The object list ---------------------------------------------------------------

void CDlgWJObjectInsertionManager::RefreshObjectList() {
    if (m_pObjectList == nullptr) return;
    m_pObjectList->DeleteAllItems();
    CObjectInsertionTool* tool = GetTool();
    if (tool == nullptr || tool->m_entries == nullptr) return;
    // Changes in the list can call OnObjectListChanged, which overwrites both members according to
    // the selected row. The copies keep the entry that is to be selected again.
    const bool hadCurrent = m_bHasCurrent;
    const int currentKey = m_nCurrentKey;
    // Between BeginRefill and EndRefill, OnObjectListChanged does not copy the checks into the
    // entries. Otherwise the rows, whose checks are set only after all of them are added, could
    // switch off entries that are enabled.
    m_pObjectList->BeginRefill();
    const int count = tool->GetObjectSetEntryNum();
    for (int i = 0; i < count; ++i) {
        const SObjectSetEntry* entry = tool->GetObjectSetEntry(i);
        const int row = m_pObjectList->AppendRow(wxString::FromUTF8(entry->name), 1);
        // The row carries the key of its entry; later code matches rows to entries by it and not
        // by position.
        m_pObjectList->SetRowData(row, entry->key);
    }
    for (int i = 0; i < count; ++i) m_pObjectList->SetCheck(i, tool->GetObjectSetEntry(i)->enabled != 0);
    // The current entry's row stays selected.
    if (hadCurrent) {
        for (int i = 0; i < count; ++i)
            if (tool->GetObjectSetEntry(i)->key == currentKey) m_pObjectList->SelectRow(i);
    }
    m_pObjectList->EndRefill();
}

void CDlgWJObjectInsertionManager::FillSetLists(const SObjectSetEntry& entry) {
    auto* selectionSets = static_cast<wxListBox*>(GetDlgItem(IDC_SELECTION_SETS));
    auto* source = static_cast<wxListBox*>(GetDlgItem(IDC_SOURCE));
    auto* destination = static_cast<wxListBox*>(GetDlgItem(IDC_DESTINATION));
    // Emptied before the library is looked at, so that without a library no names of an earlier
    // entry remain.
    selectionSets->Clear();
    source->Clear();
    destination->Clear();
    CObjectInsertionTool* tool = GetTool();
    CWorld* library = tool != nullptr ? tool->m_libraryWorld : nullptr;
    if (library == nullptr) return;
    for (int i = 0; i < library->GetWJObjectNum(); ++i) {
        const CWJObject* object = library->GetWJObject(i);
        // The block number ties a library object to its entry: it equals the entry's key.
        if (object == nullptr || object->m_blockNumber != entry.key) continue;
        for (int n = 0; n < object->GetSelectionSetNum(); ++n)
            if (const CWJObjectVertexSelectionSet* set = object->GetSelectionSet(n))
                selectionSets->Append(wxString::FromUTF8(set->GetNameText()));
        for (int n = 0; n < object->GetJoinVertexSetNum(); ++n) {
            if (const CWJObjectJoinVertexSet* set = object->GetJoinVertexSet(n)) {
                // The same join sets are offered on both sides. With the sets "left" and "right",
                // a stored source of 1 and destination of 0 select "right" as the source and
                // "left" as the destination.
                const wxString name = wxString::FromUTF8(set->GetNameText());
                destination->Append(name);
                source->Append(name);
            }
        }
    }
    // A stored index of -1, or one beyond the names just added, clears the selection; wxListBox
    // must not be given an index out of range. Selecting from code sends no event, so the entry is
    // not written back.
    auto select = [](wxListBox* list, int index) {
        if (index >= 0 && index < static_cast<int>(list->GetCount())) list->SetSelection(index);
        else list->SetSelection(wxNOT_FOUND);
    };
    select(destination, entry.destinationJointSet);
    select(source, entry.sourceJointSet);
    select(selectionSets, entry.alignmentSelectionSet);
}

// Makes the selected row the current entry, loads its values into the members, then stores the
// checks of all rows as the entries' enabled flags. The preview camera and the timer start afresh
// with each call.
void CDlgWJObjectInsertionManager::OnObjectListChanged() {
    delete m_pPreviewCamera;
    // Cleared because the next change and the destructor delete it again.
    m_pPreviewCamera = nullptr;
    m_timer.Stop();
    m_timer.Start(kPreviewPeriod);

    CObjectInsertionTool* tool = GetTool();
    const int row = m_pObjectList->GetFirstSelected();
    // Both members must be set before GetCurrentEntry is called below, as it searches by them.
    m_bHasCurrent = row >= 0;
    m_nCurrentKey = row >= 0 ? static_cast<int>(m_pObjectList->GetRowData(row)) : 0;
    if (SObjectSetEntry* entry = GetCurrentEntry()) {
        m_nButtonStates[kDeleteObject] = 0;
        m_nIntensity = entry->intensity;
        m_fRandomScaling = entry->randomScaling;
        m_fGlobalScaling = entry->globalScaling;
        m_fRandomRotationX = entry->xRandomRotation;
        m_fRandomRotationY = entry->yRandomRotation;
        m_fRandomRotationZ = entry->zRandomRotation;
        m_nObjectPlaneAlignment = entry->planeAlignment;
        m_nLandscapeVertexAlignment = entry->landscapeVertexAlignment;
        m_nReferenceClone = entry->referenceClone;
        m_nAlignToLandscape = entry->alignToLandscape;
        m_nAlignToRoad = entry->alignToRoad;
        m_nAlignToInserted = entry->alignToInserted;
        m_nAutoJoin = entry->autoJoin;
        m_nAutoJoinBodies = entry->autoJoinBodies;
        // Radius and bounding control hold for the whole set, so they come from the tool. It
        // cannot be null here, since an entry was found through it.
        m_fRadius = tool->m_radius;
        m_nBoundingControl = tool->m_boundingControl;
        m_strName = entry->name;
        FillSetLists(*entry);
    } else {
        // Also reached when a row is selected whose entry no longer exists; the remembered key is
        // then not used.
        m_bHasCurrent = false;
        m_nButtonStates[kDeleteObject] = 2;
    }
    // Not while RefreshObjectList is filling the rows, because their checks are not complete yet.
    // Rows and entries are matched by key.
    if (!m_pObjectList->IsRefilling() && tool != nullptr) {
        for (int i = 0; i < m_pObjectList->GetRowCount(); ++i) {
            const int key = static_cast<int>(m_pObjectList->GetRowData(i));
            for (int e = 0; e < tool->GetObjectSetEntryNum(); ++e) {
                SObjectSetEntry* entry = tool->GetObjectSetEntry(e);
                if (entry->key == key) entry->enabled = m_pObjectList->GetCheck(i) ? 1 : 0;
            }
        }
    }
    // The members now hold the entry's flags, on which the enabling depends; UpdateSliders then
    // shows all values.
    UpdateControls();
    UpdateSliders();
}

void CDlgWJObjectInsertionManager::OnHeaderDoubleClick() {
    // Only the rows are changed here. The enabled flags of the entries follow when
    // OnObjectListChanged copies the checks.
    for (int i = 0; i < m_pObjectList->GetRowCount(); ++i) m_pObjectList->SetCheck(i, false);
    CObjectInsertionTool* tool = GetTool();
    // With an empty set the index of the last entry would be -1.
    if (tool != nullptr && tool->GetObjectSetEntryNum() > 0) {
        m_strName = tool->GetObjectSetEntry(tool->GetObjectSetEntryNum() - 1)->name;
        PushControls();
    }
}

// ---- Tool protocol --------------------------------------------------------------------

void CDlgWJObjectInsertionManager::SetStates(std::initializer_list<std::pair<int, int>> states) {
    // Buttons not listed keep their state. The change is only recorded and becomes visible with
    // the next UpdateControls.
    for (const auto& [button, state] : states) m_nButtonStates[button] = state;
}

// To be called whenever the set behind the key changes or goes. m_bHasCurrent is what counts, not
// a key of 0. The number and check members keep their values, while the next UpdateControls
// disables the controls that need an entry.
void CDlgWJObjectInsertionManager::ForgetCurrentEntry() {
    m_bHasCurrent = false;
    m_nCurrentKey = 0;
}

void CDlgWJObjectInsertionManager::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc != m_pDocument) {
        // A run in the document being left is accepted there first.
        if (m_nMode == 2 && m_pDocument != nullptr) OnApplyChanges();
        // The key belongs to the set of the document being left and could match an unrelated entry
        // of the next one. This and the change of pointer come after the apply, which still needs
        // the old document.
        ForgetCurrentEntry();
        m_pDocument = pDoc;
        // Kept equal to m_pDocument.
        m_pDoc = pDoc;
        // The rows show the set of the new document's tool: now when the
        // window is in view, else when it is shown.
        if (IsCreated() && IsShown()) RefreshObjectList();
        else if (m_pObjectList != nullptr) m_pObjectList->DeleteAllItems();
    }
    UpdateControls();
}

void CDlgWJObjectInsertionManager::ShowFloating(bool bShow) {
    if (!bShow) {
        Show(false);
        return;
    }
    // The place is worked out only until it has succeeded once; after that the window comes back
    // where the user left it.
    if (!m_bPlaced) PlaceBesideViews();
    Show(true);
    // Forgotten before the refill, so that RefreshObjectList selects no row and the window opens
    // without a current entry.
    ForgetCurrentEntry();
    RefreshObjectList();
    SetStates({{kAddObject, 0}, {kOpenSet, 0}, {kSaveSet, 2}});
    PushControls();
    UpdateControls();
    UpdateSliders();
    // State 0 takes none of the branches there and only refreshes the controls.
    SetToolState(0);
}

// State 1 makes the window ready and takes the tool mode from the container. States 2 and 3 accept
// a pending run and set the container's mode to 1. States 2 to 4 disable all buttons but the last,
// and 1 to 4 forget the current entry. Any other state only refreshes the controls.
void CDlgWJObjectInsertionManager::SetToolState(int state) {
    if (state == 1) {
        m_nMode = 1;
        // The ticket is kept for OnCancel, which gives the mode back with it.
        if (m_pContainer != nullptr) m_nToolModeTicket = m_pContainer->TakeToolMode();
        SetStates({{kCreateInsertion, 0}, {kApply, 2}, {kCancel, 2}, {kNewSet, 0}, {kAddObject, 0}, {kOpenSet, 0},
                   {kSaveSet, 0}, {kDeleteObject, 0}});
    } else if (state == 2 || state == 3) {
        OnApplyChanges();
        if (m_pContainer != nullptr) m_pContainer->SetToolMode(1);
        m_nToolModeTicket = 0;
    }
    if (state >= 2 && state <= 4) {
        // Has to follow OnApplyChanges, which makes most of these buttons usable again.
        for (int i = 0; i < kDefineLastObject; ++i) m_nButtonStates[i] = 2;
    }
    if (state >= 1 && state <= 4) ForgetCurrentEntry();
    PushControls();
    UpdateControls();
}

void CDlgWJObjectInsertionManager::OnCancel() {
    ui::Dialog::OnCancel();
    // If the base class has left the window open, the run and the tool mode go on.
    if (IsShown()) return;
    // Closing the window accepts what the run has placed; only the cancel button takes it back.
    // The buttons are disabled afterwards because this call enables most of them.
    OnApplyChanges();
    for (int i = 0; i < kDefineLastObject; ++i) m_nButtonStates[i] = 2;
    ForgetCurrentEntry();
    PushControls();
    UpdateControls();
    // The member is cleared before the container is called, so a call back into this window finds
    // no ticket that is still to be returned.
    const unsigned ticket = m_nToolModeTicket;
    m_nToolModeTicket = 0;
    if (m_pContainer != nullptr) m_pContainer->GiveBackToolMode(ticket);
}

void CDlgWJObjectInsertionManager::PlaceBesideViews() {
    auto* main = dynamic_cast<CMainFrame*>(GetParent());
    // m_bPlaced stays false here, so the next ShowFloating tries again.
    if (main == nullptr || !main->IsShown()) return;
    m_bPlaced = true;
    // GetRight and GetBottom name the last pixel inside a wxRect, hence the + 1 in the places
    // below.
    const auto [views, work, size] = main->PlacingOf(*this);
    // The user places with the window open and looks at the views: of the
    // places beside the views and in the corners of the screen, the one
    // that hides the least of them (the first of equals: over the docked
    // panels at the left, level with the views' top).
    const wxPoint candidates[] = {
        {work.x, views.y},
        {views.x - size.x, views.y},
        {views.GetRight() + 1, views.y},
        {work.GetRight() + 1 - size.x, views.y},
        {work.x, work.GetBottom() + 1 - size.y},
        {work.GetRight() + 1 - size.x, work.GetBottom() + 1 - size.y},
    };
    wxPoint best;
    // -1 means that no place has been judged yet, so the first candidate is taken in any case.
    long long hidden = -1;
    for (const wxPoint& candidate : candidates) {
        // The overlap is measured after this correction, because that is where the window would
        // really stand: a place beside the views may be pushed back over them.
        const wxPoint at = ui::InsideArea(*this, candidate, work);
        const wxRect covered = wxRect(at, size).Intersect(views);
        // A window 400 wide and 600 high at x 0, with tall views beginning at x 300, hides 100 x
        // 600 = 60000 pixels of them. A place that hides nothing counts 0 and cannot be beaten by
        // a later one.
        const long long area = covered.IsEmpty() ? 0 : static_cast<long long>(covered.width) * covered.height;
        if (hidden < 0 || area < hidden) {
            hidden = area;
            best = at;
        }
    }
    Move(best);
}

// ---- Buttons --------------------------------------------------------------------------

void CDlgWJObjectInsertionManager::OnCreateInsertion() {
    // A run over an empty set would place nothing on any click: it says
    // what the run needs instead of starting.
    if (CObjectInsertionTool* tool = GetTool(); tool != nullptr && tool->GetObjectSetEntryNum() == 0) {
        ui::MessageBox(kEmptySet, kCaption, win32::MB_OK);
        PushControls();
        return;
    }
    SetStates({{kNewSet, 2}, {kAddObject, 2}, {kOpenSet, 2}, {kSaveSet, 2}, {kDeleteObject, 2}, {kCreateInsertion, 1},
               {kApply, 0}, {kCancel, 0}, {kDefineLastObject, 0}});
    m_nMode = 2;
    // Set by the first click that places something; ApplyOrCancel then knows whether there is a
    // change to save.
    m_bPlacedInRun = false;
    // The note belongs to this run: OnViewLButtonDown marks the document's change with it and a
    // cancelled run is given back by it.
    if (m_pDocument != nullptr) m_runNote = m_pDocument->NoteRunStart();
    CObjectInsertionTool* tool = GetTool();
    if (tool != nullptr) {
        if (CWJObject* last = tool->GetLastInserted()) {
            // The last object of earlier work is deselected before the run begins.
            // UpdateSelectionFlag has to follow the change of m_selectedOwn.
            last->m_selectedOwn = 0;
            last->UpdateSelectionFlag();
        }
    }
    // From here until the run ends the window must learn of the world's deletion, since ending the
    // run touches that world.
    ListenToEngine(GetEngine());
    UpdateControls();
}

// Ends a run and returns to mode 1 with the buttons ready. Outside a run the tool and the document
// are left alone, which lets OnCancel and SetToolState call it without looking at the mode.
void CDlgWJObjectInsertionManager::ApplyOrCancel(bool apply) {
    const int mode = m_nMode;
    SetStates({{kCreateInsertion, 0}, {kNewSet, 0}, {kAddObject, 0}, {kOpenSet, 0}, {kSaveSet, 0}, {kDeleteObject, 0},
               {kApply, 2}, {kCancel, 2}, {kDefineLastObject, 0}});
    CObjectInsertionTool* tool = GetTool();
    if (mode == 2 && tool != nullptr) {
        if (apply) tool->OnApplyObjectInsertion();
        else tool->OnCancelObjectInsertion();
        CEngine* engine = GetEngine();
        // Turns the insertion cursor off before the views are redrawn.
        engine->cursorPlaced = 0;
        engine->insertionCursor = 0;
        // What was placed stays in the world with Apply and goes with
        // Cancel: only the kept objects are a change to save, and a change
        // made elsewhere meanwhile stays marked.
        if (apply && m_bPlacedInRun) m_pDocument->Modify(true);
        else if (!apply) m_pDocument->GiveBackRun(m_runNote);
        m_pDocument->InvalidateAllViews();
    }
    m_bPlacedInRun = false;
    m_nMode = 1;
    // Outside a run the deletion of the world needs no answer here.
    ListenToEngine(nullptr);
    UpdateControls();
}

void CDlgWJObjectInsertionManager::OnApplyChanges() { ApplyOrCancel(true); }

void CDlgWJObjectInsertionManager::OnCancelChanges() { ApplyOrCancel(false); }

void CDlgWJObjectInsertionManager::OnNewSet() {
    if (ui::MessageBox("Create the new object set?", kCaption, win32::MB_YESNO) != win32::IDYES) return;
    CObjectInsertionTool* tool = GetTool();
    if (tool == nullptr) return;
    tool->ClearObjectSet();
    // Forgotten before the refill, so that no row is selected by a key of the cleared set.
    ForgetCurrentEntry();
    RefreshObjectList();
    UpdateControls();
    UpdateSliders();
}

// The parameter is a reference to the whole array, so sizeof gives 260 and not the size of a
// pointer. snprintf cuts a longer folder and still ends it with a zero. The caller makes sure that
// there is a document.
void CDlgWJObjectInsertionManager::SaveRememberedFolder(char (&field)[260], const std::string& path) {
    std::snprintf(field, sizeof field, "%s", FolderOf(path).c_str());
    m_pDocument->SaveSettings();
}

void CDlgWJObjectInsertionManager::OnOpenSet() {
    if (m_pDocument == nullptr) return;
    // The set may change only in mode 1. While a run is going or the last object is being chosen,
    // the request is refused with a message.
    if (m_nMode != 1) {
        ui::MessageBox(kImpossible, kCaption, win32::MB_OK);
        return;
    }
    ui::FileDialog dialog(true, "ost", "", win32::OFN_HIDEREADONLY | win32::OFN_FILEMUSTEXIST, kSetFilter, this,
                          m_pDocument->m_szLastInsertionSetFile);
    if (dialog.DoModal() != win32::IDOK) return;
    const std::string path = dialog.GetPathName();
    CObjectInsertionTool* tool = GetTool();
    if (tool != nullptr) {
        tool->OpenObjectSet(path.c_str());
        m_nButtonStates[kCreateInsertion] = 0;
        // Opening a set works on the tool, so the values kept there for the whole set are read
        // back into the window.
        m_fRadius = tool->m_radius;
        m_nBoundingControl = tool->m_boundingControl;
        RefreshObjectList();
        UpdateControls();
        UpdateSliders();
    }
    SaveRememberedFolder(m_pDocument->m_szLastInsertionSetFile, path);
}

void CDlgWJObjectInsertionManager::OnSaveSet() {
    if (m_pDocument == nullptr) return;
    CObjectInsertionTool* tool = GetTool();
    if (tool == nullptr) return;
    bool written = true;
    // A library that already has a file is saved there without asking. Otherwise the user names a
    // file, and the folder becomes the starting point of the next dialog.
    if (tool->m_libraryWorld != nullptr && tool->m_libraryWorld->project != nullptr &&
        tool->m_libraryWorld->project->GetSingleFilePath() != nullptr) {
        // Copied, so that the path stays valid whatever the saving does to the project's own text.
        const std::string path = tool->m_libraryWorld->project->GetSingleFilePath();
        written = tool->SaveObjectSet(path.c_str());
    } else {
        ui::FileDialog dialog(false, "ost", "", win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT, kSetFilter,
                              this, m_pDocument->m_szLastInsertionSetFile);
        if (dialog.DoModal() != win32::IDOK) return;
        const std::string path = dialog.GetPathName();
        // The folder is remembered even when the writing fails; the message about that comes at
        // the end.
        std::snprintf(m_pDocument->m_szLastInsertionSetFile, sizeof m_pDocument->m_szLastInsertionSetFile, "%s",
                      FolderOf(path).c_str());
        written = tool->SaveObjectSet(path.c_str());
        m_pDocument->SaveSettings();
    }
    if (!written) ui::MessageBox("There was an error, on saving file", "Error", win32::MB_OK);
}

void CDlgWJObjectInsertionManager::OnAddObject() {
    if (m_pDocument == nullptr || GetEngine() == nullptr) return;
    if (m_nMode != 1) {
        ui::MessageBox(kImpossible, kCaption, win32::MB_OK);
        return;
    }
    CObjectInsertionTool* tool = GetTool();
    if (tool == nullptr) return;
    CWJObjectPreviewFileDialog dialog(true, "wjo", "", win32::OFN_HIDEREADONLY | win32::OFN_FILEMUSTEXIST,
                                      kObjectFilter, this, m_pDocument->m_szLastInsertedFile);
    if (dialog.DoModal() != win32::IDOK) return;
    const std::string path = dialog.GetPathName();
    tool->InsertWJObject(path.c_str());
    RefreshObjectList();
    m_nButtonStates[kCreateInsertion] = 0;
    UpdateControls();
    // Despite its name the field receives only the folder. It is separate from the one for object
    // sets, so each kind of file dialog starts in its own place.
    SaveRememberedFolder(m_pDocument->m_szLastInsertedFile, path);
}

void CDlgWJObjectInsertionManager::OnDeleteObject() {
    if (ui::MessageBox("Remove the selected object?", kCaption, win32::MB_YESNO) != win32::IDYES) return;
    CObjectInsertionTool* tool = GetTool();
    if (tool == nullptr || m_pObjectList == nullptr) return;
    const int row = m_pObjectList->GetFirstSelected();
    if (row < 0) return;
    // The key comes from the selected row and not from m_nCurrentKey. The row may have outlived
    // its entry, so the key is looked up before anything is deleted.
    const int key = static_cast<int>(m_pObjectList->GetRowData(row));
    bool exists = false;
    for (int i = 0; i < tool->GetObjectSetEntryNum(); ++i) exists = exists || tool->GetObjectSetEntry(i)->key == key;
    if (!exists) return;
    tool->DeleteWJObject(key);
    // Before the refill, or RefreshObjectList would look for the deleted key.
    ForgetCurrentEntry();
    m_nButtonStates[kDeleteObject] = 2;
    RefreshObjectList();
    UpdateControls();
    UpdateSliders();
}

void CDlgWJObjectInsertionManager::OnDefineLastObject() {
    ReadControls();
    SetStates({{kApply, 2}, {kCancel, 2}, {kCreateInsertion, 0}, {kNewSet, 0}, {kAddObject, 0}, {kOpenSet, 0},
               {kSaveSet, 0}, {kDeleteObject, 0}, {kDefineLastObject, 1}});
    // In this mode a left click in a view chooses the last inserted object. A click does not leave
    // the mode, so another one can replace the choice.
    m_nMode = 3;
    UpdateControls();
}

// ---- View events ----------------------------------------------------------------------

void CDlgWJObjectInsertionManager::OnViewMouseMove(unsigned, int x, int y, int, int) {
    CEngine* engine = GetEngine();
    CObjectInsertionTool* tool = GetTool();
    // The document needs no check of its own: without it there would be no engine.
    if (engine == nullptr || engine->world == nullptr || tool == nullptr) return;
    CCamera* camera = m_pDocument->GetCamera(m_pDocument->m_nActiveViewport);
    if (camera == nullptr) return;
    ReadControls();
    if (m_nMode != 2) return;
    // The trackbars leave radius and Y offset in the members, so the tool gets them here, before
    // the insertion point is worked out.
    tool->m_radius = m_fRadius;
    tool->m_placeOnLandscape = static_cast<std::uint8_t>(m_nDropOnLandscape);
    tool->m_placeOnRoad = static_cast<std::uint8_t>(m_nDropOnRoad);
    tool->m_placeOnInserted = static_cast<std::uint8_t>(m_nDropOnInserted);
    tool->m_yOffset = m_fYOffset;
    engine->SetObjectInsertionPoint(camera, x, y, m_fRadius);
    // Comes after the new insertion point has been set, as in OnViewLButtonDown.
    tool->OnCreateAdditionalInsertedObjectData();
}

void CDlgWJObjectInsertionManager::OnViewLButtonDown(unsigned, int x, int y) {
    CEngine* engine = GetEngine();
    CObjectInsertionTool* tool = GetTool();
    if (engine == nullptr || engine->world == nullptr || tool == nullptr) return;
    CCamera* camera = m_pDocument->GetCamera(m_pDocument->m_nActiveViewport);
    if (camera == nullptr) return;
    ReadControls();
    if (m_nMode == 2) {
        // Handed over again at the click, so that the placing uses what the window shows even if
        // no mouse move came before it.
        tool->m_radius = m_fRadius;
        tool->m_placeOnInserted = static_cast<std::uint8_t>(m_nDropOnInserted);
        tool->m_manualDestination = static_cast<std::uint8_t>(m_nManualDestination);
        tool->m_manualDestinationSet = static_cast<std::int8_t>(m_nManualDestinationNumber);
        engine->SetObjectInsertionPoint(camera, x, y, m_fRadius);
        // Taken before the placing, to tell afterwards whether anything was placed: 12 objects
        // before and 15 after mark the run as changed, and so does a different last object with an
        // equal count. A click that changes neither leaves the document unmarked.
        const int objects = engine->world->GetWJObjectNum();
        const CWJObject* last = tool->GetLastInserted();
        tool->OnCreateObjectInsertion();
        tool->OnCreateAdditionalInsertedObjectData();
        // Placed objects are in the world until Cancel takes them out: a
        // document closed meanwhile keeps them (the run is applied as the
        // document goes), so it asks to save them.
        if (engine->world->GetWJObjectNum() != objects || tool->GetLastInserted() != last) {
            m_bPlacedInRun = true;
            m_pDocument->MarkRunChange(m_runNote);
        }
        m_pDocument->InvalidateAllViews();
    } else if (m_nMode == 3) {
        camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
        PickGroundAtCursor(*engine, camera, x, y, 1);
        engine->PickPolygonOrInstance(camera, x, y, m_pDocument->GetSelectionMode());
        // Has to stand between the pick and the reading of the selected objects below.
        engine->world->UpdateSelectedWJObjects();
        // Of several selected objects the first is taken. A click that leaves nothing selected
        // clears the last inserted object.
        tool->SetLastInserted(engine->world->GetSelectedWJObjectNum() > 0 ? engine->world->GetSelectedWJObject(0)
                                                                           : nullptr);
        m_pDocument->InvalidateAllViews();
    }
}

void CDlgWJObjectInsertionManager::OnViewMouseWheel(unsigned, int delta, int, int) {
    CEngine* engine = GetEngine();
    CObjectInsertionTool* tool = GetTool();
    if (engine == nullptr || engine->world == nullptr || tool == nullptr) return;
    if (m_pDocument->GetCamera(m_pDocument->m_nActiveViewport) == nullptr) return;
    ReadControls();
    if (m_nMode != 2) return;
    // The turns add up over successive events. One notch is a delta of 120 on Windows: with the
    // preset coefficient of 2 it adds 120 * 2 / 24 = 10, with 0.0625 it adds 0.3125.
    tool->m_wheelRotation += static_cast<float>(delta) * m_fWheelCoefficient / 24.0f;
    tool->SetInsertionRotation();
}

// ---- The engine's deletion notice ----------------------------------------------------

void CDlgWJObjectInsertionManager::ListenToEngine(CEngine* pEngine) {
    // Keeps at most one registration: the same engine is not registered twice, and a former one is
    // removed before the next is added. Null just ends the listening.
    if (pEngine == m_pListenedEngine) return;
    if (m_pListenedEngine != nullptr) m_pListenedEngine->RemoveElementDeletedListener(OnElementDeleted, this);
    m_pListenedEngine = nullptr;
    // Remembered only if the engine has accepted the listener, so a refused one is not removed
    // later.
    if (pEngine != nullptr && pEngine->AddElementDeletedListener(OnElementDeleted, this)) m_pListenedEngine = pEngine;
}

void CDlgWJObjectInsertionManager::OnElementDeleted(void* context, const void*, CWorld::EElementKind kind) {
    // Deletions of other elements do not concern the run.
    if (kind != CWorld::EElementKind::World) return;
    // The world of the run goes (its document closes): the run is dropped.
    auto* self = static_cast<CDlgWJObjectInsertionManager*>(context);
    // Only the pointer is cleared, so a later ListenToEngine(nullptr) has nothing to remove.
    self->m_pListenedEngine = nullptr;
    // Set directly and not through ApplyOrCancel, which would work on the world that is going.
    // SetDocument then finds no run to apply. The button states are recorded here and shown by the
    // next UpdateControls.
    self->m_nMode = 1;
    self->SetStates({{kCreateInsertion, 0}, {kNewSet, 0}, {kAddObject, 0}, {kOpenSet, 0}, {kSaveSet, 0},
                     {kDeleteObject, 0}, {kApply, 2}, {kCancel, 2}, {kDefineLastObject, 0}});
    self->ForgetCurrentEntry();
}
