// The film's own sound player on DirectSound: up to five cue sounds per
// combatant, loaded once per show into 34 buffer slots, some in several
// copies so that quick repeats overlap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "windows.h"
#include "dsound.h"

struct LiveClashCombatantState;

// A wave file as the film reads it: its PCM format and where its samples
// lie inside the file.
struct LiveClashWave {
  WAVEFORMATEX format{};
  size_t dataOffset = 0;
  uint32_t dataSize = 0;  // whole blocks only
};
// Walks the RIFF chunks with checked sizes; false for anything that is not
// plain PCM (8 or 16 bits, one or two channels) with samples that fit.
bool LiveClashParseWave(const uint8_t* bytes, size_t size, LiveClashWave* wave);

// Loads "dsound.dll" and makes the object and primary buffer; without them
// every call below does nothing and the film runs silent.
bool LiveClashSoundInit(HWND window);
void LiveClashSoundTerm();
// A wave file into the next free slot and copies - 1 duplicates after it;
// the first slot, or -1 (nothing kept) when it cannot be loaded whole.
int LiveClashLoadWave(const std::string& path, int copies);
// The cue file of a sound number for a combatant, with the cue slot's copies.
int LiveClashLoadCueSound(int sound, int combatant, int slot);
// The sounds of both combatants for a show, played at `volume` (hundredths
// of a decibel); false at the first that failed, the rest left silent.
bool LiveClashPreloadSounds(LiveClashCombatantState states[2], LONG volume);
bool LiveClashPlayBuffer(int slot);
// One play of a cue slot; a slot with copies rotates through them.
void LiveClashPlayCue(const LiveClashCombatantState& state, int slot);
// Stops and releases every buffer of the show and clears the counters and
// both combatants' sound ids.
void LiveClashSoundClear(LiveClashCombatantState states[2]);

int LiveClashSoundSlotsInUse();
// The buffer of a slot, null when empty (for the film's checks).
IDirectSoundBuffer* LiveClashSoundBuffer(int slot);
