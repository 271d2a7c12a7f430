// The blocks of a saved game: the one description of its layout
// (WalkSavedGame) with the checked reader and the preview reader that follow
// it, and the coding helpers the writer shares. Used by the saved-game files
// of the game object only.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "game/state/files/byte_stream.h"
#include "game/state/state_constants.h"
#include "game/state/game.h"

namespace nrxc::saved_game {

constexpr char kSaveMagicPrefix[] = "VH2005VHE000000";
constexpr char kNetworkMagic[] = "VH2005NET0000001";
constexpr size_t kMaxSaveFile = size_t{512} << 20;
constexpr uint32_t kMaxTurnRecords = 100000;
constexpr size_t kPillboxRecordSize = 10;
constexpr size_t kBridgeRecordSize = 12;
constexpr size_t kViewPositionSize = 4;
constexpr size_t kPreviewCellSize = 22;

inline uint32_t SizeWord(ByteReader& in, size_t max) {
  const uint32_t s = in.U32();
  if (s > max) ThrowDamagedFile();
  return s;
}

inline uint32_t Count(ByteReader& in, uint32_t max) {
  const uint32_t n = in.U32();
  if (n > max) ThrowDamagedFile();
  return n;
}

// Zero-filled record of `size` bytes taking the first s bytes of the file.
inline void ReadInto(ByteReader& in, uint32_t s, void* out, size_t size) {
  in.Need(s);
  std::memset(out, 0, size);
  std::memcpy(out, in.Here(), std::min<size_t>(s, size));
  in.Skip(s);
}

template <class Record>
inline void ReadRecord(ByteReader& in, uint32_t s, Record* out) {
  in.Need(s);
  out->FromBytes(in.Here(), s);
  in.Skip(s);
}

template <class Record>
inline void WriteRecord(ByteWriter& out, const Record& r, size_t size) {
  const size_t at = out.Position();
  out.Zeros(size);
  r.ToBytes(out.Data().data() + at);
}

inline void ReadHexRecords(ByteReader& in, size_t recordSize, std::vector<NRXCHexRecord>* list) {
  const uint32_t s = SizeWord(in, recordSize);
  const uint32_t n = Count(in, kMapHexBuffer);
  in.NeedRecords(s, n);
  list->clear();
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t rec[kBridgeRecordSize] = {};
    ReadInto(in, s, rec, recordSize);
    NRXCHexRecord r;
    std::memcpy(&r.col, rec, 4);
    std::memcpy(&r.row, rec + 4, 4);
    r.durability = rec[8];
    std::memcpy(r.extra, rec + 9, recordSize - 9);
    list->push_back(r);
  }
}

inline void WriteHexRecords(ByteWriter& out, size_t recordSize, const std::vector<NRXCHexRecord>& list) {
  out.U32(static_cast<uint32_t>(recordSize));
  out.U32(static_cast<uint32_t>(list.size()));
  for (const NRXCHexRecord& r : list) {
    out.I32(r.col);
    out.I32(r.row);
    out.U8(r.durability);
    out.Bytes(r.extra, recordSize - 9);
  }
}

// Records of one block left in the file image, checked to be there: where
// the first starts, the size each has in the file and how many follow. The
// image outlives the view; the game decodes the records straight into its
// tables once the whole file has been checked.
struct RecordRun {
  const uint8_t* at = nullptr;
  uint32_t size = 0;
  uint32_t count = 0;
};

// Everything a saved game holds, read and checked before the game takes it.
struct SavedGameImage {
  int version = 0;
  uint8_t campaign[NRXCGame::kCampaignBlockSize] = {};
  std::vector<uint8_t> briefing = std::vector<uint8_t>(NRXCGame::kBriefingSize);
  NRXCGameProgress progress;
  NRXCMapPictureRecord header;
  std::vector<uint8_t> picture;
  NRXCSide sides[kSideCount];
  uint8_t civilian[10] = {};
  uint8_t rules[kRuleBlockSize] = {};
  RecordRun cells;  // width × height
  NRXCRandomPool pool;
  std::vector<NRXCBuilding> buildings;
  NRXCHexLabelTable labels;
  std::vector<NRXCHexRecord> pillboxes;
  std::vector<NRXCHexRecord> bridges;
  std::vector<NRXCTurnStats> turnStats;
  RecordRun troops[kTroopTableCount];
  RecordRun missiles[kSideCount];
  std::vector<NRXCDestroyedTroop> destroyed[kSideCount];
  // (side, layer, bitmap in the image) of the sight grid.
  struct Sight {
    int side;
    int layer;
    const uint8_t* bits;
  };
  std::vector<Sight> sight;
  uint16_t viewCol = 0;
  uint16_t viewRow = 0;
  NRXCProductType productTypes[kSideCount] = {};
  RecordRun carryOver;
};

// The blocks of a saved game after its magic, in file order: the one
// description of the layout that the reader, the preview reader and the
// writer all follow. Each block of a visitor returns whether the walk goes
// on; HasSight and HasCarryOver say whether those blocks are in the file.
enum HexList { kPillboxList, kBridgeList };

template <class Visitor>
void WalkSavedGame(Visitor& v, int version) {
  const bool progressFirst = version >= kSaveLayoutProgressFirst;
  const int troopTables = version >= kSaveLayoutCivilianTroops ? kTroopTableCount : kSideCount;
  const int lastSightSide = version >= kSaveLayoutCivilianSight ? kCivilianSide : kCivilianSide - 1;
  [[maybe_unused]] const bool whole =
      v.Campaign() && v.Briefing() &&
      (progressFirst ? v.Progress() && v.Header(version) : v.Header(version) && v.Progress()) && v.Sides() &&
      v.Civilian() && v.Rules() && v.Cells() && v.Pool() && v.Buildings() && v.Labels(version) &&
      v.HexRecords(kPillboxRecordSize, kPillboxList) && v.HexRecords(kBridgeRecordSize, kBridgeList) &&
      v.TurnStats() && v.Troops(troopTables) && v.Missiles() && v.Destroyed() &&
      (!v.HasSight() || v.Sight(lastSightSide)) && v.View() && v.ProductTypes() &&
      (!v.HasCarryOver() || v.CarryOver());
}

// Reads a saved game into a SavedGameImage, checking every size and count
// before it is used.
class SavedGameReader {
 public:
  SavedGameReader(ByteReader& in, SavedGameImage* g, std::function<std::vector<uint8_t>()> ownLabelPictures)
      : in_(in), g_(g), ownLabelPictures_(std::move(ownLabelPictures)) {}

  bool Campaign() {
    ReadInto(in_, SizeWord(in_, NRXCGame::kCampaignBlockSize), g_->campaign, sizeof g_->campaign);
    return true;
  }
  bool Briefing() {
    ReadInto(in_, SizeWord(in_, NRXCGame::kBriefingSize), g_->briefing.data(), g_->briefing.size());
    return true;
  }
  bool Progress() {
    ReadRecord(in_, SizeWord(in_, kProgressRecordSize), &g_->progress);
    return true;
  }
  bool Header(int version) {
    ReadInto(in_, SizeWord(in_, NRXCMapPictureRecord::kSize), g_->header.bytes, NRXCMapPictureRecord::kSize);
    if (version >= kSaveLayoutEmbeddedPictures) {
      const uint32_t n = in_.U32();
      in_.Need(n);
      if (keepPicture_ && n > 0) g_->picture.assign(in_.Here(), in_.Here() + n);
      in_.Skip(n);
    }
    return true;
  }
  bool Sides() {
    const uint32_t s = SizeWord(in_, kSideRecordSize);
    in_.NeedRecords(s, kSideCount);
    for (NRXCSide& side : g_->sides) ReadRecord(in_, s, &side);
    return true;
  }
  bool Civilian() {
    ReadInto(in_, SizeWord(in_, sizeof g_->civilian), g_->civilian, sizeof g_->civilian);
    return true;
  }
  bool Rules() {
    ReadInto(in_, SizeWord(in_, kRuleBlockSize), g_->rules, sizeof g_->rules);
    return true;
  }
  bool Cells() {
    const int w = g_->header.Width(), h = g_->header.Height();
    if (w < 1 || h < 1 || !NRXCMapState::IsValidMapSize(w, h)) ThrowDamagedFile();
    g_->cells = Run(SizeWord(in_, kMapCellSize), static_cast<uint32_t>(w * h));
    return true;
  }
  bool Pool() {
    g_->pool.Load(in_);
    return true;
  }
  bool Buildings() {
    const int w = g_->header.Width(), h = g_->header.Height();
    const uint32_t s = SizeWord(in_, kBuildingRecordSize);
    const uint32_t n = Count(in_, static_cast<uint32_t>(w) * h);
    in_.NeedRecords(s, n);
    g_->buildings.assign(n, NRXCBuilding{});
    for (NRXCBuilding& b : g_->buildings) {
      ReadRecord(in_, s, &b);
      // The building's hex takes its index: it must lie on the map.
      if (b.col < 0 || b.row < 0 || b.col >= w || b.row >= h) ThrowDamagedFile();
    }
    return true;
  }
  bool Labels(int version) {
    g_->labels.Read(in_, version, ownLabelPictures_);
    return true;
  }
  bool HexRecords(size_t recordSize, HexList which) {
    ReadHexRecords(in_, recordSize, which == kPillboxList ? &g_->pillboxes : &g_->bridges);
    return true;
  }
  bool TurnStats() {
    const uint32_t s = SizeWord(in_, NRXCTurnStats::kSize);
    const uint32_t n = Count(in_, kMaxTurnRecords);
    in_.NeedRecords(s, n);
    g_->turnStats.assign(n, NRXCTurnStats{});
    for (NRXCTurnStats& t : g_->turnStats) ReadRecord(in_, s, &t);
    return true;
  }
  bool Troops(int tables) {
    const uint32_t s = SizeWord(in_, kTroopRecordSize);
    for (int t = 0; t < tables; ++t) ReadTroopTable(s, &g_->troops[t]);
    return true;
  }
  bool Missiles() {
    const uint32_t s = SizeWord(in_, kTroopRecordSize);
    for (auto& table : g_->missiles) ReadTroopTable(s, &table);
    return true;
  }
  bool Destroyed() {
    const uint32_t s = SizeWord(in_, kDestroyedTroopRecordSize);
    for (auto& list : g_->destroyed) {
      const uint32_t n = Count(in_, kDestroyedTroopSlots);
      in_.NeedRecords(s, n);
      list.assign(kDestroyedTroopSlots, NRXCDestroyedTroop{});
      for (uint32_t i = 0; i < n; ++i) ReadRecord(in_, s, &list[i]);
    }
    return true;
  }
  bool HasSight() const { return g_->rules[kRuleSearch + 1] != 0; }
  // L bitmaps of ⌈w / 8⌉·h bytes for every side in the game up to lastSide.
  bool Sight(int lastSide) {
    const int layers = g_->rules[kRuleLayeredSearch + 1] ? 6 : 1;
    const size_t bitmap = static_cast<size_t>((g_->header.Width() + 7) / 8) * g_->header.Height();
    for (int side = 0; side <= lastSide; ++side) {
      if (side != kCivilianSide && g_->sides[side].controller == kControllerNone) continue;
      for (int l = 0; l < layers; ++l) {
        in_.Need(bitmap);
        g_->sight.push_back({side, l, in_.Here()});
        in_.Skip(bitmap);
      }
    }
    return true;
  }
  bool View() {
    uint8_t view[kViewPositionSize] = {};
    ReadInto(in_, SizeWord(in_, kViewPositionSize), view, sizeof view);
    g_->viewCol = static_cast<uint16_t>(view[0] | (view[1] << 8));
    g_->viewRow = static_cast<uint16_t>(view[2] | (view[3] << 8));
    return true;
  }
  bool ProductTypes() {
    const uint32_t s = SizeWord(in_, sizeof(NRXCProductType));
    for (NRXCProductType& p : g_->productTypes) ReadInto(in_, s, &p, sizeof p);
    return true;
  }
  bool HasCarryOver() const { return g_->campaign[0] == 1; }
  bool CarryOver() {
    ReadTroopTable(SizeWord(in_, kTroopRecordSize), &g_->carryOver);
    return true;
  }

 protected:
  // n records of s bytes, which the image must hold; passed over.
  RecordRun Run(uint32_t s, uint32_t n) {
    in_.NeedRecords(s, n);
    const RecordRun run{in_.Here(), s, n};
    in_.Skip(static_cast<uint64_t>(s) * n);
    return run;
  }
  void ReadTroopTable(uint32_t s, RecordRun* table) { *table = Run(s, Count(in_, kTroopSlots)); }

  ByteReader& in_;
  SavedGameImage* g_;
  std::function<std::vector<uint8_t>()> ownLabelPictures_;
  bool keepPicture_ = true;
};

// The preview reads the blocks up to the buildings (up to the rules when
// it wants no map) and never keeps the map picture.
class SavePreviewReader : public SavedGameReader {
 public:
  SavePreviewReader(ByteReader& in, SavedGameImage* g, bool wantMap) : SavedGameReader(in, g, {}), wantMap_(wantMap) {
    keepPicture_ = false;
  }
  bool Rules() { return SavedGameReader::Rules() && wantMap_; }
  // A building off the map has no hex to colour; it does not spoil the
  // preview.
  bool Buildings() {
    const uint32_t s = SizeWord(in_, kBuildingRecordSize);
    const uint32_t n = Count(in_, static_cast<uint32_t>(g_->header.Width()) * g_->header.Height());
    in_.NeedRecords(s, n);
    g_->buildings.assign(n, NRXCBuilding{});
    for (NRXCBuilding& b : g_->buildings) ReadRecord(in_, s, &b);
    return false;
  }

 private:
  bool wantMap_;
};

inline int ReadMagic(ByteReader& in, bool networkForm) {
  uint8_t magic[16];
  in.Bytes(magic, 16);
  const int v = NRXCGame::CheckSaveMagic(magic, networkForm);
  // A file of no version we know is no saved game of ours.
  if (v < kSaveLayoutFirst) ThrowForeignFile();
  return v;
}

inline void ParseSavedGame(const std::vector<uint8_t>& image, bool networkForm, SavedGameImage* g,
                    const std::function<std::vector<uint8_t>()>& ownLabelPictures) {
  ByteReader in(image);
  g->version = ReadMagic(in, networkForm);
  SavedGameReader reader(in, g, ownLabelPictures);
  WalkSavedGame(reader, g->version);
}

}  // namespace nrxc::saved_game
