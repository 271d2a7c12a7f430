#include "classlib/scroll_control.h"

#include <algorithm>

#include "classlib/control_messages.h"
#include "classlib/dc.h"
#include "classlib/scroll_thumb.h"

namespace {

constexpr char kControlClass[] = "KTCSCROLL_CONTROL";
constexpr int kMinThumbLength = 3;
enum RepeatTimer { kStepBack = 1, kStepForward = 2, kPageBack = 3, kPageForward = 4 };

UINT KeyboardDelayMs() {
  int value = 0;
  SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &value, 0);
  return UINT(250 * (std::clamp(value, 0, 3) + 1));
}

UINT KeyboardRepeatMs() {
  DWORD value = 0;
  SystemParametersInfoA(SPI_GETKEYBOARDSPEED, 0, &value, 0);
  const double perSecond = 2.5 + 27.5 * double(std::min<DWORD>(value, 31)) / 31.0;
  return UINT(1000.0 / perSecond);
}

}  // namespace

ktCScrollControl::ktCScrollControl(ktCWindow* parentWindow, int id, int controlX, int controlY, int controlWidth,
                                   int controlHeight, int controlOrientation)
    : ktCWindow(kControlClass, parentWindow, 0), notifyId(id), orientation(controlOrientation) {
  style = WS_CHILD | WS_CLIPCHILDREN;
  x = controlX;
  y = controlY;
  width = controlWidth;
  height = controlHeight;
  Create();
}

int ktCScrollControl::TrackLength() const {
  return orientation == 1 ? track.right - track.left + 1 : track.bottom - track.top + 1;
}
int ktCScrollControl::TrackStart() const { return orientation == 1 ? track.left : track.top; }
int ktCScrollControl::TrackEnd() const { return orientation == 1 ? track.right : track.bottom; }

int ktCScrollControl::ThumbStart() const {
  if (!thumb || !thumb->handle) return 0;
  RECT r;
  GetWindowRect(thumb->handle, &r);
  MapWindowPoints(nullptr, handle, reinterpret_cast<POINT*>(&r), 2);
  return orientation == 1 ? r.left : r.top;
}

int ktCScrollControl::ThumbLength() const {
  if (!thumb || !thumb->handle) return 0;
  RECT r;
  GetWindowRect(thumb->handle, &r);
  return orientation == 1 ? r.right - r.left : r.bottom - r.top;
}

void ktCScrollControl::MoveThumbTo(int start) {
  const int across = orientation == 1 ? track.top : track.left;
  SetWindowPos(thumb->handle, nullptr, orientation == 1 ? start : across, orientation == 1 ? across : start, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ktCScrollControl::Notify() {
  if (parent && parent->handle) PostMessageA(parent->handle, kMsgScrollPosition, WPARAM(notifyId), LPARAM(position));
}

void ktCScrollControl::SetThumb(ktCScrollThumb* newThumb) {
  thumb = newThumb;
  minimum = maximum = page = 0;
  position = -1;
}

void ktCScrollControl::SetRange(int newMinimum, int newMaximum, int newPage) {
  newPage = std::min(newPage, newMaximum - newMinimum + 1);
  if (newMinimum == minimum && newMaximum == maximum && newPage == page) return;
  if (newMaximum < newMinimum) newMaximum = newMinimum;
  minimum = newMinimum;
  maximum = newMaximum;
  page = newPage;
  int length = TrackLength();
  if (page != 0) length = page * length / (maximum - minimum + 1);
  length = std::max(length, kMinThumbLength);
  if (thumb && thumb->handle) {
    const int w = orientation == 1 ? length : track.right - track.left;
    const int h = orientation == 1 ? track.bottom - track.top : length;
    SetWindowPos(thumb->handle, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const int remembered = position;
  position = -1;
  SetPos(remembered, false);
}

void ktCScrollControl::SetPos(int newPosition, bool notify) {
  newPosition = std::clamp(newPosition, minimum, std::max(minimum, maximum));
  newPosition = std::min(newPosition, maximum - page + 1);
  const bool changed = newPosition != position;
  position = newPosition;
  if (notify && changed) Notify();
  if (!thumb || !thumb->handle || !changed) return;
  const int span = maximum - minimum + 1;
  const int start = position + page == maximum + 1 ? TrackEnd() - ThumbLength() + 1
                                                   : TrackStart() + position * TrackLength() / std::max(1, span);
  if (start != ThumbStart()) MoveThumbTo(start);
}

void ktCScrollControl::DragThumb(int delta) {
  if (!thumb || !thumb->handle) return;
  const int length = ThumbLength();
  const int from = ThumbStart();
  const int to = std::clamp(from + delta, TrackStart(), std::max(TrackStart(), TrackEnd() - length + 1));
  if (to == from) return;
  MoveThumbTo(to);
  const int newPosition = to + length - 1 == TrackEnd()
                              ? maximum - page + 1
                              : (maximum - minimum + 1) * (to - TrackStart()) / std::max(1, TrackLength());
  if (newPosition != position) {
    position = newPosition;
    Notify();
  }
}

void ktCScrollControl::StepBy(int timerId) {
  const int pageStep = page >= 2 ? page - 1 : 1;
  int step = 0;
  switch (timerId) {
    case kStepBack: step = -1; break;
    case kStepForward: step = 1; break;
    case kPageBack: step = -pageStep; break;
    case kPageForward: step = pageStep; break;
    default: return;
  }
  SetPos(position + step, true);
}

int ktCScrollControl::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_LBUTTONDOWN: {
      SetCapture(handle);
      if (repeatTimer) {
        KillTimer(handle, UINT_PTR(repeatTimer));
        repeatTimer = 0;
      }
      const int along = orientation == 1 ? GET_X_LPARAM(msg->lParam) : GET_Y_LPARAM(msg->lParam);
      int timerId = 0;
      if (along < TrackStart()) timerId = kStepBack;
      else if (along > TrackEnd()) timerId = kStepForward;
      else if (!thumb || !thumb->handle) return 0;
      else timerId = along < ThumbStart() ? kPageBack : kPageForward;
      StepBy(timerId);
      repeatTimer = timerId;
      SetTimer(handle, UINT_PTR(timerId), KeyboardDelayMs(), nullptr);
      return 0;
    }
    case WM_TIMER: {
      const int timerId = int(msg->wParam);
      if (timerId < kStepBack || timerId > kPageForward) return 0;
      KillTimer(handle, UINT_PTR(timerId));
      if (GetCapture() != handle) {
        repeatTimer = 0;
        return 1;
      }
      StepBy(timerId);
      repeatTimer = timerId;
      SetTimer(handle, UINT_PTR(timerId), KeyboardRepeatMs(), nullptr);
      return 1;
    }
    case WM_LBUTTONUP:
      if (GetCapture() == handle) ReleaseCapture();
      if (repeatTimer) KillTimer(handle, UINT_PTR(repeatTimer));
      repeatTimer = 0;
      return 0;
    case WM_DESTROY:
      if (repeatTimer) KillTimer(handle, UINT_PTR(repeatTimer));
      repeatTimer = 0;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(handle, &ps);
      ktCDC dc(hdc);
      RECT client;
      GetClientRect(handle, &client);
      if (background && background->Handle()) {
        RECT size{0, 0, client.right, client.bottom};
        dc.DrawBitmap(0, 0, background->Handle(), &size);
      } else {
        dc.FillRect(0, 0, client.right, client.bottom, RGB(0, 0, 0));
      }
      EndPaint(handle, &ps);
      msg->result = 0;
      return 1;
    }
    case WM_ERASEBKGND: {
      if (!background || !background->Handle()) return 0;
      RECT update;
      if (!GetUpdateRect(handle, &update, FALSE)) GetClientRect(handle, &update);
      ktCDC dc(reinterpret_cast<HDC>(msg->wParam));
      dc.DrawBitmap(update.left, update.top, background->Handle(), &update);
      InvalidateRect(handle, &update, FALSE);
      msg->result = 1;
      return 1;
    }
    default: return 0;
  }
}
