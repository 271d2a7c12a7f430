// A game view for the map-input tests: records what the map input asks of
// the main window and answers the attack weapon window as scripted. Kept in
// a file of its own: the view's header and the map window's both name a
// level-change record.
#pragma once
#include <utility>
#include <vector>

class NRXCGame;

struct MapPlayRecord {
  int attackWindows = 0;
  int attackAnswer = 1;  // the attack weapon window: 1 OK, 0 cancelled
  int attackMoved = -1;
  int attackDefenderTable = -1;
  std::vector<std::pair<int, int>> shownTroops;
  int selectionRefreshes = 0;
  int troopListDisabled = 0;
};

void AttachMapPlayView(NRXCGame& game, MapPlayRecord* record);
void DetachMapPlayView(NRXCGame& game);
