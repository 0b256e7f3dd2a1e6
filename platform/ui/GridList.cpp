/*
 * A report list with check boxes that tells its owner about changed rows and double-clicked column
 * headers. Selection and check events from the user, and changes made through SetCheck and
 * SelectRow, all end in Notify, which calls m_onItemChanged. The setters raise m_bQuiet meanwhile
 * so that one change gives one call. Header presses arrive by two routes, the column click and the
 * header window's double click, and HeaderClicked pairs them by column and time. Columns share the
 * client width and are fitted again on each resize.
 */
#include "platform/ui/GridList.h"

#include "platform/ui/Pictures.h"
#include "platform/win32/Clock.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>

#include <algorithm>

namespace ui {

namespace {

constexpr int kImageSize = 16;

// The toolkit's double-click time; GTK's default where the toolkit cannot
// tell.
std::uint32_t DoubleClickTime() {
    const int time = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    return time > 0 ? static_cast<std::uint32_t>(time) : 400u;
}

}  // namespace

GridList::GridList(wxWindow* parent, wxWindowID id, const std::vector<wxString>& columns,
                   const std::string& imageStrip, const wxSize& size)
    : wxListCtrl(parent, id, wxDefaultPosition, size, wxLC_REPORT | wxBORDER_SUNKEN),
      m_images(kImageSize, kImageSize, true) {
    EnsurePictureHandlers();
    wxImage strip;
    {
        // Silences the toolkit's own messages while loading; a strip that is absent or unreadable
        // just leaves the list without pictures.
        wxLogNull quiet;
        const wxString name = wxString::FromUTF8(imageStrip);
        if (wxFileExists(name)) strip.LoadFile(name, wxBITMAP_TYPE_XPM);
    }
    if (strip.IsOk()) {
        // Takes whole squares only: a strip 40 pixels wide gives pictures at 0 and 16, and the
        // last 8 pixels are left out.
        for (int x = 0; x + kImageSize <= strip.GetWidth(); x += kImageSize) {
            wxImage image = strip.GetSubImage(wxRect(x, 0, kImageSize, std::min(kImageSize, strip.GetHeight())));
            // White pixels become transparent, so the row's background shows through.
            image.SetMaskColour(255, 255, 255);
            m_images.Add(wxBitmap(image));
        }
    }
    // SetImageList, unlike AssignImageList, leaves ownership with the caller, so m_images has to
    // live as long as the control uses it.
    SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    for (std::size_t i = 0; i < columns.size(); ++i)
        InsertColumn(static_cast<long>(i), columns[i], wxLIST_FORMAT_LEFT);
    EnableCheckBoxes(true);
    FitColumns();

    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        Notify(static_cast<int>(event.GetIndex()));
        event.Skip();
    });
    Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
        Notify(static_cast<int>(event.GetIndex()));
        event.Skip();
    });
    Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& event) {
        Notify(static_cast<int>(event.GetIndex()));
        event.Skip();
    });
    Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& event) {
        Notify(static_cast<int>(event.GetIndex()));
        event.Skip();
    });
    Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
        HeaderClicked(event.GetColumn());
        event.Skip();
    });
    // The header reports one column click for a double click: the second
    // press of the pair arrives as a double click of the header window.
    for (wxWindow* child : GetChildren()) {
        // Compared as bare addresses, which needs no knowledge of the header window's class.
        if (static_cast<const void*>(child) != static_cast<const void*>(m_headerWin)) continue;
        child->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
            HeaderClicked(ColumnAt(event.GetX()));
            event.Skip();
        });
    }
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        FitColumns();
        event.Skip();
    });
}

int GridList::AppendRow(const wxString& text, int image) {
    return static_cast<int>(InsertItem(GetItemCount(), text, image));
}

void GridList::SetCell(int row, int column, const wxString& text) {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return;
    SetItem(row, column, text);
}

wxString GridList::GetCell(int row, int column) const {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return wxString();
    return GetItemText(row, column);
}

void GridList::SetRowData(int row, std::intptr_t data) {
    if (row >= 0 && row < GetItemCount()) SetItemPtrData(row, static_cast<wxUIntPtr>(data));
}

// Gives 0 for a row outside the list, which a caller cannot tell from a stored 0.
std::intptr_t GridList::GetRowData(int row) const {
    if (row < 0 || row >= GetItemCount()) return 0;
    return static_cast<std::intptr_t>(GetItemData(row));
}

// Setting the state a row already has does nothing and notifies nobody. The flag holds back the
// notification from the event CheckItem may raise, and the call at the end makes the one that
// counts.
void GridList::SetCheck(int row, bool checked) {
    if (row < 0 || row >= GetItemCount() || IsItemChecked(row) == checked) return;
    m_bQuiet = true;
    CheckItem(row, checked);
    m_bQuiet = false;
    Notify(row);
}

bool GridList::GetCheck(int row) const { return row >= 0 && row < GetItemCount() && IsItemChecked(row); }

// Follows the same pattern as SetCheck. The other rows keep their selection, as the list allows
// several.
void GridList::SelectRow(int row, bool selected) {
    if (row < 0 || row >= GetItemCount()) return;
    if ((GetItemState(row, wxLIST_STATE_SELECTED) != 0) == selected) return;
    m_bQuiet = true;
    SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    m_bQuiet = false;
    Notify(row);
}

// Searching from -1 includes row 0; the result is -1 when nothing is selected.
int GridList::GetFirstSelected() const {
    return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// The toolkit counts Freeze and Thaw calls. The flag keeps them paired: nested calls freeze once,
// and the first EndRefill thaws.
void GridList::BeginRefill() {
    if (m_bRefilling) return;
    m_bRefilling = true;
    Freeze();
}

void GridList::EndRefill() {
    if (!m_bRefilling) return;
    m_bRefilling = false;
    Thaw();
}

void GridList::FitColumns() {
    const int count = GetColumnCount();
    if (count <= 0) return;
    const int width = GetClientSize().GetWidth();
    const int share = width / count;
    // The last column takes the rounding remainder: 100 pixels over three columns give 33, 33 and
    // 34.
    for (int i = 0; i < count; ++i) SetColumnWidth(i, i + 1 < count ? share : width - share * (count - 1));
}

void GridList::HeaderClicked(int column) {
    const std::uint32_t now = win32::timeGetTime();
    // With a limit of 400 ms, presses on one column at 1000 and 1300 form a pair. A press outside
    // the columns comes as -1 and forms none.
    if (column >= 0 && column == m_nLastHeaderColumn && now - m_nLastHeaderTime <= DoubleClickTime()) {
        // A third click starts a new pair.
        m_nLastHeaderColumn = -1;
        if (m_onHeaderDoubleClick) m_onHeaderDoubleClick(column);
        return;
    }
    m_nLastHeaderColumn = column;
    m_nLastHeaderTime = now;
}

int GridList::ColumnAt(int x) const {
    int right = 0;
    for (int i = 0; i < GetColumnCount(); ++i) {
        // Holds the right edge of column i, which belongs to the next column: with widths 50 and
        // 50, x = 50 is column 1.
        right += GetColumnWidth(i);
        if (x < right) return i;
    }
    return -1;
}

void GridList::Notify(int row) {
    if (m_bQuiet || row < 0) return;
    if (m_onItemChanged) m_onItemChanged(row);
}

}  // namespace ui
