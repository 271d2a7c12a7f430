// The hook of the open-file dialogs that read a file the player names: the
// dialog stays open, with a warning, while the named file does not exist.
#pragma once
#include "windows.h"

UINT_PTR CALLBACK FileExistsHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
