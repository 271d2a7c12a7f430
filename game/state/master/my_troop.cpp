#include "game/state/master/my_troop.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/state/master/master_data.h"
#include "windows.h"
#include "game/state/master/data_path.h"
#include "game/state/master/master_file_io.h"

namespace {

std::string MyTroopPath(bool simple) {
  std::string path;
  return BuildDataPath(path, simple ? "mytroop_simple.dat" : "mytroop.dat", kDataFolderProgram);
}

}  // namespace

int32_t NRXCMyTroop::Value(int i) const {
  if (i < 0 || i >= 23) return 0;
  return GetS32(bytes + 4 * i);
}

void NRXCMyTroop::SetValue(int i, int32_t v) {
  if (i < 0 || i >= 23) return;
  for (int k = 0; k < 4; ++k) bytes[4 * i + k] = uint8_t(uint32_t(v) >> (8 * k));
}

int16_t NRXCMyTroop::LastValue() const { return GetS16(bytes + 92); }

void NRXCMyTroop::SetLastValue(int16_t v) {
  bytes[92] = uint8_t(v);
  bytes[93] = uint8_t(uint16_t(v) >> 8);
}

int NRXCMasterData::GetMyTroopCapacity() const {
  return simpleMode == 1 ? kMyTroopCapacitySimple : kMyTroopCapacity;
}

void NRXCMasterData::LoadMyTroops() {
  std::memset(myTroops, 0, sizeof myTroops);
  std::string path = MyTroopPath(simpleMode == 1);
  if (!DataFileExists(path) || !CheckMasterFileSize(path, kMaxRecordFile, path.c_str(), false)) return;
  std::vector<uint8_t> bytes = ReadWholeFile(path, kMaxRecordFile);
  if (bytes.size() < 4) return;
  uint32_t s = GetU32(bytes.data());
  if (s == 0 || s > 0x7FFFFFFF) return;
  // A count of file size / s may name more entries than the buffer
  // and the file hold: only whole entries present in both are read.
  std::size_t n = std::min<std::size_t>({bytes.size() / s, (bytes.size() - 4) / s,
                                         std::size_t(GetMyTroopCapacity())});
  for (std::size_t i = 0; i < n; ++i)
    std::memcpy(myTroops[i].bytes, bytes.data() + 4 + i * s, std::min<std::size_t>(s, kMyTroopEntrySize));
}

void NRXCMasterData::SaveMyTroops() {
  std::vector<uint8_t> out;
  PutU32(out, kMyTroopEntrySize);
  for (int i = 0; i < GetMyTroopCapacity(); ++i)
    out.insert(out.end(), myTroops[i].bytes, myTroops[i].bytes + kMyTroopEntrySize);
  WriteWholeFile(MyTroopPath(simpleMode == 1), out);
}

NRXCMyTroop* NRXCMasterData::GetMyTroop(int i) {
  if (i < 0 || i >= GetMyTroopCapacity()) return nullptr;
  return &myTroops[i];
}

int NRXCMasterData::FindFreeMyTroopSlot() const {
  for (int i = 0; i < GetMyTroopCapacity(); ++i)
    if (!myTroops[i].IsUsed()) return i;
  return -1;
}

int NRXCMasterData::AddMyTroop(const int32_t values[23], int16_t last) {
  int i = FindFreeMyTroopSlot();
  if (i < 0) return -1;
  for (int k = 0; k < 23; ++k) myTroops[i].SetValue(k, values[k]);
  myTroops[i].SetLastValue(last);
  return i;
}

void NRXCMasterData::ClearMyTroop(int i) {
  if (i < 0 || i >= GetMyTroopCapacity()) return;
  std::memset(myTroops[i].bytes, 0, kMyTroopEntrySize);
}
