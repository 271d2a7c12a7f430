// The "戦果報告" screen at the end of a game: the title page with the side
// table, the map's name, the turn the game ended on and the outcome, then a
// line graph page for each of the seven turn statistics of every side, the
// graph uncovered from left to right. Modal on the caller's stack; 1 when
// the person went past the last page, 0 when the window was closed (close
// box or a right click). Enter and Escape do nothing. Everything is drawn
// into the back buffer of the window's DirectDraw screen and shown on paint.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCEndBackground;
class NRXCGame;
class NRXCMarkButton;

class NRXCEndWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 117;
  static constexpr int kWidth = 640, kHeight = 520;
  static constexpr int kNextId = 1001, kBackId = 1002, kFinishId = 1003, kFirstMarkId = 1004;
  // Outcomes.
  static constexpr int kVictory = 0, kUndecided = 1, kDefeat = 2;
  // Music of the outcomes.
  static constexpr int kVictoryTrack = 10, kDefeatTrack = 11;
  // Pages: the title, then the graphs.
  static constexpr int kTitlePage = 0, kFirstGraphPage = 1, kLastGraphPage = 7;
  // Timers; every page change stops all of them.
  static constexpr int kRevealTimer = 1, kEndingTimer = 2, kParadeTimer = 3, kEvaluationTimer = 4;
  static constexpr int kRevealMs = 50, kRevealStep = 5;
  // The plot area of the graph pages.
  static constexpr int kPlotLeft = 71, kPlotTop = 36, kPlotWidth = 500, kPlotHeight = 400;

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

  // The graphs' scales. The turn axis runs to the first of 50, 100, 250,
  // 500, 1000 not below the turn (1000 past it).
  static int TurnAxisEnd(int turn);
  struct Scale {
    int64_t maximum, step, label;
    bool operator==(const Scale&) const = default;
  };
  // The turn axis's tick step and label spacing for its end.
  static Scale TurnScale(int axisEnd);
  // The value axis for the largest value m of the page's statistic.
  static Scale ValueScale(int64_t m, int page);
  // The statistic and title of a graph page (1-7).
  static int StatisticOf(int page);
  static const char* TitleOf(int page);
  // One side's line in plot coordinates (x 0-500 right, y 0-400 down): the
  // first record's point at x 0, then for every x the records fall on the
  // average of their values; y is capped at the plot's top.
  static std::vector<POINT> GraphLine(const std::vector<uint32_t>& values, int axisEnd, int64_t maximum);

  void NextPage();
  void PrevPage();
  void ToggleSide(int side);

  int Outcome() const { return outcome_; }
  int ViewSide() const { return viewSide_; }
  int Page() const { return page_; }
  int RevealWidth() const { return revealWidth_; }
  bool SideSelected(int side) const { return (selection_ >> side) & 1; }
  bool TimerRunning(int id) const { return id >= 0 && id < 5 && timers_[id]; }
  HBITMAP SideTable() const;
  HBITMAP GraphLayer() const;

 private:
  void ShowPage();
  void DrawTitlePage();
  void DrawStatsPage();
  void DrawTurnAxis(HDC dc, int axisEnd);
  void DrawValueAxis(HDC dc, const Scale& scale);
  void BuildGraph(int axisEnd, int64_t maximum, const char* background);
  void RevealGraph();
  void OnTimer(int id);
  void StartTimer(int id, int ms);
  void StopTimer(int id);
  void StopAllTimers();
  void ShowMarks(bool shown);
  void Present();
  void End(int value);

  ktCWindow* owner_;
  NRXCGame* game_;
  int outcome_ = kUndecided;
  int viewSide_ = -1;
  int page_ = kTitlePage;
  uint8_t selection_ = 0;
  int revealWidth_ = 0;
  bool timers_[5] = {};
  std::unique_ptr<NRXCEndBackground> background_;
  std::unique_ptr<ktCBitmap> sideTable_;
  std::unique_ptr<ktCBitmap> graph_;
  NRXCMarkButton* marks_[8] = {};
  uint8_t savedMapInput_ = 0;
};
