// Fixed numbers of the battle film: picture kinds and cells, the sprite
// cache, the sound slots and the kinds of the unit data.
#pragma once
#include <cstdint>

namespace liveclash {

// Kinds of the unit data; a larger value read from the file counts as 0.
inline constexpr int kFigureKindCount = 40;     // 0-39
inline constexpr int kAnimationKindCount = 84;  // 0-83
inline constexpr int kArmamentSlots = 5;
inline constexpr int kFigures = 10;
inline constexpr int kCombatants = 2;  // 0 attacker, 1 defender

// Windows and buffers.
inline constexpr int kWindowWidth = 500;
inline constexpr int kWideWidth = 960;
inline constexpr int kWindowHeight = 300;
inline constexpr int kBackgroundWidth = 960;
inline constexpr int kSeaFrames = 4;  // 500-pixel frames side by side
inline constexpr int kMaskNormal = 1;  // "bg_mask1.dat": 500 × 300
inline constexpr int kMaskWide = 2;    // "bg_mask2.dat": 960 × 300
inline constexpr int kMaskRectBytes = 16;

// Pictures.
inline constexpr uint16_t kColourKey = 0x7C1F;  // magenta in RGB555
inline constexpr int kSpriteSlots = 14;
inline constexpr int kDepthRows = 4;
inline constexpr int kDepthPercent[kDepthRows] = {100, 85, 70, 55};
inline constexpr int kNightPercent = 60;
// A picture larger than this on a side counts as missing.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr int kBackgroundCount = 64;
inline constexpr int kEffectCount = 30;

// Picture types of the sprite cache.
enum SpriteType : int {
  kSpriteEmpty = -1,
  kSpriteUnit = 1,
  kSpriteWeapon = 2,
  kSpriteEffect = 3,
  kSpriteBackground = 4,
  kSpriteFrame = 5,
};

// Background numbers with a meaning of their own.
inline constexpr int kBackgroundUnderWater = 58;
inline constexpr int kBackgroundAirLow = 59;
inline constexpr int kBackgroundAir = 60;
inline constexpr int kBackgroundSecondScene = 61;

// Sound: buffer slots for one show and the five cue slots.
inline constexpr int kSoundBuffers = 34;
inline constexpr int kCueSlots = 5;
enum CueSlot : int { kCueOpening = 0, kCueFiring = 1, kCueSecondStage = 2, kCueImpact = 3, kCueExplosion = 4 };
inline constexpr int kCueCopies[kCueSlots] = {1, 5, 1, 5, 5};
// The one cue sound shared by both sides ("%02d.wav", no side letter).
inline constexpr int kSharedSound = 18;
// Waves larger than this are refused before a buffer is made.
inline constexpr uint32_t kMaxWaveBytes = 16u << 20;

}  // namespace liveclash
