// Where a scenario load puts what it read: the game object's own members,
// handed out by NRXCGame::GetLoadDestinations so that the loader and the
// game agree on one list.
#pragma once
#include <cstdint>
#include <vector>

#include "game/state/state_constants.h"
#include "game/state/zeroed_allocator.h"

class NRXCMapPictureRecord;
class NRXCSide;
class NRXCMapCell;
struct NRXCHexOccupancy;
class NRXCHexLabelTable;
class NRXCTroop;
struct NRXCProductType;

struct NRXCLoadDestinations {
  std::vector<uint8_t>* briefing = nullptr;
  NRXCMapPictureRecord* header = nullptr;
  NRXCSide* sides = nullptr;  // kSideCount records
  uint8_t* rules = nullptr;   // the rule block
  // Row by row from the first element, the map's width once its header is
  // taken (SetMapSize); the buffers hold the largest map.
  nrxc::ZeroedVector<NRXCMapCell>* cells = nullptr;
  nrxc::ZeroedVector<NRXCHexOccupancy>* occupancy = nullptr;
  // Label records and entries; the attached data waits in its pending block.
  NRXCHexLabelTable* labels = nullptr;
  std::vector<uint8_t>* labelData = nullptr;
  std::vector<NRXCTroop>* troopTables[nrxc::kTroopTableCount] = {};
  NRXCProductType* productTypes = nullptr;  // kSideCount records
  uint8_t* civilian = nullptr;              // civilianSize bytes
  size_t civilianSize = 0;
  std::vector<uint8_t>* briefingPictures[2] = {};
  // Handed to the map view once the load is through.
  std::vector<uint8_t>* mapPicture = nullptr;
};
