// The film's lookup tables: which file a picture or cue of a kind is, which
// strips and extra pictures a figure or weapon takes, which sound each cue
// slot plays. Every lookup accepts any number and answers "none" outside
// its table.
#pragma once
#include <string>

// "wpNN.bmp" of an animation kind; null for a kind without a picture.
const char* LiveClashWeaponPictureFile(int animationKind);
// "efNN.bmp" (and the two "wp" pictures used as effects); null outside 0-29.
const char* LiveClashEffectFile(int effect);
// "bgNN.bmp" of a background number 0-63; empty outside.
std::string LiveClashBackgroundFile(int background);
// True for the sea backgrounds whose picture holds four 500-pixel frames.
bool LiveClashIsAnimatedSea(int background);

// The two hit-effect strips of a figure kind; false (both -1) for kinds
// without strips.
bool LiveClashHitStrips(int figureKind, int opponentAnimationKind, int strips[2]);

// The extra pictures and backgrounds an animation kind loads beside its
// weapon picture, in load order.
struct LiveClashWeaponExtras {
  int pictureCount = 0;
  int pictureType[4] = {};    // 2 weapon picture, 3 effect
  int pictureNumber[4] = {};
  int backgroundCount = 0;
  int background[2] = {};
};
LiveClashWeaponExtras LiveClashWeaponExtrasOf(int animationKind, int opponentBackground);

// The sound number a cue slot (0-4) plays, or -1 for none.
int LiveClashCueSound(int slot, int figureKind, int animationKind, int opponentAnimationKind,
                      int opponentBackground);
// "%02d%c.wav" with the side letter ('a' attacker, 'b' defender), or
// "%02d.wav" for the shared sound.
std::string LiveClashCueFileName(int sound, int combatant);

// Unit-picture file suffixes in probing order, with their frame layout
// class and frame count; the last has no suffix.
struct LiveClashUnitSuffix {
  const char* suffix;
  int layoutClass;
  int frames;
};
inline constexpr int kLiveClashUnitSuffixCount = 5;
extern const LiveClashUnitSuffix kLiveClashUnitSuffixes[kLiveClashUnitSuffixCount];
