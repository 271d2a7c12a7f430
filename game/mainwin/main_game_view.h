// The main window as the rules engine's view of the game: the refresh
// requests of play go to the main window's notices (which only post to the
// handles it keeps), the map window's requests carry their event, and the
// animations run on the calling thread in the map window. Made with the
// main window and handed to the game until the main window goes.
#pragma once
#include <mutex>

#include "game/rules/game_view.h"
#include "windows.h"

class NRXCGame;
class NRXCMainWindow;

class NRXCMainGameView : public NRXCGameView {
 public:
  explicit NRXCMainGameView(NRXCMainWindow& main) : main_(main) {}

  bool IsMainWindowShown() const override;
  bool IsThinkProgressOpen() const override;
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

  bool HasMapWindow() const override;
  bool RequestRedraw(ktCEvent* event) override;
  void Refresh() override;
  bool RequestReinforcementView(int col, int row) override;
  bool RequestCentre(int col, int row) override;
  // The record is copied into a ring: the phase thread's copy may be gone
  // by the time the map window reads it (a wait cut short by the stop).
  bool ShowLevelChange(const NRXCLevelChange& record, ktCEvent* event) override;
  void AnimateExchange(int col, int row, int col2, int row2) override;
  void AnimateAreaBlast(int col, int row) override;
  void AnimateBombing(int col, int row, int table, int index) override;
  void AnimateExplosion(int col, int row) override;
  void RedrawCell(int col, int row) override;
  void SetBattleDoneFlag(int* flag) override;
  // Modal on the calling thread, over the main window; notices only while
  // the main window is shown.
  void ShowGameEnd(int side, int reason) override;
  void ShowCampaignMapBriefing() override;
  void ShowEventNotice(int code, int value1, int value2) override;
  void ShowReinforcementNotice(const std::vector<NRXCArrivedTroop>& troops) override;
  void ShowBuildingPopup(int change, const NRXCBuilding& live, const NRXCBuilding& before) override;
  void ShowTerrainPopup(int change, int kind, int after, int before) override;
  int SelectAttackArms(NRXCCombatPair& pair, int mode, int afterMove) override;
  void RunBattleFilm(const LiveClashCombatantDesc* descriptors) override;
  void RunSimpleResult(const NRXCCombatPair& pair) override;
  // Modal over the main window, on the calling thread.
  void ShowCapturePopup(const NRXCBuilding& live, const NRXCBuilding& before) override;

  void ResetMapView() override;
  void RequestBgm(int track, int loop) override;
  void PlayChime() override;
  bool IsSoundPlaying(int id) const override;
  void StopAllSound() override;
  void NotifyProductionEnd() override;
  void ShowSideInTools(int side) override;
  void RefreshLayerSetting() override;

  static constexpr int kFanfareSound = 1;

 private:
  bool PostToMap(UINT message, WPARAM wParam, LPARAM lParam) const;
  // The game while the main window is there to own a modal window of play.
  NRXCGame* PlayGame() const;

  NRXCMainWindow& main_;
  static constexpr int kLevelRing = 16;
  std::mutex levelMutex_;
  NRXCLevelChange levels_[kLevelRing];
  int nextLevel_ = 0;
};
