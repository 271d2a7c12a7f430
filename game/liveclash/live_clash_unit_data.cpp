#include "game/liveclash/live_clash_unit_data.h"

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
