// The begin and end of actions, the selected group, and the waits through
// which the phase thread hands the game to the user interface and back.
#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "classlib/app.h"
#include "classlib/event.h"
#include "classlib/window.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/action_links.h"
#include "game/rules/action_state.h"
#include "game/rules/automatic_actions.h"
#include "game/rules/game_view.h"
#include "game/rules/move_range.h"
#include "game/rules/silent_game_view.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

// The view used while no main window has handed itself to the game.
NRXCSilentGameView g_noView;

constexpr int kBuildingActs = 200;
constexpr uint16_t kEndActionMarks = 0xDF3F;
constexpr uint16_t kEndMissileMarks = 0xDFBF;
constexpr uint16_t kGroupMark = 0x2000;

}  // namespace

// ---- Pool of request events ----

ktCEvent* NRXCEventPool::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!free_.empty()) {
    ktCEvent* ev = free_.back();
    free_.pop_back();
    // An answer left over from a finished wait must not end the next one.
    ev->Wait(0);
    return ev;
  }
  all_.push_back(std::make_unique<ktCEvent>(0));
  return all_.back().get();
}

void NRXCEventPool::Give(ktCEvent* event) {
  if (!event) return;
  std::lock_guard<std::mutex> lock(mutex_);
  free_.push_back(event);
}

NRXCActionState::NRXCActionState() = default;
NRXCActionState::~NRXCActionState() = default;

std::shared_ptr<NRXCActionState> NRXCGame::MakeActionState(NRXCGame* game) {
  auto state = std::make_shared<NRXCActionState>();
  // The pair knows its game from the start, so that reading it from any
  // thread never writes.
  state->pair.SetGame(game);
  return state;
}

NRXCGameView& NRXCGame::View() const { return gameView_ ? *gameView_ : g_noView; }

NRXCComputerPlayer& NRXCGame::ComputerPlayer() const {
  if (!computerPlayer_) throw std::logic_error("the game was given no computer player");
  return *computerPlayer_;
}

// ---- Stop-aware waits ----

bool NRXCGame::WaitOrStop(HANDLE handle, DWORD milliseconds) const {
  return action_->waits.Wait(handle, milliseconds);
}

bool NRXCGame::SleepOrStop(DWORD milliseconds) const { return action_->waits.Sleep(milliseconds); }

void NRXCGame::StopPhaseWaits() { action_->waits.Stop(); }

void NRXCGame::ResetPhaseWaits() {
  action_->waits.Reset();
  action_->waits.action.Disarm();
  action_->waits.production.Disarm();
  action_->waits.thinkPause.Disarm();
  action_->waits.mapWindow.Disarm();
}

bool NRXCGame::IsStopped() const { return action_->waits.Stopped(); }

ktCEvent* NRXCGame::TakeRequestEvent() { return action_->events.Take(); }

bool NRXCGame::WaitRequestEvent(ktCEvent* event) {
  if (!event) return false;
  if (!WaitOrStop(event->Handle())) return false;  // kept out of the pool
  action_->events.Give(event);
  return true;
}

// ---- Begin and end of actions ----

namespace {

void ResetActionState(NRXCGame& game) {
  NRXCActionState& a = game.Action();
  game.victoryCheckFlags = 0;
  a.unsaved = 0;
  // Whether the action is automatic is the new action's own: a flag left by
  // the computer's last action would send a person's battle film through
  // the phase thread's hand-over on the user-interface thread.
  a.missileFlying = 0;
  a.autoCommandMode = 0;
  a.autoCommandTarget = {-1, -1};
  game.routeCells.clear();
  game.routeLegs.clear();
  a.forcedRoute.clear();
  std::fill(std::begin(a.deliveries), std::end(a.deliveries), 0);
}

bool SideTakesPart(const NRXCGame& game, int side) {
  if (side < 0 || side >= kSideCount) return true;
  const NRXCSide* s = game.GetSide(side);
  return s->controller != kControllerNone && s->inPlay == 1;
}

// Steps 1 and 2 of the end of an action: the victory check and the marks.
void EndVictoryAndMarks(NRXCGame& game, uint16_t marks) {
  if (game.victoryCheckFlags != 0) {
    game.CheckVictory(1);
    if (game.victoryCheckFlags & 0x04) RefreshCurrentSideSearchOf(game);
  }
  ClearDisplayFlagsAll(game, marks);
}

void EndRebuild(NRXCGame& game) {
  RebuildInterceptMapsOf(game);
  if (game.Action().buildingLinksDirty) UpdateBuildingLinksOf(game, game.Progress().currentSide);
}

// The refresh requests of the end of an action, in their order; the map
// window's redraw carries `redrawEvent` (it is false when none exists).
bool PostEndRefreshes(NRXCGame& game, int changed, ktCEvent* redrawEvent) {
  NRXCGameView& v = game.View();
  NRXCActionState& a = game.Action();
  v.RefreshInfoPanel();
  const bool posted = v.RequestRedraw(redrawEvent);
  v.RefreshInfoPanelTroop();
  v.RefreshTroopList(changed);
  v.RefreshInfoPanelCell();
  if (game.Progress().gameResult == 0) v.ShowTerrainEffectInInfoPanel(1);
  v.RefreshCountryInfo();
  v.RefreshHistory();
  if (a.lossesChanged == 1 || game.victoryCheckFlags != 0) {
    v.RefreshSenkaInfo();
    a.lossesChanged = 0;
  }
  game.statsChanged = 0;
  v.RefreshConditionInfo();
  return posted;
}

}  // namespace

void NRXCGame::BeginBuildingAction(int building) {
  ResetActionState(*this);
  actionBusy = 1;
  action_->actingSide = kBuildingActs;
  action_->actingTroop = building;
}

void BeginAutoBuildingAction(NRXCGame& game, int building) {
  game.BeginBuildingAction(building);
  game.Action().missileFlying = 1;
}

void MarkAutomaticAction(NRXCGame& game) { game.Action().missileFlying = 1; }

void SetAutoCommandMode(NRXCGame& game, int mode, int col, int row) {
  game.Action().autoCommandMode = mode;
  game.Action().autoCommandTarget = {col, row};
}

void NRXCGame::BeginAutoTroopAction(int side, int troop, NRXCMoveRange* range) {
  ResetActionState(*this);
  action_->missileFlying = 1;
  actionBusy = 1;
  action_->actingSide = side;
  action_->actingTroop = troop;
  // The caller keeps the range.
  actingRange = std::shared_ptr<NRXCMoveRange>(range, [](NRXCMoveRange*) {});
}

void NRXCGame::BeginTroopAction(int side, int troop) {
  ResetActionState(*this);
  actionBusy = 1;
  action_->actingSide = side;
  action_->actingTroop = troop;
  const NRXCTroop* t = troops_.GetTroop(side, troop);
  const NRXCWeapon* w = t ? master_.WeaponById(t->weaponId) : nullptr;
  if (!t || !w) {
    selectedRange.reset();
    actingRange.reset();
    return;
  }
  auto range = std::make_shared<NRXCMoveRange>(*this, side, t->col, t->row, w->moveType, w->layer);
  range->movePoints = t->fuel;
  range->Compute();
  selectedRange = range;
  actingRange = range;
}

int NRXCGame::ActingSide() const { return action_->actingSide; }
int NRXCGame::ActingTroop() const { return action_->actingTroop; }

void NRXCGame::EndTroopAction(int reason) {
  EndVictoryAndMarks(*this, kEndActionMarks);
  selectedRange.reset();
  actingRange.reset();
  EndRebuild(*this);
  MarkWholeMapForRedraw(*this);
  PostEndRefreshes(*this, reason == 10 ? 1 : 0, nullptr);
  if (Progress().gameResult != 0 || !SideTakesPart(*this, action_->actingSide)) SignalActionPhaseEnd(1);
  actionBusy = 0;
}

void NRXCGame::EndBuildingAction() {
  EndVictoryAndMarks(*this, kEndActionMarks);
  selectedRange.reset();
  actingRange.reset();
  EndRebuild(*this);
  MarkWholeMapForRedraw(*this);
  PostEndRefreshes(*this, 0, nullptr);
  if (Progress().gameResult != 0) SignalActionPhaseEnd(1);
  action_->missileFlying = 0;
  actionBusy = 0;
}

void NRXCGame::EndTroopActionQuiet() {
  EndVictoryAndMarks(*this, kEndActionMarks);
  selectedRange.reset();
  actingRange.reset();
  EndRebuild(*this);
  MarkWholeMapForRedraw(*this);
  NRXCGameView& v = View();
  if (v.HasMapWindow()) v.Refresh();
  if (Progress().gameResult == 0) v.ShowTerrainEffectInInfoPanel(1);
  if (action_->lossesChanged == 1 || victoryCheckFlags != 0) {
    v.RefreshSenkaInfo();
    action_->lossesChanged = 0;
  }
  statsChanged = 0;
  if (Progress().gameResult != 0 || !SideTakesPart(*this, action_->actingSide)) SignalActionPhaseEnd(1);
  actionBusy = 0;
}

namespace {

// The computer's and the missiles' end of an action: it waits until the
// map window has redrawn (or the game stops), and never ends the phase.
void EndAutomaticAction(NRXCGame& game, uint16_t marks, bool missile) {
  EndVictoryAndMarks(game, marks);
  if (missile) game.selectedRange.reset();
  game.actingRange.reset();
  EndRebuild(game);
  if (missile) MarkWholeMapForRedraw(game);
  ktCEvent* redrawn = game.TakeRequestEvent();
  if (PostEndRefreshes(game, 0, redrawn))
    game.WaitRequestEvent(redrawn);
  else
    game.Action().events.Give(redrawn);
  game.Action().missileFlying = 0;
  game.actionBusy = 0;
}

}  // namespace

void NRXCGame::EndAutoTroopAction() { EndAutomaticAction(*this, kEndActionMarks, false); }

void NRXCGame::EndMissileAction() { EndAutomaticAction(*this, kEndMissileMarks, true); }

// ---- The selected group ----

void NRXCGame::AddSelectedTroop(int side, int troop) {
  const NRXCTroop* t = troops_.GetTroop(side, troop);
  if (t && map_.IsOnMap(t->col, t->row)) {
    uint16_t& word = DisplayFlags()[t->col + t->row * map_.width];
    if (!(word & kGroupMark)) {
      word = static_cast<uint16_t>(word | kGroupMark);
      if (NRXCMapCellBits* bits = GetMapCellBits()) bits->Set(t->col, t->row);
    }
  }
  selectedGroup.push_back(troop);
  View().RefreshSelection();
}

bool NRXCGame::IsSelectedTroop(int side, int troop) const {
  const auto& g = selectedGroup;
  if (g.empty() || side != action_->actingSide) return false;
  return std::find(g.begin(), g.end(), troop) != g.end();
}

bool NRXCGame::IsActingOrSelectedTroop(int side, int troop) const {
  return (side == action_->actingSide && troop == action_->actingTroop) || IsSelectedTroop(side, troop);
}

int NRXCGame::SelectedTroopCount() const { return static_cast<int>(selectedGroup.size()); }

int NRXCGame::GetSelectedTroop(int i) const {
  const auto& g = selectedGroup;
  return i >= 0 && i < static_cast<int>(g.size()) ? g[i] : -1;
}

// ---- Waits of the phase thread and their signals ----

namespace {

// The phase thread waiting for the person to end a phase of play: the person
// is told to play, and the answer counts only when it is "ended" (1).
bool WaitForPersonToEnd(NRXCGame& game, NRXCWaitSlot& slot, NRXCPhaseWaits& waits) {
  slot.Arm();
  game.humanWaiting = 1;
  game.View().NotifyPhaseChange();
  int result = 0;
  const bool answered = slot.Wait(waits, &result);
  game.humanWaiting = 0;
  return answered && result == 1;
}

}  // namespace

bool NRXCGame::WaitActionPhaseEnd() { return WaitForPersonToEnd(*this, action_->waits.action, action_->waits); }

void NRXCGame::SignalActionPhaseEnd(int flag) { action_->waits.action.Signal(flag == 1 ? 1 : 0); }

bool NRXCGame::WaitProductPhaseEnd() { return WaitForPersonToEnd(*this, action_->waits.production, action_->waits); }

void NRXCGame::SignalProductPhaseEnd(int flag) { action_->waits.production.Signal(flag == 1 ? 1 : 0); }

void NRXCGame::RequestThinkPause() { thinkPauseRequest = 1; }

bool NRXCGame::IsThinkPauseRequested() const { return gameRunning != 0 && thinkPauseRequest == 1; }

int NRXCGame::WaitThinkResume() {
  NRXCWaitSlot& slot = action_->waits.thinkPause;
  // Armed before the tool window hears of the pause, so that an answer
  // given at once is not lost.
  slot.Arm();
  View().PostThinkPauseToTool();
  int result = 0;
  // A stop ends the computer's turn.
  if (!slot.Wait(action_->waits, &result)) result = 1;
  View().PostThinkPauseToTool();
  return result;
}

void NRXCGame::ResumeThink(int value) {
  thinkPauseRequest = 0;
  action_->waits.thinkPause.Signal(value);
}

bool NRXCGame::RequestReinforcementView(int col, int row) {
  if (!gameRunning) return true;
  NRXCWaitSlot& slot = action_->waits.mapWindow;
  slot.Arm();
  if (!View().RequestReinforcementView(col, row)) {
    slot.Disarm();
    return true;
  }
  return slot.Wait(action_->waits, nullptr);
}

bool NRXCGame::RequestMapWait(int col, int row) {
  if (!gameRunning) return true;
  NRXCWaitSlot& slot = action_->waits.mapWindow;
  slot.Arm();
  if (!View().RequestCentre(col, row)) {
    slot.Disarm();
    return true;
  }
  return slot.Wait(action_->waits, nullptr);
}

void NRXCGame::ReleaseMapWaitEvent() { action_->waits.mapWindow.Signal(0); }

void NRXCGame::ShowLevelChange(int side, int troop, int col, int row, int oldExperience, int newExperience,
                               int wait) {
  if (!environment.levelEffect) return;
  const int oldLevel = ExperienceLevel(oldExperience);
  const int newLevel = ExperienceLevel(newExperience);
  if (oldLevel == newLevel) return;
  const int viewer = Progress().viewSide;
  if (viewer >= kSideCount) return;
  const NRXCTroop* t = troops_.GetTroop(side, troop);
  if (!t || t->LivingUnits() == 0 || !IsTroopSeenAt(viewer, side, troop, col, row)) return;
  NRXCLevelChange record;
  record.up = oldLevel < newLevel ? 1 : 0;
  record.side = side;
  record.troop = troop;
  record.col = col;
  record.row = row;
  if (wait != 1) {
    View().ShowLevelChange(record, nullptr);
    return;
  }
  ktCEvent* done = TakeRequestEvent();
  if (View().ShowLevelChange(record, done))
    WaitRequestEvent(done);
  else
    action_->events.Give(done);
}
