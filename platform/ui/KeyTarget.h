// Where a typed key is meant to go, beyond the window with the focus.
//
// A greyed (disabled) field takes neither the focus nor the click that would
// give it: the focus stays where it was, often a view, and the keys the user
// types "into" the field would reach that view. After a press on a greyed
// text field the keys are meant for that field, until the next press
// elsewhere or a move of the focus; so are keys typed while the pointer
// rests on one (the toolkit does not always report the press).
//
// A key the focused control acts on in this toolkit (a list's or a choice's
// moves, a radio group's choice, a focus move, a tab row's page, the
// scrolled area's scroll, a field's text) is that control's alone, wherever
// the control lies; a key none of them acts on goes on to whoever handles
// keys beyond the focus. What a control acts on is what the toolkit does
// with the key, found as the key is typed, not a list of kinds.
#pragma once

#include <functional>

class wxKeyEvent;
class wxWindow;

namespace ui {

// Whether the key (a Win32 virtual key code) is a modifier alone: Shift,
// Ctrl, Alt, Caps Lock or a Windows key, which no control keeps.
bool IsModifierKey(unsigned vk);

// Whether the focused window takes typing (an editable text field, number
// field or combo box's text): it keeps every key but the modifiers, the keys
// it does nothing with included, as the user types into it.
bool TakesTyping(const wxWindow& focus);

// For a key press being filtered (a key down no window has handled yet):
// calls `unused` once the toolkit is done with the press, when no window
// acted on it (neither the focused control nor a window holding it: its
// panel, a scrolled area, the top window's focus moves between controls);
// never when one did. Within the handling of the press, before the next
// event. Where the toolkit cannot tell, at once.
void WhenNoControlActs(const wxKeyEvent& press, std::function<void()> unused);

// Starts watching the presses (once for the program; later calls do nothing).
void WatchPressesOnGreyedFields();
// Whether the last press, with the focus not moved since, was on a text field
// (an edit box, a combo box's text, a spin field) that is still greyed, or
// the pointer lies on such a field.
bool KeysMeantForGreyedField();

}  // namespace ui
