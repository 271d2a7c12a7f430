// The window server: the desktop framebuffer, the compositor, the backend
// that shows it and the entry of input into the window system.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/surface.h"
#include "windows.h"

namespace plat::server {

// Desktop size: WG_DESKTOP_SIZE="<width>x<height>"; else on a display its
// usable area (at least 800 x 600), and 1280 x 960 without one.
int Width();
int Height();

// Starts the backend on first use: SDL2 with a display, headless without one
// or when WG_HEADLESS=1 (always in tests).
void EnsureStarted();
bool IsHeadless();

// The desktop's own picture, under all windows (what a DC of no window draws on).
SharedSurfacePtr DesktopSurface();

// Something on the desktop changed: the backend shows a new frame soon.
void NoteChanged();
// Counts the changes, for waiting on a new frame.
uint64_t ChangeCount();

// The desktop as it looks now: every visible top-level window's backing
// store, bottom to top, through its window region, over the desktop picture.
void Composite(Surface& out);
// Only one window, frame included, as it is in its backing store.
bool CaptureWindow(HWND hwnd, Surface& out);

// Input from the backend or from tests, at desktop coordinates.
void MouseMove(int x, int y);
void MouseButton(int button, bool down, int x, int y);  // 0 left, 1 right, 2 middle
void MouseWheel(int delta, int x, int y);
// `textSeparately`: the key's character arrives as text input too.
// `keypad`: the key is the keypad's twin of a main-block key (its Enter).
// Side-specific keys (VK_RCONTROL, ...) arrive as the plain key.
void Key(UINT vk, bool down, bool textSeparately = false, bool keypad = false);
// Text already in CP932: each byte becomes one WM_CHAR (a double-byte
// character two) to the focus window.
void Text(const std::string& cp932);
// The cursor the programs set (SetCursor) and whether it is shown
// (ShowCursor's count is not negative and a cursor is set).
HCURSOR CurrentCursor(bool* shown);

// The user asked to close the program (the backend window's close box).
void CloseRequested();

// SPI_SETSCREENSAVEACTIVE reaches the backend's screen-saver inhibit here.
void SetScreenSaverEnabled(bool enabled);
bool ScreenSaverEnabled();
// Run at exit: a screen saver switched off by the program is switched on again.
void RestoreScreenSaver();

}  // namespace plat::server
