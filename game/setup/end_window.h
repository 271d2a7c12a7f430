// The "戦果報告" screen at the end of a game: the title page with the side
// table, the map's name, the turn the game ended on and the outcome for the
// side whose results it shows. Modal on the caller's stack; 1 when the
// person went past the last page, 0 when the window was closed (close box
// or a right click). Enter and Escape do nothing.
#pragma once
#include <memory>
#include <string>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCGame;

class NRXCEndWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 117;
  static constexpr int kWidth = 640, kHeight = 520;
  static constexpr int kNextId = 1001, kBackId = 1002, kFinishId = 1003;
  // Outcomes.
  static constexpr int kVictory = 0, kUndecided = 1, kDefeat = 2;
  // Music of the outcomes.
  static constexpr int kVictoryTrack = 10, kDefeatTrack = 11;

  explicit NRXCEndWindow(ktCWindow* parent);
  ~NRXCEndWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // In a campaign the campaign player's outcome and side; otherwise won,
  // lost or neither for the side the screen shows (`NRXCGame::GetViewSide`).
  static int OutcomeOf(const NRXCGame& game);
  static int ViewSideOf(const NRXCGame& game);
  // The line under the table: the side's name and its outcome.
  static std::string ResultText(const NRXCGame& game, int outcome, int side);

  void NextPage();
  void PrevPage();

  int Outcome() const { return outcome_; }
  int ViewSide() const { return viewSide_; }
  int Page() const { return page_; }
  // The screen as shown (640 × 520) and the side table's picture.
  HBITMAP Screen() const;
  HBITMAP SideTable() const;

 private:
  void ShowPage();
  void DrawTitlePage();
  void End(int value);

  ktCWindow* owner_;
  NRXCGame* game_;
  int outcome_ = kUndecided;
  int viewSide_ = -1;
  int page_ = 0;
  std::unique_ptr<ktCBitmap> screen_;
  std::unique_ptr<ktCBitmap> sideTable_;
  uint8_t savedMapInput_ = 0;
};
