// The game view as window messages: each refresh request of play is posted
// to the window that takes it (when that window exists) and returns at
// once; the map window's requests carry their event; the main window's
// state is read from its window. The main window fills in the handles of
// its children as it creates and destroys them, and derives from this to
// add the animations and the modal windows of play.
#pragma once
#include <atomic>
#include <mutex>

#include "game/rules/game_view.h"
#include "windows.h"

class MessageGameView : public NRXCGameView {
 public:
  HWND mainWindow = nullptr;
  HWND infoPanel = nullptr;
  HWND mapWindow = nullptr;
  HWND troopList = nullptr;
  HWND troopListOption = nullptr;
  HWND countryInfo = nullptr;
  HWND history = nullptr;
  HWND senkaInfo = nullptr;
  HWND conditionInfo = nullptr;
  HWND toolWindow = nullptr;
  HWND thinkProgress = nullptr;

  // The battle film's done flag, as the rules engine handed it; the main
  // window sets *flag (non-zero) when the film started by WM_USER+166 ends.
  std::atomic<int*> battleDoneFlag{nullptr};

  bool IsMainWindowShown() const override;
  bool IsThinkProgressOpen() const override { return Exists(thinkProgress); }
  // Modal windows are the deriving main window's.
  void ShowCapturePopup(const NRXCBuilding&, const NRXCBuilding&) override {}
  void BringMainWindowToFront() override;
  void EnableMainWindow(bool on) override;
  bool IsMainWindowEnabled() const override;

  void RefreshInfoPanel() override;
  void RefreshInfoPanelTroop() override;
  void RefreshInfoPanelCell() override;
  void ShowTerrainEffectInInfoPanel(int flag) override;
  void ShowTroopInInfoPanel(int side, int troop) override;
  void RefreshTroopList(int flag) override;
  void RefreshCountryInfo() override;
  void RefreshHistory() override;
  void RefreshSenkaInfo() override;
  void RefreshConditionInfo() override;
  void NotifyPhaseChange() override;
  void EnableTroopList(int on) override;
  void RefreshSelection() override;
  void PostThinkPauseToTool() override;
  void PostPauseToThinkProgress() override;

  bool HasMapWindow() const override { return Exists(mapWindow); }
  bool RequestRedraw(ktCEvent* event) override;
  void Refresh() override;
  bool RequestReinforcementView(int col, int row) override;
  bool RequestCentre(int col, int row) override;
  // The record is copied here: the phase thread's copy may be gone by the
  // time the map window reads it (a wait cut short by the stop).
  bool ShowLevelChange(const NRXCLevelChange& record, ktCEvent* event) override;
  void SetBattleDoneFlag(int* flag) override { battleDoneFlag.store(flag); }

 private:
  static bool Exists(HWND w) { return w && IsWindow(w); }
  static bool Post(HWND w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  static constexpr int kLevelRing = 16;
  std::mutex levelMutex_;
  NRXCLevelChange levels_[kLevelRing];
  int nextLevel_ = 0;
};
