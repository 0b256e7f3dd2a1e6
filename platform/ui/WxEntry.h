// Start and stop the toolkit outside wxApp's own main loop (tests that open
// windows, hosts that drive the editor's windows step by step).
#pragma once

namespace ui {

// Initialises wxWidgets with the given arguments; false without a display.
bool StartToolkit(int& argc, char** argv);
void StopToolkit();

}  // namespace ui
