// The commit of an edit field: what the field does when the user leaves it
// (focus loss) or, for fields that say so, presses Enter.
//
// SetFieldCommit binds the field's focus loss to the commit. An exchange
// message the commit causes is shown after the focus event has finished, then
// the focus goes back to the field; no field's commit runs while an exchange
// message is queued or open (the box taking the focus is no user's leaving).
//
// The pending field: the toolkit does not promise that a field's focus loss
// arrives before the click that causes it, and picture buttons take no focus
// at all. So every button, toggle, check box, radio button, choice, list and
// trackbar command first commits the field of the same top-level window that
// holds the focus, once per command; when that commit shows a message, the
// command is dropped (the user corrects the field first). Windows need no call
// of their own for this: it holds for every field with a commit.
//
// Cancel (wxID_CANCEL) discards: neither its command, nor its press taking the
// focus, nor the window hiding as it ends commits the field.
#pragma once

#include <functional>

class wxWindow;

namespace ui {

// Sets (or, with an empty function, removes) the field's commit. The field
// keeps it until it is destroyed.
void SetFieldCommit(wxWindow& field, std::function<void()> commit);
// Runs the commit of the field now, as its focus loss would (not while an
// exchange message is outstanding, nor inside its own commit); false when
// the field has no commit or it did not run.
bool CommitField(wxWindow& field);
// Commits the field that holds the focus, when it has a commit; a view's
// press, which moves the focus, and a handler may call it.
bool CommitFocusedField();

}  // namespace ui
