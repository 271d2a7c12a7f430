#include "game/liveclash/live_clash_unit_data.h"

#include <algorithm>
#include <cstring>

#include "classlib/file.h"
#include "game/state/master/data_path.h"
#include "game/liveclash/live_clash_constants.h"
#include "game/state/game.h"

NRXCLiveClashUnitData::NRXCLiveClashUnitData() : index_(kIndexSize) {}

const NRXCLiveClashUnitRecord* NRXCLiveClashUnitData::Find(int weaponNumber) const {
  if (weaponNumber < 0 || weaponNumber >= kIndexSize) return nullptr;
  const int n = index_[weaponNumber];
  return n == 0 ? nullptr : &records_[n - 1];
}

bool NRXCLiveClashUnitData::Add(const NRXCLiveClashUnitRecord& record) {
  if (record.weaponNumber >= kIndexSize || records_.size() >= 0xFFFF) return false;
  records_.push_back(record);
  index_[record.weaponNumber] = static_cast<uint16_t>(records_.size());
  return true;
}

namespace {

constexpr size_t kRecordSize = 58;
constexpr size_t kOldRecordSize = 72;
constexpr char kMagic[17] = "LIVECLASHDATA2  ";

int32_t I32At(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Kinds index the film's routine, picture and sound tables: one outside
// them counts as none.
uint8_t FigureKind(uint8_t k) { return k < liveclash::kFigureKindCount ? k : 0; }
uint16_t AnimationKind(uint16_t k) { return k < liveclash::kAnimationKindCount ? k : 0; }

NRXCLiveClashUnitRecord DecodeRecord(const uint8_t* p) {
  NRXCLiveClashUnitRecord r;
  r.weaponNumber = U16At(p);
  r.figureKind = FigureKind(p[2]);
  r.reserved = p[3];
  for (int s = 0; s < 5; ++s) {
    const uint8_t* a = p + 4 + 10 * s;
    r.arms[s] = {AnimationKind(U16At(a)), I32At(a + 2), I32At(a + 6)};
  }
  r.pictureNumber = I32At(p + 54);
  if (r.pictureNumber == 0) r.pictureNumber = r.weaponNumber;
  return r;
}

}  // namespace

std::string NRXCLiveClashUnitData::FilePath() {
  std::string path;
  return BuildDataPath(path, "unitdata.dat", kDataFolderLiveClash);
}

NRXCLiveClashUnitRecord NRXCLiveClashUnitData::ConvertOldRecord(const uint8_t* old) {
  NRXCLiveClashUnitRecord r;
  r.figureKind = FigureKind(old[4]);
  for (int s = 0; s < 5; ++s) {
    const uint8_t* a = old + 8 + 12 * s;
    r.arms[s] = {AnimationKind(U16At(a)), I32At(a + 4), I32At(a + 8)};
  }
  r.pictureNumber = I32At(old + 68);
  r.weaponNumber = static_cast<uint16_t>(r.pictureNumber & 0xFFFF);
  return r;
}

void NRXCLiveClashUnitData::SetIndex(int weaponNumber, int position) {
  if (weaponNumber >= 0 && weaponNumber < kIndexSize) index_[weaponNumber] = static_cast<uint16_t>(position);
}

int NRXCLiveClashUnitData::GetIndex(int weaponNumber) const {
  return weaponNumber >= 0 && weaponNumber < kIndexSize ? index_[weaponNumber] : 0;
}

void NRXCLiveClashUnitData::Load(const NRXCGame& game) {
  const std::string path = FilePath();
  if (!ktCFile::Exists(path.c_str())) return;
  {
    try {
      ktCFile file(path.c_str(), ktCFile::kRead);
      const DWORD size = file.GetSize();
      bool current = false;
      if (size > 16) {
        char head[16] = {};
        file.Read(head, 16);
        current = std::memcmp(head, kMagic, 16) == 0;
      }
      if (current) {
        std::vector<uint8_t> data(size - 16);
        file.Read(data.data(), static_cast<DWORD>(data.size()));
        const size_t count = std::min<size_t>(size / kRecordSize, data.size() / kRecordSize);
        for (size_t i = 0; i < count; ++i) Add(DecodeRecord(data.data() + i * kRecordSize));
      } else {
        file.Seek(0, FILE_BEGIN);
        std::vector<uint8_t> data(size);
        if (size > 0) file.Read(data.data(), size);
        for (size_t i = 0; i < size / kOldRecordSize; ++i) Add(ConvertOldRecord(data.data() + i * kOldRecordSize));
      }
    } catch (ktCError* e) {
      ktCError::ShowAndDelete(e);
    }
  }
  for (const NRXCWeapon& w : game.Master().weapons) {
    if (w.id >= kWeaponSavedIdBase || GetIndex(w.id) != 0) continue;
    NRXCLiveClashUnitRecord zero;
    zero.weaponNumber = w.id;
    Add(zero);
  }
}
