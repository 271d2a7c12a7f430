// The think procedure of a computer side's action phase: the side's troops
// that may still act, sorted, tried row by row of the think table with each
// row's action codes; deferred moves replayed; building missiles fired.
// Check points after every troop let the person pause or stop it.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class NRXCGame;
class NRXCMoveRange;
class NRXCFloodRecord;
class NRXCThinkProcAction;

// Ends a computer turn early; thrown as a heap object and deleted only by
// the turn that catches it. Codes: 0 normal or side out of the game, 1 stop
// while paused, 2 game over, 3 stop flag, 4 a person took over.
struct NRXCThinkProcActionExp {
  explicit NRXCThinkProcActionExp(int code) : code(code) {}
  int code;
};

struct NRXCThinkRow {
  int16_t selector;
  int16_t codes[13];
};

// The think table (134 rows) and the civilian table (one row).
const NRXCThinkRow* ThinkTable(int* rowCount);
const NRXCThinkRow* CivilianThinkTable(int* rowCount);

// Makes the action object of a code, or null for a code that makes none.
// The classes of the later families plug themselves in here.
using NRXCThinkActionFactory = NRXCThinkProcAction* (*)(NRXCGame& game, int code, int side, int troop, int level);
void SetThinkActionFactory(NRXCThinkActionFactory factory);
NRXCThinkActionFactory GetThinkActionFactory();
NRXCThinkProcAction* CreateThinkAction(NRXCGame& game, int code, int side, int troop, int level);

// The row's group step (selector 67); a no-op until the group step exists.
using NRXCThinkGroupStep = void (*)(NRXCGame& game, int side, int level);
void SetThinkGroupStep(NRXCThinkGroupStep step);

// Raised when the pacing query consumed a left click that the progress
// window's animation thread must still see; it reads and clears it.
std::atomic<uint8_t>& ThinkClickSeen();

class NRXCThinkProc {
 public:
  static constexpr int kSelectorAny = 57;
  static constexpr int kSelectorGroup = 67;

  NRXCThinkProc(NRXCGame& game, int side, int level, const std::atomic<uint8_t>* stopFlag);

  void Run();
  void CheckPoint();
  bool BuildingMissileStep(int building);

  // Sort key of a listed troop: weapon type × 100 − strength tenths + 10.
  int SortKey(int troop) const;
  // Whether the troop matches a row's selector.
  bool Matches(int selector, int troop) const;
  // The listed troops in walk order (after Run's listing and sort).
  const std::vector<int>& Order() const { return order_; }

  // A troop's plain and known floods, kept between the rows of a walk.
  using TroopFloods = std::array<std::shared_ptr<const NRXCFloodRecord>, 2>;

  int side;
  int level;
  const NRXCThinkRow* table;
  int rowCount;
  const std::atomic<uint8_t>* stopFlag;
  int sleepInterval;
  int sleepTime;
  int actionCounter = 0;
  // Pacing sleeps taken (on the layer's clock).
  int sleepsTaken = 0;
  uint8_t farSeaBase = 0;
  uint8_t farAirBase = 0;

 private:
  struct Ranges;
  void ListTroops();
  void RunRow(const NRXCThinkRow& row);
  bool TryCode(int code, int troop, Ranges& ranges);
  void Pace();
  void ReplayDeferred();
  void MissileStep();
  bool Launch(int building, int col, int row);
  bool ComputeFarBase(int baseClass);
  // The three ranges of one of the side's troops; its plain and known
  // floods come from its last ones where nothing they read has changed.
  void BuildTroopRanges(int troop, Ranges& ranges);

  NRXCGame& game_;
  std::vector<int> order_;
  // The last plain and known floods of each troop of the side in this walk,
  // as long as they fit in kThinkFloodRecordBytes together.
  std::vector<TroopFloods> floods_;
  size_t floodBytes_ = 0;
};
