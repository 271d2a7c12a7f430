// Feeds arbitrary bytes to the FLINK archive reader as a file and to the
// run-length decoders directly.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/flink_archive.h"
#include "fuzz/scratch_folder.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = fuzz_support::ScratchFolder() + "/archive.dat";
  return path;
}

void ReadEveryEntry(const std::string& path) {
  try {
    ktCFlinkArchive archive(path.c_str());
    for (int index = 0; index < 8; ++index) {
      try {
        BYTE* out = nullptr;
        int size = archive.ReadEntry(index, &out);
        volatile BYTE sink = 0;
        for (int i = 0; i < size; i += 97) sink = sink ^ out[i];
        if (size > 0) sink = sink ^ out[size - 1];
      } catch (ktCError* e) {
        ktCError::Take(e);
      }
    }
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ScratchPath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    ReadEveryEntry(path);
    std::remove(path.c_str());
  }
  for (int method = 0; method < 2; ++method) {
    int counted = FlinkUnpackRle(nullptr, data, method, int(size));
    if (counted < 0 || counted > (1 << 24)) continue;
    std::vector<BYTE> out(size_t(counted) + 1);
    if (FlinkUnpackRle(out.data(), data, method, int(size)) != counted) __builtin_trap();
  }
  return 0;
}
