// The player's twenty rule sets (classes 3-22) as slots over
// "slot_rule.bmp": one chosen, edited with its name in the rule setting
// dialog, then dated and written to its "class%d.rul". Modal; the built-in
// sets are not listed.
#pragma once
#include <functional>
#include <memory>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCGame;

class NRXCRuleSlotListDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kFirstRuleSet = 3, kSlotCount = 20;
  static constexpr int kWidth = 248, kHeight = 480;
  static constexpr int kCloseId = 1000, kEditId = 1001, kFirstSlotId = 1002;
  // The window's title: the list has no caption, but a person's helper
  // finds it by this name.
  static constexpr const char* kTitle = "ルール作成";

  using Clock = std::function<SYSTEMTIME()>;

  explicit NRXCRuleSlotListDialog(ktCWindow* parent);
  ~NRXCRuleSlotListDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  int Selected() const { return selected_; }
  void SetClock(Clock clock) { clock_ = std::move(clock); }

 private:
  void Select(int slot);
  void EditSlot();
  void End(int value);

  NRXCGame* game_;
  ktCWindow* owner_;
  std::unique_ptr<ktCBitmap> background_;
  std::unique_ptr<ktCBitmap> buttons_;
  int selected_ = 0;
  Clock clock_;
};
