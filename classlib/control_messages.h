// Messages the library's controls post to their parent windows.
#pragma once
#include "windows.h"

// Escape pressed in a control (wParam, lParam of the key message).
constexpr UINT kMsgControlEscape = WM_USER + 100;
// Any other key pressed in a control (wParam, lParam of the key message).
constexpr UINT kMsgControlKey = WM_USER + 101;
// A control gained / lost the focus (wParam of the focus message, lParam the control object).
constexpr UINT kMsgControlFocusGained = WM_USER + 102;
constexpr UINT kMsgControlFocusLost = WM_USER + 103;
// The scroll control's position changed by the user (wParam notify id, lParam position).
constexpr UINT kMsgScrollPosition = WM_USER + 104;
