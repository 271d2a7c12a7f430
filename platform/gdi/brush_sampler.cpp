/*
 * Prepares a brush once, in the target's raw pixel format, so that sampling during a blit is a
 * plain lookup. The constructor leaves one of three results: a null mark, a single solid value, or
 * a tile of converted cells with its size and origin. Sample wraps target coordinates into that
 * tile, so callers must check for a null brush first.
 */
#include "platform/gdi/brush_sampler.h"

namespace plat::gdi {

namespace {

// 8 x 8 hatch patterns, one byte a row, bit 7 leftmost.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

}  // namespace

BrushSampler::BrushSampler(const DrawTarget& t, bool active, const BrushObject* brush) : active_(active) {
  if (!active) return;
  const DeviceContext& dc = t.dc();
  if (!brush) brush = dc.state.brush.get();
  if (!brush || brush->style == BS_NULL) {
    null_ = true;
    return;
  }
  // The brush origin is in device coordinates, while sampling uses target pixels. If X(0) is 30
  // and DevX(0) is 10, the origin moves by 20.
  const POINT off{t.X(0) - dc.DevX(0), t.Y(0) - dc.DevY(0)};
  org_ = POINT{dc.state.brushOrg.x + off.x, dc.state.brushOrg.y + off.y};
  const PixelView& v = t.view();
  if (brush->style == BS_HATCHED) {
    solid_ = false;
    pw_ = ph_ = 8;
    cells_.resize(64);
    const uint32_t fg = t.Raw(BrushColor(dc, *brush));
    const uint32_t bg = t.Raw(dc.state.bkColor);
    // An unknown hatch number falls back to the horizontal pattern instead of reading past the
    // table.
    const int h = brush->hatch >= 0 && brush->hatch < 6 ? brush->hatch : 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) cells_[size_t(y * 8 + x)] = (kHatch[h][y] >> (7 - x)) & 1 ? fg : bg;
    return;
  }
  if ((brush->style == BS_PATTERN || brush->style == BS_DIBPATTERN) && brush->pattern) {
    BitmapObject& pat = *brush->pattern;
    PixelView pv = pat.View();
    solid_ = false;
    pw_ = pat.width;
    ph_ = pat.height;
    // Every cell is converted now, so later changes to the pattern bitmap or DC colours do not
    // reach this sampler.
    cells_.resize(size_t(pw_) * size_t(ph_));
    // Monochrome patterns take the DC's text and background colours.
    const uint32_t fg = t.Raw(dc.state.textColor), bg = t.Raw(dc.state.bkColor);
    for (int y = 0; y < ph_; ++y)
      for (int x = 0; x < pw_; ++x) {
        const uint32_t raw = pv.GetRaw(x, y);
        uint32_t out;
        if (pv.mono && !v.mono)
          out = raw ? bg : fg;
        else
          out = v.FromRgb(pv.ToRgb(raw));
        cells_[size_t(y) * size_t(pw_) + size_t(x)] = out;
      }
    return;
  }
  solidRaw_ = t.Raw(BrushColor(dc, *brush));
}

}  // namespace plat::gdi
