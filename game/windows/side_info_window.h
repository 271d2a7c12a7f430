// The side table (name, player, state, funds, income, buildings, troops,
// production type, anthem, alliances, treaties) drawn for the side
// information window and the end screen, and the side information window
// "陣営情報" with its anthem choice.
#pragma once
#include <functional>
#include <string>

#include "classlib/control.h"
#include "classlib/window.h"

class NRXCGame;

// Where side i's column and block start.
int SideColumnX(int side);
int SideBlockTop(const NRXCGame& game, int side, bool endScreen);
// The state word of a side and whether its column turns grey.
const char* SideStateWord(int inPlay, int result, bool* grey);
// The figure texts of a column: hidden figures keep their maxima.
std::string SideFundsText(unsigned funds, unsigned maximum, bool visible);
std::string SideCountText(int value, bool visible);  // "%9d" or nine "?"
std::string SideTroopsText(int troops, int limit, bool visible);

void DrawSideTableLabels(HDC dc, const NRXCGame& game, bool endScreen);
void DrawSideColumnHeader(HDC dc, const NRXCGame& game, int side, int x, int top);
// clean: the untouched picture to wipe cells from, or null.
void DrawSideTableColumns(HDC dc, const NRXCGame& game, HBITMAP clean, bool hide, bool endScreen);

class NRXCCountryInfoWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_COUNTRYINFOWINDOW_CNAME";
  static constexpr UINT kMsgRedraw = WM_USER + 105;
  static constexpr UINT kMsgReload = WM_USER + 106;
  static constexpr UINT kMsgClose = WM_USER + 140;  // to the main window
  static constexpr int kAnthemList = 1009;

  explicit NRXCCountryInfoWindow(ktCWindow* parent);
  ~NRXCCountryInfoWindow() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The side whose anthem cell is at the client point, or -1.
  int AnthemCellAt(int x, int y) const;
  void ChooseAnthem(int x, int y);
  void ApplyAnthemChoice();
  void Redraw();

  HBITMAP Picture() const { return picture_; }
  ktCComboBox* AnthemList() const { return anthems_; }
  // The main window's music request (RequestBgm): track and repeat flag.
  std::function<void(int track, int repeat)> onAnthemChanged;

 private:
  void LoadPictures();

  NRXCGame* game_ = nullptr;
  HBITMAP picture_ = nullptr;
  HBITMAP clean_ = nullptr;
  ktCComboBox* anthems_ = nullptr;
  int chosenSide_ = -1;
};
