// The campaign reader on arbitrary bytes: the record and every member are
// taken only from inside the input, and a first member that reads loads
// through the game's map loading.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "classlib/error.h"
#include "game/state/files/scenario_file.h"
#include "map_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NRXCGame* game = MapFuzzGame();
  uint8_t record[NRXCCampaignFile::kRecordSize];
  try {
    if (!NRXCCampaignFile::ImageRecord(data, size, record)) return 0;
  } catch (ktCError* e) {
    ktCError::Take(e);
    return 0;
  }
  for (int m = 0; m < NRXCCampaignFile::kMemberCount; ++m) {
    std::vector<uint8_t> member;
    try {
      if (!NRXCCampaignFile::ImageMember(data, size, m, &member)) __builtin_trap();
    } catch (ktCError* e) {
      ktCError::Take(e);
      continue;
    }
    if (member.size() > size) __builtin_trap();
    if (m == 0 && !member.empty()) game->LoadMapImage(member);
  }
  return 0;
}
