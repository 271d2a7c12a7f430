#include "game/liveclash/live_clash_tables.h"

#include <cstdio>

#include "game/liveclash/live_clash_constants.h"

using namespace liveclash;

namespace {

bool In(int v, std::initializer_list<int> set) {
  for (int x : set)
    if (v == x) return true;
  return false;
}
bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

const LiveClashUnitSuffix kLiveClashUnitSuffixes[kLiveClashUnitSuffixCount] = {
    {"h", 1, 4}, {"p", 2, 2}, {"a", 3, 2}, {"s", 4, 3}, {"", 0, 1}};

const char* LiveClashWeaponPictureFile(int k) {
  switch (k) {
    case 1: return "wp01.bmp";
    case 2: return "wp02.bmp";
    case 3: return "wp03.bmp";
    case 6: return "wp07.bmp";
    case 7: case 31: return "wp12.bmp";
    case 8: return "wp25.bmp";
    case 9: return "wp04.bmp";
    case 11: return "wp05.bmp";
    case 12: return "wp06.bmp";
    case 13: return "wp16.bmp";
    case 16: case 17: case 23: case 24: case 25: case 26: return "wp22.bmp";
    case 18: return "wp28.bmp";
    case 19: return "wp29.bmp";
    case 21: return "wp23.bmp";
    case 22: case 27: case 61: case 63: return "wp24.bmp";
    case 32: return "wp27.bmp";
    case 36: case 37: return "wp08.bmp";
    case 38: case 39: return "wp09.bmp";
    case 40: case 41: return "wp10.bmp";
    case 42: case 43: return "wp11.bmp";
    case 44: case 45: return "wp33.bmp";
    case 51: return "wp13.bmp";
    case 52: return "wp14.bmp";
    case 53: case 54: return "wp32.bmp";
    case 56: case 57: return "wp30.bmp";
    case 58: case 59: return "wp31.bmp";
    case 62: return "wp26.bmp";
    case 64: return "wp40.bmp";
    case 66: case 67: return "wp18.bmp";
    case 68: case 69: return "wp19.bmp";
    case 70: case 71: return "wp20.bmp";
    case 72: case 73: return "wp21.bmp";
    case 74: return "wp37.bmp";
    case 75: return "wp38.bmp";
    case 76: return "wp15.bmp";
    case 77: case 78: case 79: return "wp17.bmp";
    case 80: return "wp35.bmp";
    case 82: return "wp36.bmp";
    case 83: return "wp39.bmp";
    default: return nullptr;
  }
}

const char* LiveClashEffectFile(int effect) {
  static const char* const kFiles[kEffectCount] = {
      "ef02a.bmp", "ef02b.bmp", "ef02c.bmp", "ef02d.bmp", "ef02g.bmp", "ef02e.bmp", "ef02f.bmp", "ef03a.bmp",
      "ef03b.bmp", "ef03c.bmp", "ef03d.bmp", "ef03e.bmp", "ef03g.bmp", "ef04a.bmp", "ef04b.bmp", "ef04c.bmp",
      "ef05a.bmp", "ef05b.bmp", "ef06.bmp",  "ef07.bmp",  "ef08a.bmp", "ef08b.bmp", "ef09a.bmp", "ef09b.bmp",
      "ef10b.bmp", "ef11.bmp",  "wp16.bmp",  "wp34.bmp",  "ef12.bmp",  "ef13.bmp"};
  return effect >= 0 && effect < kEffectCount ? kFiles[effect] : nullptr;
}

std::string LiveClashBackgroundFile(int background) {
  static const int kDigits[kBackgroundCount] = {
      0,  3,  1,  2,  59, 5,  58, 4,  6,  39, 7,  8,  9,  10, 41, 11, 12, 15, 13, 14, 16, 17,
      18, 19, 40, 20, 21, 22, 61, 23, 24, 25, 26, 27, 29, 30, 33, 34, 31, 32, 35, 44, 48, 47,
      43, 42, 45, 46, 36, 38, 28, 37, 36, 49, 50, 51, 52, 53, 54, 55, 56, 57, 60, 62};
  if (background < 0 || background >= kBackgroundCount) return std::string();
  char name[16];
  std::snprintf(name, sizeof name, "bg%02d.bmp", kDigits[background]);
  return name;
}

bool LiveClashIsAnimatedSea(int background) { return Between(background, 53, 57) || background == 63; }

bool LiveClashHitStrips(int figureKind, int opponentAnimationKind, int strips[2]) {
  int a = -1, b = -1;
  const int k = figureKind;
  if (In(k, {0, 2, 3, 4, 6, 31})) a = 13, b = 14;
  else if (In(k, {1, 7, 8, 9, 36, 37})) a = 13, b = 13;
  else if (In(k, {5, 38, 39})) a = 14, b = 15;
  else if (Between(k, 10, 19)) a = 20, b = 21;
  else if (In(k, {20, 23, 24, 25, 26})) a = b = In(opponentAnimationKind, {13, 72, 73, 76, 77}) ? 18 : 16;
  else if (In(k, {22, 30, 32})) a = b = 16;
  else if (In(k, {21, 27, 28, 29})) a = b = 19;
  strips[0] = a;
  strips[1] = b;
  return a >= 0;
}

LiveClashWeaponExtras LiveClashWeaponExtrasOf(int k, int opponentBackground) {
  LiveClashWeaponExtras x;
  auto pic = [&x](int type, int number) {
    x.pictureType[x.pictureCount] = type;
    x.pictureNumber[x.pictureCount++] = number;
  };
  auto fx = [&pic](std::initializer_list<int> numbers) {
    for (int n : numbers) pic(kSpriteEffect, n);
  };
  auto bg = [&x](int n) { x.background[x.backgroundCount++] = n; };
  if (In(k, {1, 2, 3, 6, 7, 8, 31, 57, 59})) fx({0});
  else if (k == 9) fx({0, 8});
  else if (In(k, {16, 17, 18})) fx({28, 29});
  else if (k == 21) fx({27});
  else if (k == 32) fx({4});
  else if (k == 36) fx({3});
  else if (In(k, {37, 39, 41, 43, 45, 54})) fx({1});
  else if (In(k, {38, 42})) fx({6});
  else if (In(k, {40, 53, 58})) fx({5});
  else if (In(k, {44, 56})) fx({2});
  else if (k == 51) fx({5, 22, 12});
  else if (k == 52) fx({4, 22, 12});
  else if (k == 62) fx({2, 11, opponentBackground == kBackgroundUnderWater ? 19 : 25});
  else if (In(k, {66, 68, 70})) fx({2, 11});
  else if (In(k, {67, 69, 71})) fx({1, 10});
  else if (k == 72) fx({2, 11, 25, 26}), bg(61);
  else if (k == 73) fx({1, 10, 25, 26}), bg(61);
  else if (k == 74) pic(kSpriteWeapon, 74), fx({24}), bg(55);
  else if (k == 75) pic(kSpriteWeapon, 75), fx({24, 25, 26}), bg(55), bg(61);
  else if (k == 78) pic(kSpriteWeapon, 68), fx({24}), bg(55);
  else if (k == 79) pic(kSpriteWeapon, 70), fx({24}), bg(55);
  else if (k == 80) fx({24}), bg(55);
  return x;
}

int LiveClashCueSound(int slot, int fig, int anim, int oppAnim, int oppBackground) {
  switch (slot) {
    case kCueOpening:
      if (anim == 33) return -1;
      if (In(fig, {0, 2, 3, 4, 9})) return 0;
      if (In(fig, {1, 8, 36, 37})) return 1;
      if (In(fig, {6, 7})) return 2;
      if (In(fig, {5, 38, 39})) return 3;
      return -1;
    case kCueFiring:
      if (Between(anim, 1, 3) || Between(anim, 6, 9) || In(anim, {31, 32}) || Between(anim, 36, 45) ||
          In(anim, {53, 54}) || Between(anim, 56, 59) || anim == 62 || Between(anim, 66, 73) || anim == 81)
        return 7;
      if (In(anim, {11, 12})) return 9;
      if (Between(anim, 16, 18)) return 6;
      if (In(anim, {19, 21, 22, 26, 27, 61, 63})) return 4;
      if (Between(anim, 23, 25)) return 5;
      if (anim == 33) return kSharedSound;
      if (In(anim, {51, 52})) return 8;
      if (Between(anim, 74, 80)) return 10;
      return -1;
    case kCueSecondStage:
      if (In(anim, {72, 73})) return 12;
      if (In(anim, {74, 75, 78, 79, 80})) return 11;
      return -1;
    case kCueImpact:
      if (In(anim, {51, 52})) return 13;
      if (anim == 62) return oppBackground == kBackgroundUnderWater ? -1 : 13;
      if (anim == 75) return 12;
      return -1;
    case kCueExplosion:
      if (Between(fig, 0, 19) || In(fig, {30, 32}) || Between(fig, 36, 39)) return 16;
      if (In(fig, {20, 22, 23, 24, 25, 26})) return In(oppAnim, {13, 72, 73, 76, 77}) ? 14 : 16;
      if (In(fig, {21, 27, 28, 29})) return 15;
      return -1;
    default:
      return -1;
  }
}

std::string LiveClashCueFileName(int sound, int combatant) {
  char name[16];
  if (sound == kSharedSound)
    std::snprintf(name, sizeof name, "%02d.wav", sound);
  else
    std::snprintf(name, sizeof name, "%02d%c.wav", sound, combatant == 0 ? 'a' : 'b');
  return name;
}
