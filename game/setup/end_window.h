// The "戦果報告" screen at the end of a game: the title page with the side
// table, the map's name, the turn the game ended on and the outcome, then a
// line graph page for each of the seven turn statistics of every side, the
// graph uncovered from left to right, the evaluation of the side with its
// grades, and for a campaign's last map the parade of its surviving troops
// and after a victory the ending with its roll. Modal on the caller's stack; 1 when
// the person went past the last page, 0 when the window was closed (close
// box or a right click). Enter and Escape do nothing. Everything is drawn
// into the back buffer of the window's DirectDraw screen and shown on paint.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/modal_dialog.h"
#include "game/controls/play_window_host.h"
#include "game/state/result_evaluation.h"

class ktCBitmap;
class NRXCEndBackground;
class NRXCGame;
class NRXCMarkButton;
class NRXCTroop;

class NRXCEndWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 117;
  static constexpr int kWidth = 640, kHeight = 520;
  static constexpr int kNextId = 1001, kBackId = 1002, kFinishId = 1003, kFirstMarkId = 1004;
  // Outcomes.
  static constexpr int kVictory = 0, kUndecided = 1, kDefeat = 2;
  // Music of the outcomes.
  static constexpr int kVictoryTrack = 10, kDefeatTrack = 11, kEndingTrack = 13;
  // Pages: the title, the graphs, the evaluation, the parade and the ending;
  // kPastLastPage ends the screen.
  static constexpr int kTitlePage = 0, kFirstGraphPage = 1, kLastGraphPage = 7, kEvaluationPage = 8,
                       kParadePage = 9, kEndingPage = 10, kPastLastPage = 11;
  // Timers; every page change stops all of them.
  static constexpr int kRevealTimer = 1, kEndingTimer = 2, kParadeTimer = 3, kEvaluationTimer = 4;
  static constexpr int kRevealMs = 50, kRevealStep = 5;
  static constexpr int kEvaluationMs = 50, kParadeMs = 50;
  static constexpr int kEndingFadeMs = 100, kEndingFadeOnMs = 80, kEndingRollMs = 50;
  // The evaluation page's build-up: the fade, the four sections, the
  // emblem; idle when the page is finished or not shown.
  enum EvaluationStage { kEvalFade = 0, kEvalFirstSection = 1, kEvalEmblem = 5, kEvalIdle = 6 };
  static constexpr int kEvalFadeTicks = 17, kEvalSectionTicks = 10, kEvalEmblemTicks = 18;
  // The ending's stages.
  enum EndingStage { kEndingFadeIn = 0, kEndingRoll = 1, kEndingClosing = 2, kEndingDone = 3 };
  static constexpr int kEndingFadeSteps = 16, kRollEnd = 3520, kClosingSteps = 64;
  // The roll runs in the backdrop's centre column above its button band
  // (from y 470 down), and comes up from under the band.
  static constexpr RECT kRollArea{80, 0, 560, 470};
  // The parade: rows of 20 pixels, 20 rows drawn at a time, one pixel a tick.
  static constexpr int kParadeRowHeight = 20, kParadeRowsAtOnce = 20, kParadeView = 400;
  static constexpr int kParadeCarryOverTable = 8, kParadeHeading = 9;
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

  // The page after / before `page` (kPastLastPage: the screen ends).
  static int PageAfter(int page, int outcome, bool campaign, bool campaignEnding, bool paradeEmpty);
  static int PageBefore(int page, bool paradeEmpty);
  // Whether the game is a campaign whose current map ends it for the outcome.
  bool IsCampaignEnding() const;

  // A figure of the evaluation page: "--------" below 0, "99999999" from
  // 100,000,000, else eight places right-aligned.
  static std::string FormatCount8(int64_t value);
  // The three figures, the percentage and the grade of section 0-3; for
  // the funds the 64-bit values.
  struct Section {
    int64_t rows[3];
    int64_t percent;
    int grade;
  };
  static Section SectionOf(const NRXCResultEvaluation& e, int k);

  // The parade list of the campaign player's surviving and carried-over
  // troops with the headings of their layers, in parade order.
  static std::vector<uint32_t> BuildParade(const NRXCGame& game);
  static bool CompareParadeEntries(const NRXCGame& game, uint32_t a, uint32_t b);
  static bool IsParadeHeading(uint32_t e) { return (e & 0xFFFF) == kParadeHeading; }
  static uint32_t ParadeHeading(int layer, int row) {
    return uint32_t(layer) * 0xA0000u + (uint32_t(row) << 16) + kParadeHeading;
  }
  // The troop of a troop entry; null when the entry no longer names one.
  static const NRXCTroop* ParadeTroop(const NRXCGame& game, int side, uint32_t e);
  int ParadeHeight() const { return parade_.empty() ? 0 : int(parade_.size()) * kParadeRowHeight + kParadeView; }

  void NextPage();
  void PrevPage();
  void ToggleSide(int side);

  int Outcome() const { return outcome_; }
  int ViewSide() const { return viewSide_; }
  int Page() const { return page_; }
  // Page changes done so far, the new page drawn and its buttons set.
  int PageChanges() const { return pageChanges_.load(); }
  int RevealWidth() const { return revealWidth_; }
  bool SideSelected(int side) const { return (selection_ >> side) & 1; }
  bool TimerRunning(int id) const { return id >= 0 && id < 5 && timers_[id]; }
  HBITMAP SideTable() const;
  HBITMAP GraphLayer() const;
  const NRXCResultEvaluation& Evaluation() const { return evaluation_; }
  NRXCResultEvaluation& Evaluation() { return evaluation_; }
  int EvaluationStageNow() const { return evalStage_; }
  int EvaluationCounter() const { return evalCounter_; }
  bool EvaluationAnimated() const { return animateEvaluation_; }
  // Whether the pictures of the evaluation page are held.
  bool EvaluationPicturesHeld() const;
  const std::vector<uint32_t>& Parade() const { return parade_; }
  std::vector<uint32_t>& Parade() { return parade_; }
  int ParadeCounter() const { return paradeCounter_; }
  int ParadeOffset() const { return paradeOffset_; }
  int EndingStageNow() const { return endingStage_; }
  int EndingCounter() const { return endingCounter_; }
  bool EndingChangedMusic() const { return endingMusic_; }
  NRXCEndBackground* Drawing() const { return background_.get(); }

 private:
  void ShowPage();
  void DrawTitlePage();
  void DrawStatsPage();
  void DrawTurnAxis(HDC dc, int axisEnd);
  void DrawValueAxis(HDC dc, const Scale& scale);
  void BuildGraph(int axisEnd, int64_t maximum, const char* background);
  void RevealGraph();
  // The evaluation page (end_evaluation_page.cpp).
  void DrawEvaluationPage();
  void DrawEvaluationSection(int k, int part);
  void DrawEmblem();
  void EvaluationStep();
  void FreeEvaluation();
  // The parade and the ending (end_parade.cpp).
  void DrawParadeRows(bool first);
  void DrawParadeRow(HDC dc, int k, uint32_t e);
  void ParadeStep();
  void StartEnding();
  void EndingStep();
  void RequestMusic(int track);
  void OnTimer(int id);
  void StartTimer(int id, int ms);
  void StopTimer(int id);
  void StopAllTimers();
  void ShowMarks(bool shown);
  void Present();
  void End(int value);

  ktCWindow* owner_;
  NRXCGame* game_;
  // No hover information over the map while the screen is open.
  NRXCMapHoverOff hoverOff_;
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
  // The evaluation page.
  NRXCResultEvaluation evaluation_;
  bool animateEvaluation_ = true;
  int evalStage_ = kEvalIdle;
  int evalCounter_ = 0;
  std::unique_ptr<ktCBitmap> rank_;
  bool evaluationHeld_ = false;
  // The parade.
  std::vector<uint32_t> parade_;
  std::unique_ptr<ktCBitmap> paradeHeadings_;
  bool categoryHeld_ = false;
  int paradeOffset_ = 0;
  int paradeCounter_ = 0;
  // The ending.
  int endingStage_ = kEndingFadeIn;
  int endingCounter_ = 0;
  bool endingMusic_ = false;
  std::atomic<int> pageChanges_{0};
};
