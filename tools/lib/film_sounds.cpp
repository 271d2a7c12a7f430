// The film's cue sounds: engines, gunfire, cannon, launches, splashes and
// explosions, synthesised into 16-bit mono waves of the film folder. The
// attacker's ("a") and defender's ("b") copies differ a little in pitch
// and colour, so that the two sides are told apart.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/liveclash/live_clash_tables.h"
#include "tools/lib/film_set.h"
#include "tools/lib/sound_synth.h"

namespace {

using Samples = std::vector<float>;
constexpr double kRate = kSampleRate;

class Rand {
 public:
  explicit Rand(uint32_t seed) : s_(seed * 747796405u + 2891336453u) {}
  double Next() {  // -1..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return (s_ & 0xFFFFFF) / double(0x800000) - 1;
  }

 private:
  uint32_t s_;
};

Samples Silence(double seconds) { return Samples(size_t(seconds * kRate), 0.f); }

// Adds b into a from `at` seconds, scaled.
void Mixin(Samples& a, const Samples& b, double at, double gain = 1) {
  const size_t start = size_t(std::max(0.0, at) * kRate);
  if (a.size() < start + b.size()) a.resize(start + b.size(), 0.f);
  for (size_t i = 0; i < b.size(); ++i) a[start + i] += float(b[i] * gain);
}

// Noise through a one-pole low-pass of cut-off `hz`, shaped by an attack
// and an exponential decay.
Samples Noise(double seconds, double hz, double attack, double decay, Rand& r) {
  Samples s(size_t(seconds * kRate));
  const double k = 1 - std::exp(-2 * M_PI * hz / kRate);
  double y = 0, y2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = i / kRate;
    y += k * (r.Next() - y);
    y2 += k * (y - y2);
    const double env = (t < attack ? t / attack : std::exp(-(t - attack) / decay));
    s[i] = float(y2 * env * 3);
  }
  return s;
}

// A falling sine thump.
Samples Thump(double seconds, double fromHz, double toHz, double decay) {
  Samples s(size_t(seconds * kRate));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = i / kRate, hz = toHz + (fromHz - toHz) * std::exp(-t * 12);
    phase += 2 * M_PI * hz / kRate;
    s[i] = float(std::sin(phase) * std::exp(-t / decay) * std::min(1.0, t * 400));
  }
  return s;
}

Samples Explosion(double seconds, double pitch, uint32_t seed) {
  Rand r(seed);
  Samples s = Noise(seconds, 900 * pitch, 0.004, seconds * 0.28, r);
  Mixin(s, Noise(seconds, 180 * pitch, 0.02, seconds * 0.4, r), 0, 1.4);
  Mixin(s, Thump(seconds, 110 * pitch, 38 * pitch, seconds * 0.3), 0, 0.9);
  // Debris crackle in the tail.
  for (int i = 0; i < 40; ++i) Mixin(s, Noise(0.02, 3000, 0.001, 0.006, r), 0.15 + (r.Next() + 1) * seconds * 0.3, 0.25);
  return s;
}

Samples Shot(double pitch, double body, uint32_t seed) {
  Rand r(seed);
  Samples s = Noise(0.02, 7000, 0.0005, 0.006, r);
  Mixin(s, Noise(body, 1800 * pitch, 0.001, body * 0.25, r), 0, 1.1);
  Mixin(s, Thump(body, 160 * pitch, 60 * pitch, body * 0.3), 0, 0.8);
  return s;
}

Samples Burst(int shots, double interval, double pitch, double body, uint32_t seed) {
  Samples s;
  for (int i = 0; i < shots; ++i) Mixin(s, Shot(pitch * (1 + 0.03 * (i % 3)), body, seed + i), i * interval, 1.0 - 0.02 * i);
  return s;
}

// A rushing launch: band-limited noise swelling then trailing away.
Samples Whoosh(double seconds, double pitch, uint32_t seed) {
  Rand r(seed);
  Samples s(size_t(seconds * kRate));
  double a = 0, b = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = i / kRate, f = t / seconds;
    const double hz = 500 * pitch + 1800 * pitch * std::sin(M_PI * std::min(1.0, f * 1.3));
    const double k = 1 - std::exp(-2 * M_PI * hz / kRate);
    a += k * (r.Next() - a);
    b += 0.02 * (a - b);
    const double env = std::min(1.0, t / 0.05) * std::pow(1 - f, 1.5);
    s[i] = float((a - b) * env * 2.2);
  }
  Mixin(s, Shot(pitch * 0.7, 0.4, seed + 9), 0, 0.7);
  return s;
}

// Engines: a buzzing fundamental with harmonics, a slow wobble and noise;
// `beat` adds the thud of rotor blades.
Samples Engine(double seconds, double hz, double noise, double beat, uint32_t seed) {
  Rand r(seed);
  Samples s(size_t(seconds * kRate));
  double phase = 0, n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = i / kRate;
    const double f = hz * (1 + 0.02 * std::sin(t * 2.3));
    phase += 2 * M_PI * f / kRate;
    double v = 0;
    for (int h = 1; h <= 6; ++h) v += std::sin(phase * h + h) / h;
    n += 0.08 * (r.Next() - n);
    double env = std::min(1.0, t / 0.3) * std::min(1.0, (seconds - t) / 0.4);
    if (beat > 0) env *= 0.55 + 0.45 * std::pow(std::abs(std::sin(M_PI * beat * t)), 4);
    s[i] = float((v * 0.35 + n * noise * 3) * env);
  }
  return s;
}

Samples Footsteps(double seconds, uint32_t seed) {
  Rand r(seed);
  Samples s = Silence(seconds);
  for (double t = 0.05; t < seconds - 0.1; t += 0.27 + 0.03 * r.Next())
    Mixin(s, Noise(0.06, 900, 0.002, 0.02, r), t, 0.5 + 0.2 * r.Next());
  Mixin(s, Engine(seconds, 70, 0.3, 0, seed + 1), 0, 0.25);  // a truck behind them
  return s;
}

Samples Bubbles(double seconds, uint32_t seed) {
  Rand r(seed);
  Samples s = Silence(seconds);
  for (int i = 0; i < 60; ++i) {
    const double at = (r.Next() + 1) / 2 * seconds * 0.8, hz = 500 + 900 * (r.Next() + 1) / 2;
    Samples b(size_t(0.05 * kRate));
    double phase = 0;
    for (size_t k = 0; k < b.size(); ++k) {
      const double t = k / kRate;
      phase += 2 * M_PI * hz * (1 + t * 8) / kRate;
      b[k] = float(std::sin(phase) * std::exp(-t / 0.015) * 0.4);
    }
    Mixin(s, b, at);
  }
  Mixin(s, Noise(seconds, 300, 0.05, seconds * 0.5, r), 0, 0.6);
  return s;
}

Samples Normalise(Samples s, double peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m > 0)
    for (float& v : s) v = float(v * peak / m);
  return s;
}

// Sound number and side (0 "a", 1 "b") to its samples.
Samples CueSound(int number, int side) {
  const double p = side == 0 ? 1.0 : 0.92;
  const uint32_t seed = uint32_t(number * 10 + side + 1);
  switch (number) {
    case 0: return Engine(1.8, 38 * p, 0.5, 0, seed);                      // tracks and diesels
    case 1: {                                                              // a heavy single vehicle
      Samples s = Engine(2.0, 30 * p, 0.6, 0, seed);
      Mixin(s, Engine(2.0, 61 * p, 0.2, 0, seed + 3), 0, 0.5);
      return s;
    }
    case 2: return Engine(1.6, 52 * p, 0.4, 0, seed);                      // wheeled vehicles
    case 3: return Footsteps(2.0, seed);                                   // troops on the march
    case 4: {                                                              // cannon
      Samples s = Shot(0.55 * p, 1.0, seed);
      Mixin(s, Explosion(0.9, 0.6 * p, seed + 5), 0.02, 0.4);
      return s;
    }
    case 5: return Burst(10, 0.055, 1.1 * p, 0.18, seed);                  // aircraft and ship guns
    case 6: return Burst(7, 0.09, 1.5 * p, 0.12, seed);                    // machine guns, rifles
    case 7: return Whoosh(1.5, p, seed);                                   // shell or missile away
    case 8: {                                                              // rocket salvo
      Samples s;
      for (int i = 0; i < 3; ++i) Mixin(s, Whoosh(1.2, p * (1 + 0.05 * i), seed + i), i * 0.3, 0.7);
      return s;
    }
    case 9: {                                                              // bombs falling
      Samples s(size_t(1.4 * kRate));
      double phase = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRate;
        phase += 2 * M_PI * (1400 * p - 700 * t) / kRate;
        s[i] = float(std::sin(phase) * 0.3 * std::min(1.0, t * 4) * std::min(1.0, (1.4 - t) * 4));
      }
      Mixin(s, Engine(1.4, 90 * p, 0.3, 0, seed), 0, 0.5);
      return s;
    }
    case 10: {                                                             // launch under water
      Samples s = Bubbles(1.6, seed);
      Mixin(s, Thump(0.8, 90 * p, 40, 0.3), 0, 0.8);
      return s;
    }
    case 11: {                                                             // breaking the surface, ignition
      Rand r(seed);
      Samples s = Noise(0.5, 2500, 0.01, 0.15, r);
      Mixin(s, Whoosh(1.4, 1.1 * p, seed + 2), 0.1, 0.9);
      return s;
    }
    case 12: {                                                             // water column
      Rand r(seed);
      Samples s = Noise(1.6, 1200 * p, 0.01, 0.5, r);
      Mixin(s, Thump(1.0, 70 * p, 35, 0.35), 0, 0.8);
      return s;
    }
    case 13: {                                                             // a carpet of small blasts
      Samples s;
      Rand r(seed);
      for (int i = 0; i < 9; ++i) Mixin(s, Explosion(0.7, 1.3 * p, seed + i), 0.08 * i + 0.03 * r.Next(), 0.6);
      return s;
    }
    case 14: {                                                             // a ship torn open
      Rand r(seed + 1);
      Samples s = Explosion(2.2, 0.55 * p, seed);
      Mixin(s, Noise(2.2, 400, 0.3, 0.8, r), 0.3, 0.5);
      return s;
    }
    case 15: {                                                             // a depth explosion
      Rand r(seed);
      Samples s = Noise(1.8, 160 * p, 0.02, 0.6, r);
      Mixin(s, Thump(1.8, 60 * p, 28, 0.6), 0, 1.2);
      Mixin(s, Bubbles(1.5, seed + 4), 0.3, 0.5);
      return s;
    }
    case 16: return Explosion(1.6, p, seed);                               // explosion
    default: {                                                             // the great flash and its roll
      Samples s = Explosion(4.0, 0.35, seed);
      Mixin(s, Engine(4.0, 24, 1.0, 0, seed + 7), 0.2, 0.6);
      return s;
    }
  }
}

void Write(const std::string& path, const Samples& s) {
  const std::string wave = WaveFile(Normalise(s, 0.85));
  std::ofstream out(path, std::ios::binary);
  out.write(wave.data(), std::streamsize(wave.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void GenerateFilmSounds(const std::string& filmFolder) {
  // Every sound the cue table can name: 0-16 per side, 18 shared.
  for (int number = 0; number <= 16; ++number)
    for (int side = 0; side < 2; ++side) Write(filmFolder + LiveClashCueFileName(number, side), CueSound(number, side));
  Write(filmFolder + LiveClashCueFileName(18, 0), CueSound(18, 0));
}
