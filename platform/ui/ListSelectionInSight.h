// A list box that opens with its selected line in sight.
//
// The toolkit puts off the scroll to a line selected before the list is laid
// out (a dialog's list filled and selected before the dialog shows) and,
// when it comes to it, lands a line off: the list opens with its selection
// just out of sight. SelectInSight selects the line and, when the list is
// not laid out yet, scrolls the selected line into the middle of the list at
// the first idle pass after it is shown and laid out.
#pragma once

class wxListBox;

namespace ui {

// Selects the line of a single-selection list (a line outside the list
// clears the selection) and keeps it in sight as described above.
void SelectInSight(wxListBox& list, int line);

}  // namespace ui
