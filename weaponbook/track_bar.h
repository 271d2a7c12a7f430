// The book window's zoom slider: a horizontal owner-painted track whose
// background is cut from the owner's picture, a picture thumb, steps of one
// and no page. User changes reach the parent as WM_USER+104 (id, position).
#pragma once
#include "classlib/bitmap.h"
#include "classlib/window.h"

class NRXWBCTrackBarThumb;

class NRXWBCTrackBar : public ktCWindow {
 public:
  // Repeat timers of a press on the track: outside the thumb area left and
  // right, inside it left and right of the thumb.
  enum RepeatTimer : int { kStepBack = 1, kStepForward = 2, kTrackBack = 3, kTrackForward = 4 };

  // Creates the control hidden at (x, y) with the thumb at (0, 0), range
  // 0-0 and no position yet. `background` stays the owner's; the control
  // paints the part of it that lies behind itself.
  NRXWBCTrackBar(ktCWindow* parent, int notifyId, int x, int y, int width, int height, ktCBitmap* background);
  ~NRXWBCTrackBar() override;

  // Client coordinates within which the thumb moves (inclusive right edge:
  // at the maximum the thumb ends one pixel beyond it).
  void SetThumbArea(int left, int top, int right, int bottom);
  void SetRange(int minimum, int maximum);
  // Clamps to the range; notify posts the new position when it changed.
  void SetPos(int position, bool notify);
  // The thumb dragged to the screen x; the position follows.
  void Drag(int screenX);
  // The thumb snaps to the place of its position.
  void EndDrag();

  int OnMessage(ktCMessage* msg) override;

  int Position() const { return position_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  int RunningTimer() const { return repeatTimer_; }
  NRXWBCTrackBarThumb* Thumb() const { return thumb_; }
  // The thumb's left edge in client coordinates.
  int ThumbLeft() const;

 private:
  int ThumbWidth() const;
  void MoveThumb(int left);
  void StopTimer();
  void Step(int timerId);

  ktCBitmap* background_ = nullptr;
  RECT backgroundRect_{};  // x, y, width, height
  NRXWBCTrackBarThumb* thumb_ = nullptr;
  RECT area_{};
  int minimum_ = 0;
  int maximum_ = 0;
  int position_ = -1;
  int notifyId_ = 0;
  int repeatTimer_ = 0;
};
