// "cstmcl.dat": any bytes load without reading past the file or the rows,
// and what is saved reads back row for row.
#include <cstdint>
#include <string>

#include "fuzz/master_data_fuzz_support.h"
#include "game/state/master/custom_colors.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::WriteFile("cstmcl.dat", std::string(reinterpret_cast<const char*>(data), size));
  std::string folder;
  BuildDataPath(folder, "", kDataFolderProgram);
  fuzz_support::Guarded([&] {
    NRXCCustomColors colors;
    colors.Load(folder.c_str());
    colors.Save();
    NRXCCustomColors back;
    back.Load(folder.c_str());
    for (int i = 0; i < NRXCCustomColors::kRowCount; ++i) {
      Check(back.Row(i).hue == colors.Row(i).hue);
      Check(back.Row(i).value1 == colors.Row(i).value1);
      Check(back.Row(i).value2 == colors.Row(i).value2);
    }
  });
  return 0;
}
