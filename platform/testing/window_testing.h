// What tests reach of the window system: input at desktop coordinates, the
// virtual clock, message pumping, pixels of the desktop or of one window and
// finding windows.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/surface.h"
#include "windows.h"

namespace plat::testing {

// Input as the backend would feed it (buttons: 0 left, 1 right, 2 middle).
void MouseMove(int x, int y);
void MouseDown(int x, int y, int button = 0);
void MouseUp(int x, int y, int button = 0);
void Click(int x, int y, int button = 0);
void MouseWheel(int x, int y, int delta);
void KeyDown(UINT vk);
void KeyUp(UINT vk);
void KeyPress(UINT vk);
// CP932 text as text input: one WM_CHAR per byte to the focus window.
void TypeText(const std::string& cp932);

// Switches to virtual time (if not yet) and moves it forward.
void RunClock(uint64_t ms);

// Handles everything the calling thread's queue holds right now
// (PeekMessage, TranslateMessage, DispatchMessage); returns how many messages.
int PumpMessages();

// The composited desktop, or one window (frame included) from its backing store.
Surface DesktopPixels();
Surface WindowPixels(HWND hwnd);
bool SaveDesktopPng(const std::string& path);
bool SaveWindowPng(HWND hwnd, const std::string& path);

// The first window, top-level or child, whose class name (or title) matches
// exactly; null when none.
HWND FindWindowByClass(const char* className);
HWND FindWindowByTitle(const char* title);

}  // namespace plat::testing
