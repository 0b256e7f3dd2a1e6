// The end of the work that puts another world in a document's place (New Big
// World, Open in the current window): not the command's last line, but the
// moment every shown view of the document has presented a frame of the new
// world. Until then the views show the old world's picture (the new world's
// first frame, with its own progress windows, is drawn once the event loop
// is free), and whatever the user clicks or types on the document's windows
// was aimed at that picture: it is held as during the command and reaches
// nothing. Input aimed elsewhere (another document's windows) is given back
// after it, as after any work.
#pragma once

#include <memory>

class CWJEditDoc;
class CWJEditSingleView;
namespace ui {
class InputHold;
}

// Takes over the input hold of a command that replaced the document's world,
// after its last line, and keeps it until each view of the document shown
// now or later has presented a frame of the new world, or cannot draw one (a
// hidden window, one without area, a device that could not be made, a view
// with no frame to come): a view that never draws holds no input for long.
// Ends at once when no view waits.
void HoldUntilNewWorldShown(CWJEditDoc& doc, std::unique_ptr<ui::InputHold> hold);

// A view's frame is over: presented, or none could be drawn. Called at the
// end of each frame, not for one put off (inside a long operation or a
// layout switch).
void NoteViewFrameEnded(const CWJEditSingleView& view);

// True while input aimed at the document waits for its views to show its new
// world.
bool AwaitsNewWorldOnScreen(const CWJEditDoc* doc);
