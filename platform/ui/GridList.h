// The editor's grid list: a report-mode list with a check box and a small
// image in front of every row, several rows selectable. Its columns share the
// client width (the last takes what the division leaves). The owner hears one
// item-changed notification for every change of a row's selection or check
// mark, whether the user or the program made it, and a header double click:
// two clicks on one column header within the toolkit's double-click time.
// A refill sets the refill flag and freezes drawing until it ends, so the
// owner can tell its own rows' changes from the user's.
#pragma once

#include <wx/listctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class GridList : public wxListCtrl {
public:
    // imageStrip: an XPM file of 16 x 16 images side by side on white (white
    // drawn transparent); a missing file leaves the rows without images.
    GridList(wxWindow* parent, wxWindowID id, const std::vector<wxString>& columns, const std::string& imageStrip,
             const wxSize& size = wxDefaultSize);

    // A new last row with the text in column 0, the image and no check mark;
    // its index.
    int AppendRow(const wxString& text, int image = 1);
    void SetCell(int row, int column, const wxString& text);
    wxString GetCell(int row, int column) const;
    // The number the owner keeps with a row (0 until set).
    void SetRowData(int row, std::intptr_t data);
    std::intptr_t GetRowData(int row) const;

    // Sets a row's check mark; a change notifies the owner once.
    void SetCheck(int row, bool checked);
    bool GetCheck(int row) const;
    // Selects or deselects a row; a change notifies the owner once.
    void SelectRow(int row, bool selected = true);
    // The first selected row, -1 when none.
    int GetFirstSelected() const;
    int GetRowCount() const { return GetItemCount(); }

    // A refill: the flag is set and drawing frozen until EndRefill.
    void BeginRefill();
    void EndRefill();
    bool IsRefilling() const { return m_bRefilling; }

    // Shares the client width among the columns.
    void FitColumns();

    // Called with the row after every change of its selection or check mark.
    void SetItemChangedHandler(std::function<void(int row)> handler) { m_onItemChanged = std::move(handler); }
    // Called with the column of a header double click.
    void SetHeaderDoubleClickHandler(std::function<void(int column)> handler) {
        m_onHeaderDoubleClick = std::move(handler);
    }
    // One click on a column header, as the header reports it (the toolkit's
    // column click calls it; tests may call it to stand for a click).
    void HeaderClicked(int column);

private:
    void Notify(int row);
    // The column under a header x position, -1 past the last.
    int ColumnAt(int x) const;

    wxImageList m_images;
    std::function<void(int)> m_onItemChanged;
    std::function<void(int)> m_onHeaderDoubleClick;
    bool m_bRefilling = false;
    // Set while this class changes a row itself and notifies on its own.
    bool m_bQuiet = false;
    int m_nLastHeaderColumn = -1;
    std::uint32_t m_nLastHeaderTime = 0;
};

}  // namespace ui
