// Bringing the main window to the front from any thread.
#pragma once

// Attaches the main window's thread input to the calling thread, brings the
// main window to the front and detaches again; false when the attach fails,
// else the result of the detach.
bool ForceForegroundWindow();
