/*
 * Holds the labels of a map and their pictures in two fixed arrays of slots and moves both to and
 * from saved games. A label carries just a picture number; PictureOf looks that number up among
 * the references, which own the image data. Sizes and data arrive separately: the references must
 * have their number and size before SetPictures cuts a block into them. Read keeps that order,
 * taking the data from the file itself or from the block that ownPictures returns.
 */
#include "game/state/map/hex_label_table.h"

#include <algorithm>
#include <cstring>

#include "game/state/files/byte_stream.h"
#include "game/state/state_constants.h"
#include "game/state/game.h"

using nrxc::ByteReader;
using nrxc::ByteWriter;

void NRXCHexLabelTable::Entry::Set(const char* name, int col, int row) {
  // Clears just the 34 name bytes, so the goal flag and the picture number survive a rename;
  // copying at most 33 bytes leaves the closing zero.
  std::memset(bytes, 0, kNameSize);
  std::strncpy(reinterpret_cast<char*>(bytes), name, kNameSize - 1);
  bytes[34] = static_cast<uint8_t>(col);
  bytes[35] = static_cast<uint8_t>(row);
}

NRXCHexLabelTable::NRXCHexLabelTable() : entries_(kCapacity), references_(kCapacity) {}

void NRXCHexLabelTable::Clear() {
  std::fill(entries_.begin(), entries_.end(), Entry{});
  for (Reference& r : references_) r = Reference{};
  FreePending();
}

int NRXCHexLabelTable::FindAt(int col, int row) const {
  for (int i = 0; i < kCapacity; ++i)
    if (entries_[i].InUse() && entries_[i].Col() == col && entries_[i].Row() == row) return i;
  return -1;
}

bool NRXCHexLabelTable::HasPictureAt(int col, int row) const {
  const int i = FindAt(col, row);
  return i >= 0 && entries_[i].PictureNumber() != 0;
}

const std::vector<uint8_t>* NRXCHexLabelTable::PictureOf(int index) const {
  if (index < 0 || index >= kCapacity || !entries_[index].InUse()) return nullptr;
  const uint32_t number = entries_[index].PictureNumber();
  // Free references also bear number 0, so without this test a label with no picture would match a
  // free slot.
  if (number == 0) return nullptr;
  const int r = FindReference(number);
  if (r < 0 || references_[r].data.empty()) return nullptr;
  return &references_[r].data;
}

const std::vector<uint8_t>* NRXCHexLabelTable::PictureAt(int col, int row) const { return PictureOf(FindAt(col, row)); }

int NRXCHexLabelTable::UsedCount() const {
  // Gives the highest slot in use plus one, gaps included: slots 0 and 4 in use give 5. Saving
  // that many entries keeps the index of each label.
  for (int i = kCapacity - 1; i >= 0; --i)
    if (entries_[i].InUse()) return i + 1;
  return 0;
}

int NRXCHexLabelTable::ReferenceCount() const {
  for (int i = kCapacity - 1; i >= 0; --i)
    if (references_[i].number != 0) return i + 1;
  return 0;
}

int NRXCHexLabelTable::FindReference(uint32_t number) const {
  for (int i = 0; i < kCapacity; ++i)
    if (references_[i].number == number) return i;
  return -1;
}

void NRXCHexLabelTable::SetPictures(const std::vector<uint8_t>* block) {
  const std::vector<uint8_t>& data = block ? *block : pending;
  size_t at = 0;
  const int m = ReferenceCount();
  for (int i = 0; i < m; ++i) {
    Reference& r = references_[i];
    r.data.clear();
    if (r.size == 0) continue;
    // Subtracting avoids an overflowing sum, as at never passes the end. With 40 bytes and sizes
    // 10, 50 and 5, the first gets its data, the second uses up the block and the third gets none.
    if (r.size > data.size() - at) {
      at = data.size();
      continue;
    }
    r.data.assign(data.begin() + at, data.begin() + at + r.size);
    at += r.size;
  }
}

void NRXCHexLabelTable::MarkOccupancy(NRXCGame& game) const {
  const int n = UsedCount();
  for (int i = 0; i < n; ++i) {
    if (!entries_[i].InUse()) continue;
    if (NRXCHexOccupancy* o = game.Map().HexOccupancy(entries_[i].Col(), entries_[i].Row()))
      o->label = static_cast<uint16_t>(i + 1);
  }
}

void NRXCHexLabelTable::Write(ByteWriter& out, int version) const {
  const int n = UsedCount();
  out.U32(kEntrySize);
  out.U32(n);
  for (int i = 0; i < n; ++i) out.Bytes(entries_[i].bytes, kEntrySize);
  const int m = ReferenceCount();
  out.U32(kReferenceSize);
  out.U32(m);
  // The size word says what follows, so it is the size of the data held.
  for (int i = 0; i < m; ++i) {
    out.U32(references_[i].number);
    out.U32(static_cast<uint32_t>(references_[i].data.size()));
    out.U32(0);
  }
  // Read stops at the same point when it finds no references, so no flag word may follow here.
  if (m == 0) return;
  if (version >= nrxc::kSaveLayoutEmbeddedPictures) out.U32(1);
  for (int i = 0; i < m; ++i) out.Bytes(references_[i].data.data(), references_[i].data.size());
}

void NRXCHexLabelTable::Read(ByteReader& in, int version, const std::function<std::vector<uint8_t>()>& ownPictures) {
  Clear();
  const uint32_t s = in.U32();
  const uint32_t n = in.U32();
  if (s > kEntrySize || n > kCapacity) nrxc::ThrowDamagedFile();
  in.NeedRecords(s, n);
  // Records shorter than 62 bytes leave the rest of the entry zero, as Clear has just emptied it.
  for (uint32_t i = 0; i < n; ++i) in.Bytes(entries_[i].bytes, s);
  const uint32_t t = in.U32();
  const uint32_t m = in.U32();
  if (t > kReferenceSize || m > kCapacity) nrxc::ThrowDamagedFile();
  in.NeedRecords(t, m);
  for (uint32_t i = 0; i < m; ++i) {
    uint8_t rec[kReferenceSize] = {};
    in.Bytes(rec, t);
    references_[i].number = rec[0] | (rec[1] << 8) | (rec[2] << 16) | (static_cast<uint32_t>(rec[3]) << 24);
    references_[i].size = rec[4] | (rec[5] << 8) | (rec[6] << 16) | (static_cast<uint32_t>(rec[7]) << 24);
  }
  if (m == 0) return;
  // The version test comes first, so that no word is consumed from a layout that has no flag.
  if (version >= nrxc::kSaveLayoutEmbeddedPictures && in.U32() == 0) {
    const std::vector<uint8_t> block = ownPictures ? ownPictures() : std::vector<uint8_t>{};
    SetPictures(&block);
    return;
  }
  for (uint32_t i = 0; i < m; ++i) {
    Reference& r = references_[i];
    in.Need(r.size);
    r.data.assign(in.Here(), in.Here() + r.size);
    in.Skip(r.size);
  }
}
