/*
 * Plays a game from its first turn to its end by repeating one step, which runs the handler of the
 * phase kept in the game's progress; the handler stores the next phase when its work is done. A
 * handler that returns early leaves the phase unchanged, so the step is repeated unless the loop
 * is stopping. Sides follow the turn order, then the civilian side acts if it has troops, and a
 * new turn begins. Questions to the main window are posted messages answered through an event.
 * GameOver sets endLoop_, which every stop test here reads through Stopping.
 */
#include "game/rules/phase_thread.h"

#include <algorithm>

#include "classlib/app.h"
#include "classlib/event.h"
#include "classlib/window.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/action_state.h"
#include "game/rules/auto_moves.h"
#include "game/rules/computer_player.h"
#include "game/rules/course_state.h"
#include "game/rules/fill_requests.h"
#include "game/rules/game_view.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/result_evaluation.h"

using namespace nrxc;

namespace {

constexpr int kChimeSound = 16;
constexpr int kCivilianMusic = 9;
constexpr int kResultTurnLimitWon = 4;
constexpr int kResultTurnLimitLost = 104;

HWND MainWindowHandle() { return theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr; }

// False when there is no main window or the message could not be queued. A caller about to wait
// for an answer must check this, since no answer would come.
bool PostToMain(UINT message, WPARAM w = 0, LPARAM l = 0) {
  const HWND main = MainWindowHandle();
  return main && PostMessageA(main, message, w, l);
}

}  // namespace

NRXCPhaseThread::NRXCPhaseThread(NRXCGame& game) : game_(game) {}

NRXCPhaseThread::~NRXCPhaseThread() = default;

// Also true once GameOver has set endLoop_, so a handler that tests this after a decided game
// leaves just as it does on a stop.
bool NRXCPhaseThread::Stopping() const { return StopRequested() || endLoop_.load() != 0 || game_.IsStopped(); }

bool NRXCPhaseThread::SideTakesPart(int side) const { return side >= 0 && side < kSideCount && game_.IsSideInPlay(side); }

bool NRXCPhaseThread::IsHuman(int side) const { return game_.IsHumanSide(side); }

// Sends the event along in wParam and sleeps until the window answers. When nothing was posted the
// event goes back to the pool, the caller gets the fallback answer, and the result is still true
// unless the loop is stopping, so play goes on without a window. False means the wait was broken
// off.
bool NRXCPhaseThread::PostAndWait(unsigned message, bool eventInWParam, int fallback, int* answer) {
  ktCEvent* ev = game_.TakeRequestEvent();
  const bool posted = eventInWParam ? PostToMain(message, reinterpret_cast<WPARAM>(ev), 0) : false;
  if (!posted) {
    game_.Action().events.Give(ev);
    if (answer) *answer = fallback;
    return !Stopping();
  }
  if (!game_.WaitRequestEvent(ev)) {
    if (answer) *answer = fallback;
    return false;
  }
  if (answer) *answer = ev->Result();
  return true;
}

bool NRXCPhaseThread::WaitOnReply(unsigned message) {
  ktCEvent* ev = game_.TakeRequestEvent();
  // The event is registered before the message goes out: the window may answer at once, and the
  // answer must find it.
  game_.SetUiReplyEvent(ev);
  if (!PostToMain(message)) {
    game_.SetUiReplyEvent(nullptr);
    game_.Action().events.Give(ev);
    return !Stopping();
  }
  const bool answered = game_.WaitRequestEvent(ev);
  // After a wait that was broken off, the registration is withdrawn so that a late reply does not
  // reach this event.
  if (!answered) game_.SetUiReplyEvent(nullptr);
  return answered;
}

// ---- The loop ----

void NRXCPhaseThread::Run() {
  // A pass returns true only after it has loaded the next campaign map, so one thread plays a
  // whole series of maps.
  while (RunPass()) {
  }
  PostToMain(kMsgShowTitle);
  PostToMain(kMsgRedrawAll);
}

bool NRXCPhaseThread::RunPass() {
  ResetPhaseFlags();
  {
    ktCEvent* ready = game_.TakeRequestEvent();
    // Registered before the refresh is posted, for the same reason as in WaitOnReply; both ways of
    // failing below take the registration back.
    game_.SetMapReadyEvent(ready);
    PostToMain(kMsgRestoreToolWindows);
    game_.View().ResetMapView();
    if (PostToMain(kMsgRefreshAll)) {
      if (!game_.WaitRequestEvent(ready)) game_.SetMapReadyEvent(nullptr);
    } else {
      game_.SetMapReadyEvent(nullptr);
      game_.Action().events.Give(ready);
    }
  }
  NRXCGameProgress& p = game_.Progress();
  // Music for a game resumed in the middle of a side's turn. In the start phase PhaseStart asks
  // for it itself.
  if (p.turn > 0 && p.phase > kPhaseStart) game_.View().RequestBgm(p.currentSide + 1, 1);

  running_ = 1;
  bool play = !Stopping();
  // A game that was already decided when the pass began goes straight to its end.
  if (play && p.gameResult != 0) {
    GameOver();
    play = false;
  }
  gameOverShown_ = 0;

  if (play && p.turn == 0 && game_.IsCampaign() && game_.GetCarryOverCount() > 0) {
    // The carry-over deployment is the campaign window's; a stop ends it.
    if (!game_.BeginCarryOverDeployment()) {
      play = false;
    } else {
      game_.CompactCarryOver();
      game_.ResetComputerOrders(game_.CampaignSide());
    }
  }

  while (play) {
    // Turn 0 means the game has not begun; BeginFirstTurn moves it to turn 1, and from then on
    // each round runs one phase step.
    if (p.turn == 0)
      BeginFirstTurn();
    else
      RunPhaseStep();
    if (Stopping()) break;
    if (!game_.SleepOrStop(1)) break;
  }

  // Tests the two outside stops and not Stopping(), because GameOver has set endLoop_ by the time
  // a campaign map ends normally, and that must not keep the next map from loading.
  if (!StopRequested() && !game_.IsStopped() && game_.nextMapRequest.index != -1) {
    if (game_.LoadCampaignMap()) {
      // The next map is introduced as a new one is; then the same thread
      // plays it.
      game_.View().ShowCampaignMapBriefing();
      game_.StartGame();
      PostToMain(kMsgRefreshAll);
      // Without this reset the next pass would find Stopping() true at once and play nothing.
      endLoop_ = 0;
      return true;
    }
    PostToMain(kMsgPhaseLoopEnded);
  }
  return false;
}

// Turn 1 is played in plain side order; the shuffle at the end prepares the order of turn 2. With
// currentSide at kNoSide, the following PhaseStart picks the first side that takes part.
void NRXCPhaseThread::BeginFirstTurn() {
  NRXCGameProgress& p = game_.Progress();
  PushTurnStats();
  p.turn = 1;
  p.phase = kPhaseStart;
  p.currentSide = kNoSide;
  for (int i = 0; i < kSideCount; ++i) {
    p.turnOrder[i] = static_cast<uint8_t>(i);
    NRXCSide* s = game_.GetSide(i);
    s->fundsAtStart = s->funds;
    s->totalSpent = 0;
    s->unitsAtStart = static_cast<uint32_t>(game_.CountLivingUnits(i));
    s->unitsLost = 0;
  }
  ShuffleTurnOrder();
}

void NRXCPhaseThread::RunPhaseStep() {
  switch (game_.Progress().phase) {
    case kPhaseStart: PhaseStart(); break;
    case kPhaseMissile: PhaseMissile(); break;
    case kPhaseIncome: PhaseIncome(); break;
    case kPhaseSupply: PhaseSupply(); break;
    case kPhaseFill: PhaseFill(); break;
    case kPhaseAction: PhaseAction(); break;
    case kPhaseProduction: PhaseProduct(); break;
    case kPhaseEnd: EndSideTurn(); break;
    default:
      // A damaged saved phase goes on with the side's start.
      game_.Progress().phase = kPhaseStart;
      break;
  }
}

// ---- Phase 0: start of a side's turn ----

void NRXCPhaseThread::PhaseStart() {
  NRXCGameProgress& p = game_.Progress();
  // No side is current at the start of a turn; the first one is chosen here.
  if (p.currentSide > 7) FirstSideOfTurn();
  const int side = p.currentSide;
  if (side > 7) {
    // No side takes part any more: nothing can decide the game.
    GameOver();
    return;
  }
  NRXCGameView& v = game_.View();
  if (game_.environment.playChime && IsHuman(side)) v.PlayChime();
  ResetPhaseFlags();

  // Counts down the side's troops in production and places those that are due. A troop with
  // productionTurns 3 goes to 2 and then 1 at two starts of its side and is placed at the third.
  if (game_.RuleOption(kRuleProductionCount)) {
    for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
      NRXCTroop* t = game_.Troops().GetTroop(side, i);
      if (!t || !t->IsOnMap() || !(t->flags & kTroopInProduction)) continue;
      // A countdown of 0 (an older file) counts as due rather than wrapping.
      if (t->productionTurns > 1) {
        --t->productionTurns;
        continue;
      }
      if (t->flags & kTroopOffMapMask) continue;
      const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
      if (!w) continue;
      // A due troop whose layer of the hex is taken stays in production and is marked as pending.
      // It is tried again at its own side's next start, and before that at the starts of other
      // sides by PlaceWaitingProducedTroops.
      if (game_.IsHexLayerOccupied(t->col, t->row, w->layer)) {
        t->flags = static_cast<uint16_t>(t->flags | kTroopPlacementPending);
        continue;
      }
      game_.SetHexTroopAny(t->col, t->row, w->layer, 0, 0);
      game_.SetHexTroop(t->col, t->row, w->layer, side + 1, i);
      t->flags = static_cast<uint16_t>(t->flags & ~(kTroopActed | kTroopInProduction | kTroopPlacementPending));
      t->productionTurns = 0;
      game_.History().LogProduced(side, i);
    }
    PlaceWaitingProducedTroops();
  }

  // Runs after the produced troops are placed, so the search and the intercept maps are made with
  // them on the map.
  game_.ClearJammedBy(side);
  game_.ClearHexTurnMarks();
  game_.UpdateSearch();
  game_.RebuildInterceptMaps();
  game_.UpdateBuildingLinks(side);

  // During a computer side's turn the tools keep showing the side in view, or none (-1) when that
  // is the civilian side.
  v.ShowSideInTools(IsHuman(side) ? side : p.viewSide == kCivilianSide ? -1 : p.viewSide);
  if (NRXCMapCellBits* bits = game_.GetMapCellBits()) bits->SetAll();
  game_.UpdateSideCapital(side);
  v.RefreshLayerSetting();
  v.RefreshInfoPanel();
  v.Refresh();

  int col = -1, row = -1;
  game_.GetSideCentre(side, &col, &row);
  if (game_.Map().IsOnMap(col, row) && !game_.RequestMapWait(col, row)) return;

  // Lets the chime finish before the side's music is requested.
  while (v.IsSoundPlaying(kChimeSound))
    if (!game_.SleepOrStop(10)) return;

  v.RequestBgm(side + 1, 1);
  p.phase = kPhaseMissile;
}

// Places other sides' due troops whose hex has become free since they were marked pending. The
// current side is left out because PhaseStart has just tried its troops.
void NRXCPhaseThread::PlaceWaitingProducedTroops() {
  const int current = game_.Progress().currentSide;
  for (int s = 0; s < kSideCount; ++s) {
    if (s == current || !SideTakesPart(s)) continue;
    for (int i = 0; i < game_.Troops().GetTroopCount(s); ++i) {
      NRXCTroop* t = game_.Troops().GetTroop(s, i);
      if (!t || !t->IsOnMap()) continue;
      const uint16_t f = t->flags;
      if (!(f & kTroopInProduction) || !(f & kTroopPlacementPending) || t->productionTurns > 1) continue;
      if (f & kTroopOffMapMask) continue;
      const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
      if (!w || game_.IsHexLayerOccupied(t->col, t->row, w->layer)) continue;
      game_.SetHexTroopAny(t->col, t->row, w->layer, 0, 0);
      game_.SetHexTroop(t->col, t->row, w->layer, s + 1, i);
      t->flags = static_cast<uint16_t>(t->flags & ~(kTroopActed | kTroopInProduction | kTroopPlacementPending));
      t->productionTurns = 0;
      game_.History().LogProduced(s, i);
    }
  }
}

// The first side in the order that takes part becomes current, while the view goes to the first
// human one. With the order 3, 1, 0 and only side 1 human, side 3 plays and side 1 is viewed;
// without a human the view follows the first side. With nobody left, currentSide stays kNoSide,
// which PhaseStart treats as the end.
void NRXCPhaseThread::FirstSideOfTurn() {
  NRXCGameProgress& p = game_.Progress();
  int first = kNoSide, firstHuman = kNoSide;
  for (int i = 0; i < kSideCount; ++i) {
    const int s = p.turnOrder[i];
    if (!SideTakesPart(s)) continue;
    if (first == kNoSide) first = s;
    if (firstHuman == kNoSide && IsHuman(s)) firstHuman = s;
  }
  p.currentSide = static_cast<uint16_t>(first);
  p.viewSide = static_cast<uint8_t>(firstHuman != kNoSide ? firstHuman : first);
  PushTurnStats();
}

// ---- Phase 1: missiles in flight ----

void NRXCPhaseThread::PhaseMissile() {
  NRXCGameProgress& p = game_.Progress();
  game_.View().NotifyPhaseChange();
  const int side = p.currentSide;
  // A side's missiles are kept in a troop table of their own, numbered 100 above the side.
  const int table = 100 + side;
  for (int i = 0; i < game_.Troops().GetTroopCount(table); ++i) {
    const NRXCTroop* m = game_.Troops().GetTroop(table, i);
    if (!m || !m->IsOnMap() || (m->flags & kTroopInProduction)) continue;
    MissileFlightStep(game_, side, i);
    // Tested after every missile, since a flight can decide the game and the remaining ones must
    // then not fly.
    if (p.gameResult != 0) {
      game_.StatsSnapshotTroops();
      GameOver();
      return;
    }
    if (game_.IsStopped()) return;
  }
  p.phase = kPhaseIncome;
}

// ---- Phase 2: income and the price rate ----

void NRXCPhaseThread::PhaseIncome() {
  NRXCGameProgress& p = game_.Progress();
  // Turn 1 brings no income: the side starts with the funds BeginFirstTurn recorded.
  if (p.turn < 2) {
    p.phase = kPhaseSupply;
    return;
  }
  NRXCGameView& v = game_.View();
  v.NotifyPhaseChange();
  const int side = p.currentSide;
  NRXCSide* s = game_.GetSide(side);
  const uint32_t income = game_.GetSideIncome(side);
  const uint32_t before = s->funds;
  const uint32_t after = game_.AddFunds(side, income);
  // Raises the starting funds by what was really added, which may differ from the income. The
  // comparison keeps the unsigned difference from wrapping.
  if (after > before) s->fundsAtStart += after - before;

  // The new rate is a quarter of 100 times the spending ratio plus three quarters of the old rate.
  // Spending 1000 on an income of 500 at rate 100 gives c = 1700 / 500 = 3 and d = (300 + 300) / 4
  // = 150. Spending nothing gives 75, and the turn after that 56, raised to 70. The ratio is a
  // whole number, so small spending counts as 0. The upper bound of 200 also keeps the value
  // within its byte.
  if (game_.RuleOption(kRulePriceRate) && p.turn > 3) {
    uint64_t c = static_cast<uint64_t>(s->productionSpent) * 17 / 10;
    if (income > 0) c /= income;
    const uint64_t d = (c * 100 + 3 * static_cast<uint64_t>(s->priceRate)) / 4;
    s->priceRate = static_cast<uint8_t>(std::clamp<uint64_t>(d, 70, 200));
  }
  // Cleared even when the price rule is off, so the sum covers just the spending since the side's
  // previous income.
  s->productionSpent = 0;
  v.RefreshInfoPanel();
  v.RefreshCountryInfo();

  if (v.IsMainWindowShown() && game_.environment.showIncome && IsHuman(side)) {
    // Stored before the message is posted, so the value is in place when the window handles it.
    game_.Course().incomeForNotice = income;
    if (!WaitOnReply(kMsgShowIncome)) return;
  }
  p.phase = kPhaseSupply;
}

// ---- Phase 3: supply ----

void NRXCPhaseThread::PhaseSupply() {
  NRXCGameProgress& p = game_.Progress();
  game_.View().NotifyPhaseChange();
  ShowPhaseNotice();
  if (Stopping()) return;
  const int side = p.currentSide;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    NRXCTroop* t = game_.Troops().GetTroop(side, i);
    if (!t || !t->IsOnMap() || (t->flags & kTroopInProduction)) continue;
    // A troop that fought recovers nothing this time and only loses the flag. The others lose 10
    // points of fatigue but stop at 0: 14 becomes 4, and 7 becomes 0.
    if (t->flags & kTroopFought)
      t->flags = static_cast<uint16_t>(t->flags & ~kTroopFought);
    else
      t->fatigue = static_cast<uint16_t>(t->fatigue > 10 ? t->fatigue - 10 : 0);
    t->flags = static_cast<uint16_t>(t->flags & ~0x0100);
  }
  if (game_.RuleOption(kRuleSupplyPhase)) {
    SupplySideTroops(game_);
    if (Stopping()) return;
    // Made again because the supply step has just worked on the side's troops.
    game_.RebuildInterceptMaps();
    if (NRXCMapCellBits* bits = game_.GetMapCellBits()) bits->SetAll();
    game_.View().Refresh();
  }
  p.phase = kPhaseFill;
}

// ---- Phase 4: fill, reload counters, reinforcements ----

void NRXCPhaseThread::PhaseFill() {
  NRXCGameProgress& p = game_.Progress();
  NRXCGameView& v = game_.View();
  v.NotifyPhaseChange();
  ShowPhaseNotice();
  if (Stopping()) return;
  const int side = p.currentSide;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop* t = game_.Troops().GetTroop(side, i);
    if (!t || !t->IsOnMap() || (t->flags & kTroopInProduction)) continue;
    // Carried troops are handled by the carrier's repair step, the others by the ordinary fill.
    if (t->flags & kTroopCarried)
      CarrierRepairStep(game_, side, i);
    else
      FillTroopStep(game_, side, i);
    if (Stopping()) return;
  }
  // A separate loop after the fill, so a stop during the fill leaves the reload counters
  // untouched. Counters at 0 stay there instead of wrapping to 255.
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    NRXCTroop* t = game_.Troops().GetTroop(side, i);
    if (!t || !t->IsOnMap() || (t->flags & kTroopInProduction)) continue;
    for (uint8_t& fired : t->slotReload)
      if (fired) --fired;
  }
  for (NRXCBuilding& b : game_.Buildings())
    if (b.owner == side + 1 && b.IsIntact() && b.GetWeaponRef() != 0 && b.reload) --b.reload;
  if (NRXCMapCellBits* bits = game_.GetMapCellBits()) bits->SetAll();
  v.Refresh();
  v.RefreshInfoPanel();
  game_.ArriveReinforcements(side);
  if (Stopping()) return;
  v.RefreshTroopList(0);
  // Stored last: a stop during the fill or the reinforcements leaves the phase at kPhaseFill.
  p.phase = kPhaseAction;
}

// ---- Phase 5: action ----

void NRXCPhaseThread::PhaseAction() {
  NRXCGameProgress& p = game_.Progress();
  const int side = p.currentSide;
  // A capital that falls in its own side's phase goes to the side that
  // attacked in this phase; an attack of an earlier phase (which a saved
  // game does not keep) gives it to nobody.
  game_.Action().lastAttackSide = 0xFF;
  // Returns false for results 1 to 4, which mean the turn was not played to its end; the caller
  // then must not advance the phase. An old pause request is dropped first so that it does not act
  // on this turn.
  auto computerPlays = [&] {
    game_.thinkPauseRequest = 0;
    game_.View().NotifyPhaseChange();
    game_.computerThinking = 1;
    const int r = game_.ComputerPlayer().PlayTurn(game_, side);
    game_.computerThinking = 0;
    return !(r >= 1 && r <= 4);
  };
  // A computer turn that ends because the game was decided during it (a
  // capital taken, the last troop destroyed) must end the game here: the
  // step would otherwise run the decided action phase again and again.
  auto endsDecidedGame = [&] {
    if (p.gameResult == 0 || Stopping()) return false;
    game_.StatsSnapshotTroops();
    GameOver();
    return true;
  };
  if (SideTakesPart(side)) {
    if (IsHuman(side)) {
      // The computer's picture of the map follows every side's phase, not
      // only its own turns (a computer turn refreshes it as it starts).
      game_.ComputerPlayer().FollowPhase(game_, side);
      if (!game_.WaitActionPhaseEnd()) {
        // Released by a stop, or the person handed the rest of the phase to
        // the computer: it plays the side to the phase's end unless the
        // person takes the turn back (then the wait starts again). The next
        // action phase is the person's again.
        if (Stopping() || !game_.autoPlay.load()) return;
        if (!computerPlays()) {
          endsDecidedGame();
          return;
        }
        game_.autoPlay = 0;
      }
    } else if (!computerPlays()) {
      endsDecidedGame();
      return;
    }
  }
  // Interceptions are run only while the game is undecided, and can decide it themselves, so the
  // result is tested again below.
  if (p.gameResult == 0) RunSideInterceptions(game_, side);
  if (Stopping()) return;
  if (p.gameResult != 0) {
    game_.StatsSnapshotTroops();
    GameOver();
    return;
  }
  p.phase = kPhaseProduction;
}

// ---- Phase 6: production ----

void NRXCPhaseThread::PhaseProduct() {
  NRXCGameProgress& p = game_.Progress();
  const int side = p.currentSide;
  game_.Action().lastAttackSide = 0xFF;
  NRXCGameView& v = game_.View();
  if (!game_.RuleOption(kRuleProduction) || !SideTakesPart(side)) {
    p.phase = kPhaseEnd;
    return;
  }
  game_.ComputerPlayer().FollowPhase(game_, side);
  const NRXCSide* s = game_.GetSide(side);
  if (game_.RuleOption(kRuleProductionLimit) && s->troopsProduced >= s->productionLimit) {
    v.NotifyProductionEnd();
    p.phase = kPhaseEnd;
    return;
  }
  if (IsHuman(side)) {
    // The turn and the funds are shown before the question: a game resumed
    // in this phase has drawn nothing of them yet.
    v.RefreshCountryInfo();
    v.RefreshInfoPanel();
    int answer = kAnswerNo;
    // The fallback is No, so without a main window a human side's buying is left to the computer.
    if (!PostAndWait(kMsgAskProduction, true, kAnswerNo, &answer)) return;
    if (answer == kAnswerYes) {
      ShowPhaseNotice();
      if (Stopping()) return;
      if (!game_.WaitProductPhaseEnd()) return;
      v.NotifyProductionEnd();
      p.phase = kPhaseEnd;
      return;
    }
  }
  game_.thinkPauseRequest = 0;
  v.NotifyPhaseChange();
  const int r = game_.ComputerPlayer().PlayProduction(game_, side);
  // Results 1 and 2 leave the phase at production; any other result ends it.
  if (r == 1 || r == 2) return;
  if (IsHuman(side)) {
    // The person left the buying to the computer: what it bought with the
    // person's money shows at once in the history, the panel and the lists.
    v.RefreshHistory();
    v.RefreshInfoPanel();
    v.RefreshCountryInfo();
    v.RefreshTroopList(0);
  }
  p.phase = kPhaseEnd;
}

// ---- Phase 7: end of the side's turn ----

void NRXCPhaseThread::EndSideTurn() {
  NRXCGameProgress& p = game_.Progress();
  const int current = p.currentSide;
  const int at = p.TurnOrderIndexOf(current);
  if (at >= kSideCount) return;
  // Upkeep comes before the test of the result because it can decide the game.
  game_.EndTurnUpkeep(current);
  game_.View().StopAllSound();
  if (p.gameResult != 0) {
    game_.StatsSnapshotTroops();
    GameOver();
    return;
  }
  int next = kNoSide;
  for (int i = at + 1; i < kSideCount && next == kNoSide; ++i)
    if (SideTakesPart(p.turnOrder[i])) next = p.turnOrder[i];
  if (next != kNoSide) {
    p.currentSide = static_cast<uint16_t>(next);
    p.phase = kPhaseStart;
    // The view moves only to a human side, so a person keeps their own view while computer sides
    // play. When no side is human it follows each side in turn.
    bool anyHuman = false;
    for (int s = 0; s < kSideCount; ++s) anyHuman = anyHuman || IsHuman(s);
    if (!anyHuman || IsHuman(next)) p.viewSide = static_cast<uint8_t>(next);
    return;
  }
  if (game_.CountTroops(kCivilianSide) > 0) {
    // A civilian turn that was broken off ends the loop in either case; the game's end is shown
    // only if a result was reached.
    if (!NeutralSideAction()) {
      if (p.gameResult != 0) GameOver();
      endLoop_ = 1;
      return;
    }
    game_.EndTurnUpkeep(kCivilianSide);
    if (p.gameResult != 0)
      GameOver();
    else
      NextTurn();
    return;
  }
  NextTurn();
}

// Lets the computer player move the civilian side, viewed from the first human side allied with
// it; without one the view stays where it was. False means the turn was broken off with a result
// of 1 to 4, and the caller must not start the next turn.
bool NRXCPhaseThread::NeutralSideAction() {
  NRXCGameProgress& p = game_.Progress();
  NRXCGameView& v = game_.View();
  v.RequestBgm(kCivilianMusic, 1);
  for (int s = 0; s < kSideCount; ++s) {
    if (SideTakesPart(s) && game_.IsAllied(s, kCivilianSide) && IsHuman(s)) {
      p.viewSide = static_cast<uint8_t>(s);
      game_.UpdateBuildingLinks(s);
      break;
    }
  }
  p.phase = kPhaseAction;
  p.currentSide = kCivilianSide;
  if (NRXCMapCellBits* bits = game_.GetMapCellBits()) bits->SetAll();
  v.Refresh();
  v.NotifyPhaseChange();
  game_.computerThinking = 1;
  const int r = game_.ComputerPlayer().PlayTurn(game_, kCivilianSide);
  game_.computerThinking = 0;
  bool goesOn = true;
  if (r == 0)
    p.phase = kPhaseEnd;
  else if (r >= 1 && r <= 4)
    goesOn = false;
  v.StopAllSound();
  return goesOn;
}

// Returns true when the turn limit has ended the game. With a limit of 20, turn 19 leads to turn
// 20, which is played in full; the call after it fixes the results, sets the counter to 21 and
// ends the game.
bool NRXCPhaseThread::NextTurn() {
  NRXCGameProgress& p = game_.Progress();
  game_.StatsSnapshotTroops();
  if (p.turn < game_.mapHeader.TurnLimit()) {
    ++p.turn;
    p.currentSide = kNoSide;
    p.phase = kPhaseStart;
    // The order drawn a turn ago takes effect before a new one is drawn, since ShuffleTurnOrder
    // compares its draw with the order now in turnOrder.
    std::copy(std::begin(p.nextTurnOrder), std::end(p.nextTurnOrder), std::begin(p.turnOrder));
    ShuffleTurnOrder();
    return false;
  }
  for (int s = 0; s < kSideCount; ++s) {
    if (!SideTakesPart(s)) continue;
    NRXCSide* side = game_.GetSide(s);
    // Outcome 1 counts as won at the limit and 2 as lost; with any other value the side's result
    // stays as it is.
    if (side->turnLimitOutcome == 1) side->result = kResultTurnLimitWon;
    if (side->turnLimitOutcome == 2) side->result = kResultTurnLimitLost;
  }
  ++p.turn;
  GameOver();
  return true;
}

// Draws the order of the turn after the one in turnOrder. Unless the rule allows it, no side may
// move last in one turn and first in the next: if side 2 ends this turn and the draw is 2, 0, 1,
// it becomes 0, 2, 1. Sides out of play are skipped on both ends, and a side alone in play keeps
// its place.
void NRXCPhaseThread::ShuffleTurnOrder() {
  NRXCGameProgress& p = game_.Progress();
  uint8_t* next = p.nextTurnOrder;
  for (int i = 0; i < kSideCount; ++i) next[i] = static_cast<uint8_t>(i);
  if (game_.RuleOption(kRuleRandomSideOrder))
    for (int i = 0; i < kSideCount; ++i) std::swap(next[i], next[game_.Random(0, 7)]);
  if (game_.RuleOption(kRuleSameSideTwice)) return;
  int a = kNoSide;
  for (int i = kSideCount - 1; i >= 0 && a == kNoSide; --i)
    if (SideTakesPart(p.turnOrder[i])) a = p.turnOrder[i];
  int at = -1;
  for (int i = 0; i < kSideCount && at < 0; ++i)
    if (SideTakesPart(next[i])) at = i;
  if (at < 0 || a != next[at]) return;
  for (int j = at + 1; j < kSideCount; ++j) {
    if (SideTakesPart(next[j])) {
      std::swap(next[at], next[j]);
      return;
    }
  }
}

// ---- End of a game ----

void NRXCPhaseThread::GameOver() {
  // Cleared first so that no earlier request survives; RunPass loads another map only if the index
  // is set again after this.
  game_.nextMapRequest = NRXCGame::NextMapRequest{};
  int kind = 1;
  if (game_.IsCampaign()) kind = game_.EndCampaignMap();
  // A finished campaign has entered its result already.
  if (!game_.IsCampaign() && game_.HasPlayerWon()) NRXCResultEvaluation::Record(game_, game_.GetViewSide());
  (void)kind;
  gameOverShown_ = 1;
  // Waits until the end of the game has been acknowledged, and only then lets the loop end.
  WaitOnReply(kMsgGameEnd);
  endLoop_ = 1;
}

// Explains a phase to a human player in simple mode, once per side's turn, as PhaseStart clears
// the shown flags. It returns nothing about a stop during the wait, so callers test Stopping()
// afterwards.
void NRXCPhaseThread::ShowPhaseNotice() {
  NRXCGameProgress& p = game_.Progress();
  const int phase = p.phase;
  if (!game_.Master().simpleMode || phase < kPhaseStart || phase >= kPhaseCount) return;
  if (!IsHuman(p.currentSide) || phaseNoticeShown_[phase]) return;
  if (!ReadPhaseNoticeSetting(phase)) return;
  phaseNoticeShown_[phase] = 1;
  PostAndWait(kMsgPhaseDescription, true, 0, nullptr);
}

void NRXCPhaseThread::ResetPhaseFlags() { std::fill(std::begin(phaseNoticeShown_), std::end(phaseNoticeShown_), 0); }

void NRXCPhaseThread::PushTurnStats() { game_.PushTurnStats(); }
