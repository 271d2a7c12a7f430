/*
 * Walks the chunks of a RIFF file in memory and copies out the format and samples of the first
 * data chunk. The format chunk must come first, since its block size decides how many sample bytes
 * are kept. Each refusal goes through Fail, which stores a reason when the caller wants one and
 * returns false.
 */
#include "platform/sound/wave_reader.h"

#include <cstring>

namespace plat::sound {
namespace {
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
bool Fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}
}  // namespace

bool IsPlayablePcm(const WAVEFORMATEX& f, std::string* error) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return Fail(error, "not PCM");
  if (f.nChannels != 1 && f.nChannels != 2) return Fail(error, "unsupported channel count");
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return Fail(error, "unsupported sample size");
  if (f.nSamplesPerSec < 100 || f.nSamplesPerSec > 200000) return Fail(error, "unsupported sample rate");
  // For 16-bit stereo this must be 2 * 16 / 8 = 4. ParseWave later divides by it, so it must not
  // be zero.
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return Fail(error, "block alignment does not match");
  return true;
}

bool ParseWave(const uint8_t* bytes, size_t size, WaveData* out, std::string* error) {
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF WAVE file");
  const uint64_t riffSize = U32(bytes + 4);
  // The 64-bit sum cannot wrap, even for a size near 2^32. Bytes after the RIFF size are ignored.
  if (riffSize < 4 || 8 + riffSize > size) return Fail(error, "RIFF size runs past the end of the file");
  const uint64_t end = 8 + riffSize;
  uint64_t pos = 12;
  bool haveFormat = false;
  WAVEFORMATEX format{};
  while (pos + 8 <= end) {
    const uint8_t* chunk = bytes + pos;
    const uint64_t chunkSize = U32(chunk + 4);
    if (pos + 8 + chunkSize > end) return Fail(error, "chunk size runs past the end of the file");
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) return Fail(error, "format chunk too small");
      format.wFormatTag = U16(body);
      format.nChannels = U16(body + 2);
      format.nSamplesPerSec = U32(body + 4);
      format.nAvgBytesPerSec = U32(body + 8);
      format.nBlockAlign = U16(body + 12);
      format.wBitsPerSample = U16(body + 14);
      format.cbSize = 0;
      if (!IsPlayablePcm(format, error)) return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Fail(error, "data chunk before the format chunk");
      // Drops a partial last frame: 10 bytes with a block of 4 keep 8.
      const uint64_t whole = chunkSize - chunkSize % format.nBlockAlign;
      out->format = format;
      // Recomputed instead of taken from the file: 22050 Hz with a block of 4 gives 88200.
      out->format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
      out->samples.assign(body, body + whole);
      return true;
    }
    // Chunks are padded to even length; a missing pad byte at the very end is tolerated.
    pos += 8 + chunkSize + (chunkSize & 1);
  }
  return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace plat::sound
