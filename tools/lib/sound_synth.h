// The sound generator: effects and melodies synthesised into 16-bit mono
// WAV files, melodies also written as Standard MIDI Files, from the recipes
// of data/sounds/sounds.csv.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A note of a melody: MIDI keys sounding together (empty for a rest) and
// the length in sixteenth notes.
struct MelodyNote {
  std::vector<int> keys;
  int sixteenths = 0;
};

// "C4/4 E4+G4/8 R/2": note names A-G with # or - (flat), octave 0-9, and
// the length after '/'. Throws std::invalid_argument naming the bad token.
std::vector<MelodyNote> ParseMelody(const std::string& text);

inline constexpr int kSampleRate = 22050;

// Sample buffers of the effect kinds (values -1..1).
std::vector<float> SynthNoise(int ms, int lowPercent, int decayMs);
std::vector<float> SynthEngine(int ms, double baseHz, double wobbleHz, int noisePercent);
std::vector<float> SynthSweep(int ms, double fromHz, double toHz, const std::string& wave);
std::vector<float> SynthBeeps(double hz, int count, int onMs, int offMs);
std::vector<float> SynthMelody(const std::vector<MelodyNote>& notes, int tempo);

// A RIFF WAVE image of 16-bit mono PCM at kSampleRate.
std::string WaveFile(const std::vector<float>& samples);
// A format 0 Standard MIDI File: tempo, the GM program on channel 0, notes.
std::string MidiFile(const std::vector<MelodyNote>& notes, int tempo, int program);

// Reads the recipe file and writes every sound into the program folder
// (qpwave/, qpbgm/ or the folder itself). A bad line throws
// DataSourceError naming the file and line.
void GenerateSounds(const std::string& dataFolder, const std::string& programFolder);
