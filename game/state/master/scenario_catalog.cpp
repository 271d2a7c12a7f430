#include "game/state/master/scenario_catalog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/dc.h"
#include "classlib/error.h"
#include "game/state/master/data_path.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/text_file.h"

bool IsTutorialEntryType(int type) { return type == kTutorialEntryType; }

bool NRXCScenarioEntry::IsTutorial() const { return IsTutorialEntryType(type); }

// ---- Results ----

NRXCScenarioClearList::NRXCScenarioClearList() { Load(); }

NRXCScenarioClearList::NRXCScenarioClearList(bool load) {
  if (load) Load();
}

void NRXCScenarioClearList::Load() {
  records_.clear();
  std::string path;
  BuildDataPath(path, "scnclear.dat", kDataFolderProgram);
  if (!DataFileExists(path) || !CheckMasterFileSize(path, kMaxListFile, "シナリオ成績 scnclear.dat", false)) return;
  std::vector<uint8_t> bytes = ReadWholeFile(path, kMaxListFile);
  LoadBytes(bytes.data(), bytes.size());
}

void NRXCScenarioClearList::LoadBytes(const uint8_t* bytes, std::size_t size) {
  records_.clear();
  if (size < 8) return;
  int32_t s = GetS32(bytes);
  int32_t n = GetS32(bytes + 4);
  if (s <= 0 || n <= 0) return;
  // Only records the file really holds; a larger record keeps its first
  // six bytes.
  std::size_t available = (size - 8) / std::size_t(s);
  std::size_t count = std::min(std::size_t(n), available);
  for (std::size_t i = 0; i < count; ++i) {
    uint8_t record[kRecordSize] = {};
    std::memcpy(record, bytes + 8 + i * std::size_t(s), std::min<std::size_t>(s, kRecordSize));
    records_.push_back({GetS16(record), GetS16(record + 2), GetS16(record + 4)});
  }
}

int NRXCScenarioClearList::Lookup(int type, int number) const {
  for (const NRXCScenarioClear& r : records_)
    if (r.type == type && r.number == number) return r.best;
  return 0;
}

bool NRXCScenarioClearList::Update(int type, int number, int result) {
  bool found = false;
  for (NRXCScenarioClear& r : records_) {
    if (r.type == type && r.number == number) {
      r.best = int16_t(std::max<int>(r.best, result));
      found = true;
      break;
    }
  }
  if (!found) records_.push_back({int16_t(type), int16_t(number), int16_t(result)});
  try {
    Save();
  } catch (ktCError* e) {
    ktCError::Take(e);
    return false;
  }
  return true;
}

std::vector<uint8_t> NRXCScenarioClearList::ToBytes() const {
  std::vector<uint8_t> out;
  PutU32(out, kRecordSize);
  PutU32(out, uint32_t(records_.size()));
  for (const NRXCScenarioClear& r : records_) {
    PutU16(out, uint16_t(r.type));
    PutU16(out, uint16_t(r.number));
    PutU16(out, uint16_t(r.best));
  }
  return out;
}

void NRXCScenarioClearList::Save() const {
  std::string path;
  BuildDataPath(path, "scnclear.dat", kDataFolderProgram);
  WriteWholeFile(path, ToBytes());
}

// ---- Catalogue ----

NRXCScenarioCatalog::NRXCScenarioCatalog() {
  Load();
  ApplyResults(NRXCScenarioClearList());
}

NRXCScenarioCatalog::NRXCScenarioCatalog(bool load) {
  if (load) {
    Load();
    ApplyResults(NRXCScenarioClearList());
  }
}

void NRXCScenarioCatalog::Load() {
  groups_.clear();
  entries_.clear();
  std::string path;
  BuildDataPath(path, "scenario.dat", kDataFolderProgram);
  if (!DataFileExists(path)) ReportMissingMasterFile("シナリオデータ scenario.dat が見つかりません");
  CheckMasterFileSize(path, kMaxListFile, "シナリオデータ scenario.dat", true);
  std::vector<uint8_t> groups = ReadWholeFile(path, kMaxListFile);
  ParseGroups(reinterpret_cast<const char*>(groups.data()), groups.size());
  BuildDataPath(path, "scenariomap.dat", kDataFolderProgram);
  if (!DataFileExists(path)) ReportMissingMasterFile("シナリオデータ scenariomap.dat が見つかりません");
  CheckMasterFileSize(path, kMaxListFile, "シナリオデータ scenariomap.dat", true);
  std::vector<uint8_t> entries = ReadWholeFile(path, kMaxListFile);
  ParseEntries(reinterpret_cast<const char*>(entries.data()), entries.size());
}

namespace {

// Every line of the catalogue text that splits into exactly `fields` fields;
// other lines are not the catalogue's.
template <class F>
void ForEachLineOf(const char* bytes, std::size_t size, int fields, F&& f) {
  NRXCTextFile file;
  file.OpenBytes(bytes, size);
  char line[NRXCTextFile::kLineBufferSize];
  std::vector<char*> split;
  while (!file.AtEnd()) {
    file.ReadLine(line, sizeof line);
    split.clear();
    if (SplitCommaLine(line, split) == fields) f(split);
  }
}

}  // namespace

void NRXCScenarioCatalog::ParseGroups(const char* bytes, std::size_t size) {
  ForEachLineOf(bytes, size, 4, [&](const std::vector<char*>& f) {
    groups_.push_back({f[0], ParseDecimal(f[1]), ParseDecimal(f[2]), ParseDecimal(f[3])});
  });
}

void NRXCScenarioCatalog::ParseEntries(const char* bytes, std::size_t size) {
  ForEachLineOf(bytes, size, 9, [&](const std::vector<char*>& f) {
    NRXCScenarioEntry e;
    e.name = f[0];
    e.column1 = f[1];
    e.type = ParseDecimal(f[2]);
    e.number = ParseDecimal(f[3]);
    e.left = ParseDecimal(f[4]);
    e.top = ParseDecimal(f[5]);
    e.width = ParseDecimal(f[6]);
    e.height = ParseDecimal(f[7]);
    e.description = f[8];
    e.index = int32_t(entries_.size());
    if (e.IsTutorial()) {
      if (e.number >= 1 && e.number <= 9) {
        char name[32];
        std::snprintf(name, sizeof name, "Trial%02d.n5c", int(e.number));
        e.file = name;
      }
    } else {
      e.file = e.column1;
    }
    entries_.push_back(std::move(e));
  });
}

void NRXCScenarioCatalog::ApplyResults(const NRXCScenarioClearList& results) {
  for (NRXCScenarioEntry& e : entries_) e.bestResult = results.Lookup(e.type, e.number);
}

bool NRXCScenarioCatalog::HitTest(int x, int y, int* type, int* number) const {
  for (const NRXCScenarioEntry& e : entries_) {
    // 64-bit sums: rectangles come from a text file.
    if (e.left <= x && int64_t(x) < int64_t(e.left) + e.width && e.top <= y &&
        int64_t(y) < int64_t(e.top) + e.height) {
      if (type) *type = e.type;
      if (number) *number = e.number;
      return true;
    }
  }
  return false;
}

const NRXCScenarioGroup* NRXCScenarioCatalog::FindGroup(int number) const {
  for (const NRXCScenarioGroup& g : groups_)
    if (g.number == number) return &g;
  return nullptr;
}

const NRXCScenarioEntry* NRXCScenarioCatalog::FindEntry(int type, int number) const {
  for (const NRXCScenarioEntry& e : entries_)
    if (e.type == type && e.number == number) return &e;
  return nullptr;
}

void NRXCScenarioCatalog::GetTutorialEntries(std::vector<NRXCScenarioEntry>& list) const {
  for (const NRXCScenarioEntry& e : entries_)
    if (e.IsTutorial() && !e.file.empty()) list.push_back(e);
}

bool NRXCScenarioCatalog::ClearMarkPlace(const NRXCScenarioEntry& entry, int xOffset, int yOffset,
                                         int* cell, int* x, int* y) const {
  if (entry.IsTutorial() || entry.bestResult <= 0) return false;
  *cell = (entry.bestResult - 1) / 2;
  *x = int(int64_t(entry.left) + entry.width + xOffset - 9);
  *y = int(int64_t(entry.top) + (int64_t(entry.height) - 18) / 2 + yOffset);
  return true;
}

void NRXCScenarioCatalog::DrawClearMarks(ktCDC& dc, HBITMAP complete, int xOffset, int yOffset) const {
  if (!complete) return;
  for (const NRXCScenarioEntry& e : entries_) {
    int cell, x, y;
    if (!ClearMarkPlace(e, xOffset, yOffset, &cell, &x, &y)) continue;
    RECT source = {18 * cell, 0, 18 * cell + 18, 18};
    dc.DrawBitmapKeyed(x, y, complete, &source, RGB(255, 0, 255));
  }
}

const char* GetDifficultyStars(int level) {
  static const char* const kStars[6] = {"☆☆☆☆☆", "★☆☆☆☆", "★★☆☆☆",
                                        "★★★☆☆", "★★★★☆", "★★★★★"};
  return kStars[std::clamp(level, 0, 5)];
}
