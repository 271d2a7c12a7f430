// Computer against computer: every shipped scenario played by the computer
// on all sides runs to its end (or turn 100) without a stuck turn, the same
// pool plays the same game byte for byte, also across a save and load
// half-way; and a computer side beats a side that only ends its turns.
//
// The larger scenarios are left out of the regular run (DISABLED_); the
// script scripts/cvc runs every one of them in a Release build and prints
// turns, result and time per scenario.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/rules/course_script.h"
#include "game/rules/phase_thread.h"
#include "game/state/files/scenario_file.h"
#include "game/state/history/history.h"
#include "game/state/game_state_parts.h"
#include "game/state/loaded_game_fixture.h"
#include "game/state/master/weapon.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"
#include "tools/lib/map_compiler.h"

using namespace nrxc;

namespace {

// Only a hang reaches this; a turn that loops is caught by its work bound.
constexpr DWORD kGameLimitMs = 3000000;
constexpr int kTurns = 3;
constexpr int kTurnCap = 100;
// The computer policy (side record byte 42) "侵攻重視".
constexpr uint8_t kPolicyInvasion = 0;
// The work of a side's turn is measured in the virtual time its sleeps
// take (a pacing pause per finished action, a step per hex moved, the
// battle polls); a turn that takes more than this per troop in the game
// (plus a floor) counts as stuck.
constexpr uint64_t kVirtualMsPerTroop = 10000;
constexpr uint64_t kVirtualMsFloor = 120000;
constexpr uint32_t kClockStepMs = 100;
// More announcements of one phase of one side's turn than this in a row
// count as stuck.
constexpr size_t kSamePhaseRepeats = 8;

struct Scenario {
  const char* name;
  const char* file;  // in the program folder
  int member;        // a campaign's map, -1 for a map or scenario file
  bool simple;
};

void PrintTo(const Scenario& sc, std::ostream* os) { *os << sc.name; }

void TraceSide(NRXCGame& g, int side);

// What the history holds: troops produced, buildings captured, battles,
// ground attacks and fuel-out losses.
std::string EventText(const NRXCGame& game) {
  int n[kHistKindCount] = {};
  for (uint32_t i = 0; i < game.History().Count(); ++i)
    if (const int k = game.History().Get(i)->kind; k >= 0 && k < kHistKindCount) ++n[k];
  return "produced " + std::to_string(n[kHistProduced] + n[kHistProductionStart]) + ", captured " +
         std::to_string(n[kHistCapture]) + ", battles " + std::to_string(n[kHistBattle]) + ", ground attacks " +
         std::to_string(n[kHistGroundAttack]) + ", fuel-out " + std::to_string(n[kHistFuelOut] + n[kHistFuelOutCrash]);
}

// The game's result and, per side, its result, troops and buildings held.
std::string ResultText(const NRXCGame& game) {
  std::string out = "result " + std::to_string(game.Progress().gameResult) + " sides";
  for (int s = 0; s < 8; ++s) {
    const NRXCSide* side = game.GetSide(s);
    if (side->controller == kControllerNone) continue;
    int held = 0;
    for (const NRXCBuilding& b : game.Buildings()) held += b.owner == s + 1 ? 1 : 0;
    out += " " + std::to_string(s) + ":" + std::to_string(side->result) + "/" + std::to_string(game.CountTroops(s)) +
           "t/" + std::to_string(held) + "b";
  }
  return out;
}

// The first hex whose occupant entry names a troop that does not stand
// there on the map (freed, carried, stored or elsewhere), or the first troop
// standing on the map that its hex layer does not name, or the first troop
// stored in a building whose garrison does not list it; empty when none.
// A game loaded from a save rebuilds the entries from the troops, so any
// such mismatch makes a resumed game play on differently.
std::string FirstStrayOccupant(const NRXCGame& game) {
  const std::string when = " at turn " + std::to_string(game.Progress().turn) + " phase " +
                           std::to_string(game.Progress().phase) + " side " +
                           std::to_string(game.Progress().currentSide);
  for (int r = 0; r < game.Map().height; ++r)
    for (int c = 0; c < game.Map().width; ++c) {
      const NRXCHexOccupancy* o = game.Map().HexOccupancy(c, r);
      for (int l = 0; o && l < NRXCHexOccupancy::kLayers; ++l) {
        const int ref = o->occupantTable[l];
        if (ref == 0 || ref > kTroopTableCount) continue;
        const NRXCTroop* t = game.Troops().GetTroop(ref - 1, o->occupantIndex[l]);
        if (t && t->IsOnMap() && t->col == c && t->row == r && !(t->flags & kTroopOffMapMask)) continue;
        return "hex " + std::to_string(c) + "," + std::to_string(r) + " layer " + std::to_string(l) + " names " +
               std::to_string(ref - 1) + "/" + std::to_string(o->occupantIndex[l]) + when;
      }
    }
  for (int table = 0; table < kTroopTableCount; ++table)
    for (int i = 0; i < game.Troops().GetTroopCount(table); ++i) {
      const NRXCTroop& t = *game.Troops().GetTroop(table, i);
      if (!t.IsOnMap() || (t.flags & kTroopInProduction)) continue;
      const std::string who = "troop " + std::to_string(table) + "/" + std::to_string(i) + " at " +
                              std::to_string(t.col) + "," + std::to_string(t.row);
      if (t.flags & kTroopInBuilding) {
        const NRXCBuilding* b = game.BuildingAt(t.col, t.row);
        bool listed = false;
        for (int k = 0; b && k < 6; ++k) listed = listed || (b->garrison[k].side == table + 1 && b->garrison[k].index == i);
        if (!listed) return who + " is stored in no garrison" + when;
        continue;
      }
      if (t.flags & kTroopOffMapMask) continue;
      const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
      if (w && !game.IsHexLayerTroop(t.col, t.row, w->layer, table, i)) return who + " is not on its hex" + when;
    }
  return {};
}

struct Outcome {
  bool finished = false;  // the phase thread ran out by itself
  std::string strayOccupant;  // the first one seen at a phase change
  bool stuck = false;
  std::string stuckAt;
  int turn = 0;
  int gameResult = 0;
  std::vector<int> sideResults;
  std::vector<uint8_t> state;
  std::vector<uint8_t> history;
  uint64_t busiestMs = 0;  // virtual time of the busiest side-turn
  double seconds = 0;
  std::string summary;
};

class ComputerGameTest : public LoadedGameTest {
 protected:
  // Loads the scenario in a new game; false (with a failure) when it cannot.
  std::unique_ptr<NRXCGame> Load(const Scenario& sc) {
    // The mode is the settings file's: a normal game after a simple one
    // must say so.
    if (!sc.simple) box_.WriteIni("[Environment]\r\nSimpleMode=0\r\n");
    auto game = NewGame(sc.simple);
    const std::string path = Shipped(sc.file);
    bool ok = false;
    if (sc.member < 0) {
      ok = game->LoadMap(path.c_str());
    } else {
      std::vector<uint8_t> image;
      ok = NRXCCampaignFile::ReadMember(path.c_str(), sc.member, &image) && game->LoadMapImage(image);
    }
    EXPECT_TRUE(ok) << sc.name;
    if (!ok) return nullptr;
    game->environment.writeHistory = 1;
    return game;
  }

  // Plays the loaded game to its end. `saveAtTurn` > 0 saves it to
  // `savePath` on the phase thread as the first computer action phase of
  // that turn begins (a phase boundary: nothing of the phase has run yet).
  Outcome Play(NRXCGame& game, int saveAtTurn = 0, const std::string& savePath = {}) {
    Outcome out;
    const auto started = std::chrono::steady_clock::now();
    VirtualTimeMover clock(kClockStepMs);
    CourseScript script(game, window_);
    // A person opens the production phase and ends it at once (answering
    // no would hand it to the computer's planner).
    script.productionAnswer = kAnswerYes;
    bool saved = false;
    std::atomic<uint64_t> troops{0};
    script.View().onPhaseChange = [&] {
      uint64_t n = 0;
      for (int s = 0; s <= 8; ++s) n += static_cast<uint64_t>(std::max(0, game.CountTroops(s)));
      troops = n;
      if (onPhase) onPhase(game);
      if (out.strayOccupant.empty()) out.strayOccupant = FirstStrayOccupant(game);
      const NRXCGameProgress& p = game.Progress();
      if (takeFirstParts) {
        takeFirstParts = false;
        firstParts = game_state_parts::Take(game);
      }
      if (saved || saveAtTurn <= 0 || p.turn < saveAtTurn || p.phase != kPhaseAction || p.currentSide >= 8) return;
      saved = true;
      EXPECT_TRUE(game.SaveGame(savePath.c_str(), false));
      savedParts = game_state_parts::Take(game);
    };
    // The work of the side-turn under way: the virtual time since its
    // phase was announced.
    size_t stepsSeen = 0;
    uint64_t startedAt = 0;
    script.giveUp = [&] {
      const std::vector<CourseStep> steps = script.View().Steps();
      const uint64_t now = plat::clock::NowMs();
      if (steps.size() != stepsSeen) {
        stepsSeen = steps.size();
        startedAt = now;
        // A phase announced again and again for the same side and turn is
        // a step that never completes.
        const CourseStep& last = steps.back();
        size_t same = 0;
        for (size_t k = steps.size(); k > 0 && same <= kSamePhaseRepeats; --k) {
          const CourseStep& s = steps[k - 1];
          if (s.turn != last.turn || s.side != last.side || s.phase != last.phase) break;
          ++same;
        }
        if (same <= kSamePhaseRepeats) return false;
        out.stuck = true;
        out.stuckAt = "turn " + std::to_string(last.turn) + " side " + std::to_string(last.side) + " phase " +
                      std::to_string(last.phase) + " repeats";
        return true;
      }
      const uint64_t work = now - startedAt;
      out.busiestMs = std::max(out.busiestMs, work);
      if (work <= kVirtualMsFloor + kVirtualMsPerTroop * troops) return false;
      const CourseStep& last = steps.back();
      out.stuck = true;
      out.stuckAt = "turn " + std::to_string(last.turn) + " side " + std::to_string(last.side) + " phase " +
                    std::to_string(last.phase);
      return true;
    };
    game.StartGame();
    const bool answered = script.Run(kGameLimitMs);
    EXPECT_TRUE(answered) << "the game hangs";
    out.finished = answered && !script.Ended();
    out.turn = game.Progress().turn;
    out.gameResult = game.Progress().gameResult;
    for (int s = 0; s < 8; ++s) out.sideResults.push_back(game.GetSide(s)->result);
    if (out.finished) {
      out.state = game.WriteGameState();
      out.history = game.History().ToBytes();
    }
    out.summary = "turn " + std::to_string(out.turn) + ", " + ResultText(game) + ", " + EventText(game);
    if (atEnd) out.summary += ", " + atEnd(game);
    if (!script.Ended()) game.EndGame();
    window_.ClearRequests();
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return out;
  }

  // Troop tables, funds and building owners at the end of the game; with
  // `rules`, those rule options on; `events` counts the history's kinds.
  // `level` >= 0 sets every side's think level.
  std::string PlayOnce(const NRXCRandomPool* pool, NRXCRandomPool* poolOut, const char* map = "qpVmap/Kitamisaki.n5s",
                       std::initializer_list<int> rules = {}, int turns = kTurns, std::vector<int>* events = nullptr,
                       int level = -1) {
    auto game = NewGame();
    EXPECT_TRUE(game->LoadMap(Shipped(map).c_str()));
    if (pool) game->randomPool = *pool;
    if (poolOut) *poolOut = game->randomPool;
    for (int s = 0; s < 2; ++s) game->GetSide(s)->controller = kControllerComputer;
    game->SetRuleOption(kRuleProduction, 1);
    for (int r : rules) game->SetRuleOption(r, 1);
    if (level >= 0)
      for (int s = 0; s < kSideCount; ++s) game->GetSide(s)->thinkLevel = static_cast<uint8_t>(level);
    game->mapHeader.SetTurnLimit(turns);
    CourseScript script(*game, window_);
    game->StartGame();
    EXPECT_TRUE(script.Run(kGameLimitMs)) << "the game hangs";
    std::string digest;
    digest += std::to_string(game->Progress().turn) + ":";
    for (int s = 0; s < 2; ++s) {
      digest += std::to_string(game->GetSide(s)->funds) + "/" + std::to_string(game->CountTroops(s)) + ";";
    }
    for (const NRXCBuilding& b : game->Buildings()) {
      digest += static_cast<char>('a' + b.owner);
      digest += std::to_string(b.durability);
    }
    if (events) {
      events->assign(kHistKindCount, 0);
      for (uint32_t i = 0; i < game->History().Count(); ++i) ++(*events)[game->History().Get(i)->kind];
      for (int e : *events) digest += "," + std::to_string(e);
    }
    if (!script.Ended()) game->EndGame();
    window_.ClearRequests();
    return digest;
  }

  static void ExpectSameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const char* what) {
    if (a == b) return;
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    ADD_FAILURE() << what << " differ: sizes " << a.size() << " and " << b.size() << ", first difference at byte "
                  << at;
  }

  // Every side the file puts in the game is played by the computer; the
  // turn limit is the scenario's, at most 100.
  static void AllComputer(NRXCGame& game) {
    for (int s = 0; s < 8; ++s)
      if (game.GetSide(s)->controller != kControllerNone) game.GetSide(s)->controller = kControllerComputer;
    game.mapHeader.SetTurnLimit(std::min(game.mapHeader.TurnLimit(), kTurnCap));
  }

  // The game's parts as it was saved, and at the first phase change of a
  // play that sets takeFirstParts.
  game_state_parts::Parts savedParts, firstParts;
  bool takeFirstParts = false;
  // Read at the end of each Play into its summary.
  std::function<std::string(NRXCGame&)> atEnd;
  // Called at every phase change of Play, on the phase thread.
  std::function<void(NRXCGame&)> onPhase;
  RecordingMainWindow window_;
};

TEST_F(ComputerGameTest, KitamisakiRunsToItsEndAndReplaysTheSame) {
  NRXCRandomPool pool;
  const std::string first = PlayOnce(nullptr, &pool);
  const std::string second = PlayOnce(&pool, nullptr);
  EXPECT_EQ(first, second);
  std::printf("end state: %s\n", first.c_str());
}

uint64_t Fnv1a(const std::vector<uint8_t>& bytes, uint64_t h = 14695981039346656037ull) {
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// The bytes with every string that starts with `text` cut out, with the
// zero bytes after it: a saved game keeps the map's path, which lies in each
// test's own folder, in a field of a fixed size.
std::vector<uint8_t> Without(std::vector<uint8_t> bytes, const std::string& text) {
  if (text.empty()) return bytes;
  for (auto at = bytes.begin();;) {
    at = std::search(at, bytes.end(), text.begin(), text.end());
    if (at == bytes.end()) return bytes;
    auto end = std::find(at, bytes.end(), uint8_t{0});
    while (end != bytes.end() && *end == 0) ++end;
    at = bytes.erase(at, end);
  }
}

// A pool of our own: the same bytes in every run.
NRXCRandomPool FixedPool() {
  NRXCRandomPool pool;
  pool.on = 1;
  uint32_t x = 12345;
  for (uint8_t& b : pool.bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return pool;
}

// With bombing and hex targets on, the computer's strikes at buildings and
// hexes and its missile launches join the game: within a few turns some
// troop fires, the game still ends, and the same pool plays it the same,
// fights and struck buildings included.
TEST_F(ComputerGameTest, FightingRulesPlayToTheEndAndReplayTheSame) {
  box_.WriteIni("[Environment]\r\nSleepInterval=0\r\nSleepTime=0\r\n");
  const NRXCRandomPool pool = FixedPool();
  const std::initializer_list<int> rules = {kRuleBombing, kRuleIndirectHexTarget};
  std::vector<int> events, again;
  const std::string first = PlayOnce(&pool, nullptr, "qpVmap/Kitamisaki.n5s", rules, 4, &events);
  const std::string second = PlayOnce(&pool, nullptr, "qpVmap/Kitamisaki.n5s", rules, 4, &again);
  EXPECT_EQ(first, second);
  const int fired = events[kHistBattle] + events[kHistGroundAttack] + events[kHistDestroy] +
                    events[kHistMissileLaunch] + events[kHistJamming];
  EXPECT_GT(fired, 0) << "nobody fired";
  std::printf("battles %d, ground attacks %d, struck structures %d, missiles %d, jamming %d\n", events[kHistBattle],
              events[kHistGroundAttack], events[kHistDestroy], events[kHistMissileLaunch], events[kHistJamming]);
}

class ComputerAgainstComputer : public ComputerGameTest, public ::testing::WithParamInterface<Scenario> {};

// Plays the scenario twice from one pool: it runs to its end (or turn 100)
// without a stuck turn, and both plays end in the same bytes.
TEST_P(ComputerAgainstComputer, RunsToItsEndAndReplaysTheSame) {
  const Scenario& sc = GetParam();
  auto game = Load(sc);
  ASSERT_TRUE(game);
  AllComputer(*game);
  // With WG_CVC_FIXED_POOL set, every run plays the same games, so the
  // digests printed below compare two builds (a change meant to keep every
  // result, such as a faster search, must print the same ones).
  if (std::getenv("WG_CVC_FIXED_POOL")) game->randomPool = FixedPool();
  const NRXCRandomPool pool = game->randomPool;
  const int limit = game->mapHeader.TurnLimit();
  const Outcome first = Play(*game);
  ASSERT_FALSE(first.stuck) << "stuck at " << first.stuckAt;
  ASSERT_TRUE(first.finished);
  EXPECT_TRUE(first.gameResult != 0 || first.turn > limit) << first.summary;
  EXPECT_EQ(first.strayOccupant, "");

  game = Load(sc);
  ASSERT_TRUE(game);
  AllComputer(*game);
  game->randomPool = pool;
  const Outcome again = Play(*game);
  ASSERT_TRUE(again.finished);
  ExpectSameBytes(first.state, again.state, "the saved games of two plays from one pool");
  ExpectSameBytes(first.history, again.history, "the histories of two plays from one pool");
  std::printf("cvc %-14s %s, busiest side-turn %.1f s virtual, %.1f s, digest %016llx\n", sc.name,
              first.summary.c_str(), first.busiestMs / 1000.0, first.seconds,
              static_cast<unsigned long long>(Fnv1a(first.history, Fnv1a(Without(first.state, Shipped(""))))));
  RecordProperty("outcome", first.summary);
}

// Saves the game half-way through a whole play and plays the save on in a
// new game: both end in the same bytes.
class ComputerGameResumed : public ComputerAgainstComputer {};

TEST_P(ComputerGameResumed, HalfWayPlaysOnTheSame) {
  const Scenario& sc = GetParam();
  const std::string save = Temp(std::string("cvc_") + sc.name + (sc.simple ? ".n5z" : ".n5v"));
  auto game = Load(sc);
  ASSERT_TRUE(game);
  AllComputer(*game);
  const int half = std::max(2, game->mapHeader.TurnLimit() / 2);
  const Outcome first = Play(*game, half, save);
  ASSERT_FALSE(first.stuck) << "stuck at " << first.stuckAt;
  ASSERT_TRUE(first.finished);
  EXPECT_EQ(first.strayOccupant, "");
  if (first.turn < half) GTEST_SKIP() << "the game ended before turn " << half << ": " << first.summary;
  game = NewGame(sc.simple);
  game->environment.writeHistory = 1;
  ASSERT_TRUE(game->LoadGame(save.c_str()));
  EXPECT_EQ(game->Progress().turn, half);
  takeFirstParts = true;
  const Outcome resumed = Play(*game);
  EXPECT_EQ(game_state_parts::Compare(savedParts, firstParts, game_state_parts::NotCompared()), "")
      << "the game as saved and as loaded, at the start of the phase";
  ASSERT_TRUE(resumed.finished);
  ExpectSameBytes(first.state, resumed.state, "the saved games of a whole play and one resumed half-way");
  ExpectSameBytes(first.history, resumed.history, "the histories of a whole play and one resumed half-way");
  std::printf("resumed %-14s at turn %d: %s\n", sc.name, half, resumed.summary.c_str());
}

std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; }

constexpr Scenario kSmall[] = {
    {"Kitamisaki", "qpVmap/Kitamisaki.n5s", -1, false}, {"Heiya", "qpmap/Heiya.n5m", -1, false},
    {"Kantan", "qpmap/Kantan.n5x", -1, true},           {"Kantan2", "qpmap/Kantan.n5y", 1, true},
    {"Tutorial1", "qpmap/Tutorial/Trial01.n5c", 0, false}, {"Tutorial2", "qpmap/Tutorial/Trial01.n5c", 1, false},
    {"Tairiku1", "qpVmap/Tairiku.n5c", 0, false},
};
constexpr Scenario kLarge[] = {
    {"Tairiku2", "qpVmap/Tairiku.n5c", 1, false}, {"Tairiku3", "qpVmap/Tairiku.n5c", 2, false},
    {"Kaikyo", "qpmap/Kaikyo.n5m", -1, false},    {"Heigen", "qpVmap/Heigen.n5s", -1, false},
    {"Nanyo", "qpVmap/Nanyo.n5s", -1, false},
};

// The smaller scenarios, in every run; the larger ones: scripts/cvc.
INSTANTIATE_TEST_SUITE_P(Small, ComputerAgainstComputer, ::testing::ValuesIn(kSmall), ScenarioName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Large, ComputerAgainstComputer, ::testing::ValuesIn(kLarge), ScenarioName);
// The smaller scenarios resumed, in every run; the larger ones: scripts/cvc.
INSTANTIATE_TEST_SUITE_P(Small, ComputerGameResumed, ::testing::ValuesIn(kSmall), ScenarioName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Large, ComputerGameResumed, ::testing::ValuesIn(kLarge), ScenarioName);

// No shipped scenario is decided before anything has moved: a capture goal
// of mode 1 on a map without goal hexes would be met at once.
TEST_F(ComputerGameTest, NoShippedScenarioIsWonAtItsStart) {
  std::vector<Scenario> all(std::begin(kSmall), std::end(kSmall));
  all.insert(all.end(), std::begin(kLarge), std::end(kLarge));
  for (const Scenario& sc : all) {
    auto game = Load(sc);
    ASSERT_TRUE(game) << sc.name;
    game->CheckVictory(0);
    EXPECT_EQ(game->Progress().gameResult, 0) << sc.name << ": " << ResultText(*game);
  }
}

// The harness itself: a computer turn that never ends (its pacing pause
// after every action lasts 1000 s) is caught by the work bound, reported at
// its turn and side, and the game is ended there.
TEST_F(ComputerGameTest, ATurnThatNeverEndsIsReportedStuck) {
  auto game = Load(kSmall[0]);
  ASSERT_TRUE(game);
  AllComputer(*game);
  box_.WriteIni("[Environment]\r\nSimpleMode=0\r\nSleepInterval=1\r\nSleepTime=1000000\r\n");
  const Outcome out = Play(*game);
  EXPECT_TRUE(out.stuck);
  EXPECT_FALSE(out.finished);
  EXPECT_EQ(out.stuckAt.rfind("turn 1 side ", 0), 0u) << out.stuckAt;
}

// Per side of the game: the battles it opened and the buildings it took,
// from the history.
struct SideFights {
  int battles[kSideCount + 1] = {};
  int captures[kSideCount + 1] = {};
};

SideFights CountSideFights(const NRXCGame& game) {
  SideFights f;
  for (uint32_t i = 0; i < game.History().Count(); ++i) {
    const NRXCHistoryRecord* r = game.History().Get(i);
    if (r->side0 > kSideCount) continue;
    if (r->kind == kHistBattle || r->kind == kHistGroundAttack) ++f.battles[r->side0];
    if (r->kind == kHistCapture) ++f.captures[r->side0];
  }
  return f;
}

// "side s: battles b, captures c, result r" for every side in the game.
std::string SideFightText(const NRXCGame& game) {
  const SideFights f = CountSideFights(game);
  std::string out;
  for (int s = 0; s < kSideCount; ++s) {
    const NRXCSide* side = game.GetSide(s);
    if (side->controller == kControllerNone) continue;
    out += "\n    side " + std::to_string(s) + " (" + (side->controller == kControllerComputer ? "computer policy " +
           std::to_string(side->thinkLevel) : std::string("ends its turns")) + "): battles " +
           std::to_string(f.battles[s]) + ", captures " + std::to_string(f.captures[s]) + ", result " +
           std::to_string(side->result);
  }
  return out;
}

// A computer side against a side whose person only ends each phase (and
// produces nothing) fights, takes buildings and takes its capital or wins
// otherwise within the scenario's turn limit.
class ComputerWins : public ComputerGameTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(ComputerWins, AgainstASideThatOnlyEndsItsTurns) {
  const Scenario& sc = GetParam();
  auto game = Load(sc);
  ASSERT_TRUE(game);
  constexpr int kPerson = 0, kComputer = 1;
  for (int s = 0; s < 8; ++s)
    if (s != kPerson && s != kComputer) {
      ASSERT_EQ(game->GetSide(s)->controller, kControllerNone) << "two sides only";
    }
  game->GetSide(kPerson)->controller = kControllerUser;
  game->GetSide(kComputer)->controller = kControllerComputer;
  // The two-side scenarios give their computer side, the invader, the policy
  // "侵攻重視" (invasion first): under the other two the computer plans only
  // over its own and open land and never enters the person's.
  ASSERT_EQ(game->GetSide(kComputer)->thinkLevel, kPolicyInvasion);
  // How near the computer came to the person's capital.
  atEnd = [&](NRXCGame& g) {
    int col = -1, row = -1, nearest = -1;
    g.GetCapitalPosition(kPerson, &col, &row);
    for (int i = 0; i < g.Troops().GetTroopCount(kComputer); ++i) {
      const NRXCTroop* t = g.Troops().GetTroop(kComputer, i);
      if (!t->IsOnMap()) continue;
      const int d = HexDistance({t->col, t->row}, {col, row});
      if (nearest < 0 || d < nearest) nearest = d;
    }
    return "nearest computer troop " + std::to_string(nearest) + " hexes from the capital";
  };
  SideFights fights;
  std::string sides;
  const auto nearest = atEnd;
  atEnd = [&](NRXCGame& g) {
    fights = CountSideFights(g);
    sides = SideFightText(g);
    return nearest(g);
  };
  const Outcome out = Play(*game);
  ASSERT_FALSE(out.stuck) << "stuck at " << out.stuckAt;
  ASSERT_TRUE(out.finished);
  std::printf("computer wins? %-12s %s, %.1f s%s\n", sc.name, out.summary.c_str(), out.seconds, sides.c_str());
  RecordProperty("outcome", out.summary);
  EXPECT_GT(fights.battles[kComputer], 0) << "the computer never fought: " << out.summary;
  EXPECT_GT(fights.captures[kComputer], 0) << "the computer took no building: " << out.summary;
  EXPECT_NE(out.gameResult, 0) << "no side won within the turn limit: " << out.summary;
  EXPECT_TRUE(out.sideResults[kComputer] >= 1 && out.sideResults[kComputer] <= 99) << out.summary;
  EXPECT_GT(out.sideResults[kPerson], 99) << out.summary;
}

// The two-side scenarios and campaign maps; each game takes a few seconds,
// also under the sanitizers.
INSTANTIATE_TEST_SUITE_P(TwoSides, ComputerWins,
                         ::testing::Values(Scenario{"Kitamisaki", "qpVmap/Kitamisaki.n5s", -1, false},
                                           Scenario{"Heiya", "qpmap/Heiya.n5m", -1, false},
                                           Scenario{"Kokkyo", "qpVmap/Kokkyo.n5s", -1, false},
                                           Scenario{"Kantan", "qpmap/Kantan.n5x", -1, true},
                                           Scenario{"Kantan2", "qpmap/Kantan.n5y", 1, true},
                                           Scenario{"Tairiku1", "qpVmap/Tairiku.n5c", 0, false},
                                           Scenario{"Tairiku2", "qpVmap/Tairiku.n5c", 1, false},
                                           Scenario{"Tairiku3", "qpVmap/Tairiku.n5c", 2, false}),
                         ScenarioName);

// The scenarios of more than two sides: with a person who only ends the
// turns of side 0, the computer sides as shipped (invaders, defenders and
// balanced ones) fight, and each of them takes buildings.
class ComputerFights : public ComputerGameTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(ComputerFights, AgainstASideThatOnlyEndsItsTurns) {
  const Scenario& sc = GetParam();
  auto game = Load(sc);
  ASSERT_TRUE(game);
  // One pool in every run, whatever ran before in the process: each side's
  // result is the same each time.
  game->randomPool = FixedPool();
  game->GetSide(0)->controller = kControllerUser;
  // WG_CVC_TRACE_SIDE=s with WG_CVC_TRACE: side s's troops at each of its
  // action phases, as on the large maps.
  if (std::getenv("WG_CVC_TRACE") && std::getenv("WG_CVC_TRACE_SIDE")) {
    const int traced = std::atoi(std::getenv("WG_CVC_TRACE_SIDE"));
    onPhase = [traced](NRXCGame& g) { TraceSide(g, traced); };
  }
  game->mapHeader.SetTurnLimit(std::min(game->mapHeader.TurnLimit(), kTurnCap));
  SideFights fights;
  std::string sides;
  atEnd = [&](NRXCGame& g) {
    fights = CountSideFights(g);
    sides = SideFightText(g);
    return std::string("sides as above");
  };
  const Outcome out = Play(*game);
  ASSERT_FALSE(out.stuck) << "stuck at " << out.stuckAt;
  ASSERT_TRUE(out.finished);
  std::printf("computer fights? %-12s %s, %.1f s%s\n", sc.name, out.summary.c_str(), out.seconds, sides.c_str());
  RecordProperty("outcome", out.summary);
  int battles = 0, captures = 0;
  for (int s = 1; s < kSideCount; ++s) {
    if (game->GetSide(s)->controller == kControllerNone) continue;
    battles += fights.battles[s];
    captures += fights.captures[s];
    // Every computer side, whatever its policy, takes something: a defender
    // or a balanced side the open towns, an invader more.
    EXPECT_GT(fights.captures[s], 0) << "side " << s << " took no building: " << out.summary << sides;
  }
  EXPECT_GT(battles, 0) << "no computer side fought: " << out.summary << sides;
  EXPECT_GT(captures, 0) << "no computer side took a building: " << out.summary << sides;
}

// The tutorials leave the person's capital held by his troops; the computer,
// without production there, is to take the open and hostile buildings
// around it and fight. Two of the scenarios of more sides (half a minute
// each under the sanitizers) and the tutorials in every run; in scripts/cvc
// the island scenario, whose computer sides must cross the sea to take
// anything but their own island's towns.
INSTANTIATE_TEST_SUITE_P(ManySides, ComputerFights,
                         ::testing::Values(Scenario{"Kaikyo", "qpmap/Kaikyo.n5m", -1, false},
                                           Scenario{"Heigen", "qpVmap/Heigen.n5s", -1, false}),
                         ScenarioName);
INSTANTIATE_TEST_SUITE_P(Tutorials, ComputerFights,
                         ::testing::Values(Scenario{"Tutorial1", "qpmap/Tutorial/Trial01.n5c", 0, false},
                                           Scenario{"Tutorial2", "qpmap/Tutorial/Trial01.n5c", 1, false}),
                         ScenarioName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Large, ComputerFights,
                         ::testing::Values(Scenario{"Nanyo", "qpVmap/Nanyo.n5s", -1, false}),
                         ScenarioName);

}  // namespace

namespace {

// A large map: the shipped benchmark map or one drawn by `generate` at this
// size with this many sides.
struct LargeMap {
  const char* name;
  const char* file;  // in the program folder, or null for a generated one
  int size, sides;
};

void PrintTo(const LargeMap& m, std::ostream* os) { *os << m.name; }

// The weapon types whose troops WG_CVC_TRACE=2 lists one by one: infantry
// and the carriers that bring it forward (armoured carriers, transport
// aircraft and helicopters, landing and transport ships, hovercraft).
bool IsTracedType(int type) {
  for (int t : {37, 20, 21, 10, 14, 15, 50, 51, 52})
    if (type == t) return true;
  return false;
}

// With WG_CVC_TRACE set: at the start of the side's action phase, how far
// its troops stand from home and which orders they hold.
void TraceSide(NRXCGame& g, int side) {
  const NRXCGameProgress& p = g.Progress();
  if (p.phase != kPhaseAction || p.currentSide != side) return;
  int col = -1, row = -1;
  g.GetCapitalPosition(side, &col, &row);
  int dist[8] = {}, orders[64] = {}, lowFuel = 0;
  std::map<int, std::map<int, int>> typeOrders;
  for (int i = 0; i < g.Troops().GetTroopCount(side); ++i) {
    const NRXCTroop* t = g.Troops().GetTroop(side, i);
    if (!t->IsOnMap()) continue;
    ++dist[std::min(7, HexDistance({t->col, t->row}, {col, row}) / 8)];
    const int o = t->thinkTask & 63;
    ++orders[o];
    const NRXCWeapon* w = g.Master().WeaponById(t->weaponId);
    if (w) ++typeOrders[w->weaponType][o];
    lowFuel += t->fuel * 3 < ThinkPackFuel(g, *t) ? 1 : 0;
  }
  // The nearest hostile troop on the map to any of the side's, and how many
  // hostile troops the side sees.
  int nearestHostile = -1, seen = 0;
  for (int s = 0; s < kSideCount; ++s) {
    if (s == side || !g.IsHostile(side, s)) continue;
    for (int j = 0; j < g.Troops().GetTroopCount(s); ++j) {
      const NRXCTroop* e = g.Troops().GetTroop(s, j);
      if (!e->IsOnMap() || (e->flags & kTroopOffMapMask)) continue;
      seen += g.IsTroopSeenBy(side, s, j) ? 1 : 0;
      for (int i = 0; i < g.Troops().GetTroopCount(side); ++i) {
        const NRXCTroop* t = g.Troops().GetTroop(side, i);
        if (!t->IsOnMap() || (t->flags & kTroopOffMapMask)) continue;
        const int d = HexDistance({t->col, t->row}, {e->col, e->row});
        if (nearestHostile < 0 || d < nearestHostile) nearestHostile = d;
      }
    }
  }
  std::printf("turn %d side %d (target side %d): nearest hostile troop %d hexes, %d hostile seen; by 8 hexes from home",
              static_cast<int>(p.turn), side, g.GetSide(side)->thinkOpponent, nearestHostile, seen);
  for (int d : dist) std::printf(" %d", d);
  std::printf("; low fuel %d; orders", lowFuel);
  for (int o = 0; o < 64; ++o)
    if (orders[o]) std::printf(" %d:%d", o, orders[o]);
  std::printf("\n   by type");
  for (const auto& [type, os] : typeOrders) {
    std::printf(" [%d", type);
    for (const auto& [o, n] : os) std::printf(" %d:%d", o, n);
    std::printf("]");
  }
  std::printf("\n");
  // WG_CVC_TRACE=2: each capture-capable troop's hex, fuel and order, and
  // the building its order names with that building's owner.
  // WG_CVC_TRACE=3: every troop of the side so.
  const std::string level = std::getenv("WG_CVC_TRACE");
  if (level == "2" || level == "3")
    for (int i = 0; i < g.Troops().GetTroopCount(side); ++i) {
      const NRXCTroop* t = g.Troops().GetTroop(side, i);
      const NRXCWeapon* w = g.Master().WeaponById(t->weaponId);
      if (!t->IsOnMap() || !w || (level == "2" && !IsTracedType(w->weaponType))) continue;
      const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
      std::printf("   troop %d type %d at %d,%d (%d from home) fuel %d flags %x order %d at %d,%d args %d %d %d", i, w->weaponType, t->col,
                  t->row, HexDistance({t->col, t->row}, {col, row}), t->fuel, t->flags, o.orderCode, o.orderCol,
                  o.orderRow, o.orderArg1, o.orderArg2, o.orderArg3);
      const int ref = o.orderCode == 3 ? o.orderArg1 : o.orderCode == 4 ? o.orderArg3 : 0;
      if (ref > 0 && ref <= g.GetBuildingCount()) {
        const NRXCBuilding* b = g.GetBuilding(ref - 1);
        std::printf(" -> building %d (%d,%d) owner %d terrain %d, %d from the troop", ref - 1, b->col, b->row, b->owner,
                    b->terrainType, HexDistance({t->col, t->row}, {b->col, b->row}));
      }
      std::printf("\n");
    }
  std::fflush(stdout);
}

// On large maps the computer under "侵攻重視" against a person who only ends
// his turns leaves home: within 20 turns it fights and takes buildings.
// scripts/cvc plays these.
class LargeMapAdvance : public ComputerGameTest, public ::testing::WithParamInterface<LargeMap> {};

TEST_P(LargeMapAdvance, TheInvaderFightsAndTakesBuildingsWithin20Turns) {
  const LargeMap& m = GetParam();
  std::unique_ptr<NRXCGame> game;
  if (m.file) {
    game = Load(Scenario{m.name, m.file, -1, false});
  } else {
    const std::string desc = Temp("generated.map");
    std::FILE* f = std::fopen(desc.c_str(), "w");
    ASSERT_TRUE(f);
    std::fprintf(f, "name generated\nsize %d %d\nturns 20\nincome 1\nrules 0 1 3 6 7 12 17 31\n"
                 "generate seed=%d sides=%d troops=%d\n", m.size, m.size, m.size + m.sides, m.sides, 50 * m.sides);
    std::fclose(f);
    const std::vector<uint8_t> image =
        CompileMapDescription(desc, ReadMapWeapons(std::string(WG_SOURCE_DIR) + "/data/weapons.csv"));
    game = NewGame(false);
    ASSERT_TRUE(game->LoadMapImage(image));
    game->environment.writeHistory = 1;
  }
  ASSERT_TRUE(game);
  // One pool in every run: the result is the same each time.
  game->randomPool = FixedPool();
  constexpr int kComputer = 1;
  game->GetSide(0)->controller = kControllerUser;
  for (int s = 1; s < kSideCount; ++s)
    if (game->GetSide(s)->controller != kControllerNone) game->GetSide(s)->controller = s == kComputer ? kControllerComputer : kControllerUser;
  game->GetSide(kComputer)->thinkLevel = kPolicyInvasion;
  game->mapHeader.SetTurnLimit(20);
  SideFights fights;
  std::string sides;
  atEnd = [&](NRXCGame& g) {
    fights = CountSideFights(g);
    sides = SideFightText(g);
    int col = -1, row = -1, away = 0, troops = 0;
    g.GetCapitalPosition(kComputer, &col, &row);
    for (int i = 0; i < g.Troops().GetTroopCount(kComputer); ++i) {
      const NRXCTroop* t = g.Troops().GetTroop(kComputer, i);
      if (!t->IsOnMap()) continue;
      ++troops;
      away += HexDistance({t->col, t->row}, {col, row}) > 10 ? 1 : 0;
    }
    return std::to_string(away) + " of " + std::to_string(troops) + " computer troops over 10 hexes from home";
  };
  if (std::getenv("WG_CVC_TRACE")) onPhase = [&](NRXCGame& g) { TraceSide(g, kComputer); };
  const Outcome out = Play(*game);
  ASSERT_FALSE(out.stuck) << "stuck at " << out.stuckAt;
  ASSERT_TRUE(out.finished);
  std::printf("computer fights? %-12s %s, %.1f s%s\n", m.name, out.summary.c_str(), out.seconds, sides.c_str());
  EXPECT_GT(fights.battles[kComputer], 0) << out.summary;
  EXPECT_GT(fights.captures[kComputer], 0) << out.summary;
}

std::string LargeMapName(const ::testing::TestParamInfo<LargeMap>& info) { return info.param.name; }

// The generated maps in every run (a few seconds each, half a minute under
// the sanitizers); the benchmark map with its 400 troops: scripts/cvc.
INSTANTIATE_TEST_SUITE_P(Generated, LargeMapAdvance,
                         ::testing::Values(LargeMap{"Generated64x2", nullptr, 64, 2},
                                           LargeMap{"Generated96x3", nullptr, 96, 3},
                                           LargeMap{"Generated128x4", nullptr, 128, 4}),
                         LargeMapName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Large, LargeMapAdvance,
                         ::testing::Values(LargeMap{"Bench128", "qpmap/Bench128.n5m", 128, 2}), LargeMapName);

}  // namespace
