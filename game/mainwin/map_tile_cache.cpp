#include "game/mainwin/map_tile_cache.h"

#include <cstring>

#include "classlib/direct_draw.h"
#include "platform/core/wide_vectors.h"

namespace {

// One row of a masked copy; wide vector units run it several pixels at once.
WG_WIDE_VECTORS void MaskedRow(uint32_t* __restrict out,
                                                                const uint32_t* __restrict in,
                                                                const uint32_t* __restrict mask, int count) {
  for (int i = 0; i < count; ++i) out[i] = (out[i] & ~mask[i]) | (in[i] & mask[i]);
}

}  // namespace

NRXCMapTileCache::~NRXCMapTileCache() { Suspend(); }

void NRXCMapTileCache::Clear() {
  Suspend();
  for (auto& s : sheets_) s.reset();
}

void NRXCMapTileCache::Reindex(ktCDirectDraw* surfaces, const std::vector<int>& ids) {
  Clear();
  if (!surfaces) return;
  for (int id : ids) {
    if (id < 0 || id >= kMaxId) continue;
    ktCDDSurface* record = surfaces->SurfaceById(id);
    if (!record || !record->surface || !record->keyed) continue;
    DDCOLORKEY key{};
    if (FAILED(record->surface->GetColorKey(DDCKEY_SRCBLT, &key))) continue;
    DDSURFACEDESC2 desc;
    if (FAILED(record->Lock(nullptr, &desc))) continue;
    if (desc.ddpfPixelFormat.dwRGBBitCount == 32 && desc.lpSurface) {
      auto sheet = std::make_unique<Sheet>();
      sheet->width = int(desc.dwWidth);
      sheet->height = int(desc.dwHeight);
      const size_t n = size_t(sheet->width) * size_t(sheet->height);
      sheet->pixels.resize(n);
      sheet->masks.resize(n);
      const uint32_t colourMask = desc.ddpfPixelFormat.dwRBitMask | desc.ddpfPixelFormat.dwGBitMask |
                                  desc.ddpfPixelFormat.dwBBitMask;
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

void NRXCMapTileCache::Suspend() {
  if (!locked_) return;
  if (ktCDDScreen* screen = surfaces_ ? surfaces_->FirstScreen() : nullptr) screen->Unlock();
  locked_ = false;
  back_ = nullptr;
}

bool NRXCMapTileCache::Draw(int id, int x, int y, const RECT& source) {
  if (!framing_ || id < 0 || id >= kMaxId || !sheets_[size_t(id)]) return false;
  const Sheet& sheet = *sheets_[size_t(id)];
  if (source.left < 0 || source.top < 0 || source.right > sheet.width || source.bottom > sheet.height) return true;
  if (!LockBack()) return false;
  const int w = source.right - source.left, h = source.bottom - source.top;
  if (x + w > backWidth_ || y + h > backHeight_ || x < 0 || y < 0) return false;
  for (int row = 0; row < h; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(back_ + size_t(y + row) * size_t(pitch_)) + x;
    const size_t at = size_t(source.top + row) * size_t(sheet.width) + size_t(source.left);
    MaskedRow(out, sheet.pixels.data() + at, sheet.masks.data() + at, w);
  }
  return true;
}

bool NRXCMapTileCache::DrawMasked(int id, int x, int y, const RECT& source, int maskId) {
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
      const uint32_t hatch = mask.masks[mat + i] & drawn;
      const uint32_t v = (sheet.pixels[at + i] & ~hatch) | (mask.pixels[mat + i] & hatch);
      out[i] = (out[i] & ~drawn) | (v & drawn);
    }
  }
  return true;
}
