/*
 * Builds wave files in memory and uses them to check how the film reads sounds, picks them for its
 * cues and plays them. The wave reader and the cue table are tested on their own; the fixture then
 * writes files into a sandbox, preloads the cues of both combatants and asks the DirectSound
 * buffers which of them is playing. Buffer slots and copy counters live in the sound module and
 * are shared by both sides, so each fixture test stands between an init and a term. The last test
 * runs with the library missing or failing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/liveclash/live_clash_combatant_state.h"
#include "game/liveclash/live_clash_sound.h"
#include "game/liveclash/live_clash_tables.h"
#include "game/support/settings_sandbox.h"
#include "platform/testing/sound_testing.h"

using namespace liveclash;

namespace {

// Low byte first, as RIFF files store their numbers.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xFF);
}
void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8 & 0xFF);
}
// A claimed size of 0 or more is written in place of the true one, to make damaged files. It is a
// long long so that 0xFFFFFFFE stays positive and is not mistaken for the default. The padding
// byte after an odd body is not counted in the size.
std::string Chunk(const char* id, const std::string& body, long long claimed = -1) {
  std::string s(id, 4);
  Put32(s, claimed < 0 ? uint32_t(body.size()) : uint32_t(claimed));
  s += body;
  if (body.size() & 1) s += '\0';
  return s;
}
// The defaults describe 16-bit mono at 22050 Hz: 44100 bytes a second in blocks of 2. The body is
// 16 bytes long before any extra ones.
std::string Format(int tag = 1, int channels = 1, int rate = 22050, int bits = 16, int extra = 0) {
  std::string f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * channels * bits / 8);
  Put16(f, channels * bits / 8);
  Put16(f, bits);
  f.append(size_t(extra), '\0');
  return f;
}
std::string Riff(const std::string& chunks) {
  std::string s = "RIFF";
  // The size covers the four letters of WAVE and the chunks, but not the eight bytes before it.
  Put32(s, uint32_t(4 + chunks.size()));
  return s + "WAVE" + chunks;
}
// A second of a quiet tone, long enough to go on playing during a check.
std::string Samples(int bytes = 44100) {
  std::string d;
  // A ramp from -5000 to 4800 that repeats every 50 samples, which is 441 Hz at the default rate.
  // The default 44100 bytes hold 22050 samples, one second.
  for (int i = 0; i < bytes / 2; ++i) Put16(d, uint16_t(int16_t((i % 50 - 25) * 200)));
  return d;
}
std::string GoodWave() { return Riff(Chunk("fmt ", Format()) + Chunk("data", Samples())); }

}  // namespace

// The reader walks the chunks by their sizes and checks them.
TEST(LiveClashWaveReader, Cases) {
  const std::string data = Samples(400);
  // With 401 bytes of data and blocks of 2, the odd byte is dropped and 400 remain. The size
  // 0xFFFFFFFE is there for the bounds check: added to an offset in 32 bits it wraps to a smaller
  // number and would seem to fit.
  struct Case {
    const char* what;
    std::string file;
    bool ok;
    uint32_t dataSize;
  } cases[] = {
      {"plain", Riff(Chunk("fmt ", Format()) + Chunk("data", data)), true, 400},
      {"list chunk first", Riff(Chunk("LIST", "INFOtext") + Chunk("fmt ", Format()) + Chunk("data", data)), true, 400},
      {"odd chunk padded", Riff(Chunk("junk", "abc") + Chunk("fmt ", Format()) + Chunk("data", data)), true, 400},
      {"tags inside a chunk do not count", Riff(Chunk("junk", "fmt data") + Chunk("fmt ", Format()) + Chunk("data", data)),
       true, 400},
      {"data before fmt", Riff(Chunk("data", data) + Chunk("fmt ", Format(1, 2, 11025, 8))), true, 400},
      {"format with extra bytes", Riff(Chunk("fmt ", Format(1, 1, 22050, 16, 2)) + Chunk("data", data)), true, 400},
      {"half a block dropped", Riff(Chunk("fmt ", Format()) + Chunk("data", data + "x")), true, 400},
      {"data runs past the end", Riff(Chunk("fmt ", Format()) + Chunk("data", data, 100000)), false, 0},
      {"chunk size wraps", Riff(Chunk("fmt ", Format()) + Chunk("data", data, 0xFFFFFFFELL)), false, 0},
      {"no data", Riff(Chunk("fmt ", Format())), false, 0},
      {"no format", Riff(Chunk("data", data)), false, 0},
      {"short format", Riff(Chunk("fmt ", Format().substr(0, 14)) + Chunk("data", data)), false, 0},
      {"not PCM", Riff(Chunk("fmt ", Format(3)) + Chunk("data", data)), false, 0},
      {"24 bits", Riff(Chunk("fmt ", Format(1, 1, 22050, 24)) + Chunk("data", data)), false, 0},
      {"six channels", Riff(Chunk("fmt ", Format(1, 6)) + Chunk("data", data)), false, 0},
      {"rate 0", Riff(Chunk("fmt ", Format(1, 1, 0)) + Chunk("data", data)), false, 0},
      {"empty data", Riff(Chunk("fmt ", Format()) + Chunk("data", "")), false, 0},
      {"not RIFF", "RIFX" + Riff(Chunk("fmt ", Format())).substr(4), false, 0},
      {"empty", "", false, 0},
  };
  for (const Case& c : cases) {
    LiveClashWave wave;
    const bool ok =
        LiveClashParseWave(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), &wave);
    EXPECT_EQ(ok, c.ok) << c.what;
    // Offset and size mean something only for a file that was accepted, and was meant to be.
    if (!ok || !c.ok) continue;
    EXPECT_EQ(wave.dataSize, c.dataSize) << c.what;
    EXPECT_LE(wave.dataOffset + wave.dataSize, c.file.size()) << c.what;
    // Checks that the offset points at the samples themselves and not at the chunk's header.
    EXPECT_EQ(std::string(c.file, wave.dataOffset, 4), data.substr(0, 4)) << c.what;
  }
}

// The sound each cue slot plays, by figure kind and animation kind.
TEST(LiveClashCues, SoundNumbers) {
  // Slots 0 and 4 go by figure kind and slots 1 to 3 by animation kind, with exceptions: animation
  // 33 silences the opening, and animation 62 has impact sound 13 unless the opponent's background
  // is 58. In slot 4, figure 24 has sound 14 against animation 72 but 16 against 71. Slot 5 does
  // not exist and gives -1, as silence does.
  struct Case {
    int slot, figure, animation, opponentAnimation, opponentBackground, sound;
  } cases[] = {
      {0, 0, 1, 0, 0, 0},    {0, 9, 1, 0, 0, 0},   {0, 37, 1, 0, 0, 1},  {0, 7, 1, 0, 0, 2},   {0, 39, 1, 0, 0, 3},
      {0, 10, 1, 0, 0, -1},  {0, 0, 33, 0, 0, -1}, {1, 0, 3, 0, 0, 7},   {1, 0, 81, 0, 0, 7},  {1, 0, 12, 0, 0, 9},
      {1, 0, 18, 0, 0, 6},   {1, 0, 63, 0, 0, 4},  {1, 0, 25, 0, 0, 5},  {1, 0, 33, 0, 0, 18}, {1, 0, 52, 0, 0, 8},
      {1, 0, 80, 0, 0, 10},  {1, 0, 64, 0, 0, -1}, {1, 0, 82, 0, 0, -1}, {1, 0, 0, 0, 0, -1},  {2, 0, 73, 0, 0, 12},
      {2, 0, 78, 0, 0, 11},  {2, 0, 76, 0, 0, -1}, {3, 0, 51, 0, 0, 13}, {3, 0, 62, 0, 58, -1}, {3, 0, 62, 0, 57, 13},
      {3, 0, 75, 0, 0, 12},  {4, 19, 0, 0, 0, 16}, {4, 30, 0, 0, 0, 16}, {4, 24, 0, 72, 0, 14}, {4, 24, 0, 71, 0, 16},
      {4, 27, 0, 0, 0, 15},  {4, 31, 0, 0, 0, -1}, {5, 0, 1, 0, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LiveClashCueSound(c.slot, c.figure, c.animation, c.opponentAnimation, c.opponentBackground), c.sound)
        << "slot " << c.slot << " figure " << c.figure << " animation " << c.animation;
  // The letter tells the sides apart, a for the first and b for the second; sound 18 has no
  // letter.
  EXPECT_EQ(LiveClashCueFileName(7, 0), "07a.wav");
  EXPECT_EQ(LiveClashCueFileName(16, 1), "16b.wav");
  EXPECT_EQ(LiveClashCueFileName(18, 1), "18.wav");
}

class LiveClashSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The preload is given no path, so the files have to lie in this folder of the sandbox for it
    // to find them.
    std::filesystem::create_directories(box.Dir() / "qplc");
    ASSERT_TRUE(LiveClashSoundInit(nullptr));
  }
  void TearDown() override { LiveClashSoundTerm(); }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(box.Dir() / "qplc" / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  std::string Path(const std::string& name) { return (box.Dir() / "qplc" / name).string(); }
  static bool Playing(int slot) {
    DWORD status = 0;
    IDirectSoundBuffer* b = LiveClashSoundBuffer(slot);
    return b && SUCCEEDED(b->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
  }
  static void StopAll() {
    for (int i = 0; i < kSoundBuffers; ++i)
      if (IDirectSoundBuffer* b = LiveClashSoundBuffer(i)) b->Stop();
  }
  // Gives the one slot that is playing, -1 for none and -2 for more than one, so a single
  // comparison also proves that no other buffer was started.
  static int OnlyPlaying() {
    int found = -1;
    for (int i = 0; i < kSoundBuffers; ++i)
      if (Playing(i)) {
        if (found >= 0) return -2;
        found = i;
      }
    return found;
  }

  // As a member the sandbox is there before SetUp and goes only after TearDown, so the sound
  // module is shut down first.
  SettingsSandbox box;
};


// Both sides' cues load in order into consecutive slots; five-copy cues
// rotate through their copies on a counter both sides share.
TEST_F(LiveClashSoundTest, PreloadAndCopyRotation) {
  for (const char* f : {"00a.wav", "07a.wav", "16a.wav", "00b.wav", "07b.wav", "16b.wav"}) Put(f, GoodWave());
  LiveClashCombatantState states[2];
  for (auto& s : states) s.animationKind = 1;  // figure kind 0, a shell
  ASSERT_TRUE(LiveClashPreloadSounds(states, -600));
  // Each side takes 1 slot for the opening and 5 each for firing and explosion, 11 in all, so the
  // second side's slots start at 11.
  EXPECT_EQ(LiveClashSoundSlotsInUse(), 22);
  const int attacker[5] = {0, 1, -1, -1, 6}, defender[5] = {11, 12, -1, -1, 17};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(states[0].sound[i], attacker[i]) << i;
    EXPECT_EQ(states[1].sound[i], defender[i]) << i;
  }
  LONG volume = 0;
  LiveClashSoundBuffer(1)->GetVolume(&volume);

  // Firing counts on across both sides, starting at copy 1: the attacker plays 1 + 1 = 2 and 1 + 2
  // = 3, the defender 12 + 3 = 15, the attacker 1 + 4 = 5, then copy 0 in slot 1, and the defender
  // 12 + 1 = 13. Explosions have their own counter, hence 17 + 1 = 18 and 6 + 2 = 8. The opening
  // has one copy and does not rotate, and the impact has no sound here.
  struct Play {
    int combatant, slot, buffer;
  } plays[] = {
      {0, kCueOpening, 0},  {0, kCueFiring, 2},  {0, kCueFiring, 3},     {1, kCueFiring, 15}, {0, kCueFiring, 5},
      {0, kCueFiring, 1},   {1, kCueFiring, 13}, {1, kCueExplosion, 18}, {0, kCueExplosion, 8},
      {1, kCueOpening, 11}, {1, kCueImpact, -1},
  };
  for (const Play& p : plays) {
    // The samples last a second, so without this the buffers of earlier plays would still be
    // running and OnlyPlaying would return -2.
    StopAll();
    LiveClashPlayCue(states[p.combatant], p.slot);
    EXPECT_EQ(OnlyPlaying(), p.buffer) << "combatant " << p.combatant << " slot " << p.slot;
  }
  IDirectSoundBuffer* played = LiveClashSoundBuffer(13);
  ASSERT_TRUE(played);
  ASSERT_TRUE(SUCCEEDED(played->GetVolume(&volume)));
  // Slot 13 is a second copy, so this shows that the preload's volume reaches the copies too.
  EXPECT_EQ(volume, -600);

  LiveClashSoundClear(states);
  EXPECT_EQ(LiveClashSoundSlotsInUse(), 0);
  for (auto& s : states)
    for (int id : s.sound) EXPECT_EQ(id, -1);
  // The counters start again after a clear: the first play uses copy 1.
  ASSERT_TRUE(LiveClashPreloadSounds(states, 0));
  StopAll();
  LiveClashPlayCue(states[0], kCueFiring);
  EXPECT_EQ(OnlyPlaying(), 2);
}

// 34 slots in all; a file whose copies do not fit is refused whole.
TEST_F(LiveClashSoundTest, SlotLimit) {
  Put("w.wav", GoodWave());
  // The return value is the first slot of the group, so six loads of five copies start at 0, 5, 10
  // and so on up to 25. Four slots are then left: five copies are refused without using any, four
  // fit at 30, and after that even one is too many.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(LiveClashLoadWave(Path("w.wav"), 5), 5 * i);
  EXPECT_EQ(LiveClashSoundSlotsInUse(), 30);
  EXPECT_EQ(LiveClashLoadWave(Path("w.wav"), 5), -1);
  EXPECT_EQ(LiveClashSoundSlotsInUse(), 30);
  EXPECT_EQ(LiveClashLoadWave(Path("w.wav"), 4), 30);
  EXPECT_EQ(LiveClashLoadWave(Path("w.wav"), 1), -1);
  EXPECT_EQ(LiveClashSoundSlotsInUse(), kSoundBuffers);
}

// A missing or damaged cue file ends the preload: it and every later cue
// stay silent.
TEST_F(LiveClashSoundTest, BadFilesStaySilent) {
  Put("00a.wav", GoodWave());
  // Claims 5000 bytes of data but holds 100, so the reader refuses it.
  Put("07a.wav", Riff(Chunk("fmt ", Format()) + Chunk("data", Samples(100), 5000)));
  Put("16a.wav", GoodWave());
  LiveClashCombatantState states[2];
  states[0].animationKind = 1;
  states[1].figureKind = 31;  // no cue at all
  EXPECT_FALSE(LiveClashPreloadSounds(states, 0));
  EXPECT_EQ(states[0].sound[0], 0);
  EXPECT_EQ(states[0].sound[1], -1);
  // The explosion's file is good, but it comes after the damaged one and is never loaded. Only the
  // opening holds a slot.
  EXPECT_EQ(states[0].sound[4], -1);
  EXPECT_EQ(LiveClashSoundSlotsInUse(), 1);
  EXPECT_EQ(LiveClashLoadWave(Path("none.wav"), 1), -1);
  LiveClashPlayCue(states[0], kCueFiring);
  // Slot 33 is the last one and empty here, and -1 is the number of a silent cue; both must be
  // refused.
  EXPECT_FALSE(LiveClashPlayBuffer(33));
  EXPECT_FALSE(LiveClashPlayBuffer(-1));
}

// Without the sound library the film runs silent.
TEST(LiveClashSoundMissing, Silent) {
  SettingsSandbox box;
  // The mode outlives the sandbox and this test, so it has to be set back to normal at the end or
  // later tests would run without sound.
  plat::sound::testing::SetDirectSoundMode(plat::sound::testing::DirectSoundMode::kLibraryMissing);
  EXPECT_FALSE(LiveClashSoundInit(nullptr));
  LiveClashCombatantState states[2];
  states[0].animationKind = 1;
  EXPECT_TRUE(LiveClashPreloadSounds(states, 0) == false);
  EXPECT_EQ(states[0].sound[0], -1);
  LiveClashPlayCue(states[0], kCueFiring);
  // Term is called after a failed init as well, here and below, so it must cope with nothing
  // having been created.
  LiveClashSoundTerm();
  plat::sound::testing::SetDirectSoundMode(plat::sound::testing::DirectSoundMode::kNormal);
  plat::sound::testing::SetDirectSoundMode(plat::sound::testing::DirectSoundMode::kCreateFails);
  EXPECT_FALSE(LiveClashSoundInit(nullptr));
  LiveClashSoundTerm();
  plat::sound::testing::SetDirectSoundMode(plat::sound::testing::DirectSoundMode::kNormal);
}
