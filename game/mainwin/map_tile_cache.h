// The map window's keyed picture sheets as plain 32-bit pixels with a mask
// per pixel, so that drawing a hex is a masked copy straight into the locked
// back buffer. A sheet is copied the first time it is drawn after a load of
// the sheets, so a window that shows no map keeps no copies.
#pragma once
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "windows.h"

class ktCDirectDraw;

class NRXCMapTileCache {
 public:
  static constexpr int kMaxId = 837;

  NRXCMapTileCache() = default;
  ~NRXCMapTileCache();
  NRXCMapTileCache(const NRXCMapTileCache&) = delete;
  NRXCMapTileCache& operator=(const NRXCMapTileCache&) = delete;

  // Takes the manager's keyed 32-bit sheets of these ids (all others are
  // left to the manager's own copies) for copying when first drawn. Drops
  // what was indexed before.
  void Reindex(ktCDirectDraw* surfaces, const std::vector<int>& ids);
  void Clear();

  // Between BeginFrame and EndFrame, Draw copies sheets straight into the
  // back buffer, which it locks on first use; Suspend unlocks it for the
  // manager's own operations.
  void BeginFrame(ktCDirectDraw* surfaces);
  void EndFrame() { Suspend(), framing_ = false; }
  void Suspend();
  // The clipped source rectangle of sheet `id` to client (x, y); false when
  // the sheet is not indexed or no frame is open (the caller copies).
  bool Draw(int id, int x, int y, const RECT& source);
  // Between BeginHex and EndHex (within a frame) the draws of one hex at
  // (x, y) are gathered into one picture: the pixels each position shows
  // last, made once for every different list of draws and kept until the
  // sheets change. The pictures wait and are laid down together, row by
  // row, when the frame ends; anything else that touches the back buffer
  // meanwhile (Suspend, DrawMasked, a draw not gathered) first lays down
  // what waits, so the order of drawing is kept.
  void BeginHex(int x, int y);
  void EndHex();
  // Draw's common case inline: a source whole in an indexed sheet to a
  // place whole in the locked back buffer, gathered for the hex. False for
  // anything else, which Draw then takes.
  bool Gather(int id, int x, int y, const RECT& source) {
    if (!gathering_ || !locked_ || id < 0 || id >= kMaxId || due_[size_t(id)]) return false;
    const Sheet* sheet = sheets_[size_t(id)].get();
    if (!sheet || source.left < 0 || source.top < 0 || source.right > sheet->width || source.bottom > sheet->height ||
        source.right <= source.left || source.bottom <= source.top || source.right > INT16_MAX ||
        source.bottom > INT16_MAX)
      return false;
    if (x < 0 || y < 0 || x + (source.right - source.left) > backWidth_ || y + (source.bottom - source.top) > backHeight_ ||
        std::abs(x - hexX_) > INT16_MAX / 2 || std::abs(y - hexY_) > INT16_MAX / 2)
      return false;
    ops_.push_back(Op{int16_t(id), int16_t(x - hexX_), int16_t(y - hexY_), int16_t(source.left), int16_t(source.top),
                      int16_t(source.right), int16_t(source.bottom)});
    return true;
  }
  // The same with sheet `maskId` (from its top-left corner) replacing every
  // drawn pixel where the mask is drawn: a see-through hatch.
  bool DrawMasked(int id, int x, int y, const RECT& source, int maskId);
  // Whether sheet `id` is indexed; copies it now if it is due.
  bool Has(int id) {
    if (id < 0 || id >= kMaxId) return false;
    if (due_[size_t(id)]) Index(id);
    return sheets_[size_t(id)] != nullptr;
  }
  // Whether the rectangle lies within indexed sheet `id` (Has first).
  bool InSheet(int id, const RECT& r) const {
    const Sheet& s = *sheets_[size_t(id)];
    return r.left >= 0 && r.top >= 0 && r.right <= s.width && r.bottom <= s.height;
  }

 private:
  struct Sheet {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> masks;  // all ones where the pixel is drawn
  };
  // One gathered draw: sheet, position from the hex's corner, source.
  struct Op {
    int16_t id, x, y, left, top, right, bottom;
    bool operator==(const Op&) const = default;
  };
  // The drawn part of a row of a hex's picture: pixels [x, x + length)
  // from the picture's left edge, kept from `from` in the picture's packed
  // pixels; copied whole when every one of them is drawn, and otherwise
  // through their mask, kept right after them.
  struct RowSpan {
    int16_t x, length;
    uint32_t from : 31;
    uint32_t masked : 1;
  };
  // A hex's picture, only its drawn spans, so that the pictures of a frame
  // stay in the processor's cache while the back buffer streams past.
  struct Composite {
    std::vector<Op> ops;
    int left = 0, top = 0;  // from the hex's corner
    std::vector<RowSpan> rows;
    std::vector<uint32_t> pixels;
  };
  // A hex's picture waiting to be laid down with its top-left corner at
  // client (x, y); `band` is the height of the hex's corner.
  struct Pending {
    const RowSpan* rows;
    const uint32_t* pixels;
    int x, y, height, band;
  };
  void Index(int id);
  bool LockBack();
  void DrawNow(const Sheet& sheet, int x, int y, const RECT& source);
  // Lays down the gathered draws one by one and stops gathering.
  void Flush();
  const Composite& Compose(uint64_t key);
  // Lays down the hexes' pictures that wait, in their order.
  void Settle();

  bool gathering_ = false;
  int hexX_ = 0;
  int hexY_ = 0;
  std::vector<Op> ops_;
  std::unordered_map<uint64_t, std::unique_ptr<Composite>> composites_;
  std::vector<Pending> pending_;

  std::array<std::unique_ptr<Sheet>, kMaxId> sheets_{};
  std::array<bool, kMaxId> due_{};
  ktCDirectDraw* sheetSource_ = nullptr;
  ktCDirectDraw* surfaces_ = nullptr;
  bool framing_ = false;
  bool locked_ = false;
  uint8_t* back_ = nullptr;
  long pitch_ = 0;
  int backWidth_ = 0;
  int backHeight_ = 0;
};
