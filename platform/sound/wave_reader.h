// Reading .wav files for the mixer: every chunk size is checked against the
// bytes present, so a damaged file is refused instead of read past its end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win/mmsystem.h"

namespace plat::sound {

// True for the PCM formats the mixer plays: 8 or 16 bits, mono or stereo,
// 100 Hz to 200 kHz, block alignment matching the sample size.
bool IsPlayablePcm(const WAVEFORMATEX& format, std::string* error = nullptr);

struct WaveData {
  WAVEFORMATEX format{};
  std::vector<uint8_t> samples;  // whole frames only
};

bool ParseWave(const uint8_t* bytes, size_t size, WaveData* out, std::string* error);

}  // namespace plat::sound
