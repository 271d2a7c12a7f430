// Hex labels: up to 1000 named hexes of a map, each with an optional
// picture that the information panels show; a label may mark its hex as a
// goal of the scenario.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class NRXCGame;
namespace nrxc {
class ByteReader;
class ByteWriter;
}  // namespace nrxc

class NRXCHexLabelTable {
 public:
  static constexpr int kCapacity = 1000;
  static constexpr size_t kEntrySize = 62;
  static constexpr size_t kReferenceSize = 12;
  static constexpr size_t kNameSize = 34;

  // The 62 bytes of a label as they stand in files.
  struct Entry {
    uint8_t bytes[kEntrySize] = {};
    const char* Name() const { return reinterpret_cast<const char*>(bytes); }
    int Col() const { return bytes[34]; }
    int Row() const { return bytes[35]; }
    bool IsGoal() const { return bytes[36] != 0; }
    void SetGoal(bool on) { bytes[36] = on ? 1 : 0; }
    uint32_t PictureNumber() const {
      return bytes[38] | (bytes[39] << 8) | (bytes[40] << 16) | (static_cast<uint32_t>(bytes[41]) << 24);
    }
    void SetPictureNumber(uint32_t n) {
      for (int i = 0; i < 4; ++i) bytes[38 + i] = static_cast<uint8_t>(n >> (8 * i));
    }
    // Name cut to 33 bytes; column and row of the hex.
    void Set(const char* name, int col, int row);
    bool InUse() const { return bytes[0] != 0 || PictureNumber() != 0; }
  };
  // A picture number and its data (the image of a .bmp file).
  struct Reference {
    uint32_t number = 0;
    uint32_t size = 0;
    std::vector<uint8_t> data;
  };

  NRXCHexLabelTable();

  void Clear();
  Entry* GetEntry(int i) { return &entries_[i]; }
  const Entry* GetEntry(int i) const { return &entries_[i]; }
  Reference* GetReference(int i) { return &references_[i]; }
  const Reference* GetReference(int i) const { return &references_[i]; }

  int FindAt(int col, int row) const;
  bool HasPictureAt(int col, int row) const;
  // Null when the entry is not in use, has no picture number, or no
  // reference with its number holds data.
  const std::vector<uint8_t>* PictureOf(int index) const;
  const std::vector<uint8_t>* PictureAt(int col, int row) const;
  int UsedCount() const;
  int ReferenceCount() const;
  int FindReference(uint32_t number) const;

  // Splits a block of picture data into the references in order, each
  // taking its size; a reference whose data the block no longer holds gets
  // no picture. Null: the pending block.
  void SetPictures(const std::vector<uint8_t>* block);
  void FreePending() { pending.clear(); pending.shrink_to_fit(); }
  // Enters every label in use into the label slot of its hex.
  void MarkOccupancy(NRXCGame& game) const;

  // Version 1 of the saved games has no flag word before the pictures.
  void Write(nrxc::ByteWriter& out, int version = 5) const;
  // Reads a saved game's labels (the table is cleared first). Counts above
  // 1000 and record sizes above the table's refuse the file (ktCFileError*,
  // size). When the pictures are not embedded, ownPictures gives the
  // picture block of the map's own file (empty when it is gone).
  void Read(nrxc::ByteReader& in, int version, const std::function<std::vector<uint8_t>()>& ownPictures);

  // The picture data of a scenario file until it is split.
  std::vector<uint8_t> pending;

 private:
  std::vector<Entry> entries_;
  std::vector<Reference> references_;
};
