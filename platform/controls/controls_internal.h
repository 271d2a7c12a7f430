// The control classes' registration and the helpers they share inside the layer.
#pragma once
#include <string>

#include "windows.h"

namespace plat::controls {

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterScrollBarClass();
void RegisterCommonControlClasses();
void RegisterHeaderClass();
void RegisterListViewClass();
void RegisterTabControlClass();
void RegisterTrackBarClass();
void RegisterToolTipClass();

// Default WM_CTLCOLOR* answers and the window scroll bars' non-client work.
bool ControlsDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// What the drop-down list of a combo box tells the combo box (WM_COMMAND code).
constexpr int kComboListChosen = 0x7F01;

// The window scroll bars' part of the default window procedure.
bool WindowScrollBarMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Draws the window scroll bars of WS_HSCROLL/WS_VSCROLL into the non-client area.
void PaintWindowScrollBars(HWND hwnd);
// The classic dither of highlight and face colour behind a scroll bar's thumb.
HBRUSH ScrollTrackBrush();

std::string WindowText(HWND hwnd);
void SetMouseTransparent(HWND hwnd, bool transparent);

}  // namespace plat::controls
