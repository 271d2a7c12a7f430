/*
 * Reads and builds scenario and campaign files, which share one frame: a 16-byte magic, the header
 * size, then a directory of offset, record size and count. The readers take the whole file into
 * memory, look entries up in a zero-padded copy of the header, and have a block's range checked
 * before copying from it. A campaign holds a record and whole scenario images, which pass through
 * the scenario reader in turn. Damage is thrown as an error, and the functions that take a path
 * turn it into a false or empty result or a message.
 */
#include "game/state/files/scenario_file.h"
#include "game/state/files/unreadable_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "classlib/error.h"
#include "classlib/file.h"
#include "game/state/files/byte_stream.h"
#include "game/state/map/map_state.h"

using nrxc::ByteReader;
using nrxc::ByteWriter;
using nrxc::ThrowDamagedFile;

namespace {

// The magics are 16 characters long, and comparing and writing take exactly 16 bytes, without the
// terminating zero. Both scenario forms are read; Build writes the second.
constexpr char kScenarioMagic1[] = "VH2005SCENARI001";
constexpr char kScenarioMagic2[] = "VH2005SCENARI002";
constexpr char kCampaignMagic[] = "VH2005CAMPAIGN01";
// The directory follows the 16-byte magic and the 4-byte header size. Entry k starts at 20 + 12 *
// k, so entry 3 is at byte 56.
constexpr size_t kDirectoryStart = 20;
constexpr size_t kEntryBytes = 12;
// Simple mode keeps these options of a scenario that asks for it.
constexpr int kSimpleKeptOptions[] = {3, 12, 20, 22, 31};
constexpr uint8_t kSimpleKeepClass = 200;
constexpr uint8_t kSimpleKeepClassFileOnly = 23;

// The fields are signed and come unchecked from the file. Size is the length of one record, not of
// the block. An entry of zeros stands for one the directory does not have.
struct DirEntry {
  int32_t offset = 0;
  int32_t size = 0;
  int32_t count = 0;
};

// Low byte first. The top byte is made unsigned before the shift so that it may reach the sign
// bit: four bytes of 0xFF give -1, which is why callers test for negative fields.
int32_t LeI32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The header as the reader takes it: 20 bytes give the header size, then at
// most `buffer` bytes of it from the start, zero-filled past it.
std::vector<uint8_t> ReadHeader(const uint8_t* image, size_t size, size_t buffer) {
  ByteReader in(image, size);
  in.Skip(kDirectoryStart);
  const int32_t h = LeI32(image + 16);
  std::vector<uint8_t> header(buffer);
  // A negative header size counts as 0 and leaves a buffer of zeros, which fails the magic check.
  // With a stated size of 500, an image of 300 bytes and a larger buffer, 300 bytes are copied and
  // later entries read as zeros.
  const size_t take = std::min({h < 0 ? size_t{0} : static_cast<size_t>(h), buffer, size});
  std::memcpy(header.data(), image, take);
  return header;
}

DirEntry EntryAt(const std::vector<uint8_t>& header, int k) {
  const size_t at = kDirectoryStart + kEntryBytes * k;
  if (at + kEntryBytes > header.size()) return {};
  return {LeI32(&header[at]), LeI32(&header[at + 4]), LeI32(&header[at + 8])};
}

// The bytes of count records of the entry's size; a block outside the
// image, or a negative field, is damage.
const uint8_t* Block(const uint8_t* image, size_t size, const DirEntry& e, int64_t count) {
  if (e.offset < 0 || e.size < 0 || count < 0) ThrowDamagedFile();
  // Both factors are non-negative 32-bit values from the directory, so the product fits in 64
  // bits. Below, the offset is compared first, so the subtraction cannot wrap. In an image of 1000
  // bytes, offset 900 leaves 100, and 10 records of 12 bytes are too many.
  const uint64_t bytes = static_cast<uint64_t>(e.size) * static_cast<uint64_t>(count);
  if (static_cast<uint64_t>(e.offset) > size || bytes > size - static_cast<uint64_t>(e.offset)) nrxc::ThrowCutShortFile();
  return image + e.offset;
}

// The file's record size may differ from the slot's. Longer records lose their tail, and shorter
// ones leave the rest of the slot untouched, so the target must be cleared beforehand. With
// 40-byte records and 64-byte slots, record 2 goes from byte 80 to byte 128. A count of 0 touches
// neither pointer.
void CopyRecords(const uint8_t* from, int32_t recordSize, int count, size_t slot, uint8_t* to) {
  const size_t take = std::min<size_t>(recordSize, slot);
  for (int i = 0; i < count; ++i) std::memcpy(to + i * slot, from + static_cast<size_t>(i) * recordSize, take);
}

// The first rule byte decides. With 200 the file's rules stay whole; with 23 the simple rules
// replace them except for that byte and the listed options; with other values the simple rules
// replace everything. Option o lives in byte o + 1, so option 3 is byte 4.
void ApplySimpleRulesOnRead(uint8_t rules[52], const uint8_t simple[52]) {
  if (rules[0] == kSimpleKeepClass) return;
  uint8_t kept[52];
  std::memcpy(kept, rules, 52);
  std::memcpy(rules, simple, 52);
  if (kept[0] == kSimpleKeepClassFileOnly) {
    rules[0] = kept[0];
    for (int o : kSimpleKeptOptions) rules[o + 1] = kept[o + 1];
  }
}

// Fills in an entry of the directory that Build has already written as zeros. Callers pass the
// writer's position before they append the block, as that is where the block will start.
void PutEntry(ByteWriter& out, int k, size_t offset, size_t size, size_t count) {
  const size_t at = kDirectoryStart + kEntryBytes * k;
  out.PatchU32(at, static_cast<uint32_t>(offset));
  out.PatchU32(at + 4, static_cast<uint32_t>(size));
  out.PatchU32(at + 8, static_cast<uint32_t>(count));
}

}  // namespace

int NRXCScenarioFile::CheckMagic(const uint8_t magic[16]) {
  if (std::memcmp(magic, kScenarioMagic1, 16) == 0) return 1;
  if (std::memcmp(magic, kScenarioMagic2, 16) == 0) return 2;
  return -1;
}

// Gives false for an unknown magic and throws for damage, possibly with part of s already
// replaced, so s is of use only after true. Targets are cleared before copying because short
// records do not fill them. A null simpleRules keeps the file's rules.
bool NRXCScenarioFile::ReadImage(const uint8_t* image, size_t size, NRXCScenarioSections* s,
                                 const uint8_t* simpleRules) {
  const std::vector<uint8_t> header = ReadHeader(image, size, kHeaderBuffer);
  const int version = CheckMagic(header.data());
  if (version < 0) return false;
  s->version = version;

  auto entry = [&](int k) { return EntryAt(header, k); };

  DirEntry e = entry(kScenarioBriefing);
  std::fill(s->briefing.begin(), s->briefing.end(), 0);
  // Block is evaluated before memcpy runs, so a negative size throws before its conversion to a
  // huge unsigned length can matter.
  std::memcpy(s->briefing.data(), Block(image, size, e, 1),
              std::min<size_t>(e.size, NRXCScenarioSections::kBriefingSize));

  e = entry(kScenarioHeader);
  s->header.Clear();
  std::memcpy(s->header.bytes, Block(image, size, e, 1), std::min<size_t>(e.size, NRXCMapPictureRecord::kSize));
  // The one step in this function where the two versions are treated differently.
  if (version == 1) s->header.bytes[596] = 1;
  const int w = s->header.Width(), h = s->header.Height();
  if (w < 1 || h < 1 || !NRXCMapState::IsValidMapSize(w, h)) ThrowDamagedFile();

  e = entry(kScenarioSides);
  // Only the upper limit is tested here. A negative count is caught by Block, which runs before
  // the count is used for copying; the tables below rely on the same order.
  if (e.count > 8) ThrowDamagedFile();
  for (auto& side : s->sides) side.fill(0);
  CopyRecords(Block(image, size, e, e.count), e.size, e.count, NRXCScenarioSections::kSideSize, s->sides[0].data());
  s->sideCount = e.count;

  e = entry(kScenarioRules);
  std::memset(s->rules, 0, sizeof s->rules);
  std::memcpy(s->rules, Block(image, size, e, 1), std::min<size_t>(e.size, sizeof s->rules));
  if (simpleRules) ApplySimpleRulesOnRead(s->rules, simpleRules);

  e = entry(kScenarioHexes);
  if (e.count > nrxc::kMapHexBuffer) ThrowDamagedFile();
  {
    // Block comes before assign, so a negative count never becomes a vector size.
    const uint8_t* p = Block(image, size, e, e.count);
    s->hexes.assign(e.count, {});
    CopyRecords(p, e.size, e.count, NRXCScenarioSections::kHexSize, s->hexes.empty() ? nullptr : s->hexes[0].data());
  }

  s->labels.Clear();
  e = entry(kScenarioLabels);
  if (e.count > NRXCHexLabelTable::kCapacity) ThrowDamagedFile();
  {
    const uint8_t* p = Block(image, size, e, e.count);
    const size_t take = std::min<size_t>(e.size, NRXCHexLabelTable::kEntrySize);
    for (int i = 0; i < e.count; ++i)
      std::memcpy(s->labels.GetEntry(i)->bytes, p + static_cast<size_t>(i) * e.size, take);
  }
  e = entry(kScenarioLabelRefs);
  {
    // Copied in one piece into the table of 12-byte references.
    const uint8_t* p = Block(image, size, e, e.count);
    // The limit is on the total, whatever record size the file states. The zeroed table is then
    // read as 12-byte rows: 5 references of 12 bytes fill 60 bytes, and from row 5 on number and
    // size are 0. The last 4 bytes of a row are ignored.
    const uint64_t bytes = static_cast<uint64_t>(e.size) * e.count;
    if (bytes > NRXCHexLabelTable::kCapacity * NRXCHexLabelTable::kReferenceSize) ThrowDamagedFile();
    std::vector<uint8_t> raw(NRXCHexLabelTable::kCapacity * NRXCHexLabelTable::kReferenceSize);
    if (bytes) std::memcpy(raw.data(), p, bytes);
    for (int i = 0; i < NRXCHexLabelTable::kCapacity; ++i) {
      const uint8_t* r = &raw[i * NRXCHexLabelTable::kReferenceSize];
      s->labels.GetReference(i)->number = static_cast<uint32_t>(LeI32(r));
      s->labels.GetReference(i)->size = static_cast<uint32_t>(LeI32(r + 4));
    }
  }

  for (int t = 0; t < NRXCScenarioSections::kTroopTables; ++t) {
    e = entry(kScenarioTroops + t);
    if (e.count > nrxc::kTroopSlots) ThrowDamagedFile();
    const uint8_t* p = Block(image, size, e, e.count);
    s->troops[t].assign(e.count, NRXCTroop{});
    for (int i = 0; i < e.count; ++i) {
      s->troops[t][i].FromBytes(p + static_cast<size_t>(i) * e.size, static_cast<size_t>(e.size));
      // The number comes from the position, whatever the record held: the first troop of each
      // table is 1.
      s->troops[t][i].troopNumber = static_cast<uint16_t>(i + 1);
    }
  }

  e = entry(kScenarioProductTypes);
  if (e.count > 8) ThrowDamagedFile();
  {
    const uint8_t* p = Block(image, size, e, e.count);
    s->productTypes.assign(e.count, NRXCProductType{});
    for (int i = 0; i < e.count; ++i) {
      // Zeroed over the struct's own defaults, so that fields a shorter file record does not reach
      // are 0.
      std::memset(&s->productTypes[i], 0, sizeof(NRXCProductType));
      std::memcpy(&s->productTypes[i], p + static_cast<size_t>(i) * e.size,
                  std::min<size_t>(e.size, sizeof(NRXCProductType)));
    }
  }

  e = entry(kScenarioCivilian);
  {
    const uint8_t* p = Block(image, size, e, e.count);
    // The record size is cut to the block before multiplying. One overlong record is therefore
    // shortened to fit, while two records of full size come to twice the block and count as
    // damage.
    const uint64_t bytes = std::min<uint64_t>(e.size, NRXCScenarioSections::kCivilianSize) * e.count;
    if (bytes > NRXCScenarioSections::kCivilianSize) ThrowDamagedFile();
    std::memset(s->civilian, 0, sizeof s->civilian);
    if (bytes) std::memcpy(s->civilian, p, bytes);
  }

  for (int k = kScenarioBriefingPicture1; k <= kScenarioMapPicture; ++k) {
    e = entry(k);
    std::vector<uint8_t>& out = s->pictures[k - kScenarioBriefingPicture1];
    out.clear();
    // Tested before Block, so a size of zero or less means there is no picture, not a damaged
    // file.
    if (e.size < 1) continue;
    const uint8_t* p = Block(image, size, e, 1);
    out.assign(p, p + e.size);
  }
  return true;
}

// Gives false both for a foreign file and for one that throws, and drops the error without a
// message. Problem reads the file again to tell the reason.
bool NRXCScenarioFile::ReadFile(const char* path, NRXCScenarioSections* sections, const uint8_t* simpleRules) {
  try {
    const std::vector<uint8_t> image = nrxc::ReadFileImage(path, kMaxFileSize);
    return ReadImage(image.data(), image.size(), sections, simpleRules);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return false;
  }
}

// Fetches one picture section without reading the others. It tests the range itself instead of
// calling Block, so a bad entry gives an empty result, the same as an absent one, rather than an
// error.
std::vector<uint8_t> NRXCScenarioFile::ImageSection(const uint8_t* image, size_t size, int entry) {
  if (entry < kScenarioBriefingPicture1 || entry > kScenarioMapPicture || size < kDirectoryStart) return {};
  const std::vector<uint8_t> header = ReadHeader(image, size, kHeaderBuffer);
  if (CheckMagic(header.data()) < 0) return {};
  const DirEntry e = EntryAt(header, entry);
  // The sum is formed in 64 bits, where two non-negative 32-bit values cannot wrap.
  if (e.size < 1 || e.offset < 0 || static_cast<uint64_t>(e.offset) + static_cast<uint64_t>(e.size) > size) return {};
  return std::vector<uint8_t>(image + e.offset, image + e.offset + e.size);
}

std::vector<uint8_t> NRXCScenarioFile::ReadSection(const char* path, int entry) {
  try {
    const std::vector<uint8_t> image = nrxc::ReadFileImage(path, kMaxFileSize);
    return ImageSection(image.data(), image.size(), entry);
  } catch (ktCError* e) {
    // Unlike a whole load, nothing else reports this read.
    ktCError::ShowAndDelete(e);
    return {};
  }
}

namespace {

// Reads the file at path and runs check over its image; the error that
// stopped either, or null when the file reads.
template <class F>
ktCErrorPtr ErrorReading(const char* path, F&& check) {
  try {
    const std::vector<uint8_t> image = nrxc::ReadFileImage(path, NRXCScenarioFile::kMaxFileSize);
    // A check that returns false is turned into an error inside the same try, so the handler below
    // returns it like a read failure.
    if (!check(image)) nrxc::ThrowForeignFile();
  } catch (ktCError* e) {
    return ktCError::Take(e);
  }
  return nullptr;
}

}  // namespace

// Makes a full trial read into scratch sections that are then thrown away. An empty string means
// the file reads.
std::string NRXCScenarioFile::Problem(const char* path, const uint8_t* simpleRules) {
  ktCErrorPtr error = ErrorReading(path, [&](const std::vector<uint8_t>& image) {
    auto sections = std::make_unique<NRXCScenarioSections>();
    return ReadImage(image.data(), image.size(), sections.get(), simpleRules);
  });
  return error ? UnreadableFileMessage(path, error.get()) : std::string();
}

// Tries the campaign record and the one member asked for, not the other members. A wrong magic or
// a member number out of range is reported as a foreign file.
std::string NRXCCampaignFile::Problem(const char* path, int member) {
  ktCErrorPtr error = ErrorReading(path, [&](const std::vector<uint8_t>& image) {
    uint8_t record[kRecordSize];
    std::vector<uint8_t> scenario;
    if (!ImageRecord(image.data(), image.size(), record) || !ImageMember(image.data(), image.size(), member, &scenario))
      return false;
    auto sections = std::make_unique<NRXCScenarioSections>();
    // A map of no kind of ours inside a campaign is damage to the campaign.
    if (!NRXCScenarioFile::ReadImage(scenario.data(), scenario.size(), sections.get())) nrxc::ThrowDamagedFile();
    return true;
  });
  return error ? UnreadableFileMessage(path, error.get()) : std::string();
}

// Finds the reason by reading the file once more with member 0. If that read succeeds, the message
// is made without an error to explain it.
void ShowCampaignReadFailure(const char* path) {
  std::string message = NRXCCampaignFile::Problem(path, 0);
  if (message.empty()) message = UnreadableFileMessage(path, nullptr);
  ktCError(0, "警告").Show(nullptr, message.c_str());
}

// Writes the header with an empty directory, then appends the blocks and patches their entries as
// it goes. Readers find blocks by offset, so the entry number and not the order in the file
// identifies a section.
std::vector<uint8_t> NRXCScenarioFile::Build(const NRXCScenarioSections& s) {
  ByteWriter out;
  out.Bytes(kScenarioMagic2, 16);
  const size_t headerSize = kDirectoryStart + kEntryBytes * NRXCScenarioSections::kEntryCount;
  out.U32(static_cast<uint32_t>(headerSize));
  out.Zeros(headerSize - kDirectoryStart);

  // The entry is made before the bytes are appended; the other way round, the offset would point
  // past the block.
  auto put = [&](int k, const void* data, size_t recordSize, size_t count) {
    PutEntry(out, k, out.Position(), recordSize, count);
    out.Bytes(data, recordSize * count);
  };
  put(kScenarioBriefing, s.briefing.data(), s.briefing.size(), 1);
  put(kScenarioHeader, s.header.bytes, NRXCMapPictureRecord::kSize, 1);
  put(kScenarioSides, s.sides[0].data(), NRXCScenarioSections::kSideSize, s.sideCount);
  put(kScenarioRules, s.rules, sizeof s.rules, 1);
  put(kScenarioHexes, s.hexes.empty() ? nullptr : s.hexes[0].data(), NRXCScenarioSections::kHexSize, s.hexes.size());

  const int n = s.labels.UsedCount();
  PutEntry(out, kScenarioLabels, out.Position(), NRXCHexLabelTable::kEntrySize, n);
  for (int i = 0; i < n; ++i) out.Bytes(s.labels.GetEntry(i)->bytes, NRXCHexLabelTable::kEntrySize);
  const int m = s.labels.ReferenceCount();
  PutEntry(out, kScenarioLabelRefs, out.Position(), NRXCHexLabelTable::kReferenceSize, m);
  // Label pictures are gathered while their references are written, because they go into one block
  // further on. They lie in reference order without gaps: with sizes 100 and 40, the second starts
  // at byte 100.
  std::vector<uint8_t> labelData;
  for (int i = 0; i < m; ++i) {
    const NRXCHexLabelTable::Reference* r = s.labels.GetReference(i);
    out.U32(r->number);
    out.U32(static_cast<uint32_t>(r->data.size()));
    out.U32(0);
    labelData.insert(labelData.end(), r->data.begin(), r->data.end());
  }

  for (int t = 0; t < NRXCScenarioSections::kTroopTables; ++t) {
    PutEntry(out, kScenarioTroops + t, out.Position(), nrxc::kTroopRecordSize, s.troops[t].size());
    uint8_t rec[nrxc::kTroopRecordSize];
    for (const NRXCTroop& troop : s.troops[t]) {
      troop.ToBytes(rec);
      out.Bytes(rec, sizeof rec);
    }
  }
  put(kScenarioProductTypes, s.productTypes.data(), sizeof(NRXCProductType), s.productTypes.size());
  put(kScenarioCivilian, s.civilian, sizeof s.civilian, 1);
  for (int k = kScenarioBriefingPicture1; k <= kScenarioMapPicture; ++k) {
    // The gathered label pictures take the place of the stored block; if none were gathered, the
    // stored one is written. An empty picture gets no entry, and its zeros read back as no
    // picture.
    const std::vector<uint8_t>& p =
        k == kScenarioLabelData && !labelData.empty() ? labelData : s.pictures[k - kScenarioBriefingPicture1];
    if (!p.empty()) put(k, p.data(), p.size(), 1);
  }
  return std::move(out.Data());
}

int NRXCCampaignFile::CheckMagic(const uint8_t magic[16]) {
  return std::memcmp(magic, kCampaignMagic, 16) == 0 ? 1 : -1;
}

// The record is entry 0. A shorter one is filled up with zeros and a longer one is cut. A wrong
// magic gives false, a block outside the image throws.
bool NRXCCampaignFile::ImageRecord(const uint8_t* image, size_t size, uint8_t record[kRecordSize]) {
  const std::vector<uint8_t> header = ReadHeader(image, size, kHeaderBuffer);
  if (CheckMagic(header.data()) < 0) return false;
  const DirEntry e = EntryAt(header, 0);
  std::memset(record, 0, kRecordSize);
  std::memcpy(record, Block(image, size, e, 1), std::min<size_t>(e.size, kRecordSize));
  return true;
}

// Entry 0 is the campaign record, so member 0 is entry 1. The result is a complete scenario image,
// ready for NRXCScenarioFile::ReadImage. An entry of size 0 gives true with an empty vector.
bool NRXCCampaignFile::ImageMember(const uint8_t* image, size_t size, int member, std::vector<uint8_t>* out) {
  if (member < 0 || member >= kMemberCount) return false;
  const std::vector<uint8_t> header = ReadHeader(image, size, kHeaderBuffer);
  if (CheckMagic(header.data()) < 0) return false;
  const DirEntry e = EntryAt(header, member + 1);
  const uint8_t* p = Block(image, size, e, 1);
  out->assign(p, p + e.size);
  return true;
}

namespace {

// Callers get the same false for a file that cannot be read, a damaged one and whatever f refuses;
// the error itself is dropped.
template <class F>
bool WithCampaignImage(const char* path, F&& f) {
  try {
    const std::vector<uint8_t> image = nrxc::ReadFileImage(path, NRXCScenarioFile::kMaxFileSize);
    return f(image);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return false;
  }
}

}  // namespace

bool NRXCCampaignFile::ReadRecord(const char* path, uint8_t record[kRecordSize]) {
  return WithCampaignImage(path, [&](const std::vector<uint8_t>& image) {
    return ImageRecord(image.data(), image.size(), record);
  });
}

bool NRXCCampaignFile::ReadMember(const char* path, int member, std::vector<uint8_t>* out) {
  return WithCampaignImage(path, [&](const std::vector<uint8_t>& image) {
    return ImageMember(image.data(), image.size(), member, out);
  });
}

// Gives the size stated in the directory, without looking at the member's own bytes. The result
// leaves through the captured variable, so it stays 0 when the file cannot be read or is shorter
// than 20 bytes.
int NRXCCampaignFile::ScenarioSize(const char* path, int member) {
  int result = 0;
  if (member < 0 || member >= kMemberCount) return 0;
  WithCampaignImage(path, [&](const std::vector<uint8_t>& image) {
    if (image.size() < kDirectoryStart) return false;
    const DirEntry e = EntryAt(ReadHeader(image.data(), image.size(), kHeaderBuffer), member + 1);
    result = e.size < 0 ? 0 : e.size;
    return true;
  });
  return result;
}

std::vector<uint8_t> NRXCCampaignFile::Build(const uint8_t record[kRecordSize],
                                             const std::vector<std::vector<uint8_t>>& members) {
  ByteWriter out;
  out.Bytes(kCampaignMagic, 16);
  // One entry more than there are members, for the record in entry 0.
  const size_t headerSize = kDirectoryStart + kEntryBytes * (kMemberCount + 1);
  out.U32(static_cast<uint32_t>(headerSize));
  out.Zeros(headerSize - kDirectoryStart);
  PutEntry(out, 0, out.Position(), kRecordSize, 1);
  out.Bytes(record, kRecordSize);
  // Members beyond kMemberCount are left out. With fewer, the remaining entries stay zero, and
  // ScenarioSize gives 0 for them.
  for (size_t i = 0; i < members.size() && i < kMemberCount; ++i) {
    PutEntry(out, static_cast<int>(i) + 1, out.Position(), members[i].size(), 1);
    out.Bytes(members[i].data(), members[i].size());
  }
  return std::move(out.Data());
}
