// The editor's side of the engine's progress services (ShellServices.h):
// the one progress window of the process and the display's catching up per call.
//
// While a pump dispatches, input to every editor window (mouse, keys, menu
// and button commands, close requests) is held; paints, sizes and timers
// run. The held input reaches its windows in order once the operation has
// returned to the event loop, each input only while its window still shows
// the document and world it showed when the input was made
// (platform/ui/HeldInput.h). The progress window stands over the views, and
// is painted at each progress call. IsInsideLongOperation tells the views and
// the idle pass that a world may be half-way through an operation and must
// not be drawn.
#pragma once

#include "WJEngine2/Foundation/ShellServices.h"
#include "platform/ui/HeldInput.h"

#include <cstdint>
#include <memory>

class CDlgProgress;
class CDlgWaiting;
class CWJEditDoc;

// The progress window, null before the main frame makes it and after it
// deletes it. Every progress call does nothing while it is null.
extern CDlgProgress* g_pProgressWnd;

// The window of a wait on something outside the program (another
// program's save), made at the first such wait; null before it and after
// the main frame goes.
CDlgWaiting* WaitWindow();

// The table the main frame installs.
const ShellServices& EditorShellServices();

// How many message boxes the engine has shown through the services so far; a
// command compares it before and after a call to tell whether the engine
// told the user of a failure itself.
int EngineBoxesShown();

// True while a pump runs or a message box the engine asked for is open.
bool IsInsideLongOperation();

// The whole of a command that may put another world in a document's place
// (New Big World, Open in the current window), from before its first step to
// after its last, and, when the world was replaced, on until every shown
// view of the document has presented the new world (NewWorldOnScreen.h).
// The user's input made meanwhile is held as in a pump and given back after
// the work only where the world stays: whatever was clicked or typed on the
// windows of a document whose world went was aimed at the old world's
// picture, which the views show until they present the new one, and reaches
// nothing. That holds from the command's first moment to the last of the new
// world's first frames, input made at the frames' own progress windows and
// after their last pump included.
class WorldWork {
public:
    explicit WorldWork(const CWJEditDoc& doc);
    ~WorldWork();
    WorldWork(const WorldWork&) = delete;
    WorldWork& operator=(const WorldWork&) = delete;

private:
    const CWJEditDoc& m_doc;
    std::uint64_t m_number;
    std::unique_ptr<ui::InputHold> m_pHold;
};
