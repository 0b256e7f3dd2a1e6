// Why a press in a view did nothing: a panel whose rule refuses a press
// (a mode that places no point in that view, a brush without a paint) says
// so on the message pane of the main frame's status bar (pane 0, where the
// menus' help shows), since the views rewrite the other panes at every
// mouse move. The text stays until a press of that panel acts again, which
// gives the pane back its idle text "Ready".
#pragma once

#include <string>

void ShowWhyPressDidNothing(const std::string& text);
// Gives the message pane back "Ready" when it still shows a text that
// starts with `prefix` (the panel's own texts).
void ClearWhyPressDidNothing(const std::string& prefix);
// Gives the message pane back "Ready" when it still shows the last text
// ShowWhyPressDidNothing wrote: what a panel said of the document before is
// no reason any more once another document (or world) is handed out.
void WithdrawWhyPressDidNothing();
// The message pane's text; empty without a main frame.
std::string PressFeedbackText();
