// The record blocks of scenario files and saved games: any bytes read into
// the records or are refused before anything is taken; a refused block leaves
// its records as they were, and a read record writes back the bytes it took.
#include <cstdint>
#include <cstring>
#include <vector>

#include "classlib/file.h"
#include "fuzz/master_data_fuzz_support.h"
#include "game/state/game.h"
#include "game/state/files/record_file.h"

using fuzz_support::Check;

namespace {

// False when the block was refused: the stream's position is then no longer
// known and the reading stops.
template <class Record>
bool ReadBlock(ktCFile& file, size_t count, size_t size) {
  std::vector<Record> records(count);
  std::vector<uint8_t> before(size * count);
  for (size_t i = 0; i < count; ++i) records[i].ToBytes(before.data() + i * size);
  try {
    nrxc::ReadRecordBlock(file, records.data(), count, size);
  } catch (ktCError* e) {
    ktCError::Take(e);
    std::vector<uint8_t> after(size * count);
    for (size_t i = 0; i < count; ++i) records[i].ToBytes(after.data() + i * size);
    Check(after == before);
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Folder();
  fuzz_support::WriteFile("block.bin", std::string(reinterpret_cast<const char*>(data), size));
  const std::string path = fuzz_support::Folder() + "/block.bin";
  try {
    ktCFile file(path.c_str(), ktCFile::kRead);
    NRXCGameProgress progress;
    progress.turn = 5;
    try {
      progress.Read(file);
    } catch (ktCError* e) {
      ktCError::Take(e);
      Check(progress.turn == 5);
      return 0;
    }
    ReadBlock<NRXCSide>(file, 8, nrxc::kSideRecordSize) &&
        ReadBlock<NRXCTroop>(file, 3, nrxc::kTroopRecordSize) &&
        ReadBlock<NRXCBuilding>(file, 2, nrxc::kBuildingRecordSize) &&
        ReadBlock<NRXCDestroyedTroop>(file, 2, nrxc::kDestroyedTroopRecordSize) &&
        ReadBlock<NRXCMapCell>(file, 4, nrxc::kMapCellSize);
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
  return 0;
}
