/*
 * Keeps the colour dialog's pictures and repaints them for a given hue. Load must run first: it
 * reads the file images that are recoloured later and makes the blank cells they are painted into.
 * A recolouring builds a temporary bitmap from a file image, copies the needed cells out of it and
 * frees it. The target bitmaps are painted in place rather than made anew, so the handles given to
 * the dialog's buttons stay good while the hue changes.
 */
#include "game/editors/color_previews.h"

#include <cstring>
#include <string>

#include "classlib/bitmap_error.h"
#include "classlib/dib.h"
#include "game/mainwin/color_filter.h"
#include "game/state/master/data_path.h"
#include "game/state/master/master_file_io.h"
#include "game/controls/picture_window_support.h"

namespace {

constexpr std::size_t kMaxPictureFile = std::size_t{16} << 20;
constexpr int kFileHeader = 14;
constexpr int kBorderCellY = 144;
constexpr int kBorderCells = 6;
constexpr int kBuildOverlayY = 48;

// A recoloured bitmap of a file image, freed at the end of the scope.
class Recoloured {
 public:
  Recoloured(const std::vector<uint8_t>& image, int hue) : filter_(hue, 0, 0, NRXCColorFilter::kHueRotateKeyed) {
    // An image that could not be read is empty; no bitmap is made from it.
    if (!image.empty()) filter_.CreateFromImage(image.data(), ktCBitmap::kNoColor, ktCBitmap::kNoColor);
  }
  ~Recoloured() { filter_.Delete(); }
  HBITMAP Handle() const { return filter_.Handle(); }

 private:
  NRXCColorFilter filter_;
};

void MakeBlank(ktCBitmap& bitmap, int width, int height) {
  // The screen's DC is used because a bitmap compatible with a fresh memory DC would be
  // monochrome.
  HDC screen = GetDC(nullptr);
  bitmap.CreateCompatible(screen, width, height);
  ReleaseDC(nullptr, screen);
}

void LoadPicture(ktCBitmap& bitmap, const char* name) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  bitmap.LoadFile(path.c_str(), 0);
}

// Copies the top-left cell of `source` over `dest` (a cell-sized bitmap).
void CopyCell(const ktCBitmap& dest, HBITMAP source) {
  NRXCPictureDC dc(dest.Handle());
  if (!dc) return;
  RECT all{0, 0, NRXCColorPreviews::kCell, NRXCColorPreviews::kCell};
  // Black first, so that a null source leaves a black cell and not the previous picture.
  FillRect(dc.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Copied without the key: the magenta pixels must stay in the cell, since the colour button
  // leaves them out when it draws.
  DrawPicturePiece(dc.dc(), 0, 0, source, 0, 0, NRXCColorPreviews::kCell, NRXCColorPreviews::kCell);
}

}  // namespace

std::vector<uint8_t> ReadPictureImage(const char* name) {
  std::string path;
  BuildDataPath(path, name, kDataFolderBitmap);
  std::vector<uint8_t> bytes = ReadWholeFile(path, kMaxPictureFile);
  BITMAPINFOHEADER h{};
  // The size is tested before the two signature bytes are read, and it also covers the header
  // copied next.
  if (bytes.size() < kFileHeader + sizeof h || bytes[0] != 'B' || bytes[1] != 'M') throw new ktCBitmapError(0);
  std::memcpy(&h, bytes.data() + kFileHeader, sizeof h);
  // A negative height, which marks a top-down DIB, is accepted. The limits on sides and colour
  // count are tested before the size helpers use those fields.
  const bool plain = h.biSize == sizeof h && h.biWidth > 0 && h.biHeight != 0 && h.biPlanes == 1 &&
                     h.biCompression == BI_RGB &&
                     (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 16 ||
                      h.biBitCount == 24 || h.biBitCount == 32) &&
                     h.biClrUsed <= 256 && h.biWidth <= 0x8000 && h.biHeight <= 0x8000 && h.biHeight >= -0x8000;
  if (!plain) throw new ktCBitmapError(0);
  // Added up in 64 bits so that a huge biSizeImage cannot wrap round. A 48 × 48 picture of 24 bits
  // without a colour table needs 14 + 40 + 48 * 3 * 48 = 6966 bytes.
  const uint64_t need = uint64_t(kFileHeader) + uint64_t(DibPixelOffset(&h)) +
                        (h.biSizeImage ? uint64_t(h.biSizeImage) : uint64_t(DibImageSize(&h)));
  if (need > bytes.size()) throw new ktCBitmapError(0);
  return bytes;
}

NRXCColorPreviews::NRXCColorPreviews() = default;

NRXCColorPreviews::~NRXCColorPreviews() {
  for (ktCBitmap* b : {&base_, &buildBackground_, &buildSurface_, &borderSurface_, &sample_}) b->Delete();
  for (ktCBitmap& b : entries_) b.Delete();
}

const char* NRXCColorPreviews::SourceFile(int entry) { return entry < kFirstSideEntry ? "ecmcc.bmp" : "unit48.bmp"; }

const std::vector<uint8_t>& NRXCColorPreviews::SourceImage(int entry) const {
  return entry < kFirstSideEntry ? coverageImage_ : sideImage_;
}

ktCErrorPtr NRXCColorPreviews::Load() {
  ktCErrorPtr first;
  // Runs one step and keeps only the first error, so a missing picture does not stop the later
  // ones from being read. Errors are thrown as pointers, and Take puts each into a ktCErrorPtr.
  auto attempt = [&first](auto&& work) {
    try {
      work();
    } catch (ktCError* e) {
      ktCErrorPtr error = ktCError::Take(e);
      if (!first) first = std::move(error);
    }
  };
  attempt([this] { LoadPicture(base_, "land48_base.bmp"); });
  // One file is loaded three times: this copy stays as read and serves as a source, while the next
  // two are surfaces that the previews paint over.
  attempt([this] { LoadPicture(buildBackground_, "land48_build.bmp"); });
  attempt([this] { LoadPicture(buildSurface_, "land48_build.bmp"); });
  attempt([this] { LoadPicture(borderSurface_, "land48_build.bmp"); });
  attempt([this] { buildImage_ = ReadPictureImage("land48_build.bmp"); });
  attempt([this] { borderImage_ = ReadPictureImage("border48.bmp"); });
  attempt([this] { coverageImage_ = ReadPictureImage(SourceFile(0)); });
  attempt([this] { sideImage_ = ReadPictureImage(SourceFile(kFirstSideEntry)); });
  // Made whether or not the files were read, because CopyCell paints into bitmaps that already
  // exist.
  for (ktCBitmap& b : entries_) MakeBlank(b, kCell, kCell);
  MakeBlank(sample_, kCell, kCell);
  return first;
}

void NRXCColorPreviews::MakeEntryPicture(int entry, int hue) {
  if (entry < 0 || entry >= kEntryCount) return;
  // The recoloured bitmap must live until CopyCell has taken its cell; it is freed on return.
  Recoloured source(SourceImage(entry), hue);
  CopyCell(entries_[entry], source.Handle());
}

void NRXCColorPreviews::CopyEntryToSample(int entry) {
  if (entry >= 0 && entry < kEntryCount) CopyCell(sample_, entries_[entry].Handle());
}

void NRXCColorPreviews::DrawSample(int entry, int hue) {
  Recoloured source(SourceImage(entry), hue);
  CopyCell(sample_, source.Handle());
}

void NRXCColorPreviews::CopySampleToEntry(int entry) {
  if (entry >= 0 && entry < kEntryCount) CopyCell(entries_[entry], sample_.Handle());
}

// Into the surface at (48, 0): the cell at underX of `under`, then over it
// the recoloured cells of row cellY, one over the other, magenta keyed.
void NRXCColorPreviews::DrawPreview(const ktCBitmap& surface, HBITMAP under, int underX,
                                    const std::vector<uint8_t>& image, int hue, int cellY, int cells) {
  NRXCPictureDC dc(surface.Handle());
  if (!dc) return;
  // The plain cell goes down unkeyed and so wipes the previous preview; only then can the keyed
  // cells be laid over it. The target is x = 48 because the colour button draws its base picture
  // from there.
  DrawPicturePiece(dc.dc(), kCell, 0, under, underX, 0, kCell, kCell);
  Recoloured colored(image, hue);
  // With six cells the source x runs 0, 48, 96, 144, 192, 240, all drawn to the same place.
  for (int k = 0; k < cells; ++k) DrawPicturePiece(dc.dc(), kCell, 0, colored.Handle(), kCell * k, cellY, kCell, kCell, true);
}

void NRXCColorPreviews::DrawBuilding(int hue) {
  DrawPreview(buildSurface_, buildBackground_.Handle(), 0, buildImage_, hue, kBuildOverlayY, 1);
}

void NRXCColorPreviews::DrawBorder(int hue) {
  // The ground is the cell at x 48 of the base picture, the same one the grid buttons show.
  DrawPreview(borderSurface_, base_.Handle(), kCell, borderImage_, hue, kBorderCellY, kBorderCells);
}

void NRXCColorPreviews::CopyPlain(int entry) {
  CopyEntryToSample(entry);
  {
    NRXCPictureDC dc(buildSurface_.Handle());
    if (dc) {
      DrawPicturePiece(dc.dc(), kCell, 0, buildBackground_.Handle(), 0, 0, kCell, kCell);
      DrawPicturePiece(dc.dc(), kCell, 0, buildBackground_.Handle(), 0, kBuildOverlayY, kCell, kCell, true);
    }
  }
  NRXCPictureDC dc(borderSurface_.Handle());
  if (!dc) return;
  DrawPicturePiece(dc.dc(), kCell, 0, base_.Handle(), kCell, 0, kCell, kCell);
  for (int k = 0; k < kBorderCells; ++k)
    DrawPicturePiece(dc.dc(), kCell, 0, buildBackground_.Handle(), 0, 0, kCell, kCell, true);
}
