// Where a typed key is meant to go, beyond the window with the focus.
//
// A greyed (disabled) field takes neither the focus nor the click that would
// give it: the focus stays where it was, often a view, and the keys the user
// types "into" the field would reach that view. After a press on a greyed
// text field the keys are meant for that field, until the next press
// elsewhere or a move of the focus; so are keys typed while the pointer
// rests on one (the toolkit does not always report the press).
#pragma once

namespace ui {

// Starts watching the presses (once for the program; later calls do nothing).
void WatchPressesOnGreyedFields();
// Whether the last press, with the focus not moved since, was on a text field
// (an edit box, a combo box's text, a spin field) that is still greyed, or
// the pointer lies on such a field.
bool KeysMeantForGreyedField();

}  // namespace ui
