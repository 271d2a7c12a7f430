/*
 * Checks that ParseWave reads the PCM layouts it should, steps over chunks it does not need, and
 * refuses damaged files with an error text. The files are built in memory by the fixtures. Sound
 * files come from ToneWave or RiffFile; broken ones are made by patching a size field, cutting
 * bytes off, or giving chunks that are wrong, missing or out of order.
 */
#include "platform/sound/wave_reader.h"

#include <gtest/gtest.h>

#include "platform/sound/sound_fixtures.h"

namespace {
using namespace sound_fixtures;
using plat::sound::ParseWave;
using plat::sound::WaveData;

TEST(WaveReader, ReadsEveryPcmLayout) {
  struct Case {
    int channels, bits, rate;
  } cases[] = {{1, 8, 11025}, {2, 8, 22050}, {1, 16, 44100}, {2, 16, 48000}, {1, 16, 8000}};
  for (const Case& c : cases) {
    const auto file = ToneWave(c.channels, c.bits, c.rate, 100);
    WaveData w;
    std::string error;
    ASSERT_TRUE(ParseWave(file.data(), file.size(), &w, &error)) << error;
    EXPECT_EQ(w.format.nChannels, c.channels);
    EXPECT_EQ(w.format.wBitsPerSample, c.bits);
    EXPECT_EQ(w.format.nSamplesPerSec, uint32_t(c.rate));
    // The size is in bytes, not samples: 100 stereo 16-bit frames make 400.
    EXPECT_EQ(w.samples.size(), size_t(100 * c.channels * c.bits / 8));
  }
}

TEST(WaveReader, SkipsListAndOddSizedChunksBeforeTheData) {
  // The 13-byte chunk is followed by a padding byte its size does not count. A reader that missed
  // it would look for the next tag one byte too early.
  const auto file = RiffFile({{"fmt ", FormatChunkBody(1, 16, 22050)},
                              {"LIST", std::vector<uint8_t>(13, 'x')},
                              {"fact", {1, 2, 3, 4}},
                              {"data", ToneSamples(1, 16, 22050, 50)}});
  WaveData w;
  std::string error;
  ASSERT_TRUE(ParseWave(file.data(), file.size(), &w, &error)) << error;
  EXPECT_EQ(w.samples.size(), 100u);
}

TEST(WaveReader, KeepsOnlyWholeFrames) {
  auto samples = ToneSamples(2, 16, 22050, 10);
  samples.push_back(1);  // a stray byte of an eleventh frame
  const auto file = RiffFile({{"fmt ", FormatChunkBody(2, 16, 22050)}, {"data", samples}});
  WaveData w;
  // The ten whole frames take 40 bytes and the 41st must go. A null error pointer is allowed.
  ASSERT_TRUE(ParseWave(file.data(), file.size(), &w, nullptr));
  EXPECT_EQ(w.samples.size(), 40u);
}

// Works on its own copy, low byte first as in RIFF; all four bytes must lie inside the file.
std::vector<uint8_t> WithU32At(std::vector<uint8_t> f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
  return f;
}

TEST(WaveReader, RefusesDamagedFiles) {
  const auto good = ToneWave(1, 16, 22050, 20);
  // good: RIFF size at 4, fmt size at 16, data size at 40.
  auto fmt = [](int tag, int ch, int bits, int rate, int align) {
    // Unlike FormatChunkBody, this takes the tag and the alignment as given, so one field can be
    // wrong while the others stay plausible.
    std::vector<uint8_t> f;
    Put16(f, uint32_t(tag));
    Put16(f, uint32_t(ch));
    Put32(f, uint32_t(rate));
    Put32(f, uint32_t(rate * align));
    Put16(f, uint32_t(align));
    Put16(f, uint32_t(bits));
    return f;
  };
  const auto data = ToneSamples(1, 16, 22050, 20);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"not RIFF", WithU32At(good, 0, 0x46464952u + 1)},
      {"RIFF size past the end", WithU32At(good, 4, uint32_t(good.size()))},
      {"format size past the end", WithU32At(good, 16, 0x7FFFFFF0u)},
      {"data size past the end", WithU32At(good, 40, 41)},
      {"data size at the limit of u32", WithU32At(good, 40, 0xFFFFFFFFu)},
      {"truncated data", std::vector<uint8_t>(good.begin(), good.end() - 2)},
      {"data before format", RiffFile({{"data", data}, {"fmt ", FormatChunkBody(1, 16, 22050)}})},
      {"no data", RiffFile({{"fmt ", FormatChunkBody(1, 16, 22050)}, {"LIST", {1, 2}}})},
      {"no format", RiffFile({{"LIST", {1, 2}}})},
      {"format too small", RiffFile({{"fmt ", {1, 0, 1, 0}}, {"data", data}})},
      {"compressed", RiffFile({{"fmt ", fmt(2, 1, 16, 22050, 2)}, {"data", data}})},
      {"24 bits", RiffFile({{"fmt ", fmt(1, 1, 24, 22050, 3)}, {"data", data}})},
      {"three channels", RiffFile({{"fmt ", fmt(1, 3, 16, 22050, 6)}, {"data", data}})},
      {"no channels", RiffFile({{"fmt ", fmt(1, 0, 16, 22050, 0)}, {"data", data}})},
      {"rate zero", RiffFile({{"fmt ", fmt(1, 1, 16, 0, 2)}, {"data", data}})},
      {"wrong block alignment", RiffFile({{"fmt ", fmt(1, 1, 16, 22050, 4)}, {"data", data}})},
  };
  // The good file has 84 bytes, 40 of them samples. Its RIFF size should be 76, so 84 claims 8 too
  // many, and a data size of 41 claims one too many. 0xFFFFFFFF would wrap around if added to an
  // offset in 32 bits.
  for (const Case& c : cases) {
    WaveData w;
    std::string error;
    EXPECT_FALSE(ParseWave(c.file.data(), c.file.size(), &w, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
