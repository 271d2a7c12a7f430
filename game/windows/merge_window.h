// How many units pass between two troops of one weapon: the merge window
// (a troop joins another) and the split window (a troop splits off a new
// troop onto a hex). Both work on copies of the troop records and show the
// two troops as they will be; the opener issues the command with the second
// troop's number of units.
#pragma once
#include <memory>

#include "classlib/modal_dialog.h"
#include "game/state/troops/troop.h"

class ktCBitmap;
class NRXCGame;

class NRXCMergeBaseWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 118;
  static constexpr int kWidth = 438;
  static constexpr int kHeight = 127;
  static constexpr int kOkId = 1000;
  static constexpr int kCancelId = 1001;
  static constexpr int kToFirstId = 1002;
  static constexpr int kToSecondId = 1003;
  static constexpr const char* kPlacementName = "Merge";

  ~NRXCMergeBaseWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // One unit back to the first troop, one more to the second; true when
  // anything changed.
  virtual bool MoveUnitToFirst() = 0;
  virtual bool MoveUnitToSecond() = 0;

  const NRXCTroop& First() const { return first_; }
  const NRXCTroop& Second() const { return second_; }
  HBITMAP Canvas() const;

 protected:
  NRXCMergeBaseWindow(ktCWindow* parent, NRXCGame& game, int table, int firstIndex);
  // The route costs to the acting hex and to the other hex, doubled under
  // high-speed movement beyond the pack's move points; the first troop's
  // fuel falls by the first.
  void RouteCosts(int actCol, int actRow, int otherCol, int otherRow, int* f, int* g);
  void Enable(int id, bool on);
  virtual void AfterInit() = 0;

  NRXCGame& game_;
  int table_;
  NRXCTroop first_{};
  NRXCTroop second_{};

 private:
  void DrawAll(HDC dc);
  void DrawUnits(HDC dc);
  void DrawGauges(HDC dc);
  void Redraw();
  void End(int value);

  ktCWindow* owner_;
  std::unique_ptr<ktCBitmap> canvas_;
  std::unique_ptr<ktCBitmap> clean_;
  std::unique_ptr<ktCBitmap> badges_;
  HWND mainWindow_ = nullptr;
  bool categoryHeld_ = false;
};

class NRXCMergeWindow : public NRXCMergeBaseWindow {
 public:
  NRXCMergeWindow(ktCWindow* parent, NRXCGame& game, int table, int firstIndex, int secondIndex, int actCol,
                  int actRow);
  bool MoveUnitToFirst() override;
  bool MoveUnitToSecond() override;

 private:
  void AfterInit() override;
  void Redistribute(int count);

  int living1_ = 0;
  int living2_ = 0;
  int fuel1_ = 0;
  int fuel2_ = 0;
  int experience1_ = 0;
  int experience2_ = 0;
  int fatigue1_ = 0;
  int fatigue2_ = 0;
  // The living units' strengths at opening, without gaps.
  int strengths1_[10] = {};
  int strengths2_[10] = {};
  int extraFuel_ = 0;
};

class NRXCSplitWindow : public NRXCMergeBaseWindow {
 public:
  NRXCSplitWindow(ktCWindow* parent, NRXCGame& game, int table, int index, int actCol, int actRow, int targetCol,
                  int targetRow);
  bool MoveUnitToFirst() override;
  bool MoveUnitToSecond() override;

 private:
  void AfterInit() override;
  void Redistribute(int count);

  int strengths_[10] = {};
  int living_ = 0;
};
