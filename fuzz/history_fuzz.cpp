// The history companion file reader on arbitrary bytes: it must refuse or
// read, never run past the input, and what it reads must format and write
// back as it came.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/error.h"
#include "game/state/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NRXCGame* game = [] {
    auto* g = new NRXCGame;
    g->InitTables();
    g->Map().SetMapSize(16, 16);
    return g;
  }();
  NRXCHistory history(game);
  try {
    history.ReadBytes(data, size);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return 0;
  }
  if (history.Capacity() % 1000 != 0 || history.Count() > history.Capacity()) __builtin_trap();
  for (uint32_t i = 0; i < history.Count() && i < 64; ++i) {
    const std::string line = FormatHistoryLine(*game, *history.Get(i));
    if (line.size() < 12) __builtin_trap();
  }
  // A file of full-size records comes back byte for byte.
  if (size >= 8 && data[0] == 96 && data[1] == 0 && data[2] == 0 && data[3] == 0) {
    const std::vector<uint8_t> out = history.ToBytes();
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i] != data[i]) __builtin_trap();
  }
  return 0;
}
