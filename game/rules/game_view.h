// What the rules engine asks of the main window, its child windows and the
// map window while a game is played: refresh requests (each only posts to a
// window that exists and returns), the modal notices of play and the map
// window's animations. The main window implements it and hands itself to
// the game (NRXCGame::SetGameView). Every operation is pure, so that a view
// cannot leave one out; where nothing is to be shown (the computer alone, a
// test of the rules) NRXCSilentGameView answers each request.
//
// Requests that the phase thread posts to the main window itself (battle
// film, end of automatic play, quit after a battle) go to the application's
// main window as messages; they are not part of this interface.
#pragma once
#include <cstdint>
#include <vector>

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

// One troop of the reinforcement notice: the arrived troop, then every troop
// it carries, at any depth.
struct NRXCArrivedTroop {
  int table = 0;
  int index = 0;
};

// What a structure command did, for its durability pop-up.
enum NRXCStructureChange { kStructureDamaged = 0, kStructureRepaired = 1, kStructureReinforced = 2 };

class NRXCGameView {
 public:
  virtual ~NRXCGameView() = default;

  // Main window state: visible and not minimised (notices are shown only
  // then), and a think-progress window that is open.
  virtual bool IsMainWindowShown() const = 0;
  virtual bool IsThinkProgressOpen() const = 0;
  virtual void BringMainWindowToFront() = 0;
  virtual void EnableMainWindow(bool) = 0;
  virtual bool IsMainWindowEnabled() const = 0;

  // Refresh requests of the end of an action, in the main window's names.
  virtual void RefreshInfoPanel() = 0;
  virtual void RefreshInfoPanelTroop() = 0;
  virtual void RefreshInfoPanelCell() = 0;
  virtual void ShowTerrainEffectInInfoPanel(int) = 0;
  virtual void ShowTroopInInfoPanel(int, int) = 0;
  virtual void RefreshTroopList(int) = 0;
  virtual void RefreshCountryInfo() = 0;
  virtual void RefreshHistory() = 0;
  virtual void RefreshSenkaInfo() = 0;
  virtual void RefreshConditionInfo() = 0;
  virtual void NotifyPhaseChange() = 0;
  virtual void EnableTroopList(int) = 0;
  // The selection of the automatic-move settings changed.
  virtual void RefreshSelection() = 0;
  // WM_USER+125 to the tool window (the computer's thinking paused or goes
  // on), WM_USER+107 to the think-progress window.
  virtual void PostThinkPauseToTool() = 0;
  virtual void PostPauseToThinkProgress() = 0;

  // The map window. RequestRedraw posts its redraw with the event (set by
  // the map window after the redraw) and is false, posting nothing, when
  // there is no map window; Refresh redraws at once.
  virtual bool HasMapWindow() const = 0;
  virtual bool RequestRedraw(ktCEvent*) = 0;
  virtual void Refresh() = 0;
  virtual bool RequestReinforcementView(int, int) = 0;
  virtual bool RequestCentre(int, int) = 0;
  // With an event: posted, the event set when the badge is done; without:
  // drawn at once. False when there is no map window.
  virtual bool ShowLevelChange(const NRXCLevelChange&, ktCEvent*) = 0;
  // Battle animations on the map, on the calling thread; a hidden end is
  // passed as 0xFFFF.
  virtual void AnimateExchange(int, int, int, int) = 0;
  virtual void AnimateAreaBlast(int, int) = 0;
  virtual void AnimateBombing(int, int, int, int) = 0;
  virtual void AnimateExplosion(int, int) = 0;
  virtual void RedrawCell(int, int) = 0;

  // Modal windows of play, on the calling thread, owned by the main window.
  // The game-end announcement (side, kind) and the event notice.
  virtual void ShowGameEnd(int, int) = 0;
  // A campaign's next map, loaded: its briefing when it has briefing texts,
  // else its map settings summary. Nothing is chosen there.
  virtual void ShowCampaignMapBriefing() = 0;
  virtual void ShowEventNotice(int code, int value1, int value2) = 0;
  // The reinforcement notice, paging through the list (at least one entry).
  virtual void ShowReinforcementNotice(const std::vector<NRXCArrivedTroop>& troops) = 0;
  // The capture pop-up: the building as a troop's capture step left it
  // and as it was before.
  virtual void ShowCapturePopup(const NRXCBuilding& live, const NRXCBuilding& before) = 0;
  // The durability pop-ups of the destroy, repair and reinforce commands:
  // a building (live and as it was), or a terrain object (kind 10 a
  // temporary bridge, else a pillbox) by its durability after and before.
  virtual void ShowBuildingPopup(int change, const NRXCBuilding& live, const NRXCBuilding& before) = 0;
  virtual void ShowTerrainPopup(int change, int kind, int after, int before) = 0;
  // The attack-weapon window on the pair in mode 1 (interception), 2 (an
  // attack the computer plays for a person) or 3 (the defender's
  // counter-fire); afterMove: the attacker moved before it fires. Non-zero
  // when the player confirmed.
  virtual int SelectAttackArms(NRXCCombatPair& pair, int mode, int afterMove) = 0;
  // The battle film in its modal host dialog, or the simple result panel.
  virtual void RunBattleFilm(const LiveClashCombatantDesc*) = 0;
  virtual void RunSimpleResult(const NRXCCombatPair&) = 0;
  // The phase thread's battle film is started by WM_USER+166 to the main
  // window; before posting, the main window is handed the flag it sets
  // (non-zero) when the film has ended.
  virtual void SetBattleDoneFlag(int*) = 0;

  // The phase thread's fan-outs (each only posts): the map view reset at a
  // pass's start, side music (track 1-8 the sides, 9 the civilians), the
  // chime of a person's turn and whether a sound slot still plays, the end
  // of the sounds of a side's turn, the end of a person's production, the
  // side the tool windows show (-1 none), the map window's layer setting.
  virtual void ResetMapView() = 0;
  virtual void RequestBgm(int, int) = 0;
  virtual void PlayChime() = 0;
  virtual bool IsSoundPlaying(int) const = 0;
  virtual void StopAllSound() = 0;
  virtual void NotifyProductionEnd() = 0;
  virtual void ShowSideInTools(int) = 0;
  virtual void RefreshLayerSetting() = 0;
};
