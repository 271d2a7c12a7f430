// The simple result panel shown in place of the battle film: both fighters
// side by side with their units, armament and experience, the losses shown
// as the strengths after, before and after again with the destroyed units
// marked, a blinking label for a critical hit; it closes by itself. Reads
// the game's combat pair as the attack resolution left it before the
// results are written into the troops.
#pragma once
#include <atomic>
#include <memory>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class NRXCCombatPair;
class NRXCGame;

class NRXCLiveClashEasyWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 113;
  static constexpr int kCloseId = 1000;
  static constexpr int kClientWidth = 600;
  static constexpr int kClientHeight = 300;
  static constexpr const char* kPlacementName = "LiveClashEasy";
  // The schedule, on the layer's clock: a fight without losses or damage
  // stays this long; with them the numbers change every kLossStepMs for
  // four steps and the panel stays kAfterLossMs after the last.
  static constexpr UINT kQuietMs = 2500;
  static constexpr UINT kLossStepMs = 200;
  static constexpr UINT kAfterLossMs = 1500;
  static constexpr UINT kBlinkMs = 100;
  static constexpr int kLossSteps = 4;

  // Disables the main window (the parent's top-level window) until the
  // panel is gone and loads its pictures.
  NRXCLiveClashEasyWindow(ktCWindow* parent, const NRXCCombatPair& pair);
  ~NRXCLiveClashEasyWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // Runs the panel on the calling thread until it closes.
  static void Run(ktCWindow* parent, const NRXCCombatPair& pair);

  // What the panel shows of entry e (0 attacker, 1 defender): a troop the
  // viewing side sees. A hidden troop shows question marks only.
  bool IsShown(int e) const { return shown_[e & 1]; }
  bool IsHidden(int e) const { return hidden_[e & 1]; }
  // Whether the fight changed a troop's strengths (the loss animation runs).
  bool HasLosses() const { return losses_; }
  // Steps of the loss animation done (0-4) and blinks counted.
  int Step() const { return step_; }
  int Blinks() const { return blinks_; }
  HBITMAP Canvas() const;

 private:
  NRXCGame* Game() const;
  void DrawHalf(HDC dc, int e);
  void DrawStrengths(HDC dc, int e, bool after);
  void DrawDestroyedMarks(HDC dc, int e);
  void LossStep();
  void Blink();
  void End();

  ktCWindow* owner_;
  const NRXCCombatPair& pair_;
  std::unique_ptr<ktCBitmap> canvas_;
  std::unique_ptr<ktCBitmap> clean_;
  std::unique_ptr<ktCBitmap> marks_;
  HWND mainWindow_ = nullptr;
  bool categoryHeld_ = false;
  bool shown_[2] = {false, false};
  bool hidden_[2] = {false, false};
  bool losses_ = false;
  // Read by tests from another thread while the panel runs.
  std::atomic<int> step_{0};
  std::atomic<int> blinks_{0};
};
