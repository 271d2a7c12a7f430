/*
 * Checks generated sound at two levels: the bytes the synth functions return, and the finished
 * files in the program folder. ParseMelody turns a text into notes, which go either through
 * SynthMelody and WaveFile to a wave or through MidiFile to a MIDI track; Le reads the
 * little-endian wave fields and Be the big-endian MIDI ones. Neither reader checks its range, so
 * the wave tests assert a size of 44 bytes before reading header fields.
 */
#include "tools/lib/sound_synth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  // Starts at the last byte, the most significant one. The uint8_t cast keeps a char of 0x80 or
  // more from being sign-extended over the higher bits.
  for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return v;
}
uint32_t Be(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return v;
}
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(SoundSynth, MelodyNotation) {
  // The number after the slash is the length in sixteenths, a plus joins the keys of a chord, and
  // R gives a note without keys.
  const auto notes = ParseMelody("C4/4 C#4+E-4/8 R/2 A4/1");
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].keys, std::vector<int>{60});
  EXPECT_EQ(notes[1].keys, (std::vector<int>{61, 63}));
  EXPECT_EQ(notes[1].sixteenths, 8);
  EXPECT_TRUE(notes[2].keys.empty());
  EXPECT_EQ(notes[3].keys, std::vector<int>{69});
  for (const char* bad : {"C4", "H4/4", "C/4", "C4/0", "C44/4", ""})
    EXPECT_THROW(ParseMelody(bad), std::invalid_argument) << bad;
}

TEST(SoundSynth, WaveHeaderAndLength) {
  const std::string w = WaveFile(SynthMelody(ParseMelody("A4/1"), 60));  // a quarter second
  ASSERT_GE(w.size(), 44u);
  EXPECT_EQ(w.substr(0, 4), "RIFF");
  EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le(w, 20, 2), 1u);  // PCM
  EXPECT_EQ(Le(w, 22, 2), 1u);  // mono
  EXPECT_EQ(Le(w, 24, 4), uint32_t(kSampleRate));
  EXPECT_EQ(Le(w, 34, 2), 16u);
  EXPECT_EQ(Le(w, 40, 4), w.size() - 44);
  // One sixteenth at 60 beats a minute is a quarter second, at two bytes a sample.
  EXPECT_EQ(Le(w, 40, 4), uint32_t(kSampleRate / 4 * 2));
  EXPECT_EQ(Le(w, 4, 4), w.size() - 8);
}

TEST(SoundSynth, MidiEventsMatchTheMelody) {
  const std::string m = MidiFile(ParseMelody("C4/4 R/4 E4+G4/8"), 120, 56);
  EXPECT_EQ(m.substr(0, 4), "MThd");
  EXPECT_EQ(Be(m, 8, 2), 0u);  // format 0
  EXPECT_EQ(Be(m, 10, 2), 1u);
  EXPECT_EQ(Be(m, 12, 2), 480u);
  EXPECT_EQ(m.substr(14, 4), "MTrk");
  // 22 is the 14-byte file header plus the track's own 8-byte tag and length.
  EXPECT_EQ(Be(m, 18, 4), m.size() - 22);
  // Walk the track: tempo 500000 µs, program 56, three notes on and off,
  // the rest before the chord as a delta of 480 ticks, then the end.
  size_t at = 22;
  // Reads seven bits a byte, high part first, until a byte has its top bit clear: 0x83 0x60 gives
  // 3 * 128 + 96 = 480. It moves the shared position on.
  auto varLen = [&]() {
    uint32_t v = 0;
    for (;;) {
      const uint8_t b = uint8_t(m[at++]);
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
  };
  int on = 0, off = 0;
  uint32_t chordDelta = 0;
  bool ended = false;
  while (at < m.size()) {
    const uint32_t delta = varLen();
    const uint8_t status = uint8_t(m[at++]);
    if (status == 0xFF) {
      const uint8_t type = uint8_t(m[at++]);
      const uint32_t len = varLen();
      if (type == 0x51) {
        EXPECT_EQ(Be(m, at, 3), 500000u);
      }
      if (type == 0x2F) ended = true;
      at += len;
    } else if (status == 0xC0) {
      EXPECT_EQ(uint8_t(m[at++]), 56);
    } else if (status == 0x90) {
      // Key 64 is E4, the chord's first key, so its delta holds the whole rest.
      if (uint8_t(m[at]) == 64) chordDelta = delta;
      ++on;
      at += 2;
    } else if (status == 0x80) {
      ++off;
      at += 2;
    } else {
      // FAIL leaves the test, as the length of an unknown event cannot be skipped.
      FAIL() << "unexpected status " << int(status);
    }
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(on, 3);
  EXPECT_EQ(off, 3);
  EXPECT_EQ(chordDelta, 480u);
}

// Every sound the programs name is in the program folder the build wrote.
TEST(GeneratedSounds, EverySoundTheProgramsName) {
  const fs::path root(WG_PROGRAM_DIR);
  std::vector<fs::path> files = {root / "Japan1.wav"};
  for (const char* n : {"FANFARE.wav", "exp0.wav", "exp1.wav", "exp2.wav", "button.wav", "chime00.wav", "call00.wav",
                        "alert00.wav", "Lvup.wav", "Lvdown.wav", "minkan.wav", "VICTORY.wav", "DEFEAT.wav",
                        "OPENING.wav", "ENDING.wav", "START.wav"})
    files.push_back(root / "qpwave" / n);
  for (int i = 0; i <= 9; ++i) files.push_back(root / "qpwave" / ("nrse0" + std::to_string(i) + ".wav"));
  for (int i = 1; i <= 8; ++i) files.push_back(root / "qpbgm" / ("anthem0" + std::to_string(i) + ".wav"));
  for (const fs::path& f : files) {
    const std::string b = Read(f);
    // A file that cannot be opened reads as an empty string and stops here, before the header
    // fields are read.
    ASSERT_GE(b.size(), 44u) << f;
    EXPECT_EQ(b.substr(0, 4), "RIFF") << f;
    EXPECT_GT(Le(b, 40, 4), 1000u) << f;
  }
  int midi = 0;
  for (const auto& e : fs::directory_iterator(root / "qpbgm"))
    if (e.path().extension() == ".mid") {
      ++midi;
      EXPECT_EQ(Read(e.path()).substr(0, 4), "MThd") << e.path();
    }
  EXPECT_GE(midi, 1);
}
