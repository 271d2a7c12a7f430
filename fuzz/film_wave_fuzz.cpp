// The battle film's wave reader on arbitrary bytes: it must refuse or
// point at samples inside the input, never past it.
#include <cstddef>
#include <cstdint>

#include "game/liveclash/live_clash_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LiveClashWave wave;
  if (LiveClashParseWave(data, size, &wave)) {
    const WAVEFORMATEX& f = wave.format;
    if (wave.dataOffset > size || wave.dataSize > size - wave.dataOffset) __builtin_trap();
    if (f.nBlockAlign == 0 || wave.dataSize % f.nBlockAlign != 0 || wave.dataSize == 0) __builtin_trap();
    // Touch every accepted byte so the sanitizer sees any overrun.
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < wave.dataSize; ++i) sum = static_cast<uint8_t>(sum + data[wave.dataOffset + i]);
  }
  return 0;
}
