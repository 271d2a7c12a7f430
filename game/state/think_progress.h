// The think-progress display request: how the game tells the main window
// how far a computer side's turn has come.
#pragma once

class ktCEvent;

// The main window's progress handler: (value, 1 when the request carries an
// event the handler must release).
using ThinkProgressHandler = void (*)(int value, int withEvent);
void SetThinkProgressHandler(ThinkProgressHandler handler);

// With an event: the event waits in the progress slot and WM_USER+121
// (value, 1) is posted to the main window. Without: the handler is called at
// once with (value, 0).
void RequestThinkProgress(int value, ktCEvent* event);
// Signals and clears the event of the progress slot, if any.
void ReleaseThinkProgressWait();
