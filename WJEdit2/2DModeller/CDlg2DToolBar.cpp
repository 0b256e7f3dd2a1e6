/*
 * Builds the modeller's tool bar and keeps it in step with the document's 2D world. Button clicks
 * change the pressed states in m_states, and RefreshButtons then copies these to the controls. The
 * two combo boxes list the shape objects and the grids of the current one; choosing an entry sets
 * the world's current pointers, and leaving a box renames the current item. A change of shape
 * object also refills the grid list, because the grids belong to it.
 */
#include "WJEdit2/2DModeller/CDlg2DToolBar.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/2DModeller/CDlg2DToolsPanel.h"
#include "WJEdit2/Shell/ButtonLayout.h"
#include "WJEdit2/Shell/ButtonState.h"
#include "WJEdit2/Shell/CDlgString.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/combobox.h>
#include <wx/sizer.h>

namespace {

// The buttons in the order of the bar; the combos go after "max eye" and
// after the shape objects' buttons.
const ButtonLayout kButtons[] = {
    {CDlg2DToolBar::IDC_SELECT, 258, "select object", 18, 18},
    {CDlg2DToolBar::IDC_SQR_SELECT, 259, "sqr select", 18, 18},
    {CDlg2DToolBar::IDC_POLY_SELECT, 260, "poly select", 18, 18},
    {CDlg2DToolBar::IDC_MOVE, 261, "move object", 18, 18},
    {CDlg2DToolBar::IDC_ROTATE, 262, "rotate object", 18, 18},
    {CDlg2DToolBar::IDC_SCALE, 263, "scale object", 18, 18},
    {CDlg2DToolBar::IDC_OBJECT_MODE, 278, "selecting in object mode", 18, 18},
    {CDlg2DToolBar::IDC_GRID_MODE, 281, "selecting in polygonsgrid mode", 18, 18},
    {CDlg2DToolBar::IDC_POLYGON_MODE, 279, "selecting in polygon mode", 18, 18},
    {CDlg2DToolBar::IDC_VERTEX_MODE, 280, "selecting in vertex and edge mode", 18, 18},
    {CDlg2DToolBar::IDC_MOVE_EYE, 264, "move eye", 18, 18},
    {CDlg2DToolBar::IDC_MIN_EYE, 265, "min eye", 18, 18, true},
    {CDlg2DToolBar::IDC_MAX_EYE, 266, "max eye", 18, 18, true},
};
const ButtonLayout kShapeButtons[] = {
    {CDlg2DToolBar::IDC_CREATE_SHAPE_OBJECT, 274, "create the 2DShapeObject", 18, 18, true},
    {CDlg2DToolBar::IDC_DELETE_SHAPE_OBJECT, 275, "delete the 2DShapeObject", 18, 18, true},
    {CDlg2DToolBar::IDC_ALL_SHAPE_OBJECTS, 273, "open the dialog of all 2DShapeObject", 18, 18, true},
};
const ButtonLayout kGridButtons[] = {
    {CDlg2DToolBar::IDC_CREATE_GRID, 274, "create the 2DPolygonsGrid", 18, 18, true},
    {CDlg2DToolBar::IDC_DELETE_GRID, 275, "delete the 2DPolygonsGrid", 18, 18, true},
    {CDlg2DToolBar::IDC_ALL_GRIDS, 273, "open the dialog of all 2DPolygonsGrid", 18, 18, true},
};

// The tools that ReleaseSelectionTools lets go. The four mode buttons are not among them, so the
// selection mode survives a change to a drawing tool.
constexpr int kSelectionTools[] = {CDlg2DToolBar::IDC_SELECT, CDlg2DToolBar::IDC_SQR_SELECT,
                                   CDlg2DToolBar::IDC_POLY_SELECT, CDlg2DToolBar::IDC_MOVE,
                                   CDlg2DToolBar::IDC_ROTATE, CDlg2DToolBar::IDC_SCALE,
                                   CDlg2DToolBar::IDC_MOVE_EYE};

}  // namespace

CDlg2DToolBar::CDlg2DToolBar(wxWindow* pParent, CDlg2DModeller* pOwner)
    : wxPanel(pParent, IDD), m_pOwner(pOwner) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const int gap = ConvertDialogToPixels(wxSize(2, 0)).x;
    for (const ButtonLayout& layout : kButtons) {
        m_states[layout.control] = 0;
        row->Add(MakeLayoutButton(this, layout), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 1);
    }
    const wxSize comboSize = ConvertDialogToPixels(wxSize(70, 12));
    // Created without the read-only style, so the user can type in the box; the typed text becomes
    // the name when the box loses focus.
    m_pShapeObjects = new wxComboBox(this, IDC_SHAPE_OBJECTS, wxString(), wxDefaultPosition, comboSize);
    row->Add(m_pShapeObjects, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    for (const ButtonLayout& layout : kShapeButtons) {
        m_states[layout.control] = 0;
        row->Add(MakeLayoutButton(this, layout), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 1);
    }
    m_pGrids = new wxComboBox(this, IDC_GRIDS, wxString(), wxDefaultPosition, comboSize);
    row->Add(m_pGrids, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, gap);
    // Unlike the loops above, this one puts no entry in m_states, so it gives RefreshButtons
    // nothing to apply to the grid buttons.
    for (const ButtonLayout& layout : kGridButtons)
        row->Add(MakeLayoutButton(this, layout), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 1);
    SetSizer(row);
    Fit();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnButton(event.GetId()); });
    // Both events lead to the same handler, so a choice made by keyboard without opening the list
    // counts too. The handler may run twice for one choice, which gives the same result.
    m_pShapeObjects->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { OnShapeObjectsCloseUp(); });
    m_pShapeObjects->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnShapeObjectsCloseUp(); });
    m_pShapeObjects->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // The focus event is passed on because the native control needs it for its own focus
        // handling.
        event.Skip();
        OnShapeObjectsKillFocus();
    });
    m_pGrids->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { OnGridsCloseUp(); });
    m_pGrids->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnGridsCloseUp(); });
    m_pGrids->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        OnGridsKillFocus();
    });
}

// Looks up with find, so asking for an unknown control gives 0 and adds no entry, as operator[]
// would.
std::int32_t CDlg2DToolBar::GetState(int control) const {
    const auto found = m_states.find(control);
    return found != m_states.end() ? found->second : 0;
}

// Null without a document or its 2D engine; the handlers below test for this before they touch the
// lists.
C2DWorld* CDlg2DToolBar::World() const {
    if (m_pDocument == nullptr || m_pDocument->m_p2DMEngine == nullptr) return nullptr;
    return m_pDocument->m_p2DMEngine->m_2DWorld;
}

void CDlg2DToolBar::RefreshButtons() {
    for (const auto& [control, state] : m_states)
        if (auto* button = dynamic_cast<ui::BitmapButton*>(FindWindow(control))) {
            button->SetState(static_cast<unsigned>(state));
            button->Enable(!button_state::IsDisabled(state));
        }
}

// Clears the pressed part of each state and updates the controls at once, so the caller needs no
// refresh.
void CDlg2DToolBar::ReleaseSelectionTools() {
    for (int control : kSelectionTools) m_states[control] = button_state::ClearPressed(m_states[control]);
    RefreshButtons();
}

// Changes states only; the caller must run RefreshButtons before the bar shows them. The control
// must not be in its own release list, or its new press would be cleared again.
void CDlg2DToolBar::Toggle(int control, std::initializer_list<int> release) {
    m_states[control] = button_state::TogglePressed(m_states[control]);
    for (int other : release) m_states[other] = button_state::ClearPressed(m_states[other]);
}

void CDlg2DToolBar::OnButton(int control) {
    // The bar is refreshed first, then the drawing tools are released, so a selection tool and a
    // drawing tool do not stay pressed together.
    const auto releaseDrawingTools = [this] {
        RefreshButtons();
        if (m_pOwner != nullptr && m_pOwner->GetToolsPanel() != nullptr)
            m_pOwner->GetToolsPanel()->ReleaseDrawingTools();
    };
    // Pressing another mode replaces the active one, while pressing the active mode again leaves
    // none pressed. The drawing tools are left alone.
    const auto modeButton = [this](int control) {
        Toggle(control, {});
        for (int other : {IDC_OBJECT_MODE, IDC_GRID_MODE, IDC_POLYGON_MODE, IDC_VERTEX_MODE})
            if (other != control) m_states[other] = button_state::ClearPressed(m_states[other]);
        RefreshButtons();
    };
    switch (control) {
    case IDC_SELECT:
        Toggle(control, {IDC_MOVE, IDC_ROTATE, IDC_SCALE, IDC_MOVE_EYE});
        releaseDrawingTools();
        break;
    case IDC_SQR_SELECT:
    case IDC_POLY_SELECT:
        Toggle(control, {control == IDC_SQR_SELECT ? IDC_POLY_SELECT : IDC_SQR_SELECT, IDC_MOVE, IDC_ROTATE,
                         IDC_SCALE, IDC_MOVE_EYE});
        // Square and poly selection work on top of plain selection, so this is pressed whichever
        // way the toggle went: switching square selection off leaves plain selection on.
        m_states[IDC_SELECT] = button_state::SetPressed(m_states[IDC_SELECT]);
        releaseDrawingTools();
        break;
    case IDC_MOVE:
        Toggle(control, {IDC_SELECT, IDC_ROTATE, IDC_SCALE, IDC_MOVE_EYE});
        releaseDrawingTools();
        break;
    case IDC_ROTATE:
        Toggle(control, {IDC_SELECT, IDC_MOVE, IDC_SCALE, IDC_MOVE_EYE});
        releaseDrawingTools();
        break;
    case IDC_SCALE:
        Toggle(control, {IDC_SELECT, IDC_MOVE, IDC_ROTATE, IDC_MOVE_EYE});
        releaseDrawingTools();
        break;
    case IDC_MOVE_EYE:
        Toggle(control, {IDC_SELECT, IDC_MOVE, IDC_ROTATE, IDC_SCALE});
        releaseDrawingTools();
        break;
    case IDC_OBJECT_MODE:
    case IDC_GRID_MODE:
    case IDC_POLYGON_MODE:
    case IDC_VERTEX_MODE: modeButton(control); break;
    case IDC_MIN_EYE:
    case IDC_MAX_EYE:
        // These two act once per click and keep no pressed state. "Min eye" zooms in and "max eye"
        // zooms out, and the view is then redrawn if visible.
        if (m_pDocument != nullptr && m_pDocument->GetCamera(6) != nullptr) {
            CCamera* camera = m_pDocument->GetCamera(6);
            if (control == IDC_MIN_EYE) camera->ZoomIn();
            else camera->ZoomOut();
            if (m_pOwner != nullptr) m_pOwner->InvalidateIfVisible();
        }
        break;
    case IDC_CREATE_SHAPE_OBJECT: OnCreateShapeObject(); break;
    case IDC_CREATE_GRID: OnCreatePolygonsGrid(); break;
    case IDC_DELETE_SHAPE_OBJECT:
        // The world is tested before the question, so the user is not asked when there is nothing
        // to delete from.
        if (World() != nullptr &&
            ui::MessageBox(this, "Doy you really want to delete 2DShapeObject", "", win32::MB_YESNO) == win32::IDYES &&
            m_pOwner != nullptr)
            m_pOwner->DeleteCurrentShapeObject();
        break;
    case IDC_DELETE_GRID:
        if (World() != nullptr &&
            ui::MessageBox(this, "Doy you really want to delete 2DPolygonsGrid", "", win32::MB_YESNO) == win32::IDYES &&
            m_pOwner != nullptr)
            m_pOwner->DeleteCurrentPolygonsGrid();
        break;
    default: break;
    }
}

void CDlg2DToolBar::OnCreateShapeObject() {
    if (World() == nullptr || m_pOwner == nullptr) return;
    CDlgString prompt(m_pOwner);
    prompt.SetPrompt("enter new 2DShapeObject name");
    // Leaving the prompt other than by OK creates nothing. The refill afterwards brings the new
    // name into the list and updates the grids as well.
    if (prompt.DoModal() != win32::IDOK) return;
    m_pOwner->CreateShapeObject(prompt.m_strText.c_str());
    RefillShapeObjectList();
}

void CDlg2DToolBar::OnCreatePolygonsGrid() {
    C2DWorld* world = World();
    if (world == nullptr || m_pOwner == nullptr) return;
    // A grid is created inside the current shape object, so without one the user is told before
    // being asked for a name.
    if (world->m_currentShapeObject == nullptr) {
        ui::MessageBox(this, "there is no current 2DShapeObject, you must select one or create new one", "Error",
                       win32::MB_OK);
        return;
    }
    CDlgString prompt(m_pOwner);
    prompt.SetPrompt("enter new 2DPolygonsGrid name");
    if (prompt.DoModal() != win32::IDOK) return;
    m_pOwner->CreatePolygonsGrid(prompt.m_strText.c_str());
    RefillGridList();
}

// Rebuilds the list in the order of the world's linked list, so an entry's position equals its
// index there; OnShapeObjectsCloseUp relies on this. The grid list is refilled on both ways out,
// so it does not keep entries of a former object.
void CDlg2DToolBar::RefillShapeObjectList() {
    m_pShapeObjects->Clear();
    C2DWorld* world = World();
    if (m_pOwner == nullptr || world == nullptr || world->Get2DShapeObjectList() == nullptr) {
        RefillGridList();
        return;
    }
    int current = -1;
    int index = 0;
    for (C2DShapeObject* s = world->Get2DShapeObjectList(); s != nullptr; s = s->GetNextNode(), ++index) {
        m_pShapeObjects->Append(wxString::FromUTF8(s->GetName()));
        if (s == world->m_currentShapeObject) current = index;
    }
    // A current object that is null or not in the list is replaced by the first one. With A, B and
    // C, a current B selects entry 1, while no match selects A at 0.
    if (current < 0) {
        world->m_currentShapeObject = world->Get2DShapeObjectList();
        current = 0;
    }
    m_pShapeObjects->SetSelection(current);
    RefillGridList();
}

// Lists the grids of the current shape object, so that pointer must be set before the call. The
// box stays empty without a world, an object or grids.
void CDlg2DToolBar::RefillGridList() {
    m_pGrids->Clear();
    C2DWorld* world = World();
    if (world == nullptr || world->m_currentShapeObject == nullptr ||
        world->m_currentShapeObject->Get2DPolygonsGridList() == nullptr)
        return;
    int current = -1;
    int index = 0;
    for (C2DPolygonsGrid* g = world->m_currentShapeObject->Get2DPolygonsGridList(); g != nullptr;
         g = g->GetNextNode(), ++index) {
        m_pGrids->Append(wxString::FromUTF8(g->GetName()));
        if (g == world->m_currentPolygonsGrid) current = index;
    }
    // A current grid that belongs to another shape object finds no match here and gives way to the
    // first grid of this one.
    if (current < 0) {
        world->m_currentPolygonsGrid = world->m_currentShapeObject->Get2DPolygonsGridList();
        current = 0;
    }
    m_pGrids->SetSelection(current);
}

void CDlg2DToolBar::OnShapeObjectsCloseUp() {
    C2DWorld* world = World();
    if (world == nullptr) return;
    const int selection = m_pShapeObjects->GetSelection();
    C2DShapeObject* list = world->Get2DShapeObjectList();
    // A selection of -1, as when the box holds typed text that is no entry, leaves no current
    // object and therefore no current grid.
    world->m_currentShapeObject = selection >= 0 && list != nullptr ? list->Get2DShapeObject(selection) : nullptr;
    // The old grid belongs to the former object, so the first grid of the new one takes its place
    // before the list is refilled.
    world->m_currentPolygonsGrid =
        world->m_currentShapeObject != nullptr ? world->m_currentShapeObject->Get2DPolygonsGridList() : nullptr;
    RefillGridList();
}

void CDlg2DToolBar::OnShapeObjectsKillFocus() {
    C2DWorld* world = World();
    if (world == nullptr) return;
    // The name is taken from the box before the refill, because the refill clears the text. The
    // new list then shows the changed name.
    if (world->m_currentShapeObject != nullptr)
        world->m_currentShapeObject->SetName(m_pShapeObjects->GetValue().utf8_string().c_str());
    RefillShapeObjectList();
}

void CDlg2DToolBar::OnGridsCloseUp() {
    C2DWorld* world = World();
    if (world == nullptr) return;
    const int selection = m_pGrids->GetSelection();
    C2DPolygonsGrid* list =
        world->m_currentShapeObject != nullptr ? world->m_currentShapeObject->Get2DPolygonsGridList() : nullptr;
    // The selection is used as an index from the head of the object's grid list, which matches the
    // order in which RefillGridList appended the names.
    world->m_currentPolygonsGrid = selection >= 0 && list != nullptr ? list->Get2DPolygonsGrid(selection) : nullptr;
}

void CDlg2DToolBar::OnGridsKillFocus() {
    C2DWorld* world = World();
    if (world == nullptr) return;
    // Renames before the refill for the same reason as with the shape objects; with no current
    // grid the typed text is dropped.
    if (world->m_currentPolygonsGrid != nullptr)
        world->m_currentPolygonsGrid->SetName(m_pGrids->GetValue().utf8_string().c_str());
    RefillGridList();
}
