// The scenario and map reader on arbitrary bytes: it refuses or reads, never
// runs past the input or a table, and a map it accepts is set up within the
// game's limits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "classlib/error.h"
#include "game/state/files/scenario_file.h"
#include "map_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NRXCGame* game = MapFuzzGame();
  auto sections = std::make_unique<NRXCScenarioSections>();
  bool read = false;
  try {
    read = NRXCScenarioFile::ReadImage(data, size, sections.get());
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
  if (read) {
    if (sections->sideCount > 8 || sections->hexes.size() > 65536) __builtin_trap();
    for (const auto& t : sections->troops)
      if (t.size() > 1000) __builtin_trap();
  }
  for (int entry = kScenarioBriefingPicture1; entry <= kScenarioMapPicture; ++entry)
    if (NRXCScenarioFile::ImageSection(data, size, entry).size() > size) __builtin_trap();

  const std::vector<uint8_t> image(data, data + size);
  if (game->LoadMapImage(image)) {
    if (game->Map().width < 1 || game->Map().width > 255 || game->Map().height < 1 || game->Map().height > 255)
      __builtin_trap();
    if (game->GetBuildingCount() > game->Map().width * game->Map().height) __builtin_trap();
    for (int t = 0; t < 9; ++t)
      if (game->Troops().GetTroopCount(t) > 1000) __builtin_trap();
  }
  return 0;
}
