#include "game/liveclash/live_clash_draw.h"

#include <algorithm>

#include "game/liveclash/live_clash_module.h"
#include "game/liveclash/live_clash_tables.h"

using namespace liveclash;

namespace {

// A background that cannot be shown: dusk blue-grey.
constexpr uint16_t kPlainBackground = LiveClashRgb555(6, 8, 11);
constexpr int kSeaFrameOrder[4] = {0, 1, 2, 1};

const uint16_t* SpriteRow(const LiveClashSprite& s, int y) { return s.pixels + size_t(s.height - 1 - y) * s.Stride(); }

// Copies (or blends, level < 16) a sprite rectangle whose top-left lands at
// (x, y) of the buffer, clipped on every side; the key is never written.
void Put(LiveClashBuffer& b, const LiveClashSprite& s, int x, int y, int sx, int sy, int w, int h, int level) {
  if (!b.pixels || !s.pixels || level <= 0) return;
  // The source rectangle must lie inside the picture.
  if (sx < 0) w += sx, x -= sx, sx = 0;
  if (sy < 0) h += sy, y -= sy, sy = 0;
  w = std::min(w, s.width - sx);
  h = std::min(h, s.height - sy);
  if (x < 0) w += x, sx -= x, x = 0;
  if (y < 0) h += y, sy -= y, y = 0;
  w = std::min(w, b.width - x);
  h = std::min(h, b.height - y);
  if (w <= 0 || h <= 0) return;
  for (int r = 0; r < h; ++r) {
    uint16_t* to = b.Row(y + r) + x;
    const uint16_t* from = SpriteRow(s, sy + r) + sx;
    if (level >= 16) {
      for (int i = 0; i < w; ++i)
        if (from[i] != kColourKey) to[i] = from[i];
    } else {
      LiveClashBlend16(to, from, w, level);
    }
  }
}

int Mirror(int combatant, int x, int w) { return combatant == 0 ? LiveClash().Width(0) - w - x : x; }

RECT DepthFrame(const LiveClashSprite& s, int row, int frame, bool lowered) {
  RECT r = s.FrameSource(row, frame);
  if (lowered) r.bottom -= kDepthPercent[std::clamp(row, 0, kDepthRows - 1)] * 20 / 100;
  return r;
}

void CopyColumns(LiveClashBuffer& b, const LiveClashSprite& s, int start, int width) {
  const int h = std::min(b.height, s.height);
  for (int x = 0; x < width;) {
    const int from = (start + x) % s.width;
    const int run = std::min(width - x, s.width - from);
    for (int y = 0; y < h; ++y) std::copy_n(SpriteRow(s, y) + from, run, b.Row(y) + x);
    x += run;
  }
}

}  // namespace

void LiveClashBlend16(uint16_t* d, const uint16_t* s, int count, int level) {
  if (level <= 0) return;
  if (level > 16) level = 16;
  const int back = 16 - level;
  for (int i = 0; i < count; ++i) {
    const unsigned src = s[i];
    if (src == kColourKey) continue;
    if (level == 16) {
      d[i] = static_cast<uint16_t>(src);
      continue;
    }
    const unsigned dst = d[i];
    // Red and blue share one sum: five bits each with room between them.
    const unsigned rb = ((src & 0x7C1F) * level + (dst & 0x7C1F) * back) >> 4 & 0x7C1F;
    const unsigned g = ((src & 0x03E0) * level + (dst & 0x03E0) * back) >> 4 & 0x03E0;
    d[i] = static_cast<uint16_t>(rb | g);
  }
}

void LiveClashDrawBackground(int frame, int combatant, bool scroll, bool animateWater, int variant) {
  LiveClashModule& m = LiveClash();
  LiveClashBuffer& b = m.Target(combatant);
  const LiveClashCombatantState& s = m.states[combatant];
  const LiveClashCombatantState& o = m.states[1 - combatant];
  int id = s.backgroundSprite;
  if (variant == 1 || variant == 2) id = s.extraBackground[variant - 1];
  if (variant == -1 || variant == -2) id = o.extraBackground[-variant - 1];
  const LiveClashSprite* picture = m.Sprite(id);
  const int W = m.Width(combatant);
  if (!picture || !picture->Loaded()) {
    // Variants are laid over the own background; only that one falls back.
    if (variant == 0) LiveClashFillRect(0, 0, W, kWindowHeight, kPlainBackground, combatant);
    return;
  }
  const int number = picture->number;
  if (animateWater && LiveClashIsAnimatedSea(number) && picture->width >= kSeaFrames * kWindowWidth) {
    const int k = ((frame + s.randA[0] % 15 + combatant * 12) / 12) % 4;
    const int start = kSeaFrameOrder[k < 0 ? 0 : k] * kWindowWidth;
    for (int x = 0; x < W; x += kWindowWidth)
      for (int y = 0; y < std::min(b.height, picture->height); ++y)
        std::copy_n(SpriteRow(*picture, y) + start, std::min(kWindowWidth, W - x), b.Row(y) + x);
    return;
  }
  if (scroll && (number == kBackgroundAirLow || number == kBackgroundAir) && picture->width > 0) {
    const int speed = m.wide[combatant] ? 5 : 20;
    const int o960 = int(int64_t(frame < 0 ? 0 : frame) * speed % kBackgroundWidth);
    const int start = combatant == 0 ? o960 : (kBackgroundWidth - o960) % kBackgroundWidth;
    CopyColumns(b, *picture, start % picture->width, W);
    return;
  }
  if (picture->width < W || picture->height < kWindowHeight)
    LiveClashFillRect(0, 0, W, kWindowHeight, kPlainBackground, combatant);
  Put(b, *picture, 0, 0, 0, 0, std::min(W, picture->width), kWindowHeight, 16);
}

void LiveClashDrawSprite(int sprite, int x, int y, int row, int frame, int combatant, bool lowered) {
  LiveClashModule& m = LiveClash();
  const LiveClashSprite* s = m.Sprite(sprite);
  if (!s || !s->Loaded()) return;
  const RECT r = DepthFrame(*s, row, frame, lowered);
  const int w = r.right - r.left, h = r.bottom - r.top;
  Put(m.Target(combatant), *s, Mirror(combatant, x, w), y, r.left, r.top, w, h, 16);
}

void LiveClashDrawSpriteFaded(int sprite, int x, int y, int row, int frame, int combatant, int level, bool lowered) {
  LiveClashModule& m = LiveClash();
  const LiveClashSprite* s = m.Sprite(sprite);
  if (!s || !s->Loaded() || level <= 0) return;
  const RECT r = DepthFrame(*s, row, frame, lowered);
  const int w = r.right - r.left, h = r.bottom - r.top;
  Put(m.Target(combatant), *s, Mirror(combatant, x, w), y, r.left, r.top, w, h, std::min(level, 16));
}

void LiveClashDrawSpriteRect(int sprite, int x, int y, int width, int height, int sx, int sy, int combatant) {
  LiveClashModule& m = LiveClash();
  const LiveClashSprite* s = m.Sprite(sprite);
  if (!s || !s->Loaded()) return;
  if (s->mirrored) sx = s->width - width - sx;
  Put(m.Target(combatant), *s, Mirror(combatant, x, width), y, sx, sy, width, height, 16);
}

void LiveClashBlendRect(int sprite, int x, int y, int width, int height, int sx, int sy, int level, int combatant) {
  LiveClashModule& m = LiveClash();
  const LiveClashSprite* s = m.Sprite(sprite);
  if (!s || !s->Loaded()) return;
  Put(m.Target(combatant), *s, Mirror(combatant, x, width), y, sx, sy, width, height, std::min(level, 16));
}

void LiveClashFillRect(int x0, int y0, int x1, int y1, uint16_t colour, int combatant) {
  LiveClashModule& m = LiveClash();
  LiveClashBuffer& b = m.Target(combatant);
  if (!b.pixels) return;
  if (combatant == 0) {
    const int W = m.Width(0);
    const int l = W - x1, r = W - x0;
    x0 = l;
    x1 = r;
  }
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, b.width);
  y1 = std::min(y1, b.height);
  for (int y = y0; y < y1; ++y) std::fill(b.Row(y) + x0, b.Row(y) + std::max(x0, x1), colour);
}

void LiveClashAddColour(uint16_t* buffer, uint16_t colour, int count) {
  const int ar = colour >> 10 & 31, ag = colour >> 5 & 31, ab = colour & 31;
  for (int i = 0; i < count; ++i) {
    const uint16_t p = buffer[i];
    buffer[i] = LiveClashRgb555(std::min(31, (p >> 10 & 31) + ar), std::min(31, (p >> 5 & 31) + ag),
                                std::min(31, (p & 31) + ab));
  }
}

void LiveClashBrighten(int percentage, int combatant) {
  LiveClashBuffer& b = LiveClash().Target(combatant);
  if (!b.pixels || percentage <= 0) return;
  const int p = std::min(percentage, 100);
  int lift[32];
  for (int c = 0; c < 32; ++c) lift[c] = c + (31 - c) * p / 100;
  const size_t count = size_t(b.width) * b.height;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t v = b.pixels[i];
    b.pixels[i] = LiveClashRgb555(lift[v >> 10 & 31], lift[v >> 5 & 31], lift[v & 31]);
  }
}

LiveClashColumnPiece LiveClashColumnAt(int t, bool big) {
  int e = -40, f = big ? 23 : 15, g = big ? 115 : 75;
  const int steps = std::clamp(t / 5, 0, 7);
  for (int i = 0; i < steps; ++i) {
    e += g;
    g -= 5;
    f -= 1;
  }
  e += std::max(0, t - steps * 5) * f;
  if (e > 270) return {270, e > 310 ? 8 : 7, 40};
  if (e <= 240) return {e, std::max(e, 0) / 46, 40};
  return {e, e >= 256 ? 6 : 5, e - 240};
}

void LiveClashDrawColumn(int t, int combatant, int x, bool big) {
  if (t < 0) return;
  LiveClashModule& m = LiveClash();
  const LiveClashCombatantState& o = m.states[1 - combatant];
  const LiveClashColumnPiece p = LiveClashColumnAt(t, big);
  LiveClashDrawSpriteRect(o.extraSprite[3], x, p.top, 40, p.height, 0, p.row * 40, combatant);
  if (t >= 30 && (t - 30) / 2 < 8) LiveClashDrawSpriteRect(o.extraSprite[2], x + 9, 252, 28, 28, 0, (t - 30) / 2 * 28, combatant);
}

void LiveClashDrawAbsent(int combatant) {
  LiveClashModule& m = LiveClash();
  LiveClashFillRect(0, 0, m.Width(combatant), kWindowHeight, kPlainBackground, combatant);
  const LiveClashSprite* s = m.Sprite(m.frameSprite);
  if (s && s->Loaded()) Put(m.Target(combatant), *s, 0, 0, 0, 0, kWindowWidth, kWindowHeight, 16);
}
