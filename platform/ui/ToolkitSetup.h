// What the editor sets up once the toolkit runs: numbers keep the "C" locale
// (GTK sets the locale from the environment), the toolkit's log messages and
// failed assertions go to the error log and stderr, never to a window, and
// no modal dialog is answered by input made before it came up
// (HeldInput.h).
#pragma once

#include <functional>
#include <string>

namespace ui {

// errorLog receives every toolkit log line and failed assertion (may be
// empty: stderr only). onAssert, when given, runs after the line is written
// (tests turn a failed assertion into a failed test).
void SetUpToolkit(std::function<void(const std::string&)> errorLog,
                  std::function<void(const std::string&)> onAssert = {});

}  // namespace ui
