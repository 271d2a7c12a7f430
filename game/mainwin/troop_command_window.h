// The small pop-up beside the end of a troop's route with the commands the
// troop may give there; a click sends the command to the map window.
#pragma once
#include <memory>
#include <vector>

#include "classlib/window.h"

class ktCBitmap;
class NRXCImageButton;
class NRXCMapWindow;

class NRXCTroopCommandWindow : public ktCWindow {
 public:
  static constexpr int kClientWidth = 176;
  static constexpr int kClientHeight = 236;
  static constexpr int kEndActionId = 1025;
  static constexpr int kCancelId = 1017;

  // (x, y) in the map window's client coordinates; created at once. Made
  // with new: destroying the window deletes the object.
  NRXCTroopCommandWindow(NRXCMapWindow* map, int x, int y, int side, int troop, int col, int row, bool moved,
                         bool fixedHexMode);
  ~NRXCTroopCommandWindow() override;

  bool Create() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  void SetShapeRegion();

  // The command code of a button id, -1 when it is none.
  static int CodeOfId(int id);
  // The command mask the buttons were enabled from.
  uint32_t Mask() const { return mask_; }
  // The button of id, null when it was not created.
  HWND Button(int id) const;
  // The left edge a button of id was placed at, -1 when not created.
  int ButtonX(int id) const;

  int side, troop, col, row, wantX, wantY;
  bool moved, fixedHexMode;

 private:
  NRXCMapWindow* map_;
  std::unique_ptr<ktCBitmap> background_;
  // Children: each button's window deletes it.
  std::vector<NRXCImageButton*> buttons_;
  std::vector<std::pair<int, int>> placed_;  // id, x
  HWND tooltip_ = nullptr;
  uint32_t mask_ = 0;
};
