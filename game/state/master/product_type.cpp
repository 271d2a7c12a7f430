#include "game/state/master/product_type.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/error.h"
#include "game/state/master/data_path.h"
#include "game/state/master/master_data.h"
#include "windows.h"
#include "game/state/master/master_file_io.h"

int ProductTypeMagicKind(const char magic[16]) {
  static const struct {
    char magic[17];
    int kind;
  } kMagics[] = {
      {"NRXQUORUMUPD0000", 1}, {"VHK2003UPD000000", 2}, {"NRXMOVALENPD0000", 3},
      {"NRXQUORU2UPD0001", 4}, {"NRXQUORU2UPD0002", 5}, {"VH2004UPD0000001", 6},
      {"NRXQUORU2DXUPD01", 7}, {"VU2005DOV0000001", 11},
  };
  for (const auto& m : kMagics)
    if (std::memcmp(magic, m.magic, 16) == 0) return m.kind;
  return -1;
}

namespace {

// Records of a product-type file: the size word r, then records of r bytes.
// A record size the program never writes (0 or less) gives no records; a
// larger one keeps the first 2534 bytes of each record.
std::vector<NRXCProductType> ParseProductTypeFile(const std::vector<uint8_t>& bytes,
                                                  std::size_t maxRecords) {
  std::vector<NRXCProductType> records;
  if (bytes.size() < 4) return records;
  int32_t r = GetS32(bytes.data());
  if (r <= 0) return records;
  // The count divides the whole size, header included, as the files were
  // always read.
  std::size_t n = std::min(bytes.size() / std::size_t(r), maxRecords);
  for (std::size_t i = 0; i < n; ++i) {
    NRXCProductType t;
    t.Clear();
    std::size_t at = 4 + i * std::size_t(r);
    if (at < bytes.size()) {
      std::size_t take = std::min({std::size_t(r), sizeof t, bytes.size() - at});
      std::memcpy(&t, bytes.data() + at, take);
      t.name[sizeof t.name - 1] = '\0';
    }
    records.push_back(t);
  }
  return records;
}

std::vector<uint8_t> ProductTypeFileBytes(const NRXCProductType* records, std::size_t n) {
  std::vector<uint8_t> out;
  out.reserve(4 + n * kProductTypeRecordSize);
  PutU32(out, kProductTypeRecordSize);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(records);
  out.insert(out.end(), p, p + n * kProductTypeRecordSize);
  return out;
}

void LoadProductTypeFile(const char* name, std::vector<NRXCProductType>& table, std::size_t max) {
  std::string path;
  BuildDataPath(path, name, kDataFolderProgram);
  if (!DataFileExists(path) || !CheckMasterFileSize(path, kMaxRecordFile, (std::string("生産タイプデータ ") + name).c_str(), false))
    return;
  std::vector<NRXCProductType> records = ParseProductTypeFile(ReadWholeFile(path, kMaxRecordFile), max);
  table.insert(table.end(), records.begin(), records.end());
}

void ShowNotice(const char* text) { MessageBoxA(nullptr, text, "注意", MB_OK); }

}  // namespace

void NRXCMasterData::LoadProductTypes() {
  LoadProductTypeFile(simpleMode == 1 ? "sproducttype.dat" : "producttype.dat", productTypes,
                      kStandardProductTypeSlots);
}

void NRXCMasterData::LoadUserProductTypes() {
  if (simpleMode != 1) LoadProductTypeFile("productutype.dat", userProductTypes, kUserProductTypeSlots);
  while (userProductTypes.size() < std::size_t(kUserProductTypeSlots)) {
    NRXCProductType empty;
    empty.Clear();
    userProductTypes.push_back(empty);
  }
}

void NRXCMasterData::SaveProductTypes() {
  std::string path;
  BuildDataPath(path, "producttype.dat", kDataFolderProgram);
  WriteWholeFile(path, ProductTypeFileBytes(productTypes.data(), productTypes.size()));
}

void NRXCMasterData::SaveUserProductTypes() {
  std::string path;
  BuildDataPath(path, "productutype.dat", kDataFolderProgram);
  std::vector<NRXCProductType> first(kUserProductTypeSlots);
  for (auto& t : first) t.Clear();
  std::copy_n(userProductTypes.begin(), std::min<std::size_t>(userProductTypes.size(), kUserProductTypeSlots),
              first.begin());
  WriteWholeFile(path, ProductTypeFileBytes(first.data(), first.size()));
}

NRXCProductType* NRXCMasterData::GetProductType(int slot) {
  if (slot >= 0 && slot < kStandardProductTypeSlots)
    return slot < int(productTypes.size()) ? &productTypes[slot] : nullptr;
  int index = slot - kStandardProductTypeSlots;
  if (index >= 0 && index < kUserProductTypeSlots && index < int(userProductTypes.size()))
    return &userProductTypes[index];
  return nullptr;
}

void NRXCMasterData::SetProductType(int slot, const NRXCProductType& record) {
  if (slot < 0 || slot >= kStandardProductTypeSlots) return;
  while (int(productTypes.size()) <= slot) {
    NRXCProductType empty;
    empty.Clear();
    productTypes.push_back(empty);
  }
  productTypes[slot] = record;
}

void NRXCMasterData::SetUserProductType(int index, const NRXCProductType& record) {
  if (index < 0 || index >= kUserProductTypeSlots) return;
  while (int(userProductTypes.size()) <= index) {
    NRXCProductType empty;
    empty.Clear();
    userProductTypes.push_back(empty);
  }
  userProductTypes[index] = record;
}

void NRXCMasterData::ClearProductType(int slot) {
  NRXCProductType* t = GetProductType(slot);
  if (!t) return;
  t->Clear();
  if (slot < kStandardProductTypeSlots)
    SaveProductTypes();
  else
    SaveUserProductTypes();
}

void NRXCMasterData::CopyProductType(int destinationSlot, int sourceSlot) {
  NRXCProductType* source = GetProductType(sourceSlot);
  NRXCProductType* destination = GetProductType(destinationSlot);
  if (!source || !destination) return;
  if (destination != source) *destination = *source;
  if (destinationSlot < kStandardProductTypeSlots)
    SaveProductTypes();
  else
    SaveUserProductTypes();
}

bool NRXCMasterData::ExportProductType(const char* path, int slot) {
  std::vector<uint8_t> out(kProductTypeExportMagic, kProductTypeExportMagic + 16);
  const NRXCProductType* t = GetProductType(slot);
  if (t) {
    PutU32(out, kProductTypeRecordSize);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(t);
    out.insert(out.end(), p, p + kProductTypeRecordSize);
  } else {
    PutU32(out, 0);
  }
  try {
    WriteWholeFile(path, out);
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e);
    return false;
  }
  return true;
}

int NRXCMasterData::ImportProductType(const char* path, int slot) {
  if (!DataFileExists(path) || !CheckMasterFileSize(path, kMaxRecordFile, path, false)) return 0;
  std::vector<uint8_t> bytes = ReadWholeFile(path, kMaxRecordFile);
  if (bytes.size() < 16) return 0;
  char magic[16];
  std::memcpy(magic, bytes.data(), 16);
  int kind = ProductTypeMagicKind(magic);
  if (kind < 0) return 0;
  if (kind >= 1 && kind <= 3) {
    // The earlier products numbered their weapons differently and their
    // conversion tables are not part of this program.
    std::string text = std::string("製品タイプファイル ") + path +
                       " は旧製品の兵器番号で書かれているため読み込めません。";
    ShowNotice(text.c_str());
    return -1;
  }
  NRXCProductType record;
  record.Clear();
  if (bytes.size() >= 20) {
    int32_t r = GetS32(bytes.data() + 16);
    if (r < 0) return 0;
    std::size_t take = std::min({std::size_t(r), sizeof record, bytes.size() - 20});
    std::memcpy(&record, bytes.data() + 20, take);
  }
  record.name[sizeof record.name - 1] = '\0';
  if (kind >= 4 && kind <= 7) {
    // Same numbering, but those products had no ids of 5000 and above.
    for (int i = 5000; i < kProductTypeWeaponBits; ++i) record.SetWeapon(i, false);
  }
  bool hasRetired = false;
  for (int i = 0; i < kProductTypeWeaponBits; ++i) {
    if (!record.HasWeapon(i)) continue;
    const NRXCWeapon* w = WeaponById(i);
    if (!w) {
      ShowNotice("本製品に含まれていない兵器データが使用されています。");
      return -1;
    }
    if (w->inProduct == 0) hasRetired = true;
  }
  if (hasRetired) ShowNotice("本製品に登場しない兵器は自動的に除外されます。");
  if (slot < kStandardProductTypeSlots)
    SetProductType(slot, record);
  else
    SetUserProductType(slot - kStandardProductTypeSlots, record);
  return 1;
}
