// The computer player's breadth-first searches over road facilities and
// friendly buildings: from a hex to the nearest goal hexes (usable friendly
// buildings and the viewing side's network), or the first step from a hex
// toward another hex's network.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "game/state/map/hex.h"

class NRXCGame;

class NRXCHexSearch {
 public:
  static constexpr int kGoalLimit = 10;
  enum Mark : uint8_t { kGoal = 1, kGoalReached = 2, kTargetNetwork = 4, kVisited = 8 };

  NRXCHexSearch(NRXCGame& game, int side);
  NRXCHexSearch(const NRXCHexSearch&) = delete;
  NRXCHexSearch& operator=(const NRXCHexSearch&) = delete;
  void Clear();

  // Fills goals with up to ten goal hexes in the order they were reached.
  void SearchToMarkedHexes(int col, int row);
  // out: the first step from the start toward the target's network, or
  // column -1 when there is none.
  void SearchToHex(int fromCol, int fromRow, int toCol, int toRow, NRXCHexPoint* out);

  const std::vector<NRXCHexPoint>& Goals() const { return goals_; }
  bool Found() const { return found_; }
  NRXCHexPoint FoundHex() const { return foundHex_; }
  int Cost(int col, int row) const;

 private:
  size_t At(int col, int row) const;
  bool OnMap(int col, int row) const;
  bool FriendlyBuilding(int col, int row) const;
  // Floods the network from the hex: each hex met is marked visited; the
  // qualifying ones are handed to `take`.
  template <class Take>
  void FloodNetwork(int col, int row, Take take);
  void Search(int mode);

  NRXCGame& game_;
  int side_;
  int width_ = 0;
  int height_ = 0;
  std::vector<int32_t> cost_;
  std::vector<uint8_t> mark_;
  std::deque<NRXCHexPoint> queue_;
  std::vector<NRXCHexPoint> goals_;
  bool found_ = false;
  NRXCHexPoint foundHex_{-1, -1};
};
