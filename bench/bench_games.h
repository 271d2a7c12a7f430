// The set-up the game benchmarks share: a game object with the program
// folder's master data and one of the benchmark maps loaded, headless.
#pragma once
#include <cstdlib>
#include <string>

#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace bench {

// Master data only (no settings, fonts or pictures): enough for the rules'
// and the computer's analyses. The program folder stays set, for what the
// caller loads next.
inline void LoadMasterData(NRXCGame& game) {
  setenv("WG_HEADLESS", "1", 1);
  SetProgramFolder(WG_PROGRAM_DIR);
  game.InitTables();
  game.Master().LoadLand();
  game.Master().LoadArmaments(0);
  game.Master().LoadWeapons(0);
  game.Master().LoadProductTypes();
  game.Master().LoadRuleSets();
}

// A benchmark map of the program folder's "qpmap".
inline std::string BenchMapPath(const char* file) { return std::string(WG_PROGRAM_DIR) + "/qpmap/" + file; }

// The master data and a benchmark map; the program folder is left unset.
inline bool LoadMasterDataAndMap(NRXCGame& game, const char* file) {
  LoadMasterData(game);
  const bool ok = game.LoadMap(BenchMapPath(file).c_str());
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
    return game.LoadMap(BenchMapPath(file).c_str());
  } catch (...) {
    return false;
  }
}

}  // namespace bench
