// Saved games: writing them (the newest layout) with their history
// companion files, loading them, and the paths they name.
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
#include "game/state/files/saved_file_pair.h"
#include "game/state/files/unreadable_file.h"
#include "game/state/files/saved_game_blocks.h"
#include "game/state/state_constants.h"
#include "game/state/files/scenario_file.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

using namespace nrxc::saved_game;

int NRXCGame::CheckSaveMagic(const uint8_t magic[16], bool networkForm) {
  if (networkForm) return std::memcmp(magic, kNetworkMagic, 16) == 0 ? 1 : -1;
  if (std::memcmp(magic, kSaveMagicPrefix, 15) != 0) return -1;
  const int v = magic[15] - '0';
  return v >= kSaveLayoutFirst && v <= kSaveLayoutCurrent ? v : -1;
}

std::string NRXCGame::HistoryCompanionPath(const std::string& savePath) const {
  std::string path = savePath;
  if (path.size() >= 3) path[path.size() - 3] = master_.simpleMode == 1 ? 'i' : 'h';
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
    ktCError::Take(e);
    return {};
  }
}

std::vector<uint8_t> NRXCGame::WriteGameState(bool networkForm) {
  return WriteGameStateLayout(kSaveLayoutCurrent, networkForm);
}

std::vector<uint8_t> NRXCGame::WriteGameStateLayout(int version, bool networkForm) {
  ByteWriter out;
  if (networkForm) {
    out.Bytes(kNetworkMagic, 16);
  } else {
    out.Bytes(kSaveMagicPrefix, 15);
    out.U8(static_cast<uint8_t>('0' + version));
  }
  // A local class: it writes the game's own members.
  struct Writer {
    NRXCGame& game;
    ByteWriter& out;

    bool Campaign() {
      out.U32(kCampaignBlockSize);
      out.Bytes(game.campaignBlock, kCampaignBlockSize);
      return true;
    }
    bool Briefing() {
      out.U32(kBriefingSize);
      out.Bytes(game.briefing.data(), kBriefingSize);
      return true;
    }
    bool Progress() {
      out.U32(kProgressRecordSize);
      WriteRecord(out, game.progress_, kProgressRecordSize);
      return true;
    }
    bool Header(int version) {
      out.U32(NRXCMapPictureRecord::kSize);
      out.Bytes(game.mapHeader.bytes, NRXCMapPictureRecord::kSize);
      if (version < kSaveLayoutEmbeddedPictures) return true;
      const std::vector<uint8_t>& picture = game.backgroundImage_;
      const bool embed = game.mapHeader.PicturePresent() == 1 && !picture.empty();
      out.U32(embed ? static_cast<uint32_t>(picture.size()) : 0);
      if (embed) out.Bytes(picture.data(), picture.size());
      return true;
    }
    bool Sides() {
      out.U32(kSideRecordSize);
      for (const NRXCSide& side : game.sides_) WriteRecord(out, side, kSideRecordSize);
      return true;
    }
    bool Civilian() {
      out.U32(static_cast<uint32_t>(game.civilianBlock_.size()));
      out.Bytes(game.civilianBlock_.data(), game.civilianBlock_.size());
      return true;
    }
    bool Rules() {
      out.U32(kRuleBlockSize);
      out.Bytes(game.ruleBlock, kRuleBlockSize);
      return true;
    }
    bool Cells() {
      out.U32(kMapCellSize);
      for (int i = 0; i < game.map_.width * game.map_.height; ++i) WriteRecord(out, game.map_.cells[i], kMapCellSize);
      return true;
    }
    bool Pool() {
      game.randomPool.Save(out);
      return true;
    }
    bool Buildings() {
      out.U32(kBuildingRecordSize);
      out.U32(static_cast<uint32_t>(game.buildings_.size()));
      for (const NRXCBuilding& b : game.buildings_) WriteRecord(out, b, kBuildingRecordSize);
      return true;
    }
    bool Labels(int version) {
      game.hexLabels.Write(out, version);
      return true;
    }
    bool HexRecords(size_t recordSize, HexList which) {
      WriteHexRecords(out, recordSize, which == kPillboxList ? game.map_.kind7Hexes : game.map_.kind10Hexes);
      return true;
    }
    bool TurnStats() {
      out.U32(NRXCTurnStats::kSize);
      out.U32(static_cast<uint32_t>(game.turnStats_.size()));
      for (const NRXCTurnStats& t : game.turnStats_) WriteRecord(out, t, NRXCTurnStats::kSize);
      return true;
    }
    void TroopTable(int table) {
      game.Troops().RecountTroops(table);
      const int n = game.Troops().GetTroopCount(table);
      out.U32(static_cast<uint32_t>(n));
      for (int i = 0; i < n; ++i) WriteRecord(out, *game.Troops().GetTroop(table, i), kTroopRecordSize);
    }
    bool Troops(int tables) {
      out.U32(kTroopRecordSize);
      for (int t = 0; t < tables; ++t) TroopTable(t);
      return true;
    }
    bool Missiles() {
      out.U32(kTroopRecordSize);
      for (int s = 0; s < kSideCount; ++s) TroopTable(kMissileTableBase + s);
      return true;
    }
    bool Destroyed() {
      out.U32(kDestroyedTroopRecordSize);
      for (int s = 0; s < kSideCount; ++s) {
        out.U32(kDestroyedTroopSlots);
        for (const NRXCDestroyedTroop& d : game.troops_.destroyed[s]) WriteRecord(out, d, kDestroyedTroopRecordSize);
      }
      return true;
    }
    bool HasSight() const { return game.RuleOption(kRuleSearch) != 0; }
    bool Sight(int lastSide) {
      const int layers = game.RuleOption(kRuleLayeredSearch) ? 6 : 1;
      const int w = game.Map().width, h = game.Map().height;
      const size_t stride = (w + 7) / 8;
      std::vector<uint8_t> bitmap(stride * h);
      for (int side = 0; side <= lastSide; ++side) {
        if (side != kCivilianSide && game.sides_[side].controller == kControllerNone) continue;
        for (int l = 0; l < layers; ++l) {
          std::fill(bitmap.begin(), bitmap.end(), 0);
          if (game.map_.sightGrid)
            for (int row = 0; row < h; ++row)
              for (int col = 0; col < w; ++col)
                if (game.map_.sightGrid->TestBit(side, col, row, l))
                  bitmap[row * stride + col / 8] |= uint8_t(1u << (col % 8));
          out.Bytes(bitmap.data(), bitmap.size());
        }
      }
      return true;
    }
    bool View() {
      out.U32(kViewPositionSize);
      out.U16(game.viewCol);
      out.U16(game.viewRow);
      return true;
    }
    bool ProductTypes() {
      out.U32(sizeof(NRXCProductType));
      for (const NRXCProductType& p : game.sideProductTypes_) out.Bytes(&p, sizeof p);
      return true;
    }
    bool HasCarryOver() const { return game.IsCampaign(); }
    bool CarryOver() {
      out.U32(kTroopRecordSize);
      out.U32(static_cast<uint32_t>(game.troops_.carryOverCount));
      for (int i = 0; i < game.troops_.carryOverCount; ++i) WriteRecord(out, game.troops_.carryOver[i], kTroopRecordSize);
      return true;
    }
  };
  Writer writer{*this, out};
  WalkSavedGame(writer, version);
  return std::move(out.Data());
}

bool NRXCGame::SaveGame(const char* path, bool rememberPath, bool networkForm) {
  try {
    // An earlier save of this pair that a kill cut short is finished first,
    // so that its journal cannot outlive this save. One that still stands
    // names files this save would replace: the save waits for it.
    SavedFilePair::Recover(path);
    if (ktCFile::Exists(SavedFilePair::JournalPath(path).c_str())) throw new ktCFileError(ktCFileError::kClose, nullptr);
    const bool withHistory = environment.writeHistory != 0;
    SavedFilePair pair(path, withHistory ? HistoryCompanionPath(path) : std::string());
    const std::vector<uint8_t> history = withHistory ? history_.ToBytes() : std::vector<uint8_t>();
    pair.Stage(WriteGameState(networkForm), withHistory ? &history : nullptr);
    pair.Commit();
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e);
    return false;
  }
  if (rememberPath) currentSavePath = path;
  return true;
}

bool NRXCGame::LoadGame(const char* path, bool networkForm) {
  const SavedFilePair::Sources sources = SavedFilePair::Recover(path);
  if (!ktCFile::Exists(sources.game.c_str())) return false;
  try {
    // The history and the game state are both read before either replaces
    // what the game holds.
    NRXCHistory history(this);
    const std::string companion = sources.CompanionOf(HistoryCompanionPath(path));
    if (ktCFile::Exists(companion.c_str())) {
      const std::vector<uint8_t> bytes = ReadFileImage(companion.c_str(), kMaxSaveFile);
      history.ReadBytes(bytes.data(), bytes.size());
    }
    const std::vector<uint8_t> image = ReadFileImage(sources.game.c_str(), kMaxSaveFile);
    ReadGameState(image, networkForm);
    history_ = std::move(history);
  } catch (ktCError* e) {
    ShowUnreadableFile(path, e);
    return false;
  }
  return true;
}

