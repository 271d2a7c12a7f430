// The war results "戦果表": twelve figures of the running game for the view
// side (turns, money, units and buildings) over the picture "senka.bmp",
// whose captions label them.
#pragma once
#include <cstdint>
#include <string>

#include "game/windows/tool_popup_window.h"

class NRXCGame;

class NRXCSenkaInfoWindow : public NRXCToolPopupWindow {
 public:
  static constexpr const char* kClassName = "NRXC_SENKAINFOWINDOW_CNAME";
  static constexpr int kClientWidth = 216;
  static constexpr int kClientHeight = 376;
  static constexpr int kFigureCount = 12;
  static constexpr int kFigureTops[kFigureCount] = {32, 52, 72, 124, 144, 164, 216, 236, 256, 308, 328, 348};

  explicit NRXCSenkaInfoWindow(ktCWindow* parent);
  ~NRXCSenkaInfoWindow() override;

  bool Create() override;
  int OnMessage(ktCMessage* msg) override;

  // The twelve figures for view side v, in the order of kFigureTops.
  static void Figures(const NRXCGame& game, int v, int64_t out[kFigureCount]);
  // "%9d" of 0 to 999,999,999, 999999999 above, "--------" below 0.
  static std::string FormatFigure(int64_t value);
  void DrawFigures();
  HBITMAP Canvas() const { return canvas_; }

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  HBITMAP canvas_ = nullptr;
  HBITMAP clean_ = nullptr;
};
