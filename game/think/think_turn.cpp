/*
 * Runs one computer turn for a side, from opening the progress window to closing it. The
 * constructor opens the window and Run then picks a target side, supplies troops, names home
 * guards and hands over to the think procedure, in that order because the procedure's actions read
 * the target and the orders written before it. Window traffic goes through posted messages and
 * request events that the turn waits on. A debug check at the end compares troop, cargo, building
 * and hex records with each other and shows the differences.
 */
#include "game/think/think_turn.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "classlib/app.h"
#include "classlib/event.h"
#include "classlib/window.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/fill_requests.h"
#include "game/state/game.h"
#include "game/state/master/game_sound.h"
#include "game/state/think_progress.h"
#include "game/think/think_area_map.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_proc.h"
#include "windows.h"

using namespace nrxc;

namespace {

// Used for a side number outside the player sides, which has no side record to read a level from.
constexpr int kCivilianLevel = 2;
constexpr int kOpenSleepMs = 500;
constexpr int kCloseSleepMs = 1000;
constexpr int kTargetMoveType = 9;
constexpr int kFar = 65535;
constexpr int kScoreLimit = 1048575;
constexpr int kGuardDistanceLimit = 10000;
// Each row is a pair of weapon types that share one home guard.
constexpr int kGuardGroups[3][2] = {{19, 23}, {24, 26}, {28, 30}};
constexpr const char* kGhostCaption = "幽霊部隊発生！";

std::atomic<uint8_t> g_debugEditMode{0};

bool InGame(const NRXCSide& s) { return s.controller != kControllerNone && s.inPlay == 1; }

// The attribute lets the compiler check arguments against the format. Lines longer than 511 bytes
// are cut, not overrun.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace

std::atomic<uint8_t>& ThinkDebugEditMode() { return g_debugEditMode; }

int RunThinkTurn(NRXCGame& game, int side) {
  // The area map is brought up to date before the turn object exists, as the target choice and the
  // actions measure on it.
  if (NRXCThinkAreaMap* area = game.GetAreaMap()) area->Update(game, side);
  NRXCThinkTurn turn(game, side, nullptr);
  return turn.Run();
}

NRXCThinkTurn::NRXCThinkTurn(NRXCGame& game, int side_, const std::atomic<uint8_t>* stopFlag_)
    : side(side_), stopFlag(stopFlag_), game_(game) {
  level = side_ >= 0 && side_ < kSideCount ? game.GetSide(side_)->thinkLevel : kCivilianLevel;
  // A pause request left from an earlier turn is cleared before anything can wait on it. The open
  // message is posted ahead of the first progress request.
  game.thinkPauseRequest = 0;
  PostToMainWindow(kMsgOpenThinkProgress, 1, 0);
  ForceForegroundWindow();
  ProgressHandShake(0);
  game.SleepOrStop(kOpenSleepMs);
  game.ThinkProgress().StartThinkProgress(side_);
}

void NRXCThinkTurn::PostToMainWindow(unsigned message, uintptr_t wParam, intptr_t lParam) const {
  if (HWND main = theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr)
    PostMessageA(main, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

void NRXCThinkTurn::ProgressHandShake(int percent) {
  // The event travels with the request and the turn blocks until it is signalled.
  ktCEvent* event = game_.TakeRequestEvent();
  RequestThinkProgress(percent, event);
  game_.WaitRequestEvent(event);
}

void NRXCThinkTurn::CloseHandShake(bool wait) {
  if (!wait) {
    // A turn that was broken off passes no event and does not wait for the window to close.
    PostToMainWindow(kMsgCloseThinkProgress, 0, 0);
    return;
  }
  ktCEvent* event = game_.TakeRequestEvent();
  HWND main = theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr;
  // Without a main window nobody closes anything: do not wait for it.
  if (!main || !PostMessageA(main, kMsgCloseThinkProgress, reinterpret_cast<WPARAM>(event), 0)) event->Signal(0);
  game_.WaitRequestEvent(event);
}

int NRXCThinkTurn::Run() {
  int code = kResultNormal;
  try {
    if (side >= 0 && side < kSideCount) {
      ChooseTargetSide();
      if (NRXCThinkAreaMap* area = game_.GetAreaMap()) area->SideStep(game_, side);
    }
    // With the supply phase rule on, supply is not done here.
    if (!game_.RuleOption(kRuleSupplyPhase)) SupplySideTroops(game_);
    if (side >= 0 && side < kSideCount) AssignHomeGuards();
    NRXCThinkProc proc(game_, side, level, stopFlag);
    proc.Run();
  } catch (NRXCThinkProcActionExp* e) {
    // The exception is thrown as a pointer, so the handler owns it and must delete it once the
    // code is read. Other exception types pass through.
    const std::unique_ptr<NRXCThinkProcActionExp> owned(e);
    code = owned->code;
  }
  // Only a turn that ran to its end shows 100 percent and checks the records. The check comes
  // before the close, so its message box appears while the progress window is still open.
  if (code == kResultNormal) {
    ForceForegroundWindow();
    ProgressHandShake(100);
    game_.SleepOrStop(kCloseSleepMs);
    CheckGhostTroops();
    ForceForegroundWindow();
    CloseHandShake(true);
  } else {
    CloseHandShake(false);
  }
  if (game_.IsThinkPauseRequested()) game_.thinkPauseRequest = 0;
  return code;
}

// Sets thinkOpponent, which the transport delivery reads to prefer hexes nearer that side's
// capital. The steps go from a random near side, through a score, to plain hex distance, and the
// first one that yields a side ends the search.
void NRXCThinkTurn::ChooseTargetSide() {
  if (side < 0 || side >= kSideCount) return;
  NRXCSide& own = *game_.GetSide(side);
  own.thinkOpponent = kNoTargetSide;
  int ownCol, ownRow;
  game_.GetSideCentre(side, &ownCol, &ownRow);
  // The first pass takes hostile sides, the second any side without a treaty. The hex distance
  // step settles on a side whenever there are candidates, so the second pass runs only when no
  // hostile side is in play. With no one in either pass the field keeps kNoTargetSide.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> candidates;
    int dist[kSideCount];
    for (int s = 0; s < kSideCount; ++s) {
      dist[s] = kFar;
      if (s == side || !InGame(*game_.GetSide(s))) continue;
      if (pass == 0 ? !game_.IsHostile(side, s) : !game_.HasTreaty(side, s)) continue;
      int c, r;
      game_.GetSideCentre(s, &c, &r);
      const int d = game_.GetCapitalDistance(side, kTargetMoveType, c, r);
      // A negative distance means no way there and counts as kFar, which keeps such a side out of
      // the near list and the score.
      dist[s] = d < 0 ? kFar : std::min(d, kFar);
      candidates.push_back(s);
    }
    int target = -1;
    if (candidates.size() == 1) target = candidates[0];
    if (target < 0 && candidates.size() > 1) {
      // The limit falls between 21 and 27. With 24, sides at 20 and 23 are drawn from at random
      // and one at 40 is left out.
      const int m = game_.Random(9, 15) + 12;
      std::vector<int> close;
      for (int s : candidates)
        if (dist[s] < m) close.push_back(s);
      if (!close.empty()) target = close[game_.Random(0, static_cast<int>(close.size()) - 1)];
    }
    if (target < 0 && !candidates.empty()) {
      int best = kScoreLimit;
      for (int s : candidates) {
        if (dist[s] >= kFar) continue;
        int near = 0;
        bool any = false;
        for (const NRXCBuilding& b : game_.Buildings()) {
          // Building owners are stored as side plus one, with 0 for an unowned building.
          if (b.owner != s + 1) continue;
          const int d = game_.GetCapitalDistance(side, kTargetMoveType, b.col, b.row);
          const int v = d < 0 ? kFar : d;
          near = any ? std::min(near, v) : v;
          any = true;
        }
        // A close building lowers the score of a distant side. Distance 40 with the nearest
        // building at 15 gives min(40, 30) + 15 = 45; with the building at 25 it gives 40 + 25 =
        // 65.
        const int score = std::min(dist[s], 2 * near) + near;
        if (score < best) {
          best = score;
          target = s;
        }
      }
    }
    if (target < 0 && !candidates.empty()) {
      // Reached when no candidate can be got to by the move type used above; straight hex distance
      // ignores terrain. On a tie the lower side number stays.
      int best = 1 << 30;
      for (int s : candidates) {
        int c, r;
        game_.GetSideCentre(s, &c, &r);
        const int d = HexDistance({ownCol, ownRow}, {c, r});
        if (d < best) {
          best = d;
          target = s;
        }
      }
    }
    if (target >= 0) {
      own.thinkOpponent = static_cast<uint16_t>(target);
      return;
    }
  }
}

// Gives each weapon group one home guard, the member nearest the side's capital. The order is
// stored in the troop, so a guard named in an earlier turn is found again and kept, and a new one
// is picked only when none is left.
void NRXCThinkTurn::AssignHomeGuards() {
  if (side < 0 || side >= kSideCount) return;
  auto typeOf = [&](const NRXCTroop& t) {
    const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
    return w ? static_cast<int>(w->weaponType) : -1;
  };
  for (const auto& group : kGuardGroups) {
    auto inGroup = [&](int type) { return type == group[0] || type == group[1]; };
    bool held = false;
    for (int i = 0; i < game_.Troops().GetTroopCount(side) && !held; ++i) {
      const NRXCTroop& t = *game_.Troops().GetTroop(side, i);
      held = t.IsUsed() && t.thinkTask == kOrderHomeGuard && inGroup(typeOf(t));
    }
    if (held) continue;
    int best = kGuardDistanceLimit, pick = -1;
    for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
      const NRXCTroop& t = *game_.Troops().GetTroop(side, i);
      // Troops that are carried or carry others are passed over. A troop without a weapon has type
      // -1, which is in no group, so w below is not null.
      if (!t.IsUsed() || (t.flags & (kTroopCarried | kTroopCarriesCargo)) || !inGroup(typeOf(t))) continue;
      const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
      const int d = game_.GetCapitalDistance(side, w->moveType, t.col, t.row);
      // Negative distances have no way to the capital and are skipped; on equal distances the
      // lower index wins.
      if (d >= 0 && d < best) {
        best = d;
        pick = i;
      }
    }
    if (pick >= 0) NRXCThinkOrder::Write(*game_.Troops().GetTroop(side, pick), kOrderHomeGuard, 0, 0, 0, 0, 0);
  }
}

// Checks each link from both ends, since either record can be the stale one: troop against hex,
// carrier against passenger, troop against building. It changes nothing and gives an empty string
// when all agree.
std::string NRXCThinkTurn::CollectGhostReport() const {
  std::string out;
  auto sideName = [&](int s) { return s >= 0 && s < kSideCount ? game_.GetSide(s)->name : ""; };
  // The hex must name this very troop. Table and index are both compared, because a missile and a
  // troop of one side can have the same index in different tables.
  auto occupantTest = [&](int s, int table, int i, const NRXCTroop& t, int layer) {
    NRXCHexTroopRef ref;
    if (!game_.GetHexTroop(t.col, t.row, layer, &ref))
      out += Format("%s国 No.%d %s (%d,%d) 幽霊部隊!!\n", sideName(s), i + 1, t.name, t.col, t.row);
    else if (ref.table != table || ref.index != i)
      out += Format("%s国 No.%d %s (%d,%d) 幽霊部隊(他の部隊がいる,%d,%d)!!\n", sideName(s), i + 1, t.name, t.col, t.row,
                    ref.side, ref.index + 1);
  };
  for (int s = 0; s < kSideCount; ++s) {
    if (!InGame(*game_.GetSide(s))) continue;
    for (int i = 0; i < game_.Troops().GetTroopCount(s); ++i) {
      const NRXCTroop& t = *game_.Troops().GetTroop(s, i);
      const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
      if (!t.IsUsed() || !w) continue;
      const bool onMap = t.IsOnMap();
      if (onMap && !(t.flags & (kTroopInProduction | kTroopOffMapMask))) occupantTest(s, s, i, t, w->layer);
      // Troops in production have a hex lookup of their own, and it is checked only while the
      // storage rule is off.
      if (onMap && (t.flags & kTroopInProduction) && !game_.RuleOption(kRuleStorage)) {
        NRXCHexTroopRef ref;
        if (!game_.GetHexTroop2(t.col, t.row, w->layer, &ref))
          out += Format("%s国 No.%d %s (%d,%d) 生産部隊が消失!!\n", sideName(s), i + 1, t.name, t.col, t.row);
        else if (ref.table != s || ref.index != i)
          out += Format("%s国 No.%d %s (%d,%d) 生産幽霊部隊(他の生産部隊がいる,%d,%d)!!\n", sideName(s), i + 1, t.name,
                        t.col, t.row, ref.side, ref.index + 1);
      }
      if (t.flags & kTroopInBuilding) {
        const NRXCBuilding* b = game_.BuildingAt(t.col, t.row);
        // A stored troop must be in a building whose owner is its own side or an ally.
        if (!b || b->owner == 0 || !game_.IsAllied(s, b->owner - 1))
          out += Format("%s国 No.%d %s (%d,%d) 中立敵対建物に収納中!!\n", sideName(s), i + 1, t.name, t.col, t.row);
      }
      if (t.flags & kTroopCarriesCargo) {
        for (uint16_t c : t.cargo) {
          // Cargo entries hold index plus one, so 5 means index 4 and 0 is an empty slot. Entries
          // with the top bit set are not followed here.
          if (c == 0 || (c & 0x8000)) continue;
          const int ci = c - 1;
          const NRXCTroop* cargo = ci < game_.Troops().GetTroopCount(s) ? game_.Troops().GetTroop(s, ci) : nullptr;
          // The passenger must be flagged as carried and point back to this carrier, again as
          // index plus one.
          if (!cargo || !cargo->IsUsed() || !(cargo->flags & kTroopCarried) || cargo->carrierIndex != i + 1)
            out += Format("%s国 No.%d %s 実際には搭載されていない部隊 (%d %s)\n", sideName(s), i + 1, t.name, ci + 1,
                          cargo ? cargo->name : "");
        }
      }
      // The same link from the passenger's end. Carriers in another table are left out, as the
      // search covers only this side's troops.
      if ((t.flags & kTroopCarried) && t.carrierTable == s) {
        const int ci = t.carrierIndex - 1;
        const NRXCTroop* carrier = ci >= 0 && ci < game_.Troops().GetTroopCount(s) ? game_.Troops().GetTroop(s, ci) : nullptr;
        const bool back = carrier && std::any_of(std::begin(carrier->cargo), std::end(carrier->cargo),
                                                 [&](uint16_t c) { return c == i + 1; });
        if (!back)
          out += Format("%s国 No.%d %s 搭乗しているが搭載されていない部隊 (%d %s)\n", sideName(s), i + 1, t.name, ci + 1,
                        carrier ? carrier->name : "");
      }
    }
    // Missiles have a table for each side and get only the hex test; the message names the side,
    // not the table.
    const int missiles = kMissileTableBase + s;
    for (int i = 0; i < game_.Troops().GetTroopCount(missiles); ++i) {
      const NRXCTroop& m = *game_.Troops().GetTroop(missiles, i);
      const NRXCWeapon* w = game_.Master().WeaponById(m.weaponId);
      if (m.IsOnMap() && w && !(m.flags & (kTroopInProduction | kTroopOffMapMask)))
        occupantTest(s, missiles, i, m, w->layer);
    }
  }
  for (const NRXCBuilding& b : game_.Buildings()) {
    std::vector<std::pair<int, int>> seen;
    for (const NRXCGarrisonSlot& g : b.garrison) {
      if (g.side == 0) continue;
      const int s = g.side - 1;
      const NRXCTroop* t = game_.Troops().GetTroop(s, g.index);
      const char* name = t ? t->name : "";
      // A repeated entry is reported as a duplicate and skips the position test, so one troop does
      // not give the same position message twice.
      if (std::find(seen.begin(), seen.end(), std::pair{s, int(g.index)}) != seen.end()) {
        out += Format("(%d,%d)建物において同一部隊の収納情報あり %s国 No.%d %s\n", b.col, b.row, sideName(s), g.index + 1,
                      name);
        continue;
      }
      seen.push_back({s, g.index});
      if (!t || !t->IsOnMap() || !(t->flags & kTroopInBuilding) || t->col != b.col || t->row != b.row)
        out += Format("(%d,%d)建物に 幽霊収納部隊 %s国 No.%d %s 実際の位置(%d,%d)\n", b.col, b.row, sideName(s),
                      g.index + 1, name, t ? t->col : -1, t ? t->row : -1);
    }
  }
  std::vector<NRXCHexTroopRef> refs;
  for (int r = 0; r < game_.Map().height; ++r)
    for (int c = 0; c < game_.Map().width; ++c) {
      refs.clear();
      game_.ListHexTroops(c, r, &refs);
      for (const NRXCHexTroopRef& ref : refs) {
        const NRXCTroop* t = NRXCTroopTables::IsTroopTable(ref.table) && ref.index >= 0 && ref.index < game_.Troops().GetTroopCount(ref.table)
                                 ? game_.Troops().GetTroop(ref.table, ref.index)
                                 : nullptr;
        // The reverse of the occupant test: a hex list may still name a troop that has left the
        // map. The table and index are checked before the lookup.
        if (!t || !t->IsOnMap() || (t->flags & kTroopInProduction))
          out += Format("(%d,%d)座標の部隊情報に幽霊部隊あり %s国 No.%d\n", c, r, sideName(ref.side), ref.index + 1);
      }
    }
  return out;
}

std::string NRXCThinkTurn::ShortenForMessageBox(const std::string& report) {
  if (report.size() <= kGhostReportShown) return report;
  // Cuts after the last whole line that fits: a line break at position 90 under a limit of 100
  // keeps 91 characters. Without a break the text is cut at the limit.
  size_t cut = report.rfind('\n', kGhostReportShown);
  cut = cut == std::string::npos ? kGhostReportShown : cut + 1;
  return report.substr(0, cut) + "...\n";
}

void NRXCThinkTurn::CheckGhostTroops() {
  // The report walks all troops, buildings and hexes, so it is built only in debug edit mode. The
  // message box holds the turn until it is closed.
  if (!g_debugEditMode.load()) return;
  const std::string report = CollectGhostReport();
  if (report.empty()) return;
  HWND main = theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr;
  MessageBoxA(main, ShortenForMessageBox(report).c_str(), kGhostCaption, MB_OK);
}
