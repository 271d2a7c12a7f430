// Maps ("n5m"), scenarios ("n5s") and their simple-mode form ("n5x"): a
// 16-byte magic, a header size and a directory of 22 entries, each naming
// where a block of records lies. A campaign holds whole scenario files as
// members, so the same container is also read from memory.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/map/hex_label_table.h"
#include "game/state/map/map_picture_record.h"
#include "game/state/master/product_type.h"
#include "game/state/troops/troop.h"

namespace nrxc {
class ByteWriter;
}

// What a scenario file holds, read into zeroed destinations of the sizes
// the game reserves; the loader turns it into the game's records.
struct NRXCScenarioSections {
  static constexpr size_t kBriefingSize = 16063;
  static constexpr size_t kSideSize = 332;
  static constexpr size_t kHexSize = 22;
  static constexpr size_t kCivilianSize = 10;
  static constexpr int kEntryCount = 22;
  static constexpr int kTroopTables = 9;

  int version = 0;
  std::vector<uint8_t> briefing = std::vector<uint8_t>(kBriefingSize);
  NRXCMapPictureRecord header;
  int sideCount = 0;
  std::array<std::array<uint8_t, kSideSize>, 8> sides{};
  uint8_t rules[52] = {};
  std::vector<std::array<uint8_t, kHexSize>> hexes;
  NRXCHexLabelTable labels;
  std::vector<NRXCTroop> troops[kTroopTables];
  std::vector<NRXCProductType> productTypes;
  uint8_t civilian[kCivilianSize] = {};
  // Entries 18-21: the two briefing pictures (packed DIBs), the labels'
  // picture data and the map picture (packed DIB).
  std::vector<uint8_t> pictures[4];
};

// The directory entry numbers of the blocks.
enum NRXCScenarioBlock {
  kScenarioBriefing = 0,
  kScenarioHeader = 1,
  kScenarioSides = 2,
  kScenarioRules = 3,
  kScenarioHexes = 4,
  kScenarioLabels = 5,
  kScenarioLabelRefs = 6,
  kScenarioTroops = 7,  // 7-15: sides 0-7 and the civilians
  kScenarioProductTypes = 16,
  kScenarioCivilian = 17,
  kScenarioBriefingPicture1 = 18,
  kScenarioBriefingPicture2 = 19,
  kScenarioLabelData = 20,
  kScenarioMapPicture = 21,
};

class NRXCScenarioFile {
 public:
  static constexpr size_t kMaxFileSize = size_t{256} << 20;
  static constexpr int kHeaderBuffer = 500;

  // 1 or 2 for the two versions, -1 for anything else.
  static int CheckMagic(const uint8_t magic[16]);

  // Reads entries 0-21 of an image into sections. simpleRules: the 52
  // bytes of the simple rule set in simple mode, null otherwise. A wrong
  // magic gives false; a damaged image (a block outside the file, a count
  // or size the game cannot hold, a map size outside 1-255) throws
  // ktCFileError* (read or size). Either way sections are only complete
  // when the result is true.
  static bool ReadImage(const uint8_t* image, size_t size, NRXCScenarioSections* sections,
                        const uint8_t* simpleRules = nullptr);
  // The same from a file; file errors are dropped and give false.
  static bool ReadFile(const char* path, NRXCScenarioSections* sections, const uint8_t* simpleRules = nullptr);
  // Why the file at path does not read: the message that names it and says
  // what is wrong; empty when it reads.
  static std::string Problem(const char* path, const uint8_t* simpleRules = nullptr);

  // The block of entry 18-21; empty when the magic is wrong, the entry is
  // empty or lies outside the image.
  static std::vector<uint8_t> ImageSection(const uint8_t* image, size_t size, int entry);
  static std::vector<uint8_t> ReadSection(const char* path, int entry);

  // The scenario file of sections (version 2), as the map compiler and
  // the tests make them.
  static std::vector<uint8_t> Build(const NRXCScenarioSections& sections);
};

// Tells the player that the campaign file at path cannot be read: the
// message that names it and says what is wrong with it.
void ShowCampaignReadFailure(const char* path);

// The campaign record and the scenario files of a campaign's maps.
class NRXCCampaignFile {
 public:
  static constexpr size_t kRecordSize = 2488;
  static constexpr int kMemberCount = 50;
  static constexpr int kHeaderBuffer = 872;

  // 1 for "VH2005CAMPAIGN01", -1 otherwise.
  static int CheckMagic(const uint8_t magic[16]);
  // From a campaign image: the record (2488 bytes, zero-filled past the
  // entry's size) and member i's scenario image. False for a wrong magic;
  // a directory entry outside the image throws ktCFileError* (size).
  static bool ImageRecord(const uint8_t* image, size_t size, uint8_t record[kRecordSize]);
  static bool ImageMember(const uint8_t* image, size_t size, int member, std::vector<uint8_t>* out);
  // The same from a file; every failure is dropped and gives false.
  static bool ReadRecord(const char* path, uint8_t record[kRecordSize]);
  static bool ReadMember(const char* path, int member, std::vector<uint8_t>* out);
  // Why the campaign at path does not read (its record, member's scenario):
  // the message that names it and says what is wrong; empty when it reads.
  static std::string Problem(const char* path, int member);
  // Size of member i as the directory gives it; 0 when unreadable.
  static int ScenarioSize(const char* path, int member);

  static std::vector<uint8_t> Build(const uint8_t record[kRecordSize], const std::vector<std::vector<uint8_t>>& members);
};
