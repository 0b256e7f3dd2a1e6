/*
 * Lists the world's objects by name in a list box and keeps a parallel vector of their 64-bit IDs,
 * so a row leads back to its object by lookup. FillRows builds the rows, TakeCounts reads the
 * world into the members behind the fields, and UpdateData(false) puts those members on screen.
 * NoteWorldShown then stores a snapshot of the world, which the idle handler compares with a fresh
 * one to find changes made elsewhere. The snapshot depends on the rows and the current row, so it
 * has to be taken after both are final and after the window's own edits; otherwise the next idle
 * pass would refill the list for a change the window made itself.
 */
#include "WJEdit2/Dialogs/CDlgObjectManager.h"

#include "WJEdit2/Dialogs/ElementEdited.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The order is that of CountsOf and kCountTexts: index i names the field, its label and its slot
// in m_nCounts, so an entry can be moved only in all of them together.
const int kCountIds[5] = {CDlgObjectManager::IDC_PATCH_NUM, CDlgObjectManager::IDC_POLYGON_NUM,
                          CDlgObjectManager::IDC_LOD0_POLYGON_NUM, CDlgObjectManager::IDC_LOD1_POLYGON_NUM,
                          CDlgObjectManager::IDC_LOD2_POLYGON_NUM};
// Same order again, so one loop index serves both the current object and the sums.
const int kSelectedCountIds[5] = {CDlgObjectManager::IDC_SEL_PATCH_NUM, CDlgObjectManager::IDC_SEL_POLYGON_NUM,
                                  CDlgObjectManager::IDC_SEL_LOD0_POLYGON_NUM,
                                  CDlgObjectManager::IDC_SEL_LOD1_POLYGON_NUM,
                                  CDlgObjectManager::IDC_SEL_LOD2_POLYGON_NUM};
// As the window has always labelled them: the last two both "LOD1".
const char* const kCountTexts[5] = {"Patches Num:", "Polygons Num:", "Polygons Num LOD0:", "Polygons Num LOD1:",
                                    "Polygons Num LOD1:"};

// The object must not be null. Levels 0, 1 and 2 go to slots 2, 3 and 4, after patches and main
// polygons. WorldState calls this from the idle pass for the current and the selected rows, so its
// cost is paid repeatedly while the window is open.
void CountsOf(const CWJObject* object, int counts[5]) {
    counts[0] = object->GetPatchNum();
    counts[1] = object->CalcPolygonNum();
    for (int level = 0; level < 3; ++level) counts[2 + level] = object->CalcLODPolygonNum(level);
}

}  // namespace

CDlgObjectManager::CDlgObjectManager(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Object Manager", wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP) {}

bool CDlgObjectManager::CreateFloating() { return Create(); }

void CDlgObjectManager::BuildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The extended style allows several rows at once, which is why the other methods read the list
    // with GetSelections and keep a separate current row.
    m_pList = new wxListBox(this, IDC_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(110, 200)), 0, nullptr,
                            wxLB_EXTENDED | wxLB_HSCROLL);
    // With several rows allowed, the reported row may just have been deselected; OnSelectionChange
    // tests for that before making it current.
    m_pList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { OnSelectionChange(event.GetSelection()); });
    row->Add(m_pList, 1, wxALL | wxEXPAND, 6);

    auto* column = new wxBoxSizer(wxVERTICAL);
    const wxSize fieldSize = ConvertDialogToPixels(wxSize(50, 12));
    // The parent is a parameter because fields inside a static box are made as children of that
    // box, while the totals below are children of the dialog.
    auto readOnly = [&](wxWindow* parent, int id, const wxSize& size) {
        return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, size, wxTE_READONLY);
    };
    auto* current = new wxStaticBoxSizer(wxVERTICAL, this, "Cur Object:");
    wxWindow* currentBox = current->GetStaticBox();
    current->Add(readOnly(currentBox, IDC_CLASS_NAME, ConvertDialogToPixels(wxSize(110, 12))), 0, wxALL | wxEXPAND, 4);
    auto* currentGrid = new wxFlexGridSizer(2, wxSize(6, 2));
    for (int i = 0; i < 5; ++i) {
        currentGrid->Add(new wxStaticText(currentBox, wxID_ANY, kCountTexts[i]), 0, wxALIGN_CENTER_VERTICAL);
        currentGrid->Add(readOnly(currentBox, kCountIds[i], fieldSize));
    }
    current->Add(currentGrid, 0, wxALL, 4);
    column->Add(current, 0, wxALL | wxEXPAND, 4);

    auto* selected = new wxStaticBoxSizer(wxVERTICAL, this, "Selected Objects:");
    wxWindow* selectedBox = selected->GetStaticBox();
    auto* selectedGrid = new wxFlexGridSizer(2, wxSize(6, 2));
    for (int i = 0; i < 5; ++i) {
        selectedGrid->Add(new wxStaticText(selectedBox, wxID_ANY, kCountTexts[i]), 0, wxALIGN_CENTER_VERTICAL);
        selectedGrid->Add(readOnly(selectedBox, kSelectedCountIds[i], fieldSize));
    }
    selected->Add(selectedGrid, 0, wxALL, 4);
    column->Add(selected, 0, wxALL | wxEXPAND, 4);

    auto* totals = new wxFlexGridSizer(2, wxSize(6, 2));
    totals->Add(new wxStaticText(this, wxID_ANY, "WJObject Num:"), 0, wxALIGN_CENTER_VERTICAL);
    totals->Add(readOnly(this, IDC_OBJECT_NUM, fieldSize));
    totals->Add(new wxStaticText(this, wxID_ANY, "Index:"), 0, wxALIGN_CENTER_VERTICAL);
    totals->Add(readOnly(this, IDC_INDEX, fieldSize));
    column->Add(totals, 0, wxALL, 4);

    auto* onClick = new wxCheckBox(this, IDC_ONCLICK_SELECTING, "OnClick Selecting");
    // The tick has to reach m_nOnClickSelecting before OnSelectionChange reads it. The -1 says
    // that no row was clicked, so the current row stays if it is still selected. Ticking the box
    // thus hands the chosen rows to the world at once; clearing it leaves the world's selection
    // alone.
    onClick->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        UpdateData(true);
        OnSelectionChange(-1);
    });
    column->Add(onClick, 0, wxALL, 4);
    auto* hidden = new wxCheckBox(this, IDC_HIDDEN, "Hidden");
    hidden->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnHidden(); });
    column->Add(hidden, 0, wxALL, 4);

    auto* buttons = new wxGridSizer(2, wxSize(4, 4));
    const struct {
        int id;
        const char* text;
    } commands[] = {{IDC_HIDE_SELECTED, "Hide Selected"}, {IDC_HIDE_UNSELECTED, "Hide Unselected"},
                    {IDC_UNHIDE_ALL, "Unhide All"},       {IDC_UP, "Up"},
                    {IDC_DOWN, "Down"}};
    for (const auto& command : commands) {
        auto* button = new wxButton(this, command.id, command.text);
        // Copied into the handler by value, since the handler runs long after this function and
        // its local table are gone.
        const int id = command.id;
        button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            // The two moves are split off here because OnWorldCommand takes an ID it does not know
            // for "Unhide All".
            if (id == IDC_UP || id == IDC_DOWN) OnMove(id == IDC_UP);
            else OnWorldCommand(id);
        });
        buttons->Add(button, 0, wxEXPAND);
    }
    column->Add(buttons, 0, wxALL | wxEXPAND, 4);
    column->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALL | wxALIGN_RIGHT, 4);
    row->Add(column, 0, wxEXPAND);
    SetSizer(row);
    // Skip lets other idle handlers run as well. A hidden window does no comparing; ShowFloating
    // refills the list when it is shown again.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        // Inside a long operation the world may be half made.
        if (IsShown() && !IsInsideLongOperation()) RefreshIfWorldChanged();
    });
}

// Serves both directions: UpdateData(true) reads the controls into the members and
// UpdateData(false) writes them out. A full read therefore also takes back the read-only counts,
// which are the values last shown.
void CDlgObjectManager::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_CLASS_NAME, m_strClassName);
    for (int i = 0; i < 5; ++i) dx.Text(kCountIds[i], m_nCounts[i]);
    for (int i = 0; i < 5; ++i) dx.Text(kSelectedCountIds[i], m_nSelectedCounts[i]);
    dx.Text(IDC_OBJECT_NUM, m_nObjectNum);
    dx.Text(IDC_INDEX, m_nIndex);
    dx.Check(IDC_ONCLICK_SELECTING, m_nOnClickSelecting);
    dx.Check(IDC_HIDDEN, m_nHidden);
}

// Looked up again at each call and not kept, so a document that changes its engine or world is
// followed. The result may be null even with a document and an engine, and callers have to test
// it.
CWorld* CDlgObjectManager::World() const {
    if (m_pDocument == nullptr || m_pDocument->m_pEngine == nullptr) return nullptr;
    return m_pDocument->m_pEngine->world;
}

// The low 32 bits of the ID go first and the high 32 bits second: 0x0000000200000005 is looked up
// as (5, 2). Row -1 or a row past the end gives null, so m_nCurrentRow can be passed without a
// test.
CWJObject* CDlgObjectManager::RowObject(int row) const {
    CWorld* world = World();
    if (world == nullptr || row < 0 || row >= static_cast<int>(m_rowIds.size())) return nullptr;
    const std::uint64_t id = m_rowIds[static_cast<std::size_t>(row)];
    return world->FindWJObjectByID(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32));
}

// Setting the same document again returns early and so keeps the chosen rows. Before the window is
// created there is no list to fill, and the pointer is just remembered.
void CDlgObjectManager::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc == m_pDocument) return;
    m_pDocument = pDoc;
    if (IsCreated()) RefreshObjectList();
}

void CDlgObjectManager::ShowFloating(bool bShow) {
    if (bShow) {
        Show(true);
        // Needed because the idle pass skips a hidden window, so the rows may be out of date by
        // now.
        RefreshObjectList();
    } else {
        Show(false);
    }
}

// Clears the choice of rows but not the world's own selection. FillRows records that selection as
// shown, so the next idle pass does not choose the rows again by itself.
void CDlgObjectManager::RefreshObjectList() { FillRows({}); }

// Keeps the list lines and m_rowIds in step, one ID per line. Null objects get no line, so a row
// number can differ from the world's index: if index 1 of 0 to 2 is null, index 2 becomes row 1.
// Rows to select are given by ID because their numbers may change with the refill. Without a world
// the list ends empty.
void CDlgObjectManager::FillRows(const std::vector<std::uint64_t>& keepSelected) {
    if (m_pList == nullptr) return;
    m_pList->Clear();
    m_rowIds.clear();
    // The old number refers to rows that no longer exist. A caller that wants to keep the current
    // object finds its new row afterwards and takes the counts again.
    m_nCurrentRow = -1;
    m_nObjectNum = 0;
    if (CWorld* world = World()) {
        for (int i = 0; i < world->GetWJObjectNum(); ++i) {
            const CWJObject* object = world->GetWJObject(i);
            if (object == nullptr) continue;
            // An object without a name still gets an empty line; leaving it out would shift the
            // later rows against m_rowIds.
            m_pList->Append(wxString::FromUTF8(object->GetName() != nullptr ? object->GetName() : ""));
            m_rowIds.push_back(object->m_objectID);
            // The list has no sort style, so the line just appended is the last one and its number
            // is the ID count less one. Selecting from code sends no list event, so
            // OnSelectionChange does not run in the middle of the fill.
            if (std::find(keepSelected.begin(), keepSelected.end(), object->m_objectID) != keepSelected.end())
                m_pList->SetSelection(static_cast<int>(m_rowIds.size()) - 1);
        }
        m_nObjectNum = static_cast<int>(m_rowIds.size());
    }
    // No row is current yet: the counts are those of the rows as filled,
    // never what the window showed of a world before.
    TakeCounts();
    UpdateData(false);
    NoteWorldShown();
}

// Settles the current row first, then passes the rows to the world if asked, then shows the
// counts. For example, with rows 2 and 5 selected and 5 clicked, row 5 is current; if 5 is then
// deselected, the first remaining row, 2, takes over. With nothing selected the current row is -1.
void CDlgObjectManager::OnSelectionChange(int nClickedRow) {
    CWorld* world = World();
    if (world == nullptr || m_pList == nullptr) return;
    wxArrayInt rows;
    m_pList->GetSelections(rows);
    // The current row: the one just clicked while it is selected, else the
    // first selected one.
    if (nClickedRow >= 0 && m_pList->IsSelected(nClickedRow)) m_nCurrentRow = nClickedRow;
    else if (m_nCurrentRow < 0 || !m_pList->IsSelected(m_nCurrentRow)) m_nCurrentRow = rows.empty() ? -1 : rows[0];
    // The world's selection is replaced, not added to: it is cleared first, then the objects of
    // the chosen rows are marked. When the option is off, the rows serve just this window's sums
    // and its "Hidden" box.
    if (m_nOnClickSelecting != 0) {
        world->UnselectAll();
        for (int row : rows) {
            if (CWJObject* object = RowObject(row)) {
                object->m_selectedOwn = 1;
                object->UpdateSelectionFlag();
            }
        }
    }
    // Ends by noting the world as shown, so the selection made above is not taken for a foreign
    // change at the next idle pass.
    ShowCounts();
    if (m_pDocument != nullptr) m_pDocument->InvalidateAllViews();
}

// Everything is reset first, so a missing object leaves zeros and no remains of the one before.
// The members change here but the screen does not; UpdateData(false) has to follow.
bool CDlgObjectManager::TakeCounts() {
    m_strClassName.clear();
    std::fill(std::begin(m_nCounts), std::end(m_nCounts), 0);
    std::fill(std::begin(m_nSelectedCounts), std::end(m_nSelectedCounts), 0);
    m_nHidden = 0;
    m_nIndex = -1;
    if (m_pList == nullptr) return true;
    bool present = true;
    if (const CWJObject* object = RowObject(m_nCurrentRow)) {
        m_strClassName = object->GetClassName() != nullptr ? object->GetClassName() : "";
        // Set only when the object was found. ShowCounts relies on this to tell a current object
        // that still exists from one that is gone.
        m_nIndex = m_nCurrentRow;
        CountsOf(object, m_nCounts);
        m_nHidden = object->m_hidden;
    } else if (m_nCurrentRow >= 0) {
        // Row -1 means that nothing is current and is no failure; a real row number without an
        // object is.
        present = false;
    }
    wxArrayInt rows;
    m_pList->GetSelections(rows);
    for (int row : rows) {
        const CWJObject* object = RowObject(row);
        if (object == nullptr) {
            present = false;
            continue;
        }
        int counts[5];
        CountsOf(object, counts);
        // Sums slot by slot: selected objects with 3 and 4 patches give 7 in slot 0. The current
        // object counts here too when its row is selected.
        for (int i = 0; i < 5; ++i) m_nSelectedCounts[i] += counts[i];
    }
    return present;
}

void CDlgObjectManager::ShowCounts() {
    if (m_pList == nullptr) return;
    if (!TakeCounts()) {
        // A row's object is gone: the rows are filled again, the selected
        // objects that are left still selected and the current object
        // current at its new row.
        wxArrayInt rows;
        // The chosen IDs are collected before FillRows, which clears both the list and m_rowIds.
        m_pList->GetSelections(rows);
        std::vector<std::uint64_t> kept;
        for (int row : rows)
            if (const CWJObject* object = RowObject(row)) kept.push_back(object->m_objectID);
        // m_nIndex is -1 when the current object itself is gone, and then no row is made current
        // again. Otherwise RowObject has already accepted this row, so it is a valid index into
        // m_rowIds.
        const int current = m_nIndex >= 0 ? m_nCurrentRow : -1;
        const std::uint64_t currentId = current >= 0 ? m_rowIds[static_cast<std::size_t>(current)] : 0;
        FillRows(kept);
        // Finds the current object by ID at its new place: with rows A, B, C and C current, losing
        // B moves it from row 2 to row 1.
        for (int row = 0; current >= 0 && row < static_cast<int>(m_rowIds.size()); ++row) {
            if (m_rowIds[static_cast<std::size_t>(row)] == currentId) m_nCurrentRow = row;
        }
        // FillRows took the counts with no current row, so they are read once more now that there
        // is one.
        TakeCounts();
    }
    UpdateData(false);
    NoteWorldShown();
}

// The string is a key to compare for equality and not text to show; it holds raw bytes, zeros
// included. A null name and an empty one give the same bytes, just as they give the same empty
// line in the list.
std::string CDlgObjectManager::WorldState() const {
    std::string state;
    CWorld* world = World();
    if (world == nullptr) return state;
    const auto put = [&state](const void* bytes, std::size_t size) {
        state.append(static_cast<const char*>(bytes), size);
    };
    // The address goes in first, so switching to another world counts as a change even if its
    // objects look the same.
    const CWorld* address = world;
    put(&address, sizeof address);
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        const CWJObject* object = world->GetWJObject(i);
        if (object == nullptr) continue;
        const int patches = object->GetPatchNum();
        put(&object->m_objectID, sizeof object->m_objectID);
        put(&object->m_hidden, sizeof object->m_hidden);
        put(&patches, sizeof patches);
        // Both names end in their zero, so no two lists of names run together.
        for (const char* name : {object->GetName(), object->GetClassName()}) {
            if (name != nullptr) state += name;
            state += '\0';
        }
    }
    // The numbers shown: those of the current row's object and of the
    // selected rows' objects, which a change elsewhere (a road's cut into
    // the ground) may alter with no name or patch changed.
    std::vector<int> rows;
    if (m_pList != nullptr) {
        wxArrayInt selected;
        m_pList->GetSelections(selected);
        rows.assign(selected.begin(), selected.end());
    }
    // The current row comes last, also when it is among the selected ones. Without a current row,
    // or for an object that is gone, five zeros stand in its place.
    rows.push_back(m_nCurrentRow);
    for (int row : rows) {
        int counts[5] = {};
        if (const CWJObject* object = RowObject(row)) CountsOf(object, counts);
        put(counts, sizeof counts);
    }
    return state;
}

// Order matters to the caller, which compares whole vectors: the same objects selected in another
// order count as a new selection. Without a world the result is empty.
std::vector<std::uint64_t> CDlgObjectManager::WorldSelection() const {
    std::vector<std::uint64_t> selected;
    CWorld* world = World();
    for (int i = 0; world != nullptr && i < world->GetWJObjectNum(); ++i) {
        const CWJObject* object = world->GetWJObject(i);
        if (object != nullptr && object->IsSelected() != 0) selected.push_back(object->m_objectID);
    }
    return selected;
}

// Stores both halves of the comparison together. WorldState reads the list's selection and
// m_nCurrentRow, so calling this before they are final would make the next idle pass see a
// difference.
void CDlgObjectManager::NoteWorldShown() {
    m_strShownState = WorldState();
    m_shownSelection = WorldSelection();
}

void CDlgObjectManager::RefreshIfWorldChanged() {
    if (m_pList == nullptr) return;
    const std::vector<std::uint64_t> selection = WorldSelection();
    const bool selectionChanged = selection != m_shownSelection;
    // The selection is compared first because it is the cheaper test; the full state, with its
    // polygon counts, is built only when the selection is unchanged.
    if (!selectionChanged && WorldState() == m_strShownState) return;
    // A new selection in the world becomes the rows'; otherwise the rows
    // chosen here stay chosen.
    std::vector<std::uint64_t> chosen = selection;
    if (!selectionChanged) {
        chosen.clear();
        wxArrayInt rows;
        m_pList->GetSelections(rows);
        // May include IDs of objects deleted meanwhile; FillRows finds no object for them and they
        // drop out.
        for (int row : rows) chosen.push_back(m_rowIds[static_cast<std::size_t>(row)]);
    }
    // Kept as an ID because the row number loses its meaning in the refill.
    const std::uint64_t currentId =
        m_nCurrentRow >= 0 && m_nCurrentRow < static_cast<int>(m_rowIds.size())
            ? m_rowIds[static_cast<std::size_t>(m_nCurrentRow)]
            : 0;
    FillRows(chosen);
    // The current object stays current while it is chosen; else the first
    // chosen row becomes current.
    wxArrayInt rows;
    m_pList->GetSelections(rows);
    for (int row : rows) {
        // FillRows left the current row at -1, so the first chosen row is taken at once and a
        // later match replaces it. With rows 1, 4 and 6 chosen and the old object at 4, the value
        // goes to 1, then to 4, and stays there.
        if (m_nCurrentRow < 0 || m_rowIds[static_cast<std::size_t>(row)] == currentId) m_nCurrentRow = row;
    }
    // The refill counted without a current row, so the counts and the snapshot are taken again
    // with it.
    ShowCounts();
}

// Gives the box's new state to the objects of all selected rows, not just to the current one,
// whatever the world itself has selected.
void CDlgObjectManager::OnHidden() {
    UpdateData(true);
    if (World() == nullptr || m_pList == nullptr) return;
    wxArrayInt rows;
    m_pList->GetSelections(rows);
    bool changed = false;
    for (int row : rows) {
        if (CWJObject* object = RowObject(row)) {
            object->m_hidden = static_cast<std::uint8_t>(m_nHidden);
            changed = true;
        }
    }
    // The hidden flags are part of the compared state; noting them now keeps this edit from
    // causing a refill.
    NoteWorldShown();
    if (changed) NoteElementEdited(m_pDocument);
}

// Acts on the world as a whole and passes no rows on, so what counts as selected is the world's
// selection. That can differ from the rows while "OnClick Selecting" is off.
void CDlgObjectManager::OnWorldCommand(int nId) {
    CWorld* world = World();
    if (world == nullptr) return;
    if (nId == IDC_HIDE_SELECTED) world->HideSelected();
    else if (nId == IDC_HIDE_UNSELECTED) world->HideUnselected();
    else world->UnhideAll();
    // "Hidden" shows the current object's state as the command left it.
    ShowCounts();
    NoteElementEdited(m_pDocument);
}

void CDlgObjectManager::OnMove(bool bUp) {
    CWorld* world = World();
    if (world == nullptr) return;
    // Gathered before the first move, so that reordering the world cannot disturb the numbering
    // this loop runs through.
    std::vector<CWJObject*> selected;
    for (int n = 0; n < world->GetSelectedWJObjectNum(); ++n) {
        if (CWJObject* object = world->GetSelectedWJObject(n)) selected.push_back(object);
    }
    // Up from the first, down from the last: a block of selected neighbours
    // moves one place together and keeps its order; a block already at the
    // end of the list stays.
    std::vector<CWJObject*> blocked;
    // Objects in this list stay where they are and hold back the selected neighbour behind them.
    // With A and B selected at the top, "Up" blocks A, which has nothing before it, and then B;
    // without the list B would jump over A and turn the block round.
    auto isBlocked = [&](CWJObject* object) {
        return std::find(blocked.begin(), blocked.end(), object) != blocked.end();
    };
    auto move = [&](CWJObject* object) {
        CWJObject* neighbour = bUp ? object->GetPrevWJObject() : object->GetNextWJObject();
        if (neighbour == nullptr || isBlocked(neighbour)) {
            blocked.push_back(object);
            return;
        }
        if (bUp) world->MoveWJObjectUp(object);
        else world->MoveWJObjectDown(object);
    };
    // In A B C D with B and C selected, "Up" moves B over A and then C over A, giving B C A D.
    // Taking C first would swap it with B instead.
    if (bUp) {
        for (CWJObject* object : selected) move(object);
    } else {
        for (auto it = selected.rbegin(); it != selected.rend(); ++it) move(*it);
    }
    // The rows follow the world's order, so they are filled again; afterwards no row is chosen or
    // current.
    RefreshObjectList();
    if (!selected.empty()) NoteElementEdited(m_pDocument);
}
