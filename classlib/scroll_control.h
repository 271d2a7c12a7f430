// The library's owner-painted scroll bar: a track, a position range, a page
// and a thumb window; user changes are posted to the parent as WM_USER+104.
#pragma once
#include "classlib/bitmap.h"
#include "classlib/window.h"

class ktCScrollThumb;

class ktCScrollControl : public ktCWindow {
 public:
  // Created hidden; the owner shows it once the thumb, track and range are set.
  ktCScrollControl(ktCWindow* parent, int notifyId, int x, int y, int width, int height, int orientation);
  ~ktCScrollControl() override = default;

  void SetThumb(ktCScrollThumb* thumb);
  void SetRange(int minimum, int maximum, int page);
  void SetPos(int position, bool notify);
  // Moves the thumb by `delta` pixels within the track (a drag); the position follows.
  void DragThumb(int delta);
  int OnMessage(ktCMessage* msg) override;

  int TrackLength() const;
  int TrackStart() const;
  int TrackEnd() const;

  ktCBitmap* background = nullptr;  // owned by the owner
  ktCScrollThumb* thumb = nullptr;
  RECT track{};                     // inclusive coordinates
  int minimum = 0;
  int maximum = 0;
  int page = 0;
  int position = 0;
  int notifyId = 0;
  int repeatTimer = 0;
  int orientation = 0;  // 1 horizontal

 private:
  void Notify();
  void StepBy(int timerId);
  int ThumbStart() const;
  int ThumbLength() const;
  void MoveThumbTo(int start);
};
