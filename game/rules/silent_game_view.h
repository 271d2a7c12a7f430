// The game's view where nothing is shown: a game the computer plays alone
// before any main window exists, or the rules run without one. Refresh
// requests are dropped, the map window is missing (so requests that would
// wait on it post nothing) and every question gets its "cancelled" answer.
#pragma once
#include "game/rules/game_view.h"

// Holds no state, so one instance can serve a whole game and a setter never changes what a query
// answers. Void requests return without reading their arguments. The answers given here steer the
// rules code, which branches on them, so changing one changes play and not just display.
class NRXCSilentGameView : public NRXCGameView {
 public:
  // With false, SurrenderSide skips its end notice and goes straight to the board changes.
  bool IsMainWindowShown() const override { return false; }
  bool IsThinkProgressOpen() const override { return false; }
  void BringMainWindowToFront() override {}
  void EnableMainWindow(bool) override {}
  // The one question answered with yes. It stays true after EnableMainWindow(false), since that
  // call records nothing.
  bool IsMainWindowEnabled() const override { return true; }

  void RefreshInfoPanel() override {}
  void RefreshInfoPanelTroop() override {}
  void RefreshInfoPanelCell() override {}
  void ShowTerrainEffectInInfoPanel(int) override {}
  void ShowTroopInInfoPanel(int, int) override {}
  void RefreshTroopList(int) override {}
  void RefreshCountryInfo() override {}
  void RefreshHistory() override {}
  void RefreshSenkaInfo() override {}
  void RefreshConditionInfo() override {}
  void NotifyPhaseChange() override {}
  void EnableTroopList(int) override {}
  void RefreshSelection() override {}
  void PostThinkPauseToTool() override {}
  void PostPauseToThinkProgress() override {}

  bool HasMapWindow() const override { return false; }
  // The event is neither signalled nor kept, so a caller that gets false must not wait on it.
  bool RequestRedraw(ktCEvent*) override { return false; }
  void Refresh() override {}
  bool RequestReinforcementView(int, int) override { return false; }
  bool RequestCentre(int, int) override { return false; }
  bool ShowLevelChange(const NRXCLevelChange&, ktCEvent*) override { return false; }
  void AnimateExchange(int, int, int, int) override {}
  void AnimateAreaBlast(int, int) override {}
  void AnimateBombing(int, int, int, int) override {}
  void AnimateExplosion(int, int) override {}
  void RedrawCell(int, int) override {}

  void ShowGameEnd(int, int) override {}
  void ShowCampaignMapBriefing() override {}
  void ShowEventNotice(int, int, int) override {}
  void ShowReinforcementNotice(const std::vector<NRXCArrivedTroop>&) override {}
  void ShowCapturePopup(const NRXCBuilding&, const NRXCBuilding&) override {}
  void ShowBuildingPopup(int, const NRXCBuilding&, const NRXCBuilding&) override {}
  void ShowTerrainPopup(int, int, int, int) override {}
  // ExecuteCommandAtTarget reads 0 as a refusal and leaves out ResolveAttack; the fuel is already
  // charged by then and the troop still counts as having acted.
  int SelectAttackArms(NRXCCombatPair&, int, int) override { return 0; }
  void RunBattleFilm(const LiveClashCombatantDesc*) override {}
  void RunSimpleResult(const NRXCCombatPair&) override {}
  // The pointer is neither stored nor written through, so the flag keeps the value its owner gave
  // it.
  void SetBattleDoneFlag(int*) override {}

  void ResetMapView() override {}
  void RequestBgm(int, int) override {}
  void PlayChime() override {}
  bool IsSoundPlaying(int) const override { return false; }
  void StopAllSound() override {}
  void NotifyProductionEnd() override {}
  void ShowSideInTools(int) override {}
  void RefreshLayerSetting() override {}
};
