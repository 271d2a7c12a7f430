/*
 * Checks that ParseMidi turns MIDI files built in memory into one list of events timed in
 * microseconds, and that it refuses damaged ones with an error text. The Parse helper serves the
 * files that must load. The refusal test calls ParseMidi itself, since there a false result is the
 * right one. Tempo and end-of-track events shape the times and the length but are not in the list,
 * so the counts and indexes below cover channel messages only.
 */
#include "platform/sound/midi_file.h"

#include <gtest/gtest.h>

#include "platform/sound/sound_fixtures.h"

namespace {
using namespace sound_fixtures;
using plat::sound::MidiSong;
using plat::sound::ParseMidi;

// EXPECT_TRUE does not end the test, so after a failed parse the caller still gets a song. Tests
// therefore assert the event count before they index into the list.
MidiSong Parse(const std::vector<uint8_t>& f) {
  MidiSong song;
  std::string error;
  EXPECT_TRUE(ParseMidi(f.data(), f.size(), &song, &error)) << error;
  return song;
}

TEST(MidiFile, ReadsASongWithItsLengthAndTimes) {
  const MidiSong song = Parse(OneSecondSong());
  EXPECT_EQ(song.ticksPerQuarter, 480);
  // The track runs 4 * 240 = 960 ticks, two quarters of 500000 us. The last note ends at tick 720,
  // so the length must come from the end-of-track event, not from the last note.
  EXPECT_EQ(song.lengthUs, 1000000u);
  ASSERT_EQ(song.events.size(), 7u);
  EXPECT_EQ(song.events[0].status, 0xC0);
  EXPECT_EQ(song.events[3].status, 0x90);
  EXPECT_EQ(song.events[3].data1, 64);
  EXPECT_EQ(song.events[3].timeUs, 250000u);
}

TEST(MidiFile, MergesTracksUnderTheTempoMapWithRunningStatus) {
  // Track 0: tempo 500000, then at tick 480 tempo 250000. Track 1: running-status notes.
  const auto tempo = MidiTrack({{0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
                                {480, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}},
                                {0, {0xFF, 0x2F, 0x00}}});
  const auto notes = MidiTrack({{0, {0x91, 60, 90}},
                                {480, {62, 90}},  // running status
                                {480, {0x81, 62, 0}},
                                {480, {0xFF, 0x2F, 0x00}}});
  const MidiSong song = Parse(MidiFile(1, 480, {tempo, notes}));
  ASSERT_EQ(song.events.size(), 3u);
  // The second note carries no status byte of its own; the parser has to repeat the 0x91 of the
  // event before it in the same track.
  EXPECT_EQ(song.events[1].status, 0x91);
  EXPECT_EQ(song.events[1].data1, 62);
  EXPECT_EQ(song.events[1].timeUs, 500000u);
  // Tick 960 is 480 ticks at 500000 us a quarter plus 480 at 250000, so 750000. The end at tick
  // 1440 adds another 250000.
  EXPECT_EQ(song.events[2].timeUs, 750000u);
  EXPECT_EQ(song.lengthUs, 1000000u);
  EXPECT_EQ(song.UsToTick(750000), 960u);
}

TEST(MidiFile, SmpteDivisionCountsTicksASecond) {
  // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
  const auto f = MidiFile(0, (uint8_t(-25) << 8) | 40,
                          {MidiTrack({{500, {0x90, 60, 100}}, {500, {0x80, 60, 0}}, {0, {0xFF, 0x2F, 0}}})});
  const MidiSong song = Parse(f);
  EXPECT_TRUE(song.smpte);
  EXPECT_EQ(song.events[0].timeUs, 500000u);
  EXPECT_EQ(song.lengthUs, 1000000u);
}

TEST(MidiFile, FormatTwoPlaysTracksOneAfterAnother) {
  const auto t = MidiTrack({{0, {0x90, 60, 100}}, {480, {0x80, 60, 0}}, {0, {0xFF, 0x2F, 0}}});
  const MidiSong song = Parse(MidiFile(2, 480, {t, t}));
  ASSERT_EQ(song.events.size(), 4u);
  EXPECT_EQ(song.events[2].timeUs, 500000u);
  // Played together, the two tracks would also have their third event at 500000, but the song
  // would last only 500000 us. The length is what tells the two orders apart.
  EXPECT_EQ(song.lengthUs, 1000000u);
}

TEST(MidiFile, RefusesDamagedFiles) {
  const auto good = OneSecondSong();
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    auto f = good;
    // Overwrites bytes in a copy and never lengthens it, so the patch must fit inside the good
    // file.
    for (size_t i = 0; i < bytes.size(); ++i) f[at + i] = bytes[i];
    return f;
  };
  // good: header length at 4, track count at 10, division at 12, MTrk at 14, its length at 18, events at 22.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"not MThd", with(0, {'M', 'T', 'h', 'x'})},
      {"header length past the end", with(4, {0x7F, 0, 0, 0})},
      {"no tracks", with(10, {0, 0})},
      {"more tracks than present", with(10, {0, 2})},
      {"division zero", with(12, {0, 0})},
      {"bad SMPTE rate", with(12, {uint8_t(-23), 10})},
      {"format 3", with(8, {0, 3})},
      {"track length past the end", with(18, {0, 0, 0x10, 0})},
      {"cut in the middle", std::vector<uint8_t>(good.begin(), good.end() - 10)},
      {"tempo of zero", with(22, {0, 0xFF, 0x51, 0x03, 0, 0, 0})},
      {"tempo of wrong size", with(22, {0, 0xFF, 0x51, 0x02, 0, 0, 0})},
      {"delta of five bytes", with(22, {0x80, 0x80, 0x80, 0x80, 0x00})},
      {"data byte without status", MidiFile(0, 480, {MidiTrack({{0, {60, 100}}})})},
      {"status in the data", MidiFile(0, 480, {MidiTrack({{0, {0x90, 0x90, 100}}})})},
      {"system message in a track", MidiFile(0, 480, {MidiTrack({{0, {0xF2, 1, 2}}})})},
      {"sysex past the end", MidiFile(0, 480, {MidiTrack({{0, {0xF0, 0x7F, 1}}})})},
      {"meta past the end", MidiFile(0, 480, {MidiTrack({{0, {0xFF, 0x01, 0x20, 'a'}}})})},
      {"song longer than a day",
       MidiFile(0, 1, {MidiTrack({{0x0FFFFFFF, {0x90, 60, 1}}, {0x0FFFFFFF, {0x80, 60, 0}}})})},
  };
  // Each file breaks one rule. In the last, two deltas of 0x0FFFFFFF ticks at one tick a quarter
  // come to over 268 million seconds.
  for (const Case& c : cases) {
    MidiSong song;
    std::string error;
    EXPECT_FALSE(ParseMidi(c.file.data(), c.file.size(), &song, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(MidiFile, ToleratesAMissingEndOfTrackAndSkipsForeignChunks) {
  auto f = MidiFile(0, 480, {MidiTrack({{0, {0x90, 60, 100}}, {480, {0x80, 60, 0}}})});
  // A foreign chunk between the header and the track.
  std::vector<uint8_t> alien = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2};
  // Offset 14 is just past the header: 8 bytes of tag and length and 6 of body. The header still
  // says one track, so the inserted chunk must not be counted as one.
  f.insert(f.begin() + 14, alien.begin(), alien.end());
  const MidiSong song = Parse(f);
  EXPECT_EQ(song.lengthUs, 500000u);
}

}  // namespace
