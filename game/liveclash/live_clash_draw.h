// The film's drawing into its 16-bit back buffers: backgrounds, sprites with
// the colour key, blends, solid rectangles and whole-buffer effects. Every
// x is given as the defender sees it; the attacker's window is mirrored.
// Callers hold the module's lock.
#pragma once
#include <cstdint>

class LiveClashSprite;

// Background of a combatant: variant 0 its own, 1 and 2 its extra
// backgrounds, -1 and -2 the opponent's extra backgrounds.
void LiveClashDrawBackground(int frame, int combatant, bool scroll, bool animateWater, int variant);
// A frame of a sprite's depth-row copy; lowered sinks the figure by a fifth
// of its row's scale.
void LiveClashDrawSprite(int sprite, int x, int y, int row, int frame, int combatant, bool lowered);
// A rectangle of a sprite's single copy, the key transparent.
void LiveClashDrawSpriteRect(int sprite, int x, int y, int width, int height, int sourceX, int sourceY,
                             int combatant);
// Like LiveClashDrawSprite, blended at level 1-16.
void LiveClashDrawSpriteFaded(int sprite, int x, int y, int row, int frame, int combatant, int level, bool lowered);
// A rectangle of a sprite blended at a level, clipped on every side.
void LiveClashBlendRect(int sprite, int x, int y, int width, int height, int sourceX, int sourceY, int level,
                        int combatant);
// destination = (level × source + (16 − level) × destination) / 16 per
// channel, for every source pixel that is not the key; level 0-16.
void LiveClashBlend16(uint16_t* destination, const uint16_t* source, int count, int level);
// Fills [x0, x1) × [y0, y1) clipped to the buffer.
void LiveClashFillRect(int x0, int y0, int x1, int y1, uint16_t colour, int combatant);
// Adds a colour to every pixel, each channel saturating at 31.
void LiveClashAddColour(uint16_t* buffer, uint16_t colour, int count);
// Moves every pixel of the combatant's buffer towards white by a percentage.
void LiveClashBrighten(int percentage, int combatant);
// The water column rising where a torpedo or sea-skimmer strikes, from the
// opponent's third (splash) and fourth (column pieces) extra pictures.
void LiveClashDrawColumn(int t, int combatant, int x, bool big);
// The column's top e and the piece row and height drawn at a local frame.
struct LiveClashColumnPiece {
  int top;
  int row;
  int height;
};
LiveClashColumnPiece LiveClashColumnAt(int t, bool big);

// The copy of the frame picture shown for an absent combatant.
void LiveClashDrawAbsent(int combatant);

inline constexpr uint16_t LiveClashRgb555(int r, int g, int b) {
  return static_cast<uint16_t>((r & 31) << 10 | (g & 31) << 5 | (b & 31));
}
