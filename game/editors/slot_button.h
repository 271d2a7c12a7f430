// One slot of a slot list: an owner-drawn 232 × 20 button showing a saved
// record's name, date and time (or "--------"), over the list's picture or,
// when selected, over the selection strip. A double click is sent on to the
// list as BN_DOUBLECLICKED.
#pragma once
#include <string>

#include "classlib/button.h"

// What a slot line shows in its 232 × 20 box, drawn by both slot lists:
// the selection strip of the button picture or the list's picture under
// the box at (atX, atY); then in white the name, date and time, or
// "--------" centred where the name goes when the name is empty.
void DrawSlotLine(HDC dc, bool selected, HBITMAP background, HBITMAP buttons, int atX, int atY, const std::string& name,
                  const std::string& date, const std::string& time);

// A slot button's double click arrives at its parent as BN_DOUBLECLICKED;
// true when the message was one.
bool ForwardSlotDoubleClick(ktCWindow& button, const ktCMessage& msg);

class NRXCSlotButton : public ktCButton {
 public:
  static constexpr int kWidth = 232, kHeight = 20;

  int OnMessage(ktCMessage* msg) override;
  void SetSelected(bool on);

  int atX, atY;
  uint8_t selected = 0;

 protected:
  // The button is made by the slot kind's own constructor, once what it
  // shows is set: see Place().
  NRXCSlotButton(ktCWindow* parent, int id, int x, int y, HBITMAP background, HBITMAP buttons);
  void Place();
  // The line of a record with a name, date and time, or of an empty slot
  // when there is none.
  template <typename Record>
  void DrawRecord(const DRAWITEMSTRUCT& item, const Record* record) const {
    static const std::string none;
    DrawSlotLine(item.hDC, selected != 0, background_, buttons_, atX, atY, record ? record->name : none,
                 record ? record->date : none, record ? record->time : none);
  }

 private:
  HBITMAP background_;
  HBITMAP buttons_;
};
