// The status table "状況表": a line graph of one per-turn statistic of every
// side the player may see, over the turns so far. Seven tabs choose the
// statistic; one small button per side switches that side's line.
#pragma once
#include <cstdint>

#include "game/windows/tool_popup_window.h"

class NRXCGame;

// The scale of an axis: its end value, the step between ticks and the
// interval of the labelled ticks.
struct NRXCGraphScale {
  int maximum;
  int step;
  int label;
};

class NRXCMarkButton;

class NRXCConditionInfoWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXC_CONDITIONINFOWINDOW_CNAME";
  static constexpr int kClientWidth = 590;
  static constexpr int kClientHeight = 470;
  static constexpr int kCanvasWidth = 582;
  static constexpr int kCanvasHeight = 438;
  static constexpr int kTabId = 1000;
  static constexpr int kSideButtonId = 1001;  // + side
  static constexpr int kTabCount = 7;
  // Plot area of the canvas: x 62-582, y 0-406; 500 columns of turns and a
  // height of 400.
  static constexpr int kPlotLeft = 62;
  static constexpr int kPlotBottom = 406;
  static constexpr int kPlotColumns = 500;
  static constexpr int kPlotHeight = 400;

  explicit NRXCConditionInfoWindow(ktCWindow* parent);
  ~NRXCConditionInfoWindow() override;

  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  int OnNotify(ktCMessage* msg, int id, NMHDR* header) override;

  // Turn axis for turn n: 50, 100, 250, 500 or 1000 turns.
  static NRXCGraphScale TurnScale(int n);
  // Value axis for the largest value m of tab `tab`.
  static NRXCGraphScale ValueScale(int64_t m, int tab);
  // Pixel column of statistics record r on a turn scale of x turns; never
  // past the plot's right end.
  static int PlotColumn(int r, int x);
  // The statistics counter a tab plots.
  static int TabField(int tab);

  void UpdateSideButtons();
  void DrawGraph();
  void SelectTab(int tab);
  void ToggleSide(int side);

  static int CurrentTab() { return currentTab_; }
  static void ResetCurrentTab() { currentTab_ = 0; }
  uint8_t ShownSides() const { return shown_; }
  uint8_t VisibleSides() const { return visible_; }
  HBITMAP Canvas() const { return canvas_; }
  HWND Page() const { return page_ ? page_->GetHandle() : nullptr; }
  HWND SideButton(int side) const { return sideButtons_[side]; }
  // The side's mark button is lit (its line is drawn).
  bool IsSideLit(int side) const;

 private:
  void RepaintPage();
  void SetLit(int side, bool lit);

  HBITMAP canvas_ = nullptr;
  ktCWindow* page_ = nullptr;
  uint8_t shown_ = 255;
  uint8_t visible_ = 255;
  HWND tab_ = nullptr;
  HWND sideButtons_[8] = {};
  NRXCMarkButton* marks_[8] = {};

  static int currentTab_;
};
