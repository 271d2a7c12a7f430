// The MIDI file reader on arbitrary bytes: refuse or read, never run past the
// input; what it accepts must be in playing order and within its length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sound/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::sound::MidiSong song;
  std::string error;
  if (!plat::sound::ParseMidi(data, size, &song, &error)) return 0;
  uint64_t last = 0;
  for (const auto& e : song.events) {
    if (e.timeUs < last || e.timeUs > song.lengthUs) __builtin_trap();
    if (e.status < 0x80) __builtin_trap();
    last = e.timeUs;
  }
  if (song.lengthUs > plat::sound::kMaxSongUs) __builtin_trap();
  return 0;
}
