#include "game/state/master/custom_colors.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/state/master/data_path.h"
#include "game/state/master/master_data.h"
#include "windows.h"
#include "game/state/master/master_file_io.h"

namespace {

const NRXCCustomColorRow kDefaults[NRXCCustomColors::kDefaultRowCount] = {
    {335, 0, 0}, {120, 0, 0}, {225, 0, 0}, {175, 0, 0}, {0, 0, 0},   {130, 0, 0},
    {255, 0, 0}, {200, 0, 0}, {60, 0, 0},  {330, 0, 0}, {170, 0, 0}, {80, 0, 0},
};
const NRXCCustomColorRow kZeroRow = {0, 0, 0};

}  // namespace

void NRXCCustomColors::Clear() { std::memset(rows_, 0, sizeof rows_); }

void NRXCCustomColors::Load(const char* folder) {
  std::string path = std::string(folder) + "cstmcl.dat";
  if (!DataFileExists(path)) {
    for (int i = 0; i < kRowCount; ++i) rows_[i] = i < kDefaultRowCount ? kDefaults[i] : kZeroRow;
    return;
  }
  // Only the first kFileSize bytes count; a larger file is damaged.
  if (!CheckMasterFileSize(path, kMaxRecordFile, path.c_str(), false)) return;
  std::vector<uint8_t> bytes = ReadWholeFile(path, kMaxRecordFile);
  // A shorter file changes only the rows it holds (a row's values in order).
  const std::size_t n = std::min<std::size_t>(bytes.size(), kFileSize);
  for (std::size_t k = 0; k + 2 <= n; k += 2) {
    int16_t v = GetS16(bytes.data() + k);
    NRXCCustomColorRow& row = rows_[k / 6];
    (k % 6 == 0 ? row.hue : k % 6 == 2 ? row.value1 : row.value2) = v;
  }
  if (n % 2 == 1) {
    // A lone last byte replaces the low byte of its value only.
    NRXCCustomColorRow& row = rows_[(n - 1) / 6];
    int16_t& v = (n - 1) % 6 == 0 ? row.hue : (n - 1) % 6 == 2 ? row.value1 : row.value2;
    v = int16_t((uint16_t(v) & 0xFF00) | bytes[n - 1]);
  }
}

void NRXCCustomColors::Save() const {
  std::vector<uint8_t> out;
  for (const NRXCCustomColorRow& r : rows_) {
    PutU16(out, uint16_t(r.hue));
    PutU16(out, uint16_t(r.value1));
    PutU16(out, uint16_t(r.value2));
  }
  std::string path;
  BuildDataPath(path, "cstmcl.dat", kDataFolderProgram);
  WriteWholeFile(path, out);
}

const NRXCCustomColorRow& NRXCCustomColors::DefaultRow(int i) {
  if (i < 0 || i >= kDefaultRowCount) return kZeroRow;
  return kDefaults[i];
}

void NRXCCustomColors::SetRow(int i, const NRXCCustomColorRow& row) {
  if (i < 0 || i >= kRowCount) return;
  rows_[i] = row;
}

NRXCCustomColorRow& NRXCCustomColors::Row(int i) { return rows_[std::clamp(i, 0, kRowCount - 1)]; }

const NRXCCustomColorRow& NRXCCustomColors::Row(int i) const {
  return rows_[std::clamp(i, 0, kRowCount - 1)];
}

void NRXCMasterData::LoadCustomColors() {
  customColors.Clear();
  std::string folder;
  BuildDataPath(folder, "", kDataFolderProgram);
  customColors.Load(folder.c_str());
}
