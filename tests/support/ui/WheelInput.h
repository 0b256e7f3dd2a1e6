// Real wheel input for the window tests: the toolkit's action simulator
// moves, clicks and types, but has no wheel.
#pragma once

// One notch of the mouse wheel at the pointer, through the X server's test
// extension: button 4 forward (away from the user), 5 back. False when the
// extension cannot be reached.
bool WheelNotch(bool forward);
