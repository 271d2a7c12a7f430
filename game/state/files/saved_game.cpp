// Saved games (versions 1-5 read, 5 written), their history companion
// files and the preview the file dialogs show.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "classlib/error.h"
#include "classlib/file.h"
#include "classlib/profile.h"
#include "game/state/master/armament.h"
#include "game/state/files/byte_stream.h"
#include "game/state/master/data_path.h"
#include "game/state/game.h"
#include "game/state/files/scenario_file.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

constexpr char kSaveMagicPrefix[] = "VH2005VHE000000";
constexpr char kNetworkMagic[] = "VH2005NET0000001";
constexpr int kCurrentVersion = 5;
constexpr size_t kMaxSaveFile = size_t{512} << 20;
constexpr uint32_t kMaxTurnRecords = 100000;
constexpr size_t kPillboxRecordSize = 10;
constexpr size_t kBridgeRecordSize = 12;
constexpr size_t kViewPositionSize = 4;
constexpr size_t kPreviewCellSize = 22;

uint32_t SizeWord(ByteReader& in, size_t max) {
  const uint32_t s = in.U32();
  if (s > max) ThrowDamagedFile();
  return s;
}

uint32_t Count(ByteReader& in, uint32_t max) {
  const uint32_t n = in.U32();
  if (n > max) ThrowDamagedFile();
  return n;
}

// Zero-filled record of `size` bytes taking the first s bytes of the file.
void ReadInto(ByteReader& in, uint32_t s, void* out, size_t size) {
  in.Need(s);
  std::memset(out, 0, size);
  std::memcpy(out, in.Here(), std::min<size_t>(s, size));
  in.Skip(s);
}

template <class Record>
void ReadRecord(ByteReader& in, uint32_t s, Record* out) {
  in.Need(s);
  out->FromBytes(in.Here(), s);
  in.Skip(s);
}

template <class Record>
void WriteRecord(ByteWriter& out, const Record& r, size_t size) {
  const size_t at = out.Position();
  out.Zeros(size);
  r.ToBytes(out.Data().data() + at);
}

void ReadHexRecords(ByteReader& in, size_t recordSize, std::vector<NRXCHexRecord>* list) {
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

void WriteHexRecords(ByteWriter& out, size_t recordSize, const std::vector<NRXCHexRecord>& list) {
  out.U32(static_cast<uint32_t>(recordSize));
  out.U32(static_cast<uint32_t>(list.size()));
  for (const NRXCHexRecord& r : list) {
    out.I32(r.col);
    out.I32(r.row);
    out.U8(r.durability);
    out.Bytes(r.extra, recordSize - 9);
  }
}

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
  std::vector<NRXCMapCell> cells;
  NRXCRandomPool pool;
  std::vector<NRXCBuilding> buildings;
  NRXCHexLabelTable labels;
  std::vector<NRXCHexRecord> pillboxes;
  std::vector<NRXCHexRecord> bridges;
  std::vector<NRXCTurnStats> turnStats;
  std::vector<NRXCTroop> troops[kTroopTableCount];
  std::vector<NRXCTroop> missiles[kSideCount];
  std::vector<NRXCDestroyedTroop> destroyed[kSideCount];
  // (side, layer, bitmap) of the sight grid.
  struct Sight {
    int side;
    int layer;
    std::vector<uint8_t> bits;
  };
  std::vector<Sight> sight;
  uint16_t viewCol = 0;
  uint16_t viewRow = 0;
  NRXCProductType productTypes[kSideCount] = {};
  std::vector<NRXCTroop> carryOver;
};

void ReadProgressAndHeader(ByteReader& in, int version, NRXCGameProgress* progress, NRXCMapPictureRecord* header,
                           std::vector<uint8_t>* picture, bool skipPicture) {
  auto readProgress = [&] {
    const uint32_t s = SizeWord(in, kProgressRecordSize);
    ReadRecord(in, s, progress);
  };
  auto readHeader = [&] {
    const uint32_t s = SizeWord(in, NRXCMapPictureRecord::kSize);
    ReadInto(in, s, header->bytes, NRXCMapPictureRecord::kSize);
    if (version >= 2) {
      const uint32_t n = in.U32();
      in.Need(n);
      if (!skipPicture && n > 0) picture->assign(in.Here(), in.Here() + n);
      in.Skip(n);
    }
  };
  if (version >= 3) {
    readProgress();
    readHeader();
  } else {
    readHeader();
    readProgress();
  }
}

// Reads the sight bitmaps of one side: L bitmaps of R·h bytes.
void ReadSight(ByteReader& in, int side, int layers, size_t bitmapSize, SavedGameImage* g) {
  for (int l = 0; l < layers; ++l) {
    in.Need(bitmapSize);
    g->sight.push_back({side, l, std::vector<uint8_t>(in.Here(), in.Here() + bitmapSize)});
    in.Skip(bitmapSize);
  }
}

void ParseSavedGame(const std::vector<uint8_t>& image, bool networkForm, SavedGameImage* g,
                    const std::function<std::vector<uint8_t>()>& ownLabelPictures) {
  ByteReader in(image);
  uint8_t magic[16];
  in.Bytes(magic, 16);
  const int v = NRXCGame::CheckSaveMagic(magic, networkForm);
  // A file of no version we know is no saved game of ours.
  if (v < 1) ThrowDamagedFile();
  g->version = v;

  uint32_t s = SizeWord(in, NRXCGame::kCampaignBlockSize);
  ReadInto(in, s, g->campaign, sizeof g->campaign);
  s = SizeWord(in, NRXCGame::kBriefingSize);
  ReadInto(in, s, g->briefing.data(), g->briefing.size());
  ReadProgressAndHeader(in, v, &g->progress, &g->header, &g->picture, false);

  s = SizeWord(in, kSideRecordSize);
  in.NeedRecords(s, kSideCount);
  for (NRXCSide& side : g->sides) ReadRecord(in, s, &side);
  s = SizeWord(in, sizeof g->civilian);
  ReadInto(in, s, g->civilian, sizeof g->civilian);
  s = SizeWord(in, kRuleBlockSize);
  ReadInto(in, s, g->rules, sizeof g->rules);

  const int w = g->header.Width(), h = g->header.Height();
  if (w < 1 || h < 1 || !NRXCGame::IsValidMapSize(w, h)) ThrowDamagedFile();
  s = SizeWord(in, kMapCellSize);
  in.NeedRecords(s, static_cast<uint64_t>(w) * h);
  g->cells.assign(static_cast<size_t>(w) * h, NRXCMapCell{});
  for (NRXCMapCell& cell : g->cells) ReadRecord(in, s, &cell);

  g->pool.Load(in);

  s = SizeWord(in, kBuildingRecordSize);
  uint32_t n = Count(in, static_cast<uint32_t>(w) * h);
  in.NeedRecords(s, n);
  g->buildings.assign(n, NRXCBuilding{});
  for (NRXCBuilding& b : g->buildings) {
    ReadRecord(in, s, &b);
    // The building's hex takes its index: it must lie on the map.
    if (b.col < 0 || b.row < 0 || b.col >= w || b.row >= h) ThrowDamagedFile();
  }

  g->labels.Read(in, v, ownLabelPictures);
  ReadHexRecords(in, kPillboxRecordSize, &g->pillboxes);
  ReadHexRecords(in, kBridgeRecordSize, &g->bridges);

  s = SizeWord(in, NRXCTurnStats::kSize);
  n = Count(in, kMaxTurnRecords);
  in.NeedRecords(s, n);
  g->turnStats.assign(n, NRXCTurnStats{});
  for (NRXCTurnStats& t : g->turnStats) ReadRecord(in, s, &t);

  s = SizeWord(in, kTroopRecordSize);
  const int tables = v >= 4 ? kTroopTableCount : kSideCount;
  for (int t = 0; t < tables; ++t) {
    n = Count(in, kTroopSlots);
    in.NeedRecords(s, n);
    g->troops[t].assign(n, NRXCTroop{});
    for (NRXCTroop& troop : g->troops[t]) {
      ReadRecord(in, s, &troop);
      troop.destroyedMark = 0;
    }
  }
  s = SizeWord(in, kTroopRecordSize);
  for (auto& table : g->missiles) {
    n = Count(in, kTroopSlots);
    in.NeedRecords(s, n);
    table.assign(n, NRXCTroop{});
    for (NRXCTroop& m : table) ReadRecord(in, s, &m);
  }
  s = SizeWord(in, kDestroyedTroopRecordSize);
  for (auto& list : g->destroyed) {
    n = Count(in, kDestroyedTroopSlots);
    in.NeedRecords(s, n);
    list.assign(kDestroyedTroopSlots, NRXCDestroyedTroop{});
    for (uint32_t i = 0; i < n; ++i) ReadRecord(in, s, &list[i]);
  }

  if (g->rules[kRuleSearch + 1]) {
    const int layers = g->rules[kRuleLayeredSearch + 1] ? 6 : 1;
    const size_t bitmap = static_cast<size_t>((w + 7) / 8) * h;
    const int lastSide = v >= 5 ? kCivilianSide : kCivilianSide - 1;
    for (int side = 0; side <= lastSide; ++side)
      if (side == kCivilianSide || g->sides[side].controller != kControllerNone) ReadSight(in, side, layers, bitmap, g);
  }

  s = SizeWord(in, kViewPositionSize);
  uint8_t view[kViewPositionSize] = {};
  ReadInto(in, s, view, sizeof view);
  g->viewCol = static_cast<uint16_t>(view[0] | (view[1] << 8));
  g->viewRow = static_cast<uint16_t>(view[2] | (view[3] << 8));

  s = SizeWord(in, sizeof(NRXCProductType));
  for (NRXCProductType& p : g->productTypes) ReadInto(in, s, &p, sizeof p);

  if (g->campaign[0] == 1) {
    s = SizeWord(in, kTroopRecordSize);
    n = Count(in, kTroopSlots);
    in.NeedRecords(s, n);
    g->carryOver.assign(n, NRXCTroop{});
    for (NRXCTroop& troop : g->carryOver) ReadRecord(in, s, &troop);
  }
}

}  // namespace

int NRXCGame::CheckSaveMagic(const uint8_t magic[16], bool networkForm) {
  if (networkForm) return std::memcmp(magic, kNetworkMagic, 16) == 0 ? 1 : -1;
  if (std::memcmp(magic, kSaveMagicPrefix, 15) != 0) return -1;
  const int v = magic[15] - '0';
  return v >= 1 && v <= kCurrentVersion ? v : -1;
}

std::string NRXCGame::HistoryCompanionPath(const std::string& savePath) const {
  std::string path = savePath;
  if (path.size() >= 3) path[path.size() - 3] = simpleMode == 1 ? 'i' : 'h';
  return path;
}

std::string NRXCGame::ConfinedStoredPath(const char* stored) const {
  std::string p(stored ? stored : "");
  if (p.empty()) return {};
  std::replace(p.begin(), p.end(), '\\', '/');
  // No step up, wherever it stands.
  for (size_t at = 0; at <= p.size();) {
    const size_t next = std::min(p.find('/', at), p.size());
    if (p.compare(at, next - at, "..") == 0) return {};
    at = next + 1;
  }
  std::string root = ProgramFolder();
  std::replace(root.begin(), root.end(), '\\', '/');
  while (!root.empty() && root.back() == '/') root.pop_back();
  const bool absolute = p[0] == '/' || (p.size() > 1 && p[1] == ':');
  if (!absolute) return root + "/" + p;
  auto inside = [&](std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return !folder.empty() && p.size() > folder.size() && p.compare(0, folder.size(), folder) == 0 &&
           p[folder.size()] == '/';
  };
  if (inside(root)) return p;
  std::string saveFolder;
  ktCProfile(kEnvironmentSection, "SaveGamePath").ReadStdString(saveFolder);
  if (inside(saveFolder)) return p;
  return {};
}

std::vector<uint8_t> NRXCGame::OwnMapFileSection(int entry) const {
  std::string path = ConfinedStoredPath(progress_.campaignPath);
  if (path.empty()) return {};
  if (!ktCFile::Exists(path.c_str())) {
    const size_t cut = path.find_last_of('/');
    std::string alt;
    BuildDataPath(alt, path.substr(cut == std::string::npos ? 0 : cut + 1).c_str(), kDataFolderScenarioMap);
    if (!ktCFile::Exists(alt.c_str())) return {};
    path = alt;
  }
  try {
    const std::vector<uint8_t> image = ReadFileImage(path.c_str(), NRXCScenarioFile::kMaxFileSize);
    if (image.size() >= 16 && NRXCCampaignFile::CheckMagic(image.data()) == 1) {
      std::vector<uint8_t> member;
      if (!NRXCCampaignFile::ImageMember(image.data(), image.size(), progress_.campaignMapIndex, &member)) return {};
      return NRXCScenarioFile::ImageSection(member.data(), member.size(), entry);
    }
    return NRXCScenarioFile::ImageSection(image.data(), image.size(), entry);
  } catch (ktCError* e) {
    delete e;
    return {};
  }
}

std::vector<uint8_t> NRXCGame::WriteGameState(bool networkForm) { return WriteGameStateLayout(kCurrentVersion, networkForm); }

std::vector<uint8_t> NRXCGame::WriteGameStateLayout(int version, bool networkForm) {
  ByteWriter out;
  if (networkForm) {
    out.Bytes(kNetworkMagic, 16);
  } else {
    out.Bytes(kSaveMagicPrefix, 15);
    out.U8(static_cast<uint8_t>('0' + version));
  }
  out.U32(kCampaignBlockSize);
  out.Bytes(campaignBlock, kCampaignBlockSize);
  out.U32(kBriefingSize);
  out.Bytes(briefing.data(), kBriefingSize);
  auto writeProgress = [&] {
    out.U32(kProgressRecordSize);
    WriteRecord(out, progress_, kProgressRecordSize);
  };
  auto writeHeader = [&] {
    out.U32(NRXCMapPictureRecord::kSize);
    out.Bytes(mapHeader.bytes, NRXCMapPictureRecord::kSize);
    if (version < 2) return;
    if (mapHeader.PicturePresent() == 1 && !backgroundImage_.empty()) {
      out.U32(static_cast<uint32_t>(backgroundImage_.size()));
      out.Bytes(backgroundImage_.data(), backgroundImage_.size());
    } else {
      out.U32(0);
    }
  };
  if (version >= 3) {
    writeProgress();
    writeHeader();
  } else {
    writeHeader();
    writeProgress();
  }
  out.U32(kSideRecordSize);
  for (const NRXCSide& side : sides_) WriteRecord(out, side, kSideRecordSize);
  out.U32(static_cast<uint32_t>(civilianBlock_.size()));
  out.Bytes(civilianBlock_.data(), civilianBlock_.size());
  out.U32(kRuleBlockSize);
  out.Bytes(ruleBlock, kRuleBlockSize);
  out.U32(kMapCellSize);
  for (int i = 0; i < mapWidth_ * mapHeight_; ++i) WriteRecord(out, cells_[i], kMapCellSize);
  randomPool.Save(out);
  out.U32(kBuildingRecordSize);
  out.U32(static_cast<uint32_t>(buildings_.size()));
  for (const NRXCBuilding& b : buildings_) WriteRecord(out, b, kBuildingRecordSize);
  hexLabels.Write(out, version);
  WriteHexRecords(out, kPillboxRecordSize, kind7Hexes_);
  WriteHexRecords(out, kBridgeRecordSize, kind10Hexes_);
  out.U32(NRXCTurnStats::kSize);
  out.U32(static_cast<uint32_t>(turnStats_.size()));
  for (const NRXCTurnStats& t : turnStats_) WriteRecord(out, t, NRXCTurnStats::kSize);

  out.U32(kTroopRecordSize);
  for (int t = 0; t < (version >= 4 ? kTroopTableCount : kSideCount); ++t) {
    RecountTroops(t);
    out.U32(static_cast<uint32_t>(troopCounts_[t]));
    for (int i = 0; i < troopCounts_[t]; ++i) WriteRecord(out, troopTables_[t][i], kTroopRecordSize);
  }
  out.U32(kTroopRecordSize);
  for (int s = 0; s < kSideCount; ++s) {
    RecountTroops(kMissileTableBase + s);
    out.U32(static_cast<uint32_t>(missileCounts_[s]));
    for (int i = 0; i < missileCounts_[s]; ++i) WriteRecord(out, missileTables_[s][i], kTroopRecordSize);
  }
  out.U32(kDestroyedTroopRecordSize);
  for (int s = 0; s < kSideCount; ++s) {
    out.U32(kDestroyedTroopSlots);
    for (const NRXCDestroyedTroop& d : destroyed_[s]) WriteRecord(out, d, kDestroyedTroopRecordSize);
  }

  if (RuleOption(kRuleSearch)) {
    const int layers = RuleOption(kRuleLayeredSearch) ? 6 : 1;
    const size_t stride = (mapWidth_ + 7) / 8;
    std::vector<uint8_t> bitmap(stride * mapHeight_);
    for (int side = 0; side <= (version >= 5 ? kCivilianSide : kCivilianSide - 1); ++side) {
      if (side != kCivilianSide && sides_[side].controller == kControllerNone) continue;
      for (int l = 0; l < layers; ++l) {
        std::fill(bitmap.begin(), bitmap.end(), 0);
        if (sightGrid_)
          for (int row = 0; row < mapHeight_; ++row)
            for (int col = 0; col < mapWidth_; ++col)
              if (sightGrid_->TestBit(side, col, row, l)) bitmap[row * stride + col / 8] |= uint8_t(1u << (col % 8));
        out.Bytes(bitmap.data(), bitmap.size());
      }
    }
  }

  out.U32(kViewPositionSize);
  out.U16(viewCol);
  out.U16(viewRow);
  out.U32(sizeof(NRXCProductType));
  for (const NRXCProductType& p : sideProductTypes_) out.Bytes(&p, sizeof p);
  if (IsCampaign()) {
    out.U32(kTroopRecordSize);
    out.U32(static_cast<uint32_t>(carryOverCount_));
    for (int i = 0; i < carryOverCount_; ++i) WriteRecord(out, carryOverTroops_[i], kTroopRecordSize);
  }
  return std::move(out.Data());
}

bool NRXCGame::SaveGame(const char* path, bool rememberPath, bool networkForm) {
  try {
    WriteFileImage(path, WriteGameState(networkForm));
    if (environment.writeHistory) WriteFileImage(HistoryCompanionPath(path).c_str(), history_.ToBytes());
  } catch (ktCError* e) {
    e->Show(nullptr, nullptr);
    delete e;
    return false;
  }
  if (rememberPath) currentSavePath = path;
  return true;
}

bool NRXCGame::ReadGameState(const std::vector<uint8_t>& image, bool networkForm) {
  auto g = std::make_unique<SavedGameImage>();
  // The label pictures of a game that did not embed them come from the
  // map's own file, which the progress record just read names.
  ParseSavedGame(image, networkForm, g.get(), [&] {
    NRXCGameProgress keep = progress_;
    progress_ = g->progress;
    std::vector<uint8_t> block = OwnMapFileSection(kScenarioLabelData);
    progress_ = keep;
    return block;
  });

  // The whole file has been read: the game takes it.
  std::memcpy(campaignBlock, g->campaign, sizeof campaignBlock);
  briefing = std::move(g->briefing);
  progress_ = g->progress;
  std::memcpy(mapHeader.bytes, g->header.bytes, NRXCMapPictureRecord::kSize);
  SetMapSize(mapHeader.Width(), mapHeader.Height());
  FreeBackgroundImage();
  if (!g->picture.empty())
    SetBackgroundImage(g->picture);
  else if (g->version >= 2 && mapHeader.PicturePresent() == 1)
    SetBackgroundImage(OwnMapFileSection(kScenarioMapPicture));
  for (int s = 0; s < kSideCount; ++s) sides_[s] = g->sides[s];
  std::memcpy(civilianBlock_.data(), g->civilian, civilianBlock_.size());
  std::memcpy(ruleBlock, g->rules, sizeof ruleBlock);

  std::fill(occupancy_.begin(), occupancy_.end(), NRXCHexOccupancy{});
  std::fill(displayFlags_.begin(), displayFlags_.end(), 0);
  std::fill(cells_.begin(), cells_.end(), NRXCMapCell{});
  std::copy(g->cells.begin(), g->cells.end(), cells_.begin());
  RebuildCellDerivedData();
  randomPool = g->pool;

  buildings_ = std::move(g->buildings);
  for (size_t i = 0; i < buildings_.size(); ++i)
    HexOccupancy(buildings_[i].col, buildings_[i].row)->building = static_cast<uint16_t>(i + 1);
  hexLabels = std::move(g->labels);
  hexLabels.MarkOccupancy(*this);
  kind7Hexes_ = std::move(g->pillboxes);
  kind10Hexes_ = std::move(g->bridges);
  turnStats_ = std::move(g->turnStats);

  for (int t = 0; t < kTroopTableCount; ++t) {
    std::fill(troopTables_[t].begin(), troopTables_[t].end(), NRXCTroop{});
    std::copy(g->troops[t].begin(), g->troops[t].end(), troopTables_[t].begin());
    troopCounts_[t] = static_cast<int>(g->troops[t].size());
  }
  for (int s = 0; s < kSideCount; ++s) {
    std::fill(missileTables_[s].begin(), missileTables_[s].end(), NRXCTroop{});
    std::copy(g->missiles[s].begin(), g->missiles[s].end(), missileTables_[s].begin());
    missileCounts_[s] = static_cast<int>(g->missiles[s].size());
    destroyed_[s] = std::move(g->destroyed[s]);
  }

  ResetSideGrids();
  const size_t stride = (mapWidth_ + 7) / 8;
  for (const auto& sight : g->sight)
    for (int row = 0; row < mapHeight_; ++row)
      for (int col = 0; col < mapWidth_; ++col)
        if (sight.bits[row * stride + col / 8] & (1u << (col % 8))) sightGrid_->Mark(sight.side, col, row, sight.layer);

  viewCol = g->viewCol;
  viewRow = g->viewRow;
  std::copy(std::begin(g->productTypes), std::end(g->productTypes), std::begin(sideProductTypes_));
  std::fill(carryOverTroops_.begin(), carryOverTroops_.end(), NRXCTroop{});
  std::copy(g->carryOver.begin(), g->carryOver.end(), carryOverTroops_.begin());
  carryOverCount_ = static_cast<int>(g->carryOver.size());
  campaignExperienceDivisor = IsCampaign() ? CampaignExperienceDivisor() : 1;

  // A saved game carries no weapons or armaments of its own.
  savedWeapons.clear();
  savedArmaments.clear();
  std::fill(weaponIndex.begin() + kWeaponSavedIdBase, weaponIndex.begin() + kWeaponUserIdBase, 0);
  std::fill(armamentIndex.begin() + kArmamentSavedIdBase, armamentIndex.begin() + kArmamentUserIdBase, 0);

  RebuildOccupancy(true);
  ClampTroopsToWeapons();
  RefreshBorders();

  for (int s = 0; s < kSideCount; ++s) {
    NRXCSide& side = sides_[s];
    if (side.controller == kControllerNone || side.inPlay != 1 || side.anthem < 50) continue;
    const char* music = progress_.anthemNames[s];
    const size_t len = strnlen(music, sizeof progress_.anthemNames[s]);
    const std::string name(music, len);
    auto it = std::find(bgmPaths.begin(), bgmPaths.end(), name);
    side.anthem = it == bgmPaths.end() ? 0 : static_cast<uint8_t>(50 + (it - bgmPaths.begin()));
  }
  ResetMapCellBits();
  RestoreSightAfterLoad();
  return true;
}

bool NRXCGame::LoadGame(const char* path, bool networkForm) {
  if (!ktCFile::Exists(path)) return false;
  try {
    // The history and the game state are both read before either replaces
    // what the game holds.
    NRXCHistory history(this);
    const std::string companion = HistoryCompanionPath(path);
    if (ktCFile::Exists(companion.c_str())) {
      const std::vector<uint8_t> bytes = ReadFileImage(companion.c_str(), kMaxSaveFile);
      history.ReadBytes(bytes.data(), bytes.size());
    }
    const std::vector<uint8_t> image = ReadFileImage(path, kMaxSaveFile);
    ReadGameState(image, networkForm);
    history_ = std::move(history);
  } catch (ktCError* e) {
    e->Show(nullptr, nullptr);
    delete e;
    return false;
  }
  return true;
}

bool NRXCGame::ReadSaveHeader(const std::vector<uint8_t>& image, NRXCSavePreview* preview, bool networkForm) {
  ByteReader in(image);
  uint8_t magic[16];
  in.Bytes(magic, 16);
  const int v = CheckSaveMagic(magic, networkForm);
  if (v < 1) ThrowDamagedFile();
  uint32_t s = SizeWord(in, kCampaignBlockSize);
  if (preview->wantCampaign) {
    preview->campaign.assign(kCampaignBlockSize, 0);
    ReadInto(in, s, preview->campaign.data(), kCampaignBlockSize);
  } else {
    in.Skip(s);
  }
  in.Skip(SizeWord(in, kBriefingSize));
  NRXCGameProgress progress;
  NRXCMapPictureRecord header;
  ReadProgressAndHeader(in, v, &progress, &header, nullptr, true);
  if (preview->wantProgress) {
    preview->progress.assign(kProgressRecordSize, 0);
    progress.ToBytes(preview->progress.data());
  }
  s = SizeWord(in, kSideRecordSize);
  in.NeedRecords(s, kSideCount);
  preview->sidesInGame = 0;
  preview->sidesInPlay = 0;
  for (int i = 0; i < kSideCount; ++i) {
    NRXCSide side;
    ReadRecord(in, s, &side);
    if (side.controller == kControllerNone) continue;
    ++preview->sidesInGame;
    if (side.inPlay == 1) ++preview->sidesInPlay;
  }
  in.Skip(SizeWord(in, 10));
  in.Skip(SizeWord(in, kRuleBlockSize));
  if (!preview->wantHeader) return true;
  preview->header.assign(header.bytes, header.bytes + NRXCMapPictureRecord::kSize);

  const int w = header.Width(), h = header.Height();
  if (w < 1 || h < 1 || !IsValidMapSize(w, h)) ThrowDamagedFile();
  s = SizeWord(in, kMapCellSize);
  in.NeedRecords(s, static_cast<uint64_t>(w) * h);
  preview->cells.assign(static_cast<size_t>(w) * h, {});
  for (auto& out : preview->cells) {
    NRXCMapCell cell;
    ReadRecord(in, s, &cell);
    out[0] = cell.terrain;
    out[2] = static_cast<uint8_t>(cell.tile);
    out[3] = static_cast<uint8_t>(cell.tile >> 8);
    out[4] = cell.roadMask;
    out[5] = static_cast<uint8_t>(cell.overlay);
  }
  NRXCRandomPool::Skip(in);
  s = SizeWord(in, kBuildingRecordSize);
  const uint32_t n = Count(in, static_cast<uint32_t>(w) * h);
  in.NeedRecords(s, n);
  for (uint32_t i = 0; i < n; ++i) {
    NRXCBuilding b;
    ReadRecord(in, s, &b);
    if (b.col >= 0 && b.row >= 0 && b.col < w && b.row < h) preview->cells[b.row * w + b.col][1] = b.owner;
  }
  return true;
}

bool NRXCGame::ReadSaveHeaderFile(const char* path, NRXCSavePreview* preview, bool networkForm) {
  if (!ktCFile::Exists(path)) return false;
  try {
    return ReadSaveHeader(ReadFileImage(path, kMaxSaveFile), preview, networkForm);
  } catch (ktCError* e) {
    e->Show(nullptr, nullptr);
    delete e;
    return false;
  }
}
