// What the execution of a troop command keeps between its steps: the
// troops that intercepted during the action, the ambush found at the end of
// a walk, the stop by interception, the road built on the way, and whether
// the side's standing automatic moves are being carried out.
#pragma once
#include <cstdint>
#include <vector>

struct NRXCCommandState {
  uint8_t roadBuilt = 0;
  // Troop references (table low 16 bits, index high 16 bits).
  std::vector<uint32_t> interceptors;
  // The hidden troop that ambushes the acting troop where its walk ends,
  // or (splitEncounter) where a split-off troop is put down.
  uint8_t encounterFound = 0;
  uint8_t splitEncounterFound = 0;
  int encounterTable = -1;
  int encounterIndex = -1;
  uint8_t stoppedByInterception = 0;
  uint8_t autoMovesRunning = 0;
  // The acting troop's level changed on the way (a road built); shown at
  // the end of the command.
  uint8_t levelChanged = 0;
  // Set by the map window while it runs a person's command.
  uint8_t playerCommand = 0;
  // The troop split off by the running command, -1 when none.
  int splitTroop = -1;
};
