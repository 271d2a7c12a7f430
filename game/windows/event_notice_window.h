// The small notice that something has just happened in play (a crash for
// lack of fuel, reinforcements, a mine field, an interception, a target
// point reached, a treaty broken), in two lines beside a unit icon. It runs
// modally on the thread that raises it, over the main window, and closes by
// itself after 3 seconds or at a click; the reinforcement notice pages
// through the arrived troops, one every 3 seconds.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCGame;

// One troop of the reinforcement notice's list: table (side) and index.
struct NRXCEventNoticeTroop {
  int16_t table = 0;
  int16_t index = 0;
  int16_t reserved = 0;
};

class NRXCEventNoticeWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 149;
  static constexpr int kWidth = 284;
  static constexpr int kHeight = 56;
  static constexpr int kPageMs = 3000;
  static constexpr int kReinforcement = 1;

  // Every code but 1: the troop (value1 table, value2 index), or for codes
  // 13 and 14 the acting side and the side whose territory is concerned.
  NRXCEventNoticeWindow(ktCWindow* owner, NRXCGame& game, int code, int value1, int value2);
  // Code 1: the list of arrived troops (not owned; it outlives DoModal).
  NRXCEventNoticeWindow(ktCWindow* owner, NRXCGame& game, int code, const std::vector<NRXCEventNoticeTroop>* troops);
  ~NRXCEventNoticeWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The two lines of a page as drawn (CP932); empty for unknown codes.
  static void PageLines(const NRXCGame& game, int code, int table, int index, std::string* first,
                        std::string* second);
  bool IsLastPage() const;
  int Code() const { return code_; }
  // The page on screen once its timer runs.
  uint32_t Page() const { return shownPage_.load(); }
  HBITMAP Picture() const;

  // Shows a notice on the calling thread and returns when it has closed.
  static void Show(ktCWindow* owner, NRXCGame& game, int code, int value1, int value2);
  static void ShowReinforcements(ktCWindow* owner, NRXCGame& game, const std::vector<NRXCEventNoticeTroop>& troops);

 private:
  void DrawPage();
  void NextPage();
  void Close(int value);

  ktCWindow* owner_;
  NRXCGame& game_;
  int code_;
  int value1_ = 0;
  int value2_ = 0;
  std::unique_ptr<ktCBitmap> picture_;
  std::unique_ptr<ktCBitmap> background_;
  const std::vector<NRXCEventNoticeTroop>* troops_ = nullptr;
  uint32_t page_ = 0;
  // The page on screen with its timer running: set last, read by other
  // threads.
  std::atomic<uint32_t> shownPage_{0};
};
