// The twenty user production ratios (ids 100-119) as slots over
// "slot_think.bmp": one chosen, edited in the composition ratio dialog and
// then dated and saved. Modal; the built-in ratios are not listed.
#pragma once
#include <functional>
#include <memory>

#include <string>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCGame;
struct NRXCProductDef;

// The local date "%04d/%02d/%02d" and time "%02d:%02d:%02d" of a moment,
// as both slot lists stamp what they save.
void StampDateTime(std::string& date, std::string& time, const SYSTEMTIME& at);

// The local time, as the slot lists read it for a stamp.
SYSTEMTIME LocalNow();

// What both slot lists answer alike: their picture painted and erased,
// dragged by any point, kept reachable while moved, transparent buttons;
// the close box and a right click (also on a child) end them with 0 through
// `end`; their placement "RuleList" saved when they go. The dialog
// procedure's answer (0: not handled).
int AnswerSlotListMessage(ktCWindow& list, ktCMessage* msg, HBITMAP picture, void (*end)(ktCWindow&, int));

class NRXCThinkSlotListDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kFirstId = 100, kSlotCount = 20;
  static constexpr int kWidth = 248, kHeight = 480;
  static constexpr int kCloseId = 1000, kEditId = 1001, kFirstSlotId = 1002;
  static constexpr const char* kPlacementName = "RuleList";

  // The local time as the list reads it for a saved ratio's stamp.
  using Clock = std::function<SYSTEMTIME()>;

  explicit NRXCThinkSlotListDialog(ktCWindow* parent);
  ~NRXCThinkSlotListDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  int Selected() const { return selected_; }
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  // Date "%04d/%02d/%02d" and time "%02d:%02d:%02d" of the moment.
  static void Stamp(NRXCProductDef& def, const SYSTEMTIME& at);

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
