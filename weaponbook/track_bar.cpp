/*
 * Runs a horizontal slider: a window painted with its piece of a background picture, and a child
 * window as the thumb. Presses on the track and timer ticks go through Step to SetPos, which
 * clamps the position and places the thumb; Drag instead moves the thumb freely and derives the
 * position from it, and EndDrag snaps it to its slot. User changes reach the parent as posted
 * kMsgScrolled messages. A position_ of -1 means "not placed yet" and makes the next SetPos move
 * the thumb. The thumb area must be set before a range or position, as setting it moves nothing.
 */
#include "weaponbook/track_bar.h"

#include <algorithm>

#include "classlib/dc.h"
#include "weaponbook/track_bar_thumb.h"
#include "weaponbook/viewer_constants.h"

using namespace nrxwb;

namespace {

// The first repeat waits the keyboard delay: 250 ms for each of its steps
// (0-3) and one more.
UINT FirstRepeatMs() {
  int value = 0;
  // If the call fails, value stays 0 and the wait is 250 ms.
  SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &value, 0);
  return static_cast<UINT>(250 * (std::clamp(value, 0, 3) + 1));
}

// Then the keyboard repeat rate: 0 is about 2.5 repeats a second, 31 about
// 30, evenly between.
UINT NextRepeatMs() {
  DWORD value = 0;
  SystemParametersInfoA(SPI_GETKEYBOARDSPEED, 0, &value, 0);
  // Setting 0 gives 400 ms between steps, 31 gives 33 ms.
  const double perSecond = 2.5 + 27.5 * static_cast<double>(std::min<DWORD>(value, 31)) / 31.0;
  return static_cast<UINT>(1000.0 / perSecond);
}

}  // namespace

NRXWBCTrackBar::NRXWBCTrackBar(ktCWindow* parentWindow, int notifyId, int controlX, int controlY, int controlWidth,
                               int controlHeight, ktCBitmap* background)
    : ktCWindow(kTrackBarClass, parentWindow, notifyId),
      background_(background),
      backgroundRect_{controlX, controlY, controlWidth, controlHeight},
      notifyId_(notifyId) {
  style = WS_CHILD | WS_CLIPCHILDREN;
  x = controlX;
  y = controlY;
  width = controlWidth;
  height = controlHeight;
  if (!Create()) return;
  thumb_ = new NRXWBCTrackBarThumb(this, 0, 0);
  if (!thumb_->GetHandle()) thumb_ = nullptr;
  minimum_ = maximum_ = 0;
  position_ = -1;
}

NRXWBCTrackBar::~NRXWBCTrackBar() = default;

void NRXWBCTrackBar::SetThumbArea(int left, int top, int right, int bottom) { area_ = RECT{left, top, right, bottom}; }

int NRXWBCTrackBar::ThumbWidth() const {
  if (!thumb_ || !thumb_->GetHandle()) return 0;
  RECT r{};
  GetWindowRect(thumb_->GetHandle(), &r);
  return r.right - r.left;
}

int NRXWBCTrackBar::ThumbLeft() const {
  if (!thumb_ || !thumb_->GetHandle()) return 0;
  RECT r{};
  GetWindowRect(thumb_->GetHandle(), &r);
  // Screen to client coordinates, the ones area_ and MoveThumb use.
  MapWindowPoints(nullptr, handle, reinterpret_cast<POINT*>(&r), 2);
  return r.left;
}

void NRXWBCTrackBar::MoveThumb(int left) {
  SetWindowPos(thumb_->GetHandle(), nullptr, left, area_.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NRXWBCTrackBar::SetRange(int minimum, int maximum) {
  if (minimum == minimum_ && maximum == maximum_) return;
  // Keeps minimum_ <= maximum_, which the clamp in SetPos relies on: a range of 5 to 2 becomes 5
  // to 5.
  maximum_ = std::max(minimum, maximum);
  minimum_ = minimum;
  // Placed again from scratch for the new range.
  const int remembered = position_;
  position_ = -1;
  SetPos(remembered, false);
}

void NRXWBCTrackBar::SetPos(int position, bool notify) {
  const int old = position_;
  position_ = std::clamp(position, minimum_, maximum_);
  // Posted, not sent, so the parent handles it after this call has returned.
  if (notify && position_ != old && parent && parent->GetHandle())
    PostMessageA(parent->GetHandle(), kMsgScrolled, static_cast<WPARAM>(notifyId_), static_cast<LPARAM>(position_));
  if (!thumb_ || !thumb_->GetHandle() || position_ == old) return;
  const int w = ThumbWidth();
  int left = 0;
  // The maximum sits flush with the right edge; other positions start at their share of the area
  // and stop at least one pixel short of it, since Drag reads the flush place as the maximum. With
  // area 0-99, a thumb of 10 and range 0-9, position 5 goes to 50 and position 9 to 90.
  if (position_ == maximum_) {
    left = area_.right + 1 - w;
  } else {
    left = area_.left + (position_ - minimum_) * (area_.right - area_.left + 1) / (maximum_ - minimum_ + 1);
    left = std::min(left, static_cast<int>(area_.right) - w);
  }
  MoveThumb(left);
}

void NRXWBCTrackBar::Drag(int screenX) {
  if (!thumb_ || !thumb_->GetHandle()) return;
  POINT origin{0, 0};
  ClientToScreen(handle, &origin);
  const int w = ThumbWidth();
  const int a = screenX - origin.x;
  const int c = std::max(static_cast<int>(area_.left), std::min(a, static_cast<int>(area_.right) + 1 - w));
  // The thumb follows the pointer; the position is the slot it is over.
  if (c != ThumbLeft()) MoveThumb(c);
  const int span = area_.right - area_.left + 1;
  // The reverse of SetPos: in that same example a left edge of 57 gives position 5, and 90 gives
  // 9. The area must not be empty, as its width is the divisor.
  const int next = c + w == area_.right + 1 ? maximum_ : minimum_ + (maximum_ - minimum_ + 1) * (c - area_.left) / span;
  if (next == position_) return;
  // Set directly because SetPos would pull the thumb to the start of its slot in mid-drag.
  position_ = next;
  if (parent && parent->GetHandle())
    PostMessageA(parent->GetHandle(), kMsgScrolled, static_cast<WPARAM>(notifyId_), static_cast<LPARAM>(position_));
}

// Clearing the position forces SetPos to place the thumb again, so one left at 57 returns to 50.
// No message is needed, since Drag has already posted the position.
void NRXWBCTrackBar::EndDrag() {
  const int previous = position_;
  position_ = -1;
  SetPos(previous, false);
}

void NRXWBCTrackBar::StopTimer() {
  if (repeatTimer_ && handle) KillTimer(handle, static_cast<UINT_PTR>(repeatTimer_));
  repeatTimer_ = 0;
}

void NRXWBCTrackBar::Step(int timerId) {
  const int step = timerId == kStepBack || timerId == kTrackBack ? -1 : 1;
  // At an end of the range the clamp leaves the position unchanged, so holding the button posts
  // nothing more.
  SetPos(position_ + step, true);
}

int NRXWBCTrackBar::OnMessage(ktCMessage* msg) {
  switch (msg->message) {
    case WM_LBUTTONDOWN: {
      // With the capture the track gets the button-up even outside its window, and WM_TIMER can
      // tell whether the press still lasts.
      SetCapture(handle);
      StopTimer();
      const int px = GET_X_LPARAM(msg->lParam);
      int timerId = 0;
      if (px < area_.left)
        timerId = kStepBack;
      else if (px > area_.right)
        timerId = kStepForward;
      else
        timerId = px < ThumbLeft() ? kTrackBack : kTrackForward;
      Step(timerId);
      // The timer's id is the kind of step, so WM_TIMER needs nothing else to repeat it.
      repeatTimer_ = timerId;
      SetTimer(handle, static_cast<UINT_PTR>(timerId), FirstRepeatMs(), nullptr);
      return 0;
    }
    case WM_TIMER: {
      const int timerId = static_cast<int>(msg->wParam);
      // The range test needs the four ids to be consecutive, from kStepBack to kTrackForward.
      if (timerId < kStepBack || timerId > kTrackForward) return 0;
      // Each tick ends its timer and starts another, as the first wait and the later ones differ
      // in length.
      KillTimer(handle, static_cast<UINT_PTR>(timerId));
      repeatTimer_ = 0;
      // The button went up somewhere the track did not see.
      if (GetCapture() != handle) return 1;
      // Holding goes on stepping past the thumb, to the end of the range.
      Step(timerId);
      repeatTimer_ = timerId;
      SetTimer(handle, static_cast<UINT_PTR>(timerId), NextRepeatMs(), nullptr);
      return 1;
    }
    case WM_LBUTTONUP:
      if (GetCapture() == handle) ReleaseCapture();
      StopTimer();
      return 0;
    case WM_DESTROY:
      StopTimer();
      return 0;
    case WM_PAINT: {
      if (!background_ || !background_->Handle()) return 0;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      // Cuts out the part of the picture that lies under the control: x 10 and width 200 give
      // columns 10 to 210.
      const RECT part{backgroundRect_.left, backgroundRect_.top, backgroundRect_.left + backgroundRect_.right,
                      backgroundRect_.top + backgroundRect_.bottom};
      ktCDC(dc).DrawBitmap(0, 0, background_->Handle(), &part);
      EndPaint(handle, &ps);
      return 1;
    }
    case WM_ERASEBKGND:
      // A nonzero result tells Windows the background is done, so nothing is erased before
      // WM_PAINT and the track does not flicker.
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    default:
      return 0;
  }
}
