/*
 * Handles focus, key and mouse messages for a child control. Enter can become a click, Tab and the
 * Up and Down keys follow the previous and next links, and other keys may be posted to the parent,
 * depending on the flags set. OnMessage returns 1 for a key it used up and 0 otherwise.
 */
#include "classlib/control.h"

#include "classlib/control_messages.h"

ktCControl::ktCControl(const char* windowClass, ktCWindow* parentWindow, int controlId, DWORD controlStyle)
    : ktCWindow(windowClass, parentWindow, controlId) {
  style = WS_CHILD | WS_VISIBLE | controlStyle;
  AttachDialogItem();
}

void ktCControl::OnDrawItem(DRAWITEMSTRUCT*) {}

int ktCControl::OnMessage(ktCMessage* msg) {
  HWND parentHandle = parent ? parent->handle : nullptr;
  switch (msg->message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (focusToParent && parentHandle && ktCWindow::FromHandle(parentHandle))
        PostMessageA(parentHandle, msg->message == WM_SETFOCUS ? kMsgControlFocusGained : kMsgControlFocusLost,
                     msg->wParam, reinterpret_cast<LPARAM>(this));
      return 0;
    case WM_KEYDOWN: {
      const WPARAM key = msg->wParam;
      if (key == VK_RETURN && enterClicks) {
        PostMessageA(handle, BM_CLICK, 0, 0);
        return 1;
      }
      ktCControl* target = nullptr;
      bool navigation = false;
      if (key == VK_TAB) {
        navigation = true;
        target = (GetAsyncKeyState(VK_SHIFT) & 0x8000) ? previous : next;
      } else if (key == VK_DOWN) {
        navigation = true;
        target = next;
      } else if (key == VK_UP) {
        navigation = true;
        target = previous;
      }
      // With no neighbour that way, the key falls through and can still be posted to the parent.
      if (navigation && target) {
        SetFocus(target->handle);
        return 1;
      }
      // This flag takes precedence: with it set, Escape too arrives as kMsgControlKey.
      if (keysToParent) {
        if (parentHandle) PostMessageA(parentHandle, kMsgControlKey, msg->wParam, msg->lParam);
      } else if (escapeToParent && key == VK_ESCAPE) {
        if (parentHandle) PostMessageA(parentHandle, kMsgControlEscape, msg->wParam, msg->lParam);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      // The GetFocus test avoids setting the focus again on every further move over the control.
      if (focusOnHover && GetFocus() != handle) SetFocus(handle);
      return 0;
    default: return 0;
  }
}
