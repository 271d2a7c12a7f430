// Small sound files made in code for the tests: PCM .wav files with a steady
// tone and Standard MIDI Files, written byte by byte.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sound_fixtures {

// Little-endian, as RIFF wants it: 0x1234 becomes 34 12. Bits above the sixteenth are dropped.
inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Copies exactly four characters, so a short tag must be padded by its caller, as in "fmt " with
// its space.
inline void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
// MIDI files store their numbers high byte first, unlike RIFF.
inline void Put32BE(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

// The body is given bare: RiffFile adds the size field and the padding.
struct Chunk {
  std::string tag;
  std::vector<uint8_t> body;
};

// The 16-byte PCM format body; the leading 1 is the PCM tag. Byte rate and block alignment are
// derived, so they always agree with the rest: mono 16-bit at 22050 Hz gives 44100 and 2.
inline std::vector<uint8_t> FormatChunkBody(int channels, int bits, int rate) {
  std::vector<uint8_t> f;
  Put16(f, 1);
  Put16(f, uint32_t(channels));
  Put32(f, uint32_t(rate));
  Put32(f, uint32_t(rate * channels * bits / 8));
  Put16(f, uint32_t(channels * bits / 8));
  Put16(f, uint32_t(bits));
  return f;
}

// A square wave of the given amplitude (0..1) so every sample is loud.
inline std::vector<uint8_t> ToneSamples(int channels, int bits, int rate, int frames, double amplitude = 0.5,
                                        double hz = 441.0) {
  std::vector<uint8_t> d;
  // At 22050 Hz and 441 Hz a period is 50 frames, 25 high and 25 low. The minimum of 2 keeps one
  // frame in each half when the tone nears the sample rate.
  const int period = std::max(2, int(rate / hz));
  for (int i = 0; i < frames; ++i) {
    const double v = ((i % period) < period / 2 ? amplitude : -amplitude);
    for (int c = 0; c < channels; ++c) {
      // 8-bit samples are unsigned around 128, so amplitude 0.5 gives 191 and 65. 16-bit ones are
      // signed and give 16383 and -16383.
      if (bits == 8)
        d.push_back(uint8_t(128 + int(v * 127)));
      else
        Put16(d, uint32_t(uint16_t(int16_t(v * 32767))));
    }
  }
  return d;
}

inline std::vector<uint8_t> RiffFile(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  for (const Chunk& c : chunks) {
    PutTag(body, c.tag.c_str());
    Put32(body, uint32_t(c.body.size()));
    body.insert(body.end(), c.body.begin(), c.body.end());
    // Chunks start at even offsets. The padding byte is not counted in the chunk's size: a 13-byte
    // body is stored as 14 but still says 13.
    if (c.body.size() & 1) body.push_back(0);
  }
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  // Counts "WAVE" and the chunks but not the 8 bytes of the RIFF tag and this size.
  Put32(file, uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// The data size lands at offset 40 and the samples at 44; tests patch the file by these offsets.
inline std::vector<uint8_t> ToneWave(int channels, int bits, int rate, int frames, double amplitude = 0.5) {
  return RiffFile({{"fmt ", FormatChunkBody(channels, bits, rate)},
                   {"data", ToneSamples(channels, bits, rate, frames, amplitude)}});
}

inline std::string TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wgsoundXXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  return made ? std::string(made) : std::string("/tmp");
}

inline std::string WriteFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = dir + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// A variable-length quantity of a MIDI file.
inline void PutVarLen(std::vector<uint8_t>& b, uint32_t v) {
  // Takes 7-bit groups from the low end, then writes them in reverse, with the high bit set on
  // each but the last: 480 becomes 83 60. Five bytes hold any 32-bit value, though MIDI files
  // allow four, up to 0x0FFFFFFF.
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = uint8_t(v & 0x7F);
  while (v >>= 7) tmp[n++] = uint8_t(0x80 | (v & 0x7F));
  while (n) b.push_back(tmp[--n]);
}

// The delta counts ticks since the previous event of the same track. The bytes go out as given, so
// a test can leave out the status byte or write a broken event.
struct MidiEvent {
  uint32_t delta;
  std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> MidiTrack(const std::vector<MidiEvent>& events) {
  std::vector<uint8_t> t;
  for (const MidiEvent& e : events) {
    PutVarLen(t, e.delta);
    t.insert(t.end(), e.bytes.begin(), e.bytes.end());
  }
  std::vector<uint8_t> chunk;
  PutTag(chunk, "MTrk");
  // Counts the events only, not the tag and this length. No end-of-track event is added; the
  // caller supplies it or leaves it out on purpose.
  Put32BE(chunk, uint32_t(t.size()));
  chunk.insert(chunk.end(), t.begin(), t.end());
  return chunk;
}

// Each track must already be a whole chunk from MidiTrack. The division sits at offset 12 and the
// first track at 14. Only the low 16 bits of the division are kept, so an SMPTE rate is passed
// ready-made in the high byte.
inline std::vector<uint8_t> MidiFile(int format, int division, const std::vector<std::vector<uint8_t>>& tracks) {
  std::vector<uint8_t> f;
  PutTag(f, "MThd");
  Put32BE(f, 6);
  f.push_back(0);
  f.push_back(uint8_t(format));
  f.push_back(uint8_t(tracks.size() >> 8));
  f.push_back(uint8_t(tracks.size()));
  f.push_back(uint8_t(division >> 8));
  f.push_back(uint8_t(division));
  for (const auto& t : tracks) f.insert(f.end(), t.begin(), t.end());
  return f;
}

// One second of piano at 120 beats a minute (480 ticks a beat): C-E-G, each
// half a beat, then a rest up to two beats; tempo 500000 us a beat.
inline std::vector<uint8_t> OneSecondSong() {
  return MidiFile(0, 480,
                  {MidiTrack({{0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
                              {0, {0xC0, 0x00}},
                              {0, {0x90, 60, 100}},
                              {240, {0x80, 60, 0}},
                              {0, {0x90, 64, 100}},
                              {240, {0x80, 64, 0}},
                              {0, {0x90, 67, 100}},
                              {240, {0x80, 67, 0}},
                              {240, {0xFF, 0x2F, 0x00}}})});
}

}  // namespace sound_fixtures
