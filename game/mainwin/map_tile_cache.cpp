/*
 * Copies keyed sheets into memory as pixels with masks and draws them by masked copies into the
 * locked back buffer of the first screen. Reindex only marks ids as due; the first Has makes the
 * copy. Within a frame, draws between BeginHex and EndHex collect in ops_, EndHex finds or makes
 * one picture for the list and queues it in pending_, and Settle writes the queue. Queue entries
 * point into composites_ and are written through back_, so they must go out before the pictures
 * are dropped or the buffer is unlocked.
 */
#include "game/mainwin/map_tile_cache.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "classlib/direct_draw.h"
#include "platform/core/wide_vectors.h"

namespace {

// Kept hex pictures (about 8 KB each at 32 pixels) before they are all let go.
constexpr size_t kMaxComposites = 2048;

// One row of a masked copy; wide vector units run it several pixels at once.
WG_WIDE_VECTORS void MaskedRow(uint32_t* __restrict out,
                                                                const uint32_t* __restrict in,
                                                                const uint32_t* __restrict mask, int count) {
  for (int i = 0; i < count; ++i) out[i] = (out[i] & ~mask[i]) | (in[i] & mask[i]);
}

// A row of a hex's picture through its mask into the back buffer. The
// rows are short, so this is done inline four pixels at a time, with no
// call for each.
inline void MaskRow(uint32_t* __restrict out, const uint32_t* __restrict in, const uint32_t* __restrict mask,
                    int count) {
  int i = 0;
#if defined(__SSE2__)
  // Spans can start at any pixel, so the loads and stores are unaligned. With count 10 this loop
  // takes pixels 0 to 7 and the tail below takes 8 and 9.
  for (; i + 4 <= count; i += 4) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    __m128i* const to = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(to, _mm_or_si128(_mm_andnot_si128(m, _mm_loadu_si128(to)), _mm_and_si128(v, m)));
  }
#endif
  for (; i < count; ++i) out[i] = (out[i] & ~mask[i]) | (in[i] & mask[i]);
}

}  // namespace

NRXCMapTileCache::~NRXCMapTileCache() { Suspend(); }

void NRXCMapTileCache::Clear() {
  // Must come first: waiting pictures point into composites_, and gathered draws look up their
  // sheets by id.
  Suspend();
  composites_.clear();
  for (auto& s : sheets_) s.reset();
  due_.fill(false);
  sheetSource_ = nullptr;
}

// Nothing is copied here; the ids are only marked, and Has makes the copy on first use. With a
// null manager the cache stays empty and Has answers false. Ids outside 0 to 836 are skipped.
void NRXCMapTileCache::Reindex(ktCDirectDraw* surfaces, const std::vector<int>& ids) {
  Clear();
  if (!surfaces) return;
  sheetSource_ = surfaces;
  for (int id : ids)
    if (id >= 0 && id < kMaxId) due_[size_t(id)] = true;
}

void NRXCMapTileCache::Index(int id) {
  ktCDDSurface* record = sheetSource_ ? sheetSource_->SurfaceById(id) : nullptr;
  DDCOLORKEY key{};
  // A sheet that is missing or has no source colour key stops being due, so it is not looked at
  // again until the next Reindex.
  if (!record || !record->surface || !record->keyed || FAILED(record->surface->GetColorKey(DDCKEY_SRCBLT, &key))) {
    due_[size_t(id)] = false;
    return;
  }
  DDSURFACEDESC2 desc;
  // A sheet busy now (a picture being laid into it) is tried at its next draw.
  if (FAILED(record->Lock(nullptr, &desc))) return;
  due_[size_t(id)] = false;
  if (desc.ddpfPixelFormat.dwRGBBitCount == 32 && desc.lpSurface) {
    auto sheet = std::make_unique<Sheet>();
    sheet->width = int(desc.dwWidth);
    sheet->height = int(desc.dwHeight);
    const size_t n = size_t(sheet->width) * size_t(sheet->height);
    sheet->pixels.resize(n);
    sheet->masks.resize(n);
    const uint32_t colourMask = desc.ddpfPixelFormat.dwRBitMask | desc.ddpfPixelFormat.dwGBitMask |
                                desc.ddpfPixelFormat.dwBBitMask;
    // Only the colour bits are compared, so the spare bits of a pixel cannot hide a match. Both
    // ends of the key's range count as see-through.
    const uint32_t lo = key.dwColorSpaceLowValue & colourMask, hi = key.dwColorSpaceHighValue & colourMask;
    for (int y = 0; y < sheet->height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                          size_t(y) * size_t(desc.lPitch));
      for (int x = 0; x < sheet->width; ++x) {
        const uint32_t v = row[x];
        const uint32_t c = v & colourMask;
        const size_t at = size_t(y) * size_t(sheet->width) + size_t(x);
        sheet->pixels[at] = v;
        sheet->masks[at] = (c >= lo && c <= hi) ? 0u : 0xFFFFFFFFu;
      }
    }
    sheets_[size_t(id)] = std::move(sheet);
  }
  record->Unlock();
}

void NRXCMapTileCache::BeginFrame(ktCDirectDraw* surfaces) {
  surfaces_ = surfaces;
  framing_ = surfaces != nullptr;
}

bool NRXCMapTileCache::LockBack() {
  if (locked_) return true;
  ktCDDScreen* screen = surfaces_ ? surfaces_->FirstScreen() : nullptr;
  if (!screen || !screen->backBuffer) return false;
  DDSURFACEDESC2 desc;
  if (FAILED(screen->Lock(nullptr, &desc))) return false;
  if (desc.ddpfPixelFormat.dwRGBBitCount != 32 || !desc.lpSurface) {
    screen->Unlock();
    return false;
  }
  back_ = static_cast<uint8_t*>(desc.lpSurface);
  pitch_ = desc.lPitch;
  backWidth_ = int(desc.dwWidth);
  backHeight_ = int(desc.dwHeight);
  locked_ = true;
  return true;
}

// Gathered and waiting draws are written through back_, so they go out before the unlock. A hex
// that was open is no longer gathered afterwards: its later draws go straight to the buffer until
// the next BeginHex.
void NRXCMapTileCache::Suspend() {
  if (gathering_) Flush();
  Settle();
  if (!locked_) return;
  if (ktCDDScreen* screen = surfaces_ ? surfaces_->FirstScreen() : nullptr) screen->Unlock();
  locked_ = false;
  back_ = nullptr;
}

bool NRXCMapTileCache::Draw(int id, int x, int y, const RECT& source) {
  if (!framing_ || !Has(id)) return false;
  const Sheet& sheet = *sheets_[size_t(id)];
  if (source.left < 0 || source.top < 0 || source.right > sheet.width || source.bottom > sheet.height) return true;
  if (!LockBack()) return false;
  const int w = source.right - source.left, h = source.bottom - source.top;
  // The buffer stays locked on this return, so the caller has to call Suspend before it lets the
  // manager draw.
  if (x + w > backWidth_ || y + h > backHeight_ || x < 0 || y < 0) return false;
  // Positions and sources are gathered in 16 bits; anything larger is drawn now.
  if (gathering_ && (source.right > INT16_MAX || source.bottom > INT16_MAX || std::abs(x - hexX_) > INT16_MAX / 2 ||
                     std::abs(y - hexY_) > INT16_MAX / 2))
    Flush();
  if (gathering_) {
    // Offsets are kept from the hex's corner, so the same tiles at another hex give an equal list
    // and share one picture.
    ops_.push_back(Op{int16_t(id), int16_t(x - hexX_), int16_t(y - hexY_), int16_t(source.left),
                      int16_t(source.top), int16_t(source.right), int16_t(source.bottom)});
    return true;
  }
  // Earlier hexes may still be waiting and must lie under this draw.
  Settle();
  DrawNow(sheet, x, y, source);
  return true;
}

// Does no clipping: callers have checked the source against the sheet and the target against the
// back buffer. The pitch counts bytes, while x is added after the cast and counts pixels.
void NRXCMapTileCache::DrawNow(const Sheet& sheet, int x, int y, const RECT& source) {
  const int w = source.right - source.left, h = source.bottom - source.top;
  for (int row = 0; row < h; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(back_ + size_t(y + row) * size_t(pitch_)) + x;
    const size_t at = size_t(source.top + row) * size_t(sheet.width) + size_t(source.left);
    MaskedRow(out, sheet.pixels.data() + at, sheet.masks.data() + at, w);
  }
}

void NRXCMapTileCache::BeginHex(int x, int y) {
  // Offsets must fit 16 bits, so a hex whose corner is 16383 or more pixels out in x or y is not
  // gathered, and its draws go out one by one.
  gathering_ = framing_ && std::abs(x) < INT16_MAX / 2 && std::abs(y) < INT16_MAX / 2;
  hexX_ = x;
  hexY_ = y;
  ops_.clear();
}

void NRXCMapTileCache::Flush() {
  gathering_ = false;
  Settle();
  for (const Op& op : ops_)
    DrawNow(*sheets_[size_t(op.id)], hexX_ + op.x, hexY_ + op.y, RECT{op.left, op.top, op.right, op.bottom});
  ops_.clear();
}

// Plays the gathered draws into a private picture the size of their bounding box, then packs each
// row down to its drawn span. ops_ must not be empty, or the box has no size. The list is kept
// with the picture so that EndHex can compare it on a later hit.
const NRXCMapTileCache::Composite& NRXCMapTileCache::Compose(uint64_t key) {
  auto made = std::make_unique<Composite>();
  Composite& c = *made;
  c.ops = ops_;
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  // Draws may reach outside the cell: one 32 high at y 0 and one 40 high at y -8 give top -8,
  // bottom 32 and a height of 40.
  for (const Op& op : ops_) {
    left = std::min<int>(left, op.x);
    top = std::min<int>(top, op.y);
    right = std::max<int>(right, op.x + op.right - op.left);
    bottom = std::max<int>(bottom, op.y + op.bottom - op.top);
  }
  c.left = left, c.top = top;
  const int width = right - left, height = bottom - top;
  const size_t n = size_t(width) * size_t(height);
  std::vector<uint32_t> pixels(n, 0), masks(n, 0);
  for (const Op& op : ops_) {
    const Sheet& sheet = *sheets_[size_t(op.id)];
    const int w = op.right - op.left;
    for (int row = 0; row < op.bottom - op.top; ++row) {
      const size_t to = size_t(op.y - top + row) * size_t(width) + size_t(op.x - left);
      const size_t at = size_t(op.top + row) * size_t(sheet.width) + size_t(op.left);
      MaskedRow(pixels.data() + to, sheet.pixels.data() + at, sheet.masks.data() + at, w);
      // A pixel counts as drawn once one of the draws has reached it, while its colour comes from
      // the last that did.
      for (int i = 0; i < w; ++i) masks[to + size_t(i)] |= sheet.masks[at + size_t(i)];
    }
  }
  // Rows are laid down from their first drawn pixel to their last; the
  // pixels no draw reached are left as they were.
  c.rows.resize(size_t(height));
  for (int row = 0; row < height; ++row) {
    const uint32_t* m = masks.data() + size_t(row) * size_t(width);
    const uint32_t* v = pixels.data() + size_t(row) * size_t(width);
    // Mask row 0 1 1 0 1 0 gives from 1 and to 5, so four pixels are kept, with their mask because
    // of the hole. A row with nothing drawn ends with from equal to to and length 0.
    int from = 0, to = width;
    while (from < to && !m[from]) ++from;
    while (to > from && !m[to - 1]) --to;
    const bool masked = std::find(m + from, m + to, 0u) != m + to;
    c.rows[size_t(row)] = RowSpan{int16_t(from), int16_t(to - from), uint32_t(c.pixels.size()), masked};
    c.pixels.insert(c.pixels.end(), v + from, v + to);
    if (masked) c.pixels.insert(c.pixels.end(), m + from, m + to);
  }
  c.rows.shrink_to_fit();
  c.pixels.shrink_to_fit();
  if (composites_.size() >= kMaxComposites) {
    Settle();  // the hexes waiting to be laid down point into the pictures
    composites_.clear();
  }
  auto& slot = composites_[key];
  slot = std::move(made);
  return *slot;
}

void NRXCMapTileCache::EndHex() {
  if (!gathering_) return;
  gathering_ = false;
  if (ops_.empty()) return;
  // FNV-1a over the gathered draws, a draw at a time; a hit is checked draw by draw.
  uint64_t key = 1469598103934665603ull;
  for (const Op& op : ops_) {
    // The casts through uint16_t keep a negative offset in its own 16 bits: -1 becomes 0xFFFF
    // instead of filling the bits above with ones.
    const uint64_t a = uint64_t(uint16_t(op.id)) | uint64_t(uint16_t(op.x)) << 16 | uint64_t(uint16_t(op.y)) << 32 |
                       uint64_t(uint16_t(op.left)) << 48;
    const uint64_t b = uint64_t(uint16_t(op.top)) | uint64_t(uint16_t(op.right)) << 16 |
                       uint64_t(uint16_t(op.bottom)) << 32;
    key = (key ^ a) * 1099511628211ull;
    key = (key ^ b) * 1099511628211ull;
  }
  auto at = composites_.find(key);
  const Composite& c = at != composites_.end() && at->second->ops == ops_ ? *at->second : Compose(key);
  if (!c.pixels.empty())
    pending_.push_back(Pending{c.rows.data(), c.pixels.data(), hexX_ + c.left, hexY_ + c.top, int(c.rows.size()), hexY_});
  ops_.clear();
}

void NRXCMapTileCache::Settle() {
  // A band of hexes drawn one after another at one height is laid down row
  // by row across the band, each row's part of every hex in the order the
  // hexes were drawn; the bands follow one another in their order. Every
  // pixel gets the same last write as hex by hex, while the writes go along
  // each row as one stream instead of a stream per row of every hex.
  const size_t n = pending_.size();
  for (size_t first = 0; first < n;) {
    size_t last = first;
    int top = pending_[first].y, bottom = top;
    // Only neighbours in the queue with the same corner height share a band, so hexes of different
    // rows keep their drawing order.
    for (; last < n && pending_[last].band == pending_[first].band; ++last) {
      top = std::min(top, pending_[last].y);
      bottom = std::max(bottom, pending_[last].y + pending_[last].height);
    }
    for (int y = top; y < bottom; ++y) {
      uint32_t* const line = reinterpret_cast<uint32_t*>(back_ + ptrdiff_t(y) * pitch_);
      for (size_t i = first; i < last; ++i) {
        const Pending& p = pending_[i];
        // A row above the picture wraps to a huge number, so one comparison rejects both sides: y
        // 10 with p.y 12 gives 4294967294.
        const unsigned r = unsigned(y - p.y);
        if (r >= unsigned(p.height)) continue;
        const RowSpan span = p.rows[r];
        const uint32_t* const from = p.pixels + span.from;
        if (!span.masked)
          std::memcpy(line + p.x + span.x, from, size_t(span.length) * sizeof(uint32_t));
        else
          MaskRow(line + p.x + span.x, from, from + span.length, span.length);
      }
    }
    first = last;
  }
  pending_.clear();
}

bool NRXCMapTileCache::DrawMasked(int id, int x, int y, const RECT& source, int maskId) {
  if (gathering_) Flush();
  Settle();
  if (!framing_ || !Has(id) || !Has(maskId)) return false;
  const Sheet& sheet = *sheets_[size_t(id)];
  const Sheet& mask = *sheets_[size_t(maskId)];
  if (!InSheet(id, source)) return true;
  const int w = source.right - source.left, h = source.bottom - source.top;
  if (w > mask.width || h > mask.height) return false;
  if (!LockBack()) return false;
  if (x + w > backWidth_ || y + h > backHeight_ || x < 0 || y < 0) return false;
  for (int row = 0; row < h; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(back_ + size_t(y + row) * size_t(pitch_)) + x;
    const size_t at = size_t(source.top + row) * size_t(sheet.width) + size_t(source.left);
    const size_t mat = size_t(row) * size_t(mask.width);
    for (int i = 0; i < w; ++i) {
      const uint32_t drawn = sheet.masks[at + i];
      // Three cases for a pixel: undrawn keeps the back buffer, drawn takes the sheet, and drawn
      // where the mask is drawn too takes the mask sheet's pixel.
      const uint32_t hatch = mask.masks[mat + i] & drawn;
      const uint32_t v = (sheet.pixels[at + i] & ~hatch) | (mask.pixels[mat + i] & hatch);
      out[i] = (out[i] & ~drawn) | (v & drawn);
    }
  }
  return true;
}
