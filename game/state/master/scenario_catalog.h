// The title screen's scenario map: scenario groups ("scenario.dat"), the
// entries with their rectangles ("scenariomap.dat") and the player's best
// results ("scnclear.dat").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

// "☆☆☆☆☆" to "★★★★★" for levels 0-5, clamped.
const char* GetDifficultyStars(int level);

class ktCDC;

struct NRXCScenarioGroup {
  std::string name;
  int32_t number = 0;
  int32_t left = 0;
  int32_t top = 0;
};

struct NRXCScenarioEntry {
  std::string name;
  std::string column1;  // the file the entry opens, in the scenario-map folder
  std::string file;
  int32_t type = 0;
  int32_t number = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
  std::string description;
  int32_t index = 0;
  int32_t bestResult = 0;

  bool IsTutorial() const;
};

// Entry type 8 is a tutorial.
bool IsTutorialEntryType(int type);
inline constexpr int kTutorialEntryType = 8;

struct NRXCScenarioClear {
  int16_t type;
  int16_t number;
  int16_t best;
};

class NRXCScenarioClearList {
 public:
  static constexpr int kRecordSize = 6;

  // Reads "scnclear.dat" when it exists.
  NRXCScenarioClearList();
  explicit NRXCScenarioClearList(bool load);

  void Load();
  // Parses the file's bytes; a damaged header gives an empty list.
  void LoadBytes(const uint8_t* bytes, std::size_t size);
  int Lookup(int type, int number) const;
  // Keeps the better result and writes the file; a write failure is dropped
  // and the list in memory keeps the result. Returns whether the file was
  // written.
  bool Update(int type, int number, int result);
  // Writes "scnclear.dat"; failures throw ktCFileError*.
  void Save() const;
  std::vector<uint8_t> ToBytes() const;

  const std::vector<NRXCScenarioClear>& Records() const { return records_; }

 private:
  std::vector<NRXCScenarioClear> records_;
};

class NRXCScenarioCatalog {
 public:
  // Loads the catalogue and gives each entry its best result. A missing
  // catalogue file shows its message and throws a ktCError.
  NRXCScenarioCatalog();
  // An empty catalogue to fill with Load or the parsers.
  explicit NRXCScenarioCatalog(bool load);

  void Load();
  void ParseGroups(const char* bytes, std::size_t size);
  void ParseEntries(const char* bytes, std::size_t size);
  void ApplyResults(const NRXCScenarioClearList& results);

  bool HitTest(int x, int y, int* type, int* number) const;
  const NRXCScenarioGroup* FindGroup(int number) const;
  const NRXCScenarioEntry* FindEntry(int type, int number) const;
  void GetTutorialEntries(std::vector<NRXCScenarioEntry>& list) const;

  // Draws the clear mark of every entry that has one: an 18 x 18 cell of
  // complete (the picture "complete.bmp" of the shared picture cache, which
  // the caller acquires and releases), magenta transparent.
  void DrawClearMarks(ktCDC& dc, HBITMAP complete, int xOffset, int yOffset) const;

  // Where the clear mark of an entry goes: false when the entry gets none.
  // The picture cell is (best - 1) / 2 of "complete.bmp", 18 x 18 pixels.
  bool ClearMarkPlace(const NRXCScenarioEntry& entry, int xOffset, int yOffset, int* cell,
                      int* x, int* y) const;

  const std::vector<NRXCScenarioGroup>& Groups() const { return groups_; }
  const std::vector<NRXCScenarioEntry>& Entries() const { return entries_; }

 private:
  std::vector<NRXCScenarioGroup> groups_;
  std::vector<NRXCScenarioEntry> entries_;
};
