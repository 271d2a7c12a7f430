// The film's pictures: every picture of a show is loaded before the show
// into one of 14 slots as a 16-bit DIB that the drawing code reads and
// blends pixel by pixel; unit pictures carry their four depth-row copies.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "windows.h"

#include "game/liveclash/live_clash_constants.h"

struct LiveClashCombatantState;

// One cached picture. An empty sprite (type -1, or a load that failed)
// draws nothing.
class LiveClashSprite {
 public:
  LiveClashSprite(int type, int number, int combatant, int variant);
  ~LiveClashSprite();
  LiveClashSprite(const LiveClashSprite&) = delete;
  LiveClashSprite& operator=(const LiveClashSprite&) = delete;

  // Finds and loads the picture; false leaves the sprite empty.
  bool Load(bool night);

  int type = liveclash::kSpriteEmpty;
  int number = -1;
  int combatant = 0;
  uint8_t variant = 0;
  bool mirrored = false;  // the pixels were loaded mirrored left to right
  int width = 0;          // of the whole DIB
  int height = 0;
  int layoutClass = 0;
  int frames = 1;
  int frameWidth = 0;
  int frameHeight = 0;
  int pictureWidth = 0;  // as loaded
  int pictureHeight = 0;
  HBITMAP dib = nullptr;
  uint16_t* pixels = nullptr;  // bottom-up rows of `Stride()` pixels
  std::string path;            // the file found, empty when none

  bool Loaded() const { return dib != nullptr; }
  int Stride() const { return (width + 1) & ~1; }
  // The pixel at (x, y) counted from the top; the key when outside.
  uint16_t PixelAt(int x, int y) const;
  // Frame min(frame, frames - 1) of a depth row's copy.
  RECT FrameSource(int row, int frame) const;
};

// A bottom-up RGB555 DIB section; null (and no pixels) when it cannot be
// made.
HBITMAP LiveClashCreateDib16(int width, int height, uint16_t** pixels);

// size × the row's percentage / 100 for rows 0-3.
void LiveClashDepthScale(int row, int width, int height, int* scaledWidth, int* scaledHeight);

class LiveClashSpriteCache {
 public:
  LiveClashSpriteCache() = default;
  // The slot holding (type, number, combatant), or the first empty slot
  // with the picture loaded into it (its id even when the load failed);
  // -1 when all slots are taken.
  int GetOrLoad(int type, int number, bool night, int combatant, int variant);
  void Clear();
  const LiveClashSprite* Get(int id) const;
  int SlotsInUse() const;

 private:
  std::unique_ptr<LiveClashSprite> slots_[liveclash::kSpriteSlots];
};

// Loads the weapon picture, extra pictures and extra backgrounds of a
// state's animation kind; false when one of them failed.
bool LiveClashLoadWeaponSprites(LiveClashSpriteCache& cache, LiveClashCombatantState& state, int combatant,
                                const LiveClashCombatantState& opponent);
// The pictures of a show for both combatants (attacker first): frame
// picture of an absent side, background, unit picture, weapon pictures and
// hit strips. wide[c] tells whether c's window is wide; the absent side's
// frame picture id goes to *frameSprite. True when everything loaded.
bool LiveClashPreloadSprites(LiveClashSpriteCache& cache, LiveClashCombatantState states[2], const bool wide[2],
                             bool night, int* frameSprite);
