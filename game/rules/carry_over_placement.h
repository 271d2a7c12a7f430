// The player's placement of the troops carried over from the last campaign
// map before its first turn: the deployment's layers and room, placing a
// record (with its cargo) on a hex or into a building, taking it back,
// switching it to its other form, and the automatic placement.
#pragma once
#include <cstdint>
#include <vector>

#include "game/state/map/hex.h"

class NRXCGame;

class NRXCCarryOverPlacement {
 public:
  explicit NRXCCarryOverPlacement(NRXCGame& game) : game_(game) {}
  NRXCCarryOverPlacement(const NRXCCarryOverPlacement&) = delete;
  NRXCCarryOverPlacement& operator=(const NRXCCarryOverPlacement&) = delete;

  // The layers the deployment admits (bit n: layer n), the number of troops
  // that may still be placed and that number when the deployment began. A
  // placed record's byte 106 holds only the low byte of its troop's slot:
  // the whole slot is kept here, -1 while the record waits.
  struct CarryOverDeployment {
    uint8_t layerMask = 0;
    int room = 0;
    int roomAtStart = 0;
    std::vector<int> placedSlot;
  };
  CarryOverDeployment carryOverDeploy;
  // Steps of BeginCarryOverDeployment before its request: the layers, the
  // room, the view side and the deploy area, seen by the player side.
  void PrepareCarryOverDeployment();
  // Each returns whether something changed.
  bool PlaceCarryOverTroop(int side, int position, int col, int row, int intoBuilding);
  void PlaceCargo(int side, int slot);
  bool UnplaceCarryOverTroop(int position);
  void UnplaceCargo(int position);
  void UnplaceAllCarryOverTroops();
  bool TransformCarryOverTroop(int position);
  bool IsCarryOverLayerAllowed(int position) const;
  bool IsCarryOverTroopFree(int position) const;
  void CarryOverTroops();
  bool AutoPlaceOne(const std::vector<NRXCHexPoint>& candidates, int side, int position);
  // Slot of the player side's table that holds placed record `position`;
  // -1 when it is not placed.
  int CarryOverPlacedSlot(int position) const;
  // The deployment's answer (user-interface thread): 1 starts the map.
  void SignalAnswer(int yes);

 private:
  NRXCGame& game_;
};
