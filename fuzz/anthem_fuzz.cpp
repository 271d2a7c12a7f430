// "anthem.lst": any bytes load; names and waves pair up, and every anthem
// number gives a wave of the list.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/master_data_fuzz_support.h"
#include "game/state/game.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::WriteFile("anthem.lst", std::string(reinterpret_cast<const char*>(data), size));
  NRXCGame& game = fuzz_support::FreshMasterGame();
  fuzz_support::Guarded([&] {
    game.Master().LoadAnthems();
    Check(game.Master().anthemNames.size() == game.Master().anthemWaves.size());
    const int count = int(game.Master().anthemWaves.size());
    for (int i = -1; i <= count; ++i) {
      const char* wave = game.Master().AnthemWave(i);
      Check(wave != nullptr);
      if (count > 0) Check(game.Master().IsAnthemFile(wave));
    }
  });
  return 0;
}
