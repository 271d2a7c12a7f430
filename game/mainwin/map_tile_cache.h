// The map window's keyed picture sheets as plain 32-bit pixels with a mask
// per pixel, made once after each load of the sheets, so that drawing a hex
// is a masked copy straight into the locked back buffer.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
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

  // Copies every keyed 32-bit sheet of the manager (all others are left to
  // the manager's own copies). Drops what was indexed before.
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
  // The same with sheet `maskId` (from its top-left corner) replacing every
  // drawn pixel where the mask is drawn: a see-through hatch.
  bool DrawMasked(int id, int x, int y, const RECT& source, int maskId);
  bool Has(int id) const { return id >= 0 && id < kMaxId && sheets_[size_t(id)] != nullptr; }
  // Whether the rectangle lies within indexed sheet `id`.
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
  bool LockBack();

  std::array<std::unique_ptr<Sheet>, kMaxId> sheets_{};
  ktCDirectDraw* surfaces_ = nullptr;
  bool framing_ = false;
  bool locked_ = false;
  uint8_t* back_ = nullptr;
  long pitch_ = 0;
  int backWidth_ = 0;
  int backHeight_ = 0;
};
