// The choice of the armament slot one troop fires with before an attack, an
// interception or a counter-fire: both fighters side by side with their
// units, armament lists and the forecast of the exchange, recomputed at
// every change of slot. Works on the opener's combat pair: the chosen slot
// is written into the choosing entry and the pair's forecast is refreshed.
//
// Modes: 0 the player's attack on the map (the map window opens it), 1 an
// interception during a move, 2 the attack at the end of a move played for
// the player, 3 the defender's counter-fire (the defender chooses). Modes
// 1-3 may be opened on the phase thread; the modal loop runs on the opening
// thread, which waits in it.
#pragma once
#include <memory>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCCombatPair;
class NRXCGame;
class NRXCMoveRange;
class NRXCPanelButton20;
class NRXCPanelButton80;

class NRXCSelAttackArmsWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 113;
  static constexpr int kYesId = 1000;
  static constexpr int kNoId = 1001;
  static constexpr int kFirstSlotId = 1002;
  static constexpr int kPromptId = 1007;
  static constexpr int kClientWidth = 600;
  static constexpr int kClientHeight = 400;
  static constexpr const char* kPlacementName = "SelAttackArms";

  // Disables the main window (the parent's top-level window), takes the
  // game's map input away until the window is destroyed, builds the torpedo
  // paths and loads the pictures. afterMove: the attacker moves before it
  // fires (only slots that may fire after a move are usable).
  NRXCSelAttackArmsWindow(ktCWindow* parent, NRXCCombatPair& pair, int afterMove, int mode);
  ~NRXCSelAttackArmsWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The prompt line of a mode (empty for mode 0 and unknown modes).
  static const char* Prompt(int mode);

  // Whether entry e may fire slot s at the other entry.
  bool IsSlotUsable(int e, int s) const;
  // Units of entry e the forecast has destroyed.
  int UnitsLost(int e) const { return lost_[e & 1]; }
  // The forecast strength of unit i of entry e (valid after a forecast).
  int PredictedStrength(int e, int i) const { return predicted_[e & 1][i]; }
  int ChoosingEntry() const { return choosing_; }
  // 1 yes, 0 no; valid after DoModal.
  int Answer() const { return answer_; }
  HBITMAP Canvas() const;

  // Runs the window on the calling thread and answers 1 (yes) or 0.
  static int Run(ktCWindow* parent, NRXCCombatPair& pair, int afterMove, int mode);

 private:
  NRXCGame* Game() const;
  void DrawPanel(HDC dc);
  void DrawHalf(HDC dc, int e);
  void DrawForecastFigures(HDC dc, int e);
  void ForecastUnits(int e);
  void DrawUnits(HDC dc, int e);
  void ChangeSlot(int s);
  void End(int answer);

  ktCWindow* owner_;
  std::unique_ptr<ktCBitmap> canvas_;
  std::unique_ptr<ktCBitmap> clean_;
  std::unique_ptr<ktCBitmap> buttons_;
  NRXCCombatPair& pair_;
  std::unique_ptr<NRXCMoveRange> torpedo_[2];
  int lost_[2] = {0, 0};
  int predicted_[2][10] = {};
  int afterMove_;
  int mode_;
  int choosing_;
  uint8_t savedMapInput_ = 1;
  HWND mainWindow_ = nullptr;
  bool categoryHeld_ = false;
  int answer_ = 0;
};
