// What the rules engine asks of the main window, its child windows and the
// map window while a game is played: refresh requests (each only posts to a
// window that exists and returns), the modal notices of play and the map
// window's animations. The main window implements it and hands itself to
// the game (NRXCGame::SetGameView); without one every request is dropped
// and every question gets its "cancelled" answer.
//
// Requests that the phase thread posts to the main window itself (battle
// film, end of automatic play, quit after a battle) go to the application's
// main window as messages; they are not part of this interface.
#pragma once
#include <cstdint>

class ktCEvent;
class NRXCBuilding;
class NRXCCombatPair;
struct LiveClashCombatantDesc;

// The level-change badge handed to the map window.
struct NRXCLevelChange {
  uint8_t up = 0;
  int side = 0;
  int troop = 0;
  int col = 0;
  int row = 0;
};

class NRXCGameView {
 public:
  virtual ~NRXCGameView() = default;

  // Main window state: visible and not minimised (notices are shown only
  // then), and a think-progress window that is open.
  virtual bool IsMainWindowShown() const { return false; }
  virtual bool IsThinkProgressOpen() const { return false; }
  virtual void BringMainWindowToFront() {}
  virtual void EnableMainWindow(bool) {}
  virtual bool IsMainWindowEnabled() const { return true; }

  // Refresh requests of the end of an action, in the main window's names.
  virtual void RefreshInfoPanel() {}
  virtual void RefreshInfoPanelTroop() {}
  virtual void RefreshInfoPanelCell() {}
  virtual void ShowTerrainEffectInInfoPanel(int) {}
  virtual void ShowTroopInInfoPanel(int, int) {}
  virtual void RefreshTroopList(int) {}
  virtual void RefreshCountryInfo() {}
  virtual void RefreshHistory() {}
  virtual void RefreshSenkaInfo() {}
  virtual void RefreshConditionInfo() {}
  virtual void NotifyPhaseChange() {}
  virtual void EnableTroopList(int) {}
  // The selection of the automatic-move settings changed.
  virtual void RefreshSelection() {}
  // WM_USER+125 to the tool window (the computer's thinking paused or goes
  // on), WM_USER+107 to the think-progress window.
  virtual void PostThinkPauseToTool() {}
  virtual void PostPauseToThinkProgress() {}

  // The map window. RequestRedraw posts its redraw with the event (set by
  // the map window after the redraw) and is false, posting nothing, when
  // there is no map window; Refresh redraws at once.
  virtual bool HasMapWindow() const { return false; }
  virtual bool RequestRedraw(ktCEvent*) { return false; }
  virtual void Refresh() {}
  virtual bool RequestReinforcementView(int, int) { return false; }
  virtual bool RequestCentre(int, int) { return false; }
  // With an event: posted, the event set when the badge is done; without:
  // drawn at once. False when there is no map window.
  virtual bool ShowLevelChange(const NRXCLevelChange&, ktCEvent*) { return false; }
  // Battle animations on the map, on the calling thread; a hidden end is
  // passed as 0xFFFF.
  virtual void AnimateExchange(int, int, int, int) {}
  virtual void AnimateAreaBlast(int, int) {}
  virtual void AnimateBombing(int, int, int, int) {}
  virtual void AnimateExplosion(int, int) {}
  virtual void RedrawCell(int, int) {}

  // Modal windows of play, on the calling thread, owned by the main window.
  // The game-end announcement (side, kind) and the event notice.
  virtual void ShowGameEnd(int, int) {}
  virtual void ShowEventNotice(int, int, int) {}
  // The capture pop-up: the building as a troop's capture step left it
  // and as it was before. Every view answers it: one that shows nothing
  // says so in its own override.
  virtual void ShowCapturePopup(const NRXCBuilding& live, const NRXCBuilding& before) = 0;
  // The attack-weapon window on the pair (mode 3: the defender's
  // counter-fire); non-zero when the player confirmed.
  virtual int SelectAttackArms(NRXCCombatPair&, int, int) { return 0; }
  // The battle film in its modal host dialog, or the simple result panel.
  virtual void RunBattleFilm(const LiveClashCombatantDesc*) {}
  virtual void RunSimpleResult(const NRXCCombatPair&) {}
  // The phase thread's battle film is started by WM_USER+166 to the main
  // window; before posting, the main window is handed the flag it sets
  // (non-zero) when the film has ended.
  virtual void SetBattleDoneFlag(int*) {}

  // The phase thread's fan-outs (each only posts): the map view reset at a
  // pass's start, side music (track 1-8 the sides, 9 the civilians), the
  // chime of a person's turn and whether a sound slot still plays, the end
  // of the sounds of a side's turn, the end of a person's production, the
  // side the tool windows show (-1 none), the map window's layer setting.
  virtual void ResetMapView() {}
  virtual void RequestBgm(int, int) {}
  virtual void PlayChime() {}
  virtual bool IsSoundPlaying(int) const { return false; }
  virtual void StopAllSound() {}
  virtual void NotifyProductionEnd() {}
  virtual void ShowSideInTools(int) {}
  virtual void RefreshLayerSetting() {}
};
