#include "game/mainwin/deploy_choice_dialog.h"

#include <algorithm>

#include "game/controls/picture_window_support.h"

NRXCDeployChoiceDialog::NRXCDeployChoiceDialog(ktCWindow* ownerWindow, int isModeless)
    : NRXCDialog(kTemplate, ownerWindow, isModeless), owner(ownerWindow) {}

int NRXCDeployChoiceDialog::OnInitDialog() {
  RECT box;
  GetWindowRect(handle, &box);
  const int w = box.right - box.left, h = box.bottom - box.top;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner && owner->handle && !IsIconic(GetAncestor(owner->handle, GA_ROOT))) {
    GetClientRect(owner->handle, &area);
    MapWindowPoints(owner->handle, nullptr, reinterpret_cast<POINT*>(&area), 2);
  }
  MoveWindow(handle, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, w, h,
             FALSE);
  if (HMENU menu = GetSystemMenu(handle, FALSE)) EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  return 1;
}

int NRXCDeployChoiceDialog::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_CLOSE: return 1;
    case WM_MOVING:
      return AnswerMovingInWorkArea(msg);
    default: return 0;
  }
}

int NRXCDeployChoiceDialog::OnCommand(ktCMessage*, int id, int) {
  if (id != kPlaceId && id != kStoreId) return 0;
  choice = id == kPlaceId ? 1 : 0;
  result = 1;
  Destroy();
  return 1;
}
