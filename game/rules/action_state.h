// The game object's state of the action in progress and of the hand-over
// between the phase thread and the user interface: who acts, what the
// action changed, the selection, the waits, and the battle in progress.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "game/liveclash/live_clash_combatant_desc.h"
#include "game/rules/combat_pair.h"
#include "game/rules/phase_waits.h"
#include "game/state/map/hex.h"

class ktCEvent;

// Events handed to the user-interface thread with a request. An event whose
// wait the stop cut short may still be set by the other thread: it is never
// given out again and lives until the game object goes.
class NRXCEventPool {
 public:
  ktCEvent* Take();
  // Back to the pool after its wait returned because it was set.
  void Give(ktCEvent* event);

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<ktCEvent>> all_;
  std::vector<ktCEvent*> free_;
};

struct NRXCActionState {
  NRXCActionState();
  ~NRXCActionState();

  NRXCPhaseWaits waits;
  NRXCEventPool events;

  // The troop (or, with side 200, the building) whose action runs.
  int actingSide = 0;
  int actingTroop = 0;

  uint8_t buildingLinksDirty = 0;
  uint8_t lossesChanged = 0;
  std::atomic<uint8_t> missileFlying{0};
  uint8_t unsaved = 0;
  // Set while the transport check removes a delivered troop: its units
  // count as evacuated.
  uint8_t removingDelivered = 0;

  // The automatic-move settings' group picking (the group itself is the
  // game's selectedGroup).
  uint8_t groupSelecting = 0;
  int32_t groupComplete = 0;
  // The selected troop's move points this turn (0 when it cannot act) and
  // the extra reach of rule option 19 (0 when it does not apply).
  int32_t selectedMovePoints = 0;
  int32_t selectedSecondPoints = 0;

  // The computer's mode for the end of its next command (see
  // NRXCGame::SetAutoCommandMode), and the hex the approach mode heads for
  // (-1: none); cleared when an action begins.
  int autoCommandMode = 0;
  NRXCHexPoint autoCommandTarget{-1, -1};

  // The forced route of an interception (packed hexes), cleared with the
  // game's route lists when an action begins.
  std::vector<uint32_t> forcedRoute;

  // The game's combat pair: the attack in progress.
  NRXCCombatPair pair;

  // The battle in progress: the requests the main window put off, the
  // critical-hit markers, the side that destroyed the acting troop, and the
  // side of the last attack (0xFF none).
  std::atomic<uint8_t> pauseDuringBattle{0};
  std::atomic<uint8_t> quitDuringBattle{0};
  uint8_t criticalHit[2] = {};
  int destroyedActingBy = -1;
  uint8_t lastAttackSide = 0xFF;
  // The two combatants of the battle film and the names they point at:
  // posted by address to the main window, so they live with the game.
  LiveClashCombatantDesc battleSides[2];
  LiveClashCombatantNames battleNames[2];
  // Set by the main window when the battle film started from the phase
  // thread has ended; lives with the game so that a late answer after a
  // stop writes nowhere freed. Read through std::atomic_ref: the main
  // window is handed its address.
  alignas(4) int battleDone = 0;

  // Deliveries of each troop table 0-8 during the current command.
  uint8_t deliveries[9] = {};
};
