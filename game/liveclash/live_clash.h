// The battle film's entry points: its two windows (attacker and defender)
// made at program start, a show started for one battle, and the end.
#pragma once
#include "windows.h"

// Makes the two hidden film windows owned by the main window.
void LiveClashInit(HINSTANCE instance, HWND mainWindow);
// Shows a battle; when the show is over the windows hide and WM_USER+3 goes
// to the main window. False when the film was never made.
bool LiveClashStart(const void* combatants, int sound);
// Ends a running show and destroys the windows; harmless when none exist.
void LiveClashTerm();
// The attacker's (0) and defender's (1) window, null when not made.
HWND LiveClashWindow(int which);
bool LiveClashShowing();
// How long a show runs on the layer's clock.
inline constexpr UINT kLiveClashShowMs = 3000;
