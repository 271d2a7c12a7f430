// The saved-game reader and its preview on arbitrary bytes: a damaged file
// is refused before the game changes, and a file that reads writes back to
// a file that reads to the same game.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "classlib/error.h"
#include "game/state/files/save_preview.h"
#include "map_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NRXCGame* game = MapFuzzGame();
  const std::vector<uint8_t> image(data, data + size);

  NRXCSavePreview preview;
  preview.wantCampaign = preview.wantHeader = preview.wantProgress = true;
  try {
    game->ReadSaveHeader(image, &preview);
    if (preview.sidesInPlay > preview.sidesInGame || preview.sidesInGame > 8) __builtin_trap();
  } catch (ktCError* e) {
    ktCError::Take(e);
  }

  const std::vector<uint8_t> before = game->WriteGameState();
  try {
    game->ReadGameState(image);
  } catch (ktCError* e) {
    ktCError::Take(e);
    if (game->WriteGameState() != before) __builtin_trap();
    return 0;
  }
  const std::vector<uint8_t> written = game->WriteGameState();
  try {
    game->ReadGameState(written);
  } catch (ktCError* e) {
    ktCError::Take(e);
    __builtin_trap();
  }
  if (game->WriteGameState() != written) __builtin_trap();
  return 0;
}
