// The battle film's entry points: its two shaped windows (attacker and
// defender), back buffers and draw thread made at program start, one show
// started for a battle, its end, and the tear-down at exit.
#pragma once
#include "windows.h"

struct LiveClashCombatantDesc;

// Set-up with the main window; false leaves the film off for this run.
bool LiveClashInit(HINSTANCE instance, HWND mainWindow);
// Starts a show from the attacker's and the defender's descriptor
// (LiveClashCombatantDesc[2]); it runs on the draw thread, and at its end
// WM_USER+3 goes to the main window. False (nothing shown) when the film is
// not set up or either combatant has no unit record.
bool LiveClashStart(const void* descriptors, int playSounds);
// Ends a running show: the draw thread stops, the show's pictures and
// sounds are freed.
void LiveClashReset();
// Stops and joins the draw thread and frees everything; harmless when the
// film was never set up.
void LiveClashTerm();
// The attacker's (0) and defender's (1) window, null when not made.
HWND LiveClashWindow(int which);
// A show is running (started and not yet reset).
bool LiveClashShowing();
// The show's length in frames (30 a second), 0 when none runs.
int LiveClashShowLength();
