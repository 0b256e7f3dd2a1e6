// Where a typed key is meant to go, beyond the window with the focus.
//
// A greyed (disabled) field takes neither the focus nor the click that would
// give it: the focus stays where it was, often a view, and the keys the user
// types "into" the field would reach that view. After a press on a greyed
// text field the keys are meant for that field, until the next press
// elsewhere or a move of the focus; so are keys typed while the pointer
// rests on one (the toolkit does not always report the press).
//
// A key the focused control uses itself (a list's moves and type-ahead, a
// field's text, a slider's steps) is that control's alone, wherever the
// control lies; the keys it has no use for go on to whoever handles keys
// beyond the focus.
#pragma once

class wxWindow;

namespace ui {

// Whether the control with the focus uses the key (a Win32 virtual key code;
// 0 stands for a key with no meaning of its own). The focus may be a part of
// a control (the rows of a list control): the control it belongs to decides.
// A field that takes typing uses every key but the modifiers; a list, list
// control, choice or read-only combo box its moves (Up, Down, Home, End,
// Page Up, Page Down; Left and Right too where rows lie side by side or open
// and close) and the characters that choose a row by its first letters; a
// slider its steps. Buttons, tabs, check boxes and views use none: their
// keys go on. The modifiers alone are no control's.
bool ControlUsesKey(const wxWindow& focus, unsigned vk);

// Starts watching the presses (once for the program; later calls do nothing).
void WatchPressesOnGreyedFields();
// Whether the last press, with the focus not moved since, was on a text field
// (an edit box, a combo box's text, a spin field) that is still greyed, or
// the pointer lies on such a field.
bool KeysMeantForGreyedField();

}  // namespace ui
