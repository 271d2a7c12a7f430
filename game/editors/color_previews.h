// The pictures of the custom colour dialog: one 48 × 48 picture per edited
// colour, the live sample of the colour being edited, and the building and
// border previews, all recoloured by hue turns from the pictures' file
// images kept in memory, so a hue change reads no file.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "classlib/bitmap.h"
#include "classlib/error.h"

class NRXCColorPreviews {
 public:
  static constexpr int kEntryCount = 12;  // rows 0-3 coverage marks, 4-11 sides
  static constexpr int kFirstSideEntry = 4;
  static constexpr int kCell = 48;

  NRXCColorPreviews();
  ~NRXCColorPreviews();
  NRXCColorPreviews(const NRXCColorPreviews&) = delete;
  NRXCColorPreviews& operator=(const NRXCColorPreviews&) = delete;

  // Reads every picture of the bitmap folder. A picture that cannot be read
  // is left out (its previews stay empty); the first such failure is
  // handed back for the caller to show, or null when all were read.
  ktCErrorPtr Load();

  // The file an entry's picture is recoloured from.
  static const char* SourceFile(int entry);

  // Entry e's picture recoloured with the hue.
  void MakeEntryPicture(int entry, int hue);
  // The sample: a copy of entry e's picture, or e's source recoloured with
  // the hue.
  void CopyEntryToSample(int entry);
  void DrawSample(int entry, int hue);
  // "Apply": the sample becomes entry e's picture.
  void CopySampleToEntry(int entry);
  // The building and the border preview with the hue.
  void DrawBuilding(int hue);
  void DrawBorder(int hue);
  // The same pieces copied without recolouring, for comparison.
  void CopyPlain(int entry);

  HBITMAP Base() const { return base_.Handle(); }
  HBITMAP Entry(int e) const { return e >= 0 && e < kEntryCount ? entries_[e].Handle() : nullptr; }
  HBITMAP Sample() const { return sample_.Handle(); }
  HBITMAP BuildingSurface() const { return buildSurface_.Handle(); }
  HBITMAP BorderSurface() const { return borderSurface_.Handle(); }

 private:
  const std::vector<uint8_t>& SourceImage(int entry) const;
  void DrawPreview(const ktCBitmap& surface, HBITMAP under, int underX, const std::vector<uint8_t>& image, int hue,
                   int cellY, int cells);

  ktCBitmap base_;
  ktCBitmap buildBackground_;
  ktCBitmap buildSurface_;
  ktCBitmap borderSurface_;
  ktCBitmap entries_[kEntryCount];
  ktCBitmap sample_;
  std::vector<uint8_t> buildImage_;
  std::vector<uint8_t> borderImage_;
  std::vector<uint8_t> coverageImage_;
  std::vector<uint8_t> sideImage_;
};

// The bytes of a .bmp file that `ktCBitmap::CreateFromImage` can take
// whole: an uncompressed DIB with a 40-byte header whose colour table and
// rows lie inside the file. Anything else throws ktCBitmapError*.
std::vector<uint8_t> ReadPictureImage(const char* name);
