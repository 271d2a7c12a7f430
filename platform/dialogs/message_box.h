// How a message box is put before the user: drawn as a modal dialog when a
// person can answer it; otherwise written to standard error, answered by its
// default button.
#pragma once
#include "win/types.h"

namespace plat::dialogs {

// Called for every box that no test script answers; caption is never null.
using MessageBoxPresenter = int (*)(HWND owner, const char* text, const char* caption, UINT type);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);  // null restores the default

// The id of the box's default button (MB_DEFBUTTONn of its button set).
int DefaultButtonId(UINT type);

// The drawn box; 0 when it could not be made.
int ShowDrawnMessageBox(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace plat::dialogs
