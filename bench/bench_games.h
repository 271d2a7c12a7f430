// The set-up the game benchmarks share: a game object with the program
// folder's master data and one of the benchmark maps loaded, headless.
#pragma once
#include <cstdlib>
#include <string>

#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace bench {

// Master data only (no settings, fonts or pictures): enough for the rules'
// and the computer's analyses.
inline bool LoadMasterDataAndMap(NRXCGame& game, const char* file) {
  setenv("WG_HEADLESS", "1", 1);
  SetProgramFolder(WG_PROGRAM_DIR);
  game.InitTables();
  game.LoadLand();
  game.LoadArmaments(0);
  game.LoadWeapons(0);
  game.LoadProductTypes();
  game.LoadRuleSets();
  const bool ok = game.LoadMap((std::string(WG_PROGRAM_DIR) + "/qpmap/" + file).c_str());
  SetProgramFolder("");
  return ok;
}

// The whole game object as the program makes it (settings included), for
// benchmarks that run a computer turn; the program folder stays set.
inline bool InitAndLoadMap(NRXCGame& game, const char* file) {
  setenv("WG_HEADLESS", "1", 1);
  SetProgramFolder(WG_PROGRAM_DIR);
  try {
    game.Init();
    return game.LoadMap((std::string(WG_PROGRAM_DIR) + "/qpmap/" + file).c_str());
  } catch (...) {
    return false;
  }
}

}  // namespace bench
