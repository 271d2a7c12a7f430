// The .wav readers on arbitrary bytes: they must refuse or read, never run past the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classlib/wave_data.h"
#include "platform/sound/wave_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::sound::WaveData wave;
  std::string error;
  if (plat::sound::ParseWave(data, size, &wave, &error)) {
    // What was accepted must be playable as it stands.
    if (!plat::sound::IsPlayablePcm(wave.format) || wave.samples.size() % wave.format.nBlockAlign != 0) __builtin_trap();
  }
  // The class library's reader of the same files.
  DWORD formatSize = 0, dataOffset = 0, dataSize = 0;
  if (ktCWaveData::Locate(data, static_cast<DWORD>(size), &formatSize, &dataOffset, &dataSize)) {
    if (uint64_t(dataOffset) + dataSize > size || 20 + uint64_t(formatSize) > size) __builtin_trap();
  }
  return 0;
}
