// The briefing's two pictures and the hexes that the briefing map marks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "classlib/bitmap.h"
#include "classlib/dib.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

// Bits 0-2 of a troop's goal marks: a troop the scenario names; bit 1 a
// troop with a transport destination.
constexpr uint8_t kGoalTroopMarks = 0x07;
constexpr uint8_t kTransportGoalMark = 0x02;
constexpr size_t kBmpFileHeaderSize = 14;
// The largest picture side the library makes a bitmap of.
constexpr int32_t kMaxPictureSide = 32768;

// Whether the bytes hold a whole uncompressed packed DIB: the 40-byte
// header, its colour table and every pixel row.
bool IsWholePackedDib(const std::vector<uint8_t>& dib) {
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0) return false;
  if (h.biWidth > kMaxPictureSide || h.biHeight > kMaxPictureSide || h.biHeight < -kMaxPictureSide) return false;
  if (h.biCompression != BI_RGB) return false;
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount)) return false;
  if (h.biBitCount > 8 && h.biClrUsed > 256) return false;
  h.biSizeImage = 0;
  return uint64_t(DibPixelOffset(&h)) + DibImageSize(&h) <= dib.size();
}

// A new picture of a packed DIB, or null when there is none or it is not
// whole. The library reads a .bmp file image: the DIB goes behind a file
// header; its own image size is dropped so a damaged one cannot overstate
// the rows.
ktCBitmap* PictureOfPackedDib(const std::vector<uint8_t>& dib) {
  if (!IsWholePackedDib(dib)) return nullptr;
  std::vector<uint8_t> image(kBmpFileHeaderSize, 0);
  image[0] = 'B';
  image[1] = 'M';
  image.insert(image.end(), dib.begin(), dib.end());
  std::memset(image.data() + kBmpFileHeaderSize + offsetof(BITMAPINFOHEADER, biSizeImage), 0, sizeof(DWORD));
  auto picture = std::make_unique<ktCBitmap>();
  picture->CreateFromImage(image.data(), ktCBitmap::kNoColor, ktCBitmap::kNoColor);
  return picture.release();
}

}  // namespace

ktCBitmap* NRXCGame::CreateBriefingPicture() const { return PictureOfPackedDib(briefingPictures[0]); }

ktCBitmap* NRXCGame::CreateNewsPicture() const { return PictureOfPackedDib(briefingPictures[1]); }

void NRXCGame::CollectGoalHexes(std::vector<NRXCHexPoint>& out) const {
  const int labels = hexLabels.UsedCount();
  for (int i = 0; i < labels; ++i) {
    const NRXCHexLabelTable::Entry* e = hexLabels.GetEntry(i);
    if (e->IsGoal()) out.push_back({e->Col(), e->Row()});
  }
  for (int t = 0; t < kTroopTableCount; ++t) {
    const int count = troops_.GetTroopCount(t);
    for (int i = 0; i < count; ++i) {
      const NRXCTroop* troop = troops_.GetTroop(t, i);
      if (troop->IsUsed() && (troop->goalMarks & kGoalTroopMarks)) out.push_back({troop->col, troop->row});
    }
  }
}

void NRXCGame::CollectTransportGoals(std::vector<NRXCHexPoint>& out) const {
  for (int t = 0; t < kTroopTableCount; ++t) {
    const int count = troops_.GetTroopCount(t);
    for (int i = 0; i < count; ++i) {
      const NRXCTroop* troop = troops_.GetTroop(t, i);
      if (troop->IsUsed() && (troop->goalMarks & kTransportGoalMark))
        out.push_back({troop->transportCol, troop->transportRow});
    }
  }
}
