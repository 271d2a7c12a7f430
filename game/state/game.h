// The one game object of a run: master data, map, sides, troop tables,
// buildings, rules, turn state, history, random pool, settings and the state
// shared by the phase thread and the user interface.
//
// Member functions are implemented in the file of the area they belong to
// (terrain loading in land.cpp, records in records.cpp, ...); keep each
// area's declarations in its own section below.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

class NRXCGameBase {
 public:
  virtual ~NRXCGameBase() = default;
};

class NRXCGame : public NRXCGameBase {
 public:
  // ---- Life cycle, stop request and play queries ----

  // ---- Environment settings ----

  // ---- Master data: paths, terrain, armaments, weapons, product types,
  //      rule sets, production ratios, catalogue, small files, colours ----

  // ---- Records: progress, sides, troops, destroyed troops, buildings ----

  // ---- Hex geometry and map cells ----

  // ---- Queries ----

  // ---- Maps, scenarios, campaigns and saved games ----

  // ---- Pictures, colours and text utilities ----

 private:
  NRXCGame(const NRXCGame&) = delete;
  NRXCGame& operator=(const NRXCGame&) = delete;
};
