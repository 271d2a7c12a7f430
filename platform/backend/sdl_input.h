// What the SDL2 backend turns SDL's keyboard and text events into: virtual
// keys and CP932 text, apart from the backend so that they can be tested
// without a display.
#pragma once
#include <SDL.h>

#include <string>

#include "windows.h"

namespace plat::backend {

// The virtual-key code of an SDL key; 0 for keys the programs never meet.
UINT VirtualKeyFor(SDL_Keycode key);
// True for keys whose character SDL also sends as text input (so
// TranslateMessage must not make a second WM_CHAR of them).
bool MakesText(UINT vk, Uint16 mod);
// SDL's UTF-8 text input as CP932; characters CP932 lacks are dropped.
std::string TextInputToCp932(const char* utf8);
// The display's own cursor for one of the standard cursors (IDC_...); the
// arrow for any other cursor.
SDL_SystemCursor SystemCursorFor(HCURSOR cursor);

}  // namespace plat::backend
