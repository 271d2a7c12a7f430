// Reading saved games into the game and the preview the file dialogs show.
#include <algorithm>
#include <cstring>
#include <memory>

#include "classlib/error.h"
#include "classlib/file.h"
#include "game/state/files/byte_stream.h"
#include "game/state/files/save_preview.h"
#include "game/state/files/saved_file_pair.h"
#include "game/state/files/unreadable_file.h"
#include "game/state/files/saved_game_blocks.h"
#include "game/state/files/scenario_file.h"
#include "game/state/troops/building_index.h"
#include "game/state/game.h"

using namespace nrxc;
using namespace nrxc::saved_game;

// The image is first parsed into a scratch SavedGameImage, and the game's members are filled from
// it only once ParseSavedGame has returned. The order of the steps after that matters: the map
// header sets the map size that the sight loops use, and lists are moved in before the calls that
// work on them.
bool NRXCGame::ReadGameState(const std::vector<uint8_t>& image, bool networkForm) {
  auto g = std::make_unique<SavedGameImage>();
  // The label pictures of a game that did not embed them come from the
  // map's own file, which the progress record just read names.
  ParseSavedGame(image, networkForm, g.get(), [&] {
    // The lookup finds the map through progress_, so the loaded record stands in for this one
    // call. The running game's record is then put back, because the parse is not finished yet.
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
  // The header bytes go in first, since Width() and Height() are read out of them.
  std::memcpy(mapHeader.bytes, g->header.bytes, NRXCMapPictureRecord::kSize);
  map_.SetMapSize(mapHeader.Width(), mapHeader.Height());
  // The old picture is dropped before the choice, so a save without one does not keep the previous
  // map's. An embedded picture wins. Otherwise the map's own file is asked, and by now progress_
  // is the loaded record, so no swap is needed.
  FreeBackgroundImage();
  if (!g->picture.empty())
    SetBackgroundImage(g->picture);
  else if (g->version >= kSaveLayoutEmbeddedPictures && mapHeader.PicturePresent() == 1)
    SetBackgroundImage(OwnMapFileSection(kScenarioMapPicture));
  for (int s = 0; s < kSideCount; ++s) sides_[s] = g->sides[s];
  std::memcpy(civilianBlock_.data(), g->civilian, civilianBlock_.size());
  std::memcpy(ruleBlock, g->rules, sizeof ruleBlock);

  // The buffers are reset over their full length because the saved cells may fill only the front
  // part; what lies behind them would otherwise remain from the previous game.
  std::fill(map_.occupancy.begin(), map_.occupancy.end(), NRXCHexOccupancy{});
  std::fill(map_.displayFlags.begin(), map_.displayFlags.end(), 0);
  std::fill(map_.cells.begin(), map_.cells.end(), NRXCMapCell{});
  std::copy(g->cells.begin(), g->cells.end(), map_.cells.begin());
  RebuildCellDerivedData();
  randomPool = g->pool;

  buildings_ = std::move(g->buildings);
  IndexBuildings(*this);
  hexLabels = std::move(g->labels);
  hexLabels.MarkOccupancy(*this);
  map_.kind7Hexes = std::move(g->pillboxes);
  map_.kind10Hexes = std::move(g->bridges);
  turnStats_ = std::move(g->turnStats);

  // Tables keep their length: the loaded troops fill the front, the slots behind them are blank
  // troops, and counts says how many are in use.
  for (int t = 0; t < kTroopTableCount; ++t) {
    std::fill(troops_.tables[t].begin(), troops_.tables[t].end(), NRXCTroop{});
    std::copy(g->troops[t].begin(), g->troops[t].end(), troops_.tables[t].begin());
    troops_.counts[t] = static_cast<int>(g->troops[t].size());
  }
  for (int s = 0; s < kSideCount; ++s) {
    std::fill(troops_.missiles[s].begin(), troops_.missiles[s].end(), NRXCTroop{});
    std::copy(g->missiles[s].begin(), g->missiles[s].end(), troops_.missiles[s].begin());
    troops_.missileCounts[s] = static_cast<int>(g->missiles[s].size());
    troops_.destroyed[s] = std::move(g->destroyed[s]);
  }

  ResetSideGrids();
  // Sight rows are packed one bit to a column and padded to whole bytes. A width of 45 gives (45 +
  // 7) / 8 = 6 bytes, so the last 3 bits of a row are padding.
  const size_t stride = (map_.width + 7) / 8;
  // Most of a sight bitmap is empty: whole bytes are skipped.
  for (const auto& sight : g->sight)
    for (int row = 0; row < map_.height; ++row) {
      const uint8_t* const bits = sight.bits.data() + static_cast<size_t>(row) * stride;
      for (size_t byte = 0; byte < stride; ++byte) {
        if (bits[byte] == 0) continue;
        for (int bit = 0; bit < 8; ++bit) {
          // The lowest bit is the leftmost column of its byte: byte 5, bit 3 is column 43. On a
          // map 45 wide, bit 5 of that byte would be column 45, which the width test drops.
          const int col = static_cast<int>(byte) * 8 + bit;
          if (col < map_.width && (bits[byte] & (1u << bit))) map_.sightGrid->Mark(sight.side, col, row, sight.layer);
        }
      }
    }

  viewCol = g->viewCol;
  viewRow = g->viewRow;
  std::copy(std::begin(g->productTypes), std::end(g->productTypes), std::begin(sideProductTypes_));
  std::fill(troops_.carryOver.begin(), troops_.carryOver.end(), NRXCTroop{});
  std::copy(g->carryOver.begin(), g->carryOver.end(), troops_.carryOver.begin());
  troops_.carryOverCount = static_cast<int>(g->carryOver.size());
  campaignExperienceDivisor = IsCampaign() ? CampaignExperienceDivisor() : 1;

  // A saved game carries no weapons or armaments of its own.
  master_.savedWeapons.clear();
  master_.savedArmaments.clear();
  // The index slots of saved ids are zeroed together with the lists emptied above, so that no slot
  // refers to an entry that is gone. Ids below the saved base and from the user base on keep their
  // slots.
  std::fill(master_.weaponIndex.begin() + kWeaponSavedIdBase, master_.weaponIndex.begin() + kWeaponUserIdBase, 0);
  std::fill(master_.armamentIndex.begin() + kArmamentSavedIdBase, master_.armamentIndex.begin() + kArmamentUserIdBase, 0);

  RebuildOccupancy(true);
  ClampTroopsToWeapons();
  RefreshBorders();

  for (int s = 0; s < kSideCount; ++s) {
    NRXCSide& side = sides_[s];
    // An anthem of 50 or more is a position in bgmPaths plus 50. That list can differ from the one
    // the game was saved with, so the position is found again by the stored name: a match at index
    // 3 gives 53, no match gives 0.
    if (side.controller == kControllerNone || side.inPlay != 1 || side.anthem < 50) continue;
    const char* music = progress_.anthemNames[s];
    const size_t len = strnlen(music, sizeof progress_.anthemNames[s]);
    const std::string name(music, len);
    auto it = std::find(master_.bgmPaths.begin(), master_.bgmPaths.end(), name);
    side.anthem = it == master_.bgmPaths.end() ? 0 : static_cast<uint8_t>(50 + (it - master_.bgmPaths.begin()));
  }
  ResetMapCellBits();
  RestoreSightAfterLoad();
  return true;
}

// Walks the image with a preview reader, then copies out the parts the want flags ask for; the
// side counts are filled in regardless. There is no false result here: ReadSaveHeaderFile turns a
// thrown ktCError into one.
bool NRXCGame::ReadSaveHeader(const std::vector<uint8_t>& image, NRXCSavePreview* preview, bool networkForm) {
  ByteReader in(image);
  auto g = std::make_unique<SavedGameImage>();
  const int version = ReadMagic(in, networkForm);
  SavePreviewReader reader(in, g.get(), preview->wantHeader);
  WalkSavedGame(reader, version);

  if (preview->wantCampaign) preview->campaign.assign(g->campaign, g->campaign + kCampaignBlockSize);
  if (preview->wantProgress) {
    preview->progress.assign(kProgressRecordSize, 0);
    g->progress.ToBytes(preview->progress.data());
  }
  preview->sidesInGame = 0;
  preview->sidesInPlay = 0;
  for (const NRXCSide& side : g->sides) {
    if (side.controller == kControllerNone) continue;
    ++preview->sidesInGame;
    if (side.inPlay == 1) ++preview->sidesInPlay;
  }
  if (!preview->wantHeader) return true;
  preview->header.assign(g->header.bytes, g->header.bytes + NRXCMapPictureRecord::kSize);
  const int w = g->header.Width();
  // A preview cell is a row of bytes: terrain, building owner, tile low byte, tile high byte, road
  // mask, overlay. Tile 0x0123 is stored as 0x23, 0x01. The owner stays 0 until the building loop
  // below.
  preview->cells.assign(g->cells.size(), {});
  for (size_t i = 0; i < g->cells.size(); ++i) {
    const NRXCMapCell& cell = g->cells[i];
    auto& out = preview->cells[i];
    out[0] = cell.terrain;
    out[2] = static_cast<uint8_t>(cell.tile);
    out[3] = static_cast<uint8_t>(cell.tile >> 8);
    out[4] = cell.roadMask;
    out[5] = static_cast<uint8_t>(cell.overlay);
  }
  // Positions come from the file, so they are tested before row * w + col is formed; a column past
  // the width would land in the next row. Where two buildings share a hex, the later one's owner
  // stays.
  for (const NRXCBuilding& b : g->buildings)
    if (b.col >= 0 && b.row >= 0 && b.col < w && b.row < g->header.Height())
      preview->cells[b.row * w + b.col][1] = b.owner;
  return true;
}

// Recover runs first and names the file to read. A file that does not exist gives false without a
// message, while one that fails to read is reported under the path the caller passed.
bool NRXCGame::ReadSaveHeaderFile(const char* path, NRXCSavePreview* preview, bool networkForm) {
  const std::string game = SavedFilePair::Recover(path).game;
  if (!ktCFile::Exists(game.c_str())) return false;
  try {
    return ReadSaveHeader(ReadFileImage(game.c_str(), kMaxSaveFile), preview, networkForm);
  } catch (ktCError* e) {
    ShowUnreadableFile(path, e);
    return false;
  }
}
