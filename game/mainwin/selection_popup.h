// The list that opens at the cursor when a click leaves several candidates
// (stacked troops, stored troops, carriers, targets): one row per item with
// its icon, name and a number; carriers have an arrow that opens their
// cargo in a second list. A left click on a row chooses it, a right click
// anywhere closes the list without a choice.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "classlib/window.h"

class NRXCGame;
class NRXCMapWindow;

class NRXCSelectPopup : public ktCWindow {
 public:
  static constexpr int kRowWidth = 260;
  static constexpr int kRowHeight = 18;
  static constexpr int kSeparator = 4;

  NRXCSelectPopup(NRXCMapWindow* owner, int purpose, int x, int y, const std::vector<uint32_t>* main,
                  const std::vector<uint32_t>* garrison);
  ~NRXCSelectPopup() override;

  // Shows the list and runs until a choice or a cancel.
  void Run();
  int OnMessage(ktCMessage* msg) override;

  // 67 with rule option 45 (production counts shown), else 25.
  static int SideButtonWidth(const NRXCGame& game);
  // Row i (main rows first, then garrison rows) may be chosen.
  bool IsRowEnabled(int i) const;
  // The side button of row i opens a cargo list.
  bool IsSideEnabled(int i) const;
  int RowCount() const { return static_cast<int>(items_.size()); }
  uint32_t RowItem(int i) const { return items_[i]; }
  // Row under a client point, -1 none.
  int RowAt(int x, int y, bool* onSide) const;
  // Called once the list is shown (tests look at it and click).
  static std::function<void(NRXCSelectPopup*)> onShown;

  bool chosen = false;
  uint32_t choice = 0;
  int purpose;

 private:
  int RowTop(int i) const;
  void Paint(HDC dc);
  void DrawRow(HDC dc, int i, const RECT& r);
  void OpenCargo(int i);
  void Finish(bool withChoice, uint32_t item);

  NRXCMapWindow* owner_;
  std::vector<uint32_t> items_;
  int mainCount_ = 0;
  int sideWidth_ = 25;
  bool done_ = false;
  int focus_ = -1;
  int lastSideRow_ = -1;
  POINT lastMouse_{-1, -1};
};
