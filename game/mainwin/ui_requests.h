// The hand-over between the phase thread and the main window: the one
// process-wide reply event of the income notice and the end of a game, and
// the done flag of a battle show the phase thread waits for.
#pragma once

class ktCEvent;

// The phase thread registers the event it will wait on just before it posts
// WM_USER+113 or WM_USER+148; null clears the registration.
void SetUiReplyEvent(ktCEvent* event);
ktCEvent* GetUiReplyEvent();
// Whoever finished the requested work: sets the registered event with the
// result and clears the registration. False when none was registered.
bool SignalUiReplyEvent(int result = 0);

// Before WM_USER+166 the phase thread hands the main window the address of
// the flag it polls (read it with std::atomic_ref); the main window stores 1
// there when the show has ended or was cut short by minimising, and forgets
// the address. False when there is no main window to take it (the caller
// then counts the show as done).
bool SetBattleDoneFlag(int* flag);
