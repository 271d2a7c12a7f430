// Reading Standard MIDI Files (formats 0, 1 and 2) into one time-ordered list
// of events. Every length and running status is checked against the file, so a
// damaged file is refused instead of read past its end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::sound {

struct MidiEvent {
  uint64_t timeUs = 0;  // from the start of the song
  uint64_t tick = 0;
  uint8_t status = 0;   // a channel message's status, or 0xF0 for a system exclusive
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  std::vector<uint8_t> sysex;  // the message bytes after 0xF0, without the final 0xF7
};

struct MidiSong {
  // Ticks a quarter note; with SMPTE time division, ticks a second.
  int ticksPerQuarter = 0;
  bool smpte = false;
  uint64_t lengthUs = 0;    // time of the last event (the end of the longest track)
  uint64_t lengthTicks = 0;
  std::vector<MidiEvent> events;  // channel messages and system exclusives, in playing order
  // Tempo changes as {tick, microseconds at that tick, microseconds a quarter}.
  struct Tempo {
    uint64_t tick;
    uint64_t timeUs;
    uint32_t usPerQuarter;
  };
  std::vector<Tempo> tempos;

  uint64_t TickToUs(uint64_t tick) const;
  uint64_t UsToTick(uint64_t us) const;
};

// Larger files are refused: game music is far smaller, and every event costs memory.
constexpr size_t kMaxMidiFileBytes = 16u * 1024u * 1024u;
// Songs longer than this are refused: no game tune lasts a day.
constexpr uint64_t kMaxSongUs = 24ull * 3600ull * 1000000ull;

bool ParseMidi(const uint8_t* bytes, size_t size, MidiSong* out, std::string* error);

}  // namespace plat::sound
