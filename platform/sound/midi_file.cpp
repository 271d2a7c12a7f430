/*
 * Turns the bytes of a Standard MIDI File into a MidiSong. ParseMidi checks the header, has
 * ReadTrack decode each track into raw events stamped in ticks, and sorts these into one list. It
 * then walks the list once, building the tempo map and using the part built so far to give each
 * event its time. TickToUs and UsToTick search that same map, so it must stay in order and start
 * at tick 0. The caller's song is written only on success.
 */
#include "platform/sound/midi_file.h"

#include <algorithm>
#include <cstring>

namespace plat::sound {
namespace {

constexpr uint32_t kDefaultTempo = 500000;  // 120 beats a minute

// Returns false so that a check can fail in one statement; error may be null.
bool Fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

uint32_t U32BE(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// An event before merging. The track and order fields break ties at one tick, and tempo changes
// travel in the same list so that they sort among the notes.
struct RawEvent {
  uint64_t tick;
  uint32_t track;
  uint32_t order;
  bool tempo;
  uint32_t usPerQuarter;
  MidiEvent event;
};

class TrackReader {
 public:
  TrackReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool AtEnd() const { return pos_ >= n_; }
  bool Byte(uint8_t* b) {
    if (pos_ >= n_) return false;
    *b = p_[pos_++];
    return true;
  }
  // Reads a variable-length number, seven bits a byte, high bit set on all but the last: 0x81 0x48
  // gives (1 << 7) | 0x48 = 200.
  bool VarLen(uint32_t* v) {
    *v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(&b)) return false;
      *v = (*v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;  // longer than four bytes
  }
  bool Take(uint32_t length, const uint8_t** out) {
    // Compares with what is left instead of adding to pos_, so a huge length cannot wrap round.
    if (length > n_ - pos_) return false;
    *out = p_ + pos_;
    pos_ += length;
    return true;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

// Program change and channel pressure carry one data byte, the other channel messages two.
int DataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

// Decodes one track, adding up delta times into absolute ticks. A track that lacks an end marker
// ends at its last event.
bool ReadTrack(const uint8_t* p, size_t n, uint32_t track, std::vector<RawEvent>* events, uint64_t* endTick,
               std::string* error) {
  TrackReader r(p, n);
  uint64_t tick = 0;
  uint8_t running = 0;
  uint32_t order = 0;
  while (!r.AtEnd()) {
    uint32_t delta;
    if (!r.VarLen(&delta)) return Fail(error, "bad delta time");
    tick += delta;
    uint8_t b;
    if (!r.Byte(&b)) return Fail(error, "event cut off");
    RawEvent raw{tick, track, order++, false, 0, {}};
    raw.event.tick = tick;
    if (b == 0xFF) {
      uint8_t type;
      uint32_t length;
      const uint8_t* body;
      if (!r.Byte(&type) || !r.VarLen(&length) || !r.Take(length, &body)) return Fail(error, "meta event cut off");
      if (type == 0x2F) {
        *endTick = std::max(*endTick, tick);
        return true;  // end of track; anything after it is ignored
      }
      if (type == 0x51) {
        if (length != 3) return Fail(error, "bad tempo event");
        const uint32_t tempo = (uint32_t(body[0]) << 16) | (body[1] << 8) | body[2];
        if (tempo == 0) return Fail(error, "tempo of zero");
        raw.tempo = true;
        raw.usPerQuarter = tempo;
        events->push_back(raw);
      }
      // Meta and system exclusive events cancel running status, so the next channel message must
      // bring its own status byte.
      running = 0;
    } else if (b == 0xF0 || b == 0xF7) {
      uint32_t length;
      const uint8_t* body;
      if (!r.VarLen(&length) || !r.Take(length, &body)) return Fail(error, "system exclusive cut off");
      // A 0xF7 packet is checked for length and then dropped; only 0xF0 messages become events.
      if (b == 0xF0) {
        raw.event.status = 0xF0;
        raw.event.sysex.assign(body, body + length);
        if (!raw.event.sysex.empty() && raw.event.sysex.back() == 0xF7) raw.event.sysex.pop_back();
        events->push_back(std::move(raw));
      }
      running = 0;
    } else {
      uint8_t status = b;
      bool haveFirst = false;
      uint8_t first = 0;
      // A byte below 0x80 is already the first data byte of a message that reuses the last status.
      // After 90 3C 40, a delta and then 3E 40 is another note on for channel 0.
      if (b < 0x80) {
        if (!running) return Fail(error, "data byte without a status");
        status = running;
        first = b;
        haveFirst = true;
      } else if (b >= 0xF0) {
        return Fail(error, "system message inside a track");
      }
      running = status;
      raw.event.status = status;
      if (!haveFirst && !r.Byte(&first)) return Fail(error, "channel message cut off");
      if (first & 0x80) return Fail(error, "bad data byte");
      raw.event.data1 = first;
      if (DataBytes(status) == 2) {
        uint8_t second;
        if (!r.Byte(&second)) return Fail(error, "channel message cut off");
        if (second & 0x80) return Fail(error, "bad data byte");
        raw.event.data2 = second;
      }
      events->push_back(std::move(raw));
    }
  }
  *endTick = std::max(*endTick, tick);
  return true;
}

}  // namespace

// Finds the last tempo change at or before the tick and counts on from its stored time. At 480
// ticks and 500000 a quarter, tick 720 is 720 * 500000 / 480 = 750000.
uint64_t MidiSong::TickToUs(uint64_t tick) const {
  if (tempos.empty() || ticksPerQuarter == 0) return 0;
  auto it = std::upper_bound(tempos.begin(), tempos.end(), tick,
                             [](uint64_t t, const Tempo& e) { return t < e.tick; });
  // Stepping back is valid because ParseMidi puts a tempo at tick 0 first, so upper_bound never
  // returns the beginning.
  const Tempo& t = *(it - 1);
  return t.timeUs + (tick - t.tick) * t.usPerQuarter / static_cast<uint64_t>(ticksPerQuarter);
}

uint64_t MidiSong::UsToTick(uint64_t us) const {
  if (tempos.empty() || ticksPerQuarter == 0) return 0;
  auto it = std::upper_bound(tempos.begin(), tempos.end(), us,
                             [](uint64_t u, const Tempo& e) { return u < e.timeUs; });
  const Tempo& t = *(it - 1);
  return t.tick + (us - t.timeUs) * static_cast<uint64_t>(ticksPerQuarter) / t.usPerQuarter;
}

bool ParseMidi(const uint8_t* bytes, size_t size, MidiSong* out, std::string* error) {
  if (size > kMaxMidiFileBytes) return Fail(error, "file too large");
  if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0) return Fail(error, "not a Standard MIDI File");
  const uint32_t headerLength = U32BE(bytes + 4);
  // The 8 bytes are the chunk's name and size. Headers longer than 6 bytes are accepted and the
  // extra skipped.
  if (headerLength < 6 || headerLength > size - 8) return Fail(error, "header size runs past the end of the file");
  const int format = (bytes[8] << 8) | bytes[9];
  const int trackCount = (bytes[10] << 8) | bytes[11];
  const uint16_t division = static_cast<uint16_t>((bytes[12] << 8) | bytes[13]);
  if (format > 2) return Fail(error, "unknown file format");
  if (trackCount == 0) return Fail(error, "no tracks");
  if (division == 0) return Fail(error, "time division of zero");

  // SMPTE division counts ticks a second; it maps onto a fixed tempo.
  uint64_t ticksPerQuarter;
  uint32_t fixedTempo = 0;
  if (division & 0x8000) {
    // The high byte is the negated frame rate: 0xE728 gives 25 frames of 40 ticks, so 1000 ticks a
    // second. A rate of 29 is counted as 30.
    const int fps = -static_cast<int8_t>(division >> 8);
    const int perFrame = division & 0xFF;
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || perFrame == 0) return Fail(error, "bad SMPTE division");
    ticksPerQuarter = uint64_t(fps == 29 ? 30 : fps) * perFrame;
    fixedTempo = 1000000;  // one "quarter" of this many ticks is a second
  } else {
    ticksPerQuarter = division;
  }

  std::vector<RawEvent> raw;
  uint64_t pos = 8 + uint64_t(headerLength);
  int tracksRead = 0;
  uint64_t endTick = 0;
  uint64_t trackStart = 0;  // format 2 plays its tracks one after another
  while (tracksRead < trackCount) {
    if (pos + 8 > size) return Fail(error, "fewer tracks than the header says");
    const uint32_t length = U32BE(bytes + pos + 4);
    // The check above ensures 8 bytes remain, so this subtraction cannot go below zero.
    if (length > size - pos - 8) return Fail(error, "track size runs past the end of the file");
    // Chunks of other kinds are stepped over and do not count towards the header's track total.
    if (std::memcmp(bytes + pos, "MTrk", 4) == 0) {
      std::vector<RawEvent> track;
      uint64_t trackEnd = 0;
      if (!ReadTrack(bytes + pos + 8, length, static_cast<uint32_t>(tracksRead), &track, &trackEnd, error))
        return false;
      if (format == 2) {
        // If the first track ends at tick 960, the second track's tick 0 becomes 960.
        for (RawEvent& e : track) e.tick += trackStart;
        trackEnd += trackStart;
        trackStart = trackEnd;
      }
      endTick = std::max(endTick, trackEnd);
      raw.insert(raw.end(), std::make_move_iterator(track.begin()), std::make_move_iterator(track.end()));
      ++tracksRead;
    }
    pos += 8 + uint64_t(length);
  }

  std::stable_sort(raw.begin(), raw.end(), [](const RawEvent& a, const RawEvent& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    // Tempo first at a tick, so the events there already use it.
    if (a.tempo != b.tempo) return a.tempo;
    if (a.track != b.track) return a.track < b.track;
    return a.order < b.order;
  });

  MidiSong song;
  song.ticksPerQuarter = static_cast<int>(ticksPerQuarter);
  song.smpte = fixedTempo != 0;
  song.tempos.push_back({0, 0, fixedTempo ? fixedTempo : kDefaultTempo});
  for (RawEvent& e : raw) {
    // Ticks are bounded before any conversion so the arithmetic cannot overflow.
    if (e.tick > kMaxSongUs) return Fail(error, "song too long");
    if (e.tempo) {
      // A SMPTE division fixes real time by itself, so tempo events have no effect.
      if (fixedTempo) continue;
      const uint64_t at = song.TickToUs(e.tick);
      if (at > kMaxSongUs) return Fail(error, "song too long");
      // Tempos sharing a tick replace each other, the last in sort order winning, so the map holds
      // one entry per tick.
      if (song.tempos.back().tick == e.tick)
        song.tempos.back().usPerQuarter = e.usPerQuarter;
      else
        song.tempos.push_back({e.tick, at, e.usPerQuarter});
      continue;
    }
    e.event.timeUs = song.TickToUs(e.tick);
    if (e.event.timeUs > kMaxSongUs) return Fail(error, "song too long");
    song.events.push_back(std::move(e.event));
  }
  if (endTick > kMaxSongUs) return Fail(error, "song too long");
  song.lengthTicks = endTick;
  song.lengthUs = song.TickToUs(endTick);
  if (song.lengthUs > kMaxSongUs) return Fail(error, "song too long");
  *out = std::move(song);
  return true;
}

}  // namespace plat::sound
