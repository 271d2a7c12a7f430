/*
 * Turns the rows of sounds.csv into sound files, each either synthesized as 16-bit mono WAV or
 * written as a one-track MIDI file. GenerateSounds picks a target folder and a generator for each
 * row. The Synth functions return float samples meant to lie between -1 and 1, which WaveFile
 * packs into bytes. Melody text goes through ParseMelody first, and the resulting notes feed
 * either SynthMelody or MidiFile. Nothing is shared between rows, since every generator starts its
 * own phase, filter and noise state.
 */
#include "tools/lib/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/lib/source_csv.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Deterministic noise: the same recipe always gives the same file.
class Noise {
 public:
  // Xorshift step followed by scaling of the low 24 bits to the range from -1 up to but not
  // including 1. The state must start nonzero, because zero would map to itself and give a
  // constant.
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ & 0xFFFFFF) / double(0x800000) - 1.0;
  }

 private:
  uint32_t state_ = 0x9E3779B9u;
};

// Never returns less than 1, so a zero or negative duration still yields one sample.
int Samples(int ms) { return std::max(1, kSampleRate * ms / 1000); }

// Short fades at both ends so no file starts or stops with a click.
void Fade(std::vector<float>& s, int ms) {
  // Capping at half the length keeps the two fades from overlapping in a very short sound. With a
  // single sample n is 0 and the loop, with its division, is skipped.
  const size_t n = std::min(s.size() / 2, size_t(Samples(ms)));
  for (size_t i = 0; i < n; ++i) {
    const float f = float(i) / float(n);
    s[i] *= f;
    s[s.size() - 1 - i] *= f;
  }
}

void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 255);
}
// MIDI stores numbers high byte first, while the WAV header and samples use PutLe.
void PutBe(std::string& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 255);
}
// MIDI variable-length number: seven bits per byte, high group first, with the top bit set on
// every byte but the last. The groups are collected low first and then emitted backwards, so 480
// becomes 83 60 in hex. Five bytes are enough for any 32-bit value.
void PutVarLen(std::string& out, uint32_t v) {
  char bytes[5];
  int n = 0;
  bytes[n++] = char(v & 0x7F);
  while (v >>= 7) bytes[n++] = char((v & 0x7F) | 0x80);
  while (n) out += bytes[--n];
}

// Equal temperament around key 69 at 440 Hz; 12 keys up doubles the pitch.
double KeyHz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

}  // namespace

// Reads space-separated tokens such as C4+E4/8: keys joined by '+', then a length of 1 to 64
// sixteenths. '#' raises and '-' lowers a key by a semitone. The token R leaves keys empty, which
// both renderers treat as a rest. Bad input throws std::invalid_argument, which GenerateSounds
// reports against the row.
std::vector<MelodyNote> ParseMelody(const std::string& text) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  std::vector<MelodyNote> notes;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const size_t slash = token.find('/');
    if (slash == std::string::npos) throw std::invalid_argument("note without a length: " + token);
    MelodyNote note;
    note.sixteenths = std::atoi(token.c_str() + slash + 1);
    if (note.sixteenths <= 0 || note.sixteenths > 64) throw std::invalid_argument("bad length: " + token);
    const std::string keys = token.substr(0, slash);
    if (keys != "R") {
      std::istringstream parts(keys);
      std::string k;
      while (std::getline(parts, k, '+')) {
        if (k.size() < 2 || k[0] < 'A' || k[0] > 'G') throw std::invalid_argument("bad note: " + token);
        int semitone = kSemitone[k[0] - 'A'];
        size_t at = 1;
        if (k[at] == '#') semitone += 1, ++at;
        else if (k[at] == '-') semitone -= 1, ++at;
        // Exactly one octave digit must remain. The length test comes first, so a token like C# is
        // rejected for having no digit.
        if (at + 1 != k.size() || k[at] < '0' || k[at] > '9') throw std::invalid_argument("bad note: " + token);
        // C4 gives 12 * (4 + 1) + 0 = 60, and A4 gives 69, the reference key in KeyHz.
        note.keys.push_back(12 * (k[at] - '0' + 1) + semitone);
      }
    }
    notes.push_back(note);
  }
  if (notes.empty()) throw std::invalid_argument("empty melody");
  return notes;
}

std::vector<float> SynthNoise(int ms, int lowPercent, int decayMs) {
  std::vector<float> s(size_t(Samples(ms)));
  Noise noise;
  // A one-pole low-pass: the larger lowPercent, the deeper the rumble.
  const double a = 0.05 + 0.9 * (1.0 - lowPercent / 100.0);
  double y = 0, y2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kSampleRate;
    // The filter runs twice in series, which cuts the highs more steeply than a single pass.
    y += a * (noise.Next() - y);
    y2 += a * (y - y2);
    // The level rises over the first 2.5 ms and falls to about 37 percent after decayMs.
    const double env = std::exp(-t * 1000.0 / std::max(1, decayMs)) * std::min(1.0, t * 400);
    s[i] = float(std::clamp(y2 * 3.0 * env, -1.0, 1.0));
  }
  Fade(s, 5);
  return s;
}

std::vector<float> SynthEngine(int ms, double baseHz, double wobbleHz, int noisePercent) {
  std::vector<float> s(size_t(Samples(ms)));
  Noise noise;
  double phase = 0, y = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kSampleRate;
    const double hz = baseHz * (1.0 + 0.04 * std::sin(2 * kPi * 0.7 * t));
    // Accumulating phase, rather than computing hz * t, keeps the waveform continuous while the
    // pitch drifts by 4 percent.
    phase += hz / kSampleRate;
    const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
    y += 0.2 * (noise.Next() - y);
    // Swings the loudness between 0.2 and 1.0 at wobbleHz.
    const double pulse = 0.6 + 0.4 * std::sin(2 * kPi * wobbleHz * t);
    const double mix = (1.0 - noisePercent / 100.0) * saw + noisePercent / 100.0 * y * 2.5;
    s[i] = float(0.45 * mix * pulse);
  }
  Fade(s, 60);
  return s;
}

// Moves the pitch linearly in Hz from fromHz to toHz while the level drops to 40 percent of its
// start. Any wave name other than square or saw gives a sine.
std::vector<float> SynthSweep(int ms, double fromHz, double toHz, const std::string& wave) {
  std::vector<float> s(size_t(Samples(ms)));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double f = double(i) / double(s.size());
    phase += (fromHz + (toHz - fromHz) * f) / kSampleRate;
    const double p = phase - std::floor(phase);
    double v = wave == "square" ? (p < 0.5 ? 1.0 : -1.0) * 0.5 : wave == "saw" ? 2.0 * p - 1.0 : std::sin(2 * kPi * p);
    s[i] = float(0.5 * v * (1.0 - 0.6 * f));
  }
  Fade(s, 4);
  return s;
}

std::vector<float> SynthBeeps(double hz, int count, int onMs, int offMs) {
  std::vector<float> s;
  for (int k = 0; k < count; ++k) {
    // A sweep with equal ends holds one pitch, and its own fade softens both edges of every beep.
    std::vector<float> beep = SynthSweep(onMs, hz, hz, "square");
    s.insert(s.end(), beep.begin(), beep.end());
    // Silence follows the last beep too, so the total length is count * (onMs + offMs).
    s.insert(s.end(), size_t(Samples(offMs)), 0.0f);
  }
  return s;
}

std::vector<float> SynthMelody(const std::vector<MelodyNote>& notes, int tempo) {
  // Seconds per sixteenth with the tempo in quarter notes per minute: 120 gives 0.125.
  const double sixteenth = 60.0 / std::max(1, tempo) / 4.0;
  std::vector<float> s;
  for (const MelodyNote& n : notes) {
    const size_t len = size_t(n.sixteenths * sixteenth * kSampleRate);
    const size_t at = s.size();
    // The new stretch is zero-filled, so a rest needs no further work and the keys of a chord can
    // be added on top of each other.
    s.resize(at + len, 0.0f);
    for (int key : n.keys) {
      const double hz = KeyHz(key);
      for (size_t i = 0; i < len; ++i) {
        const double t = double(i) / kSampleRate;
        const double end = double(len - i) / kSampleRate;
        // Brass-like: a quick attack, a slow decay, a short release.
        const double env = std::min(1.0, t * 60) * (0.55 + 0.45 * std::exp(-t * 3)) * std::min(1.0, end * 40);
        const double v = std::sin(2 * kPi * hz * t) + 0.5 * std::sin(4 * kPi * hz * t) + 0.25 * std::sin(6 * kPi * hz * t);
        // Dividing by the square root of the key count keeps chords from growing much louder than
        // single notes.
        s[at + i] += float(0.22 * env * v / std::sqrt(double(n.keys.size())));
      }
    }
  }
  // Summed keys can exceed full scale, and WaveFile narrows to 16 bits without a check of its own.
  for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
  Fade(s, 5);
  return s;
}

std::string WaveFile(const std::vector<float>& samples) {
  std::string out;
  const uint32_t data = uint32_t(samples.size() * 2);
  out += "RIFF";
  // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the samples.
  PutLe(out, 36 + data, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, kSampleRate, 4);
  PutLe(out, kSampleRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, data, 4);
  // Going through uint16_t keeps the two's complement bits of negative samples: -1.0 becomes
  // -32000, stored as 00 83 in hex.
  for (float v : samples) PutLe(out, uint32_t(uint16_t(int16_t(std::lround(v * 32000.0f)))), 2);
  return out;
}

// The track is built first because its chunk header needs the byte length. Every event is preceded
// by its delay in ticks since the previous event.
std::string MidiFile(const std::vector<MelodyNote>& notes, int tempo, int program) {
  constexpr int kTicksPerQuarter = 480;
  constexpr int kTicksPerSixteenth = kTicksPerQuarter / 4;
  std::string track;
  PutVarLen(track, 0);
  track += "\xFF\x51\x03";
  // Tempo is stored as microseconds per quarter note, so 120 becomes 500000.
  PutBe(track, uint32_t(60000000 / std::max(1, tempo)), 3);
  PutVarLen(track, 0);
  track += char(0xC0);
  track += char(program & 0x7F);
  uint32_t pending = 0;  // ticks since the last event
  for (const MelodyNote& n : notes) {
    const uint32_t length = uint32_t(n.sixteenths * kTicksPerSixteenth);
    if (n.keys.empty()) {
      // A rest has no event of its own; its ticks are added to the delay before the next note.
      pending += length;
      continue;
    }
    for (size_t k = 0; k < n.keys.size(); ++k) {
      // Only the first key carries the delay. The others follow at 0 ticks, so the chord sounds
      // together, and the note-offs below work the same way with the note length.
      PutVarLen(track, k == 0 ? pending : 0);
      track += char(0x90);
      track += char(n.keys[k] & 0x7F);
      track += char(96);
    }
    for (size_t k = 0; k < n.keys.size(); ++k) {
      PutVarLen(track, k == 0 ? length : 0);
      track += char(0x80);
      track += char(n.keys[k] & 0x7F);
      track += char(0);
    }
    pending = 0;
  }
  // A rest at the end of the melody survives as the delay before the end-of-track event.
  PutVarLen(track, pending);
  track += "\xFF\x2F";
  // Appended separately because += on a C string stops at a zero byte.
  track += char(0);
  std::string out = "MThd";
  PutBe(out, 6, 4);
  PutBe(out, 0, 2);  // format 0
  PutBe(out, 1, 2);  // one track
  PutBe(out, kTicksPerQuarter, 2);
  out += "MTrk";
  PutBe(out, uint32_t(track.size()), 4);
  return out + track;
}

void GenerateSounds(const std::string& dataFolder, const std::string& programFolder) {
  SourceTable table = ReadSourceCsv(dataFolder + "/sounds/sounds.csv");
  const std::filesystem::path root(programFolder);
  for (const char* sub : {"qpwave", "qpbgm"}) std::filesystem::create_directories(root / sub);
  for (const SourceRow& row : table.rows) {
    // The field accesses below, and the code after the other checks, depend on Fail not returning.
    if (row.fields.size() != 6) table.Fail(row, "expected 6 columns");
    const std::string& name = row.fields[0];
    const std::string& folder = row.fields[1];
    const std::string& kind = row.fields[2];
    const int tempo = std::atoi(row.fields[3].c_str());
    const int program = std::atoi(row.fields[4].c_str());
    std::istringstream args(row.fields[5]);
    std::filesystem::path target;
    if (folder == "program") target = root / name;
    else if (folder == "wave") target = root / "qpwave" / name;
    else if (folder == "bgm") target = root / "qpbgm" / name;
    else table.Fail(row, "unknown folder " + folder);
    // The name's ending, in lower case, selects MIDI output; a melody with any other name is
    // rendered as WAV.
    const bool midi = name.size() > 4 && name.compare(name.size() - 4, 4, ".mid") == 0;
    std::string bytes;
    try {
      if (kind == "melody") {
        const std::vector<MelodyNote> notes = ParseMelody(row.fields[5]);
        // Tempo and instrument are checked only for melodies, so other kinds may leave those
        // columns blank.
        if (tempo <= 0 || program < 0 || program > 127) table.Fail(row, "bad tempo or instrument");
        bytes = midi ? MidiFile(notes, tempo, program) : WaveFile(SynthMelody(notes, tempo));
      } else if (midi) {
        table.Fail(row, "only melodies can be MIDI files");
      } else if (kind == "noise") {
        int ms = 0, low = 0, decay = 0;
        if (!(args >> ms >> low >> decay)) table.Fail(row, "noise needs length, low part and decay");
        bytes = WaveFile(SynthNoise(ms, low, decay));
      } else if (kind == "engine") {
        int ms = 0, noise = 0;
        double base = 0, wobble = 0;
        if (!(args >> ms >> base >> wobble >> noise)) table.Fail(row, "engine needs length, pitch, wobble and noise");
        bytes = WaveFile(SynthEngine(ms, base, wobble, noise));
      } else if (kind == "sweep") {
        int ms = 0;
        double from = 0, to = 0;
        std::string wave;
        if (!(args >> ms >> from >> to >> wave)) table.Fail(row, "sweep needs length, two pitches and a wave");
        bytes = WaveFile(SynthSweep(ms, from, to, wave));
      } else if (kind == "beeps") {
        double hz = 0;
        int count = 0, on = 0, off = 0;
        if (!(args >> hz >> count >> on >> off)) table.Fail(row, "beeps need pitch, count, on and off times");
        bytes = WaveFile(SynthBeeps(hz, count, on, off));
      } else {
        table.Fail(row, "unknown kind " + kind);
      }
    } catch (const std::invalid_argument& e) {
      table.Fail(row, e.what());
    }
    // Opened only once the bytes are complete, so a row that fails earlier does not truncate an
    // existing file. Files from preceding rows stay written.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) table.Fail(row, "cannot write " + target.string());
  }
}
