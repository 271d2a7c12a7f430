// How a message box is put before the user. Until the window system draws
// boxes, the presenter writes the box to standard error and takes the
// default button; the window system replaces it with a drawn box.
#pragma once
#include "win/types.h"

namespace plat::dialogs {

// Called for every box that no test script answers; caption is never null.
using MessageBoxPresenter = int (*)(HWND owner, const char* text, const char* caption, UINT type);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);  // null restores the default

// The id of the box's default button (MB_DEFBUTTONn of its button set).
int DefaultButtonId(UINT type);

}  // namespace plat::dialogs
