// What the rule-set and production-ratio slot lists share: twenty owner-
// drawn slots over the list's picture, one chosen and edited on the Edit
// button or a double click, closed with 1 by Close and with 0 by Escape,
// the close box or a right click. Both open where either was left.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCGame;

// The local date "%04d/%02d/%02d" and time "%02d:%02d:%02d" of a moment,
// as both slot lists stamp what they save.
void StampDateTime(std::string& date, std::string& time, const SYSTEMTIME& at);

// The local time, as the slot lists read it for a stamp.
SYSTEMTIME LocalNow();

class NRXCSlotListDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kSlotCount = 20;
  static constexpr int kWidth = 248, kHeight = 480;
  static constexpr int kCloseId = 1000, kEditId = 1001, kFirstSlotId = 1002;
  static constexpr const char* kPlacementName = "RuleList";

  // The local time as the list reads it for a saved slot's stamp.
  using Clock = std::function<SYSTEMTIME()>;

  ~NRXCSlotListDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  int Selected() const { return selected_; }
  void SetClock(Clock clock) { clock_ = std::move(clock); }

 protected:
  // `title` names the window; `picture` is the list's background.
  NRXCSlotListDialog(ktCWindow* parent, const char* title, const char* picture);

  // The slot button of place `slot` at (x, y), owned by the list.
  virtual void MakeSlot(int slot, int x, int y, HBITMAP background, HBITMAP buttons) = 0;
  // The chosen slot edited, and saved when the edit was confirmed.
  virtual void EditSlot() = 0;
  // The chosen slot's button repainted, as after an edit.
  void RepaintSelected();

  NRXCGame* game_;
  int selected_ = 0;
  Clock clock_;

 private:
  void Select(int slot);
  void End(int value);

  const char* title_;
  ktCWindow* owner_;
  std::unique_ptr<ktCBitmap> background_;
  std::unique_ptr<ktCBitmap> buttons_;
};
