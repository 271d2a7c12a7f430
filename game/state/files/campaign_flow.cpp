// The campaign's progress from map to map: result tests, the follow-up map,
// the survivors carried over and the loading of the next map.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/error.h"
#include "classlib/file.h"
#include "game/rules/carry_over_placement.h"
#include "game/state/files/byte_stream.h"
#include "game/state/game.h"
#include "game/state/result_evaluation.h"
#include "game/state/files/scenario_file.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

bool WonResult(int result) { return result >= 1 && result <= 99; }

}  // namespace

bool NRXCGame::HasCampaignPlayerWon() const {
  const NRXCSide& s = sides_[CampaignSide() % kSideCount];
  return s.controller != kControllerNone && s.inPlay == 1 && WonResult(s.result);
}

bool NRXCGame::IsCampaignPlayerOut() const {
  const NRXCSide& s = sides_[CampaignSide() % kSideCount];
  if (s.controller == kControllerNone) return false;
  return s.result > 100 || s.inPlay != 1;
}

int NRXCGame::CampaignOutcome() const { return HasCampaignPlayerWon() ? 0 : IsCampaignPlayerOut() ? 2 : 1; }

int NRXCGame::GetViewSide() const {
  if (IsCampaign()) return CampaignSide();
  const int current = progress_.currentSide;
  if (current < kSideCount && sides_[current].controller == kControllerUser) return current;
  auto first = [&](auto&& test) {
    for (int s = 0; s < kSideCount; ++s)
      if (sides_[s].controller == kControllerUser && test(sides_[s].result)) return s;
    return -1;
  };
  int s = first([](int r) { return WonResult(r); });
  if (s < 0) s = first([](int r) { return r == 0 || r == 100; });
  if (s < 0) s = first([](int r) { return r > 100; });
  if (s >= 0) return s;
  for (int i = 0; i < kSideCount; ++i)
    if (sides_[i].controller != kControllerNone) return i;
  return -1;
}

bool NRXCGame::HasPlayerWon() const {
  if (IsCampaign()) return HasCampaignPlayerWon();
  const int v = GetViewSide();
  return v >= 0 && WonResult(sides_[v].result);
}

bool NRXCGame::HasPlayerLost() const {
  if (HasPlayerWon()) return false;
  if (IsCampaign()) return IsCampaignPlayerOut();
  const int v = GetViewSide();
  return v >= 0 && sides_[v].result > 100;
}

bool NRXCGame::AnyUserSideWon() const {
  for (const NRXCSide& s : sides_)
    if (s.controller == kControllerUser && s.inPlay == 1 && WonResult(s.result)) return true;
  return false;
}

bool NRXCGame::AnyUserSideInPlay() const {
  for (const NRXCSide& s : sides_)
    if (s.controller == kControllerUser && s.inPlay == 1 && s.result <= 100) return true;
  return false;
}

bool NRXCGame::IsCampaignEnding(int outcome) const {
  if (!IsCampaign() || outcome < 0 || outcome > 2) return false;
  const int current = CampaignMapNumber() - 1;
  if (current < 0 || current >= NRXCCampaignFile::kMemberCount) return false;
  return campaignBlock[kFollowUpTableAt + kFollowUpEntrySize * size_t(current) + size_t(outcome)] == kFollowUpDone;
}

int NRXCGame::EndCampaignMap() {
  nextMapRequest = NextMapRequest{};
  const int outcome = CampaignOutcome();
  const int current = CampaignMapNumber() - 1;
  if (current < 0 || current >= NRXCCampaignFile::kMemberCount) return 0;
  const uint8_t* entry = campaignBlock + kFollowUpTableAt + kFollowUpEntrySize * current;
  const int kind = entry[outcome];
  if (kind == kFollowUpNext || kind == kFollowUpAgain) {
    nextMapRequest.index = kind == kFollowUpNext ? entry[3 + outcome] : current;
    nextMapRequest.fromScenarioMap = progress_.fromScenarioMap;
    nextMapRequest.originRoot = progress_.originRoot;
    nextMapRequest.originNode = progress_.originNode;
    StoreCampaignSurvivors();
  }
  // A campaign played to its end enters its result in the clear list.
  if (kind == kFollowUpDone) NRXCResultEvaluation::Record(*this, GetViewSide());
  return kind;
}

int NRXCGame::FindFreeCarryOverNumber() const {
  std::vector<bool> used(kTroopSlots + 2, false);
  for (int i = 0; i < troops_.carryOverCount; ++i)
    if (troops_.carryOver[i].troopNumber <= kTroopSlots) used[troops_.carryOver[i].troopNumber] = true;
  for (int n = 1; n <= kTroopSlots + 1; ++n)
    if (!used[n]) return n;
  return 0;
}

void NRXCGame::StoreCampaignSurvivors() {
  const int side = CampaignSide() % kSideCount;
  for (int i = 0; i < troops_.GetTroopCount(side); ++i) {
    const NRXCTroop& troop = troops_.tables[side][i];
    if (!troop.IsUsed() || (troop.flags & kTroopCarried)) continue;
    const NRXCWeapon* w = master_.WeaponById(troop.weaponId);
    if (w && w->weaponType == kWeaponTypeHeadquarters) continue;
    StoreSurvivor(i);
  }
}

void NRXCGame::StoreSurvivor(int index) {
  if (troops_.carryOverCount >= kTroopSlots || index < 0 || index >= kTroopSlots) return;
  const int p = troops_.carryOverCount++;
  NRXCTroop& copy = troops_.carryOver[p];
  copy = troops_.tables[CampaignSide() % kSideCount][index];
  copy.troopNumber = 0;
  copy.troopNumber = static_cast<uint16_t>(FindFreeCarryOverNumber());
  if (copy.flags & kTroopInProduction) copy.productionTurns = 0;
  copy.flags &= kCarryOverKeptFlags;
  copy.goalMarks = 0;
  copy.transportCol = 0;
  copy.transportRow = 0;
  copy.ClearAutoMove();
  MarkCarryOverWaiting(p);
  if (copy.flags & kTroopCarriesCargo) StoreCargo(p);
}

void NRXCGame::StoreCargo(int p) {
  const int side = CampaignSide() % kSideCount;
  bool any = false;
  for (int k = 0; k < kCargoWords; ++k) {
    uint16_t& slot = troops_.carryOver[p].cargo[k];
    if (slot == 0 || (slot & 0x8000)) {
      any = any || slot != 0;
      continue;
    }
    const int source = (slot & 0x7FFF) - 1;
    if (troops_.carryOverCount >= kTroopSlots || source < 0 || source >= kTroopSlots) {
      slot = 0;
      continue;
    }
    const int q = troops_.carryOverCount++;
    NRXCTroop& copy = troops_.carryOver[q];
    copy = troops_.tables[side][source];
    slot = static_cast<uint16_t>(q + 1);
    any = true;
    copy.carrierIndex = static_cast<uint16_t>(p + 1);
    copy.troopNumber = 0;
    copy.troopNumber = static_cast<uint16_t>(FindFreeCarryOverNumber());
    copy.goalMarks = 0;
    copy.transportCol = 0;
    copy.transportRow = 0;
    copy.ClearAutoMove();
    MarkCarryOverWaiting(q);
    // Nested cargo is copied after its carrier; the table's size bounds it.
    StoreCargo(q);
  }
  if (!any) troops_.carryOver[p].flags &= static_cast<uint16_t>(~kTroopCarriesCargo);
}

void NRXCGame::MarkCarryOverWaiting(int p) {
  NRXCTroop& t = troops_.carryOver[p];
  t.flags &= kCarryOverKeptFlags;
  t.SetAppearance(kAppearCarryOver);
  t.col = 0;
  t.row = 0;
  t.thinkTask = 0;
  std::vector<int>& placedSlot = CarryOverPlacement().carryOverDeploy.placedSlot;
  if (static_cast<size_t>(p) < placedSlot.size()) placedSlot[p] = -1;
}

void NRXCGame::MarkCarryOverPlaced(int p, int slot) {
  NRXCTroop& t = troops_.carryOver[p];
  const NRXCTroop& placed = troops_.tables[CampaignSide() % kSideCount][slot];
  t.SetAppearance(kAppearOnMap);
  t.col = placed.col;
  t.row = placed.row;
  t.flags = placed.flags;
  t.thinkTask = static_cast<uint8_t>(slot);
  std::vector<int>& placedSlot = CarryOverPlacement().carryOverDeploy.placedSlot;
  if (placedSlot.size() < kTroopSlots) placedSlot.resize(kTroopSlots, -1);
  if (p >= 0 && p < kTroopSlots) placedSlot[p] = slot;
}

void NRXCGame::CompactCarryOver() {
  std::vector<int> newIndex(troops_.carryOverCount, -1);
  std::vector<NRXCTroop> kept;
  for (int i = 0; i < troops_.carryOverCount; ++i) {
    if (troops_.carryOver[i].Appearance() != kAppearCarryOver) continue;
    newIndex[i] = static_cast<int>(kept.size());
    kept.push_back(troops_.carryOver[i]);
  }
  auto renumber = [&](uint16_t ref) -> int {
    const int old = ref - 1;
    return old >= 0 && old < troops_.carryOverCount ? newIndex[old] : -1;
  };
  for (NRXCTroop& t : kept) {
    if (t.flags & kTroopCarried) {
      const int carrier = renumber(t.carrierIndex);
      if (carrier < 0) {
        t.flags &= static_cast<uint16_t>(~kTroopCarried);
        t.carrierIndex = 0;
      } else {
        t.carrierIndex = static_cast<uint16_t>(carrier + 1);
      }
    }
    bool any = false;
    for (uint16_t& slot : t.cargo) {
      if (slot == 0 || (slot & 0x8000)) {
        any = any || slot != 0;
        continue;
      }
      const int cargo = renumber(slot & 0x7FFF);
      slot = cargo < 0 ? 0 : static_cast<uint16_t>(cargo + 1);
      any = any || cargo >= 0;
    }
    if (!any) t.flags &= static_cast<uint16_t>(~kTroopCarriesCargo);
  }
  std::fill(troops_.carryOver.begin(), troops_.carryOver.end(), NRXCTroop{});
  std::copy(kept.begin(), kept.end(), troops_.carryOver.begin());
  troops_.carryOverCount = static_cast<int>(kept.size());
  std::vector<int>& placedSlot = CarryOverPlacement().carryOverDeploy.placedSlot;
  placedSlot.assign(placedSlot.size(), -1);
}

bool NRXCGame::LoadCampaignMap() {
  ResetForMapLoad();
  const std::string path = ConfinedStoredPath(CampaignPath());
  // The campaign must be the file it was when it began, to the tick.
  bool same = false;
  uint32_t low = 0, high = 0;
  if (!path.empty() && ktCFile::Exists(path.c_str()) && ReadLastWriteTime(path.c_str(), &low, &high)) {
    uint32_t keptLow, keptHigh;
    std::memcpy(&keptLow, campaignBlock + kCampaignTimeAt, 4);
    std::memcpy(&keptHigh, campaignBlock + kCampaignTimeAt + 4, 4);
    same = low == keptLow && high == keptHigh;
  }
  if (!same) {
    char text[400];
    std::snprintf(text, sizeof text, "キャンペーンマップファイルが存在しないため、中止します。\n%s", CampaignPath());
    MessageBoxA(nullptr, text, "中止", MB_OK);
    return false;
  }
  const int index = nextMapRequest.index;
  if (index < 0 || index >= NRXCCampaignFile::kMemberCount) return false;
  campaignBlock[kCampaignMapNumberAt] = static_cast<uint8_t>(index + 1);
  std::vector<uint8_t> member;
  if (!NRXCCampaignFile::ReadMember(path.c_str(), index, &member)) {
    ShowCampaignReadFailure(path.c_str());
    return false;
  }
  if (!LoadMapImage(member, path.c_str())) return false;

  std::memset(progress_.campaignPath, 0, sizeof progress_.campaignPath);
  std::strncpy(progress_.campaignPath, CampaignPath(), sizeof progress_.campaignPath - 1);
  progress_.campaignMapIndex = static_cast<uint16_t>(index);
  progress_.gameKind = 1;
  if (nextMapRequest.fromScenarioMap)
    NRXCScenarioOrigin::Set(progress_, static_cast<uint16_t>(nextMapRequest.originRoot),
                            static_cast<uint16_t>(nextMapRequest.originNode));
  for (int s = 0; s < kSideCount; ++s) {
    const NRXCSide& side = sides_[s];
    if (side.controller == kControllerNone || side.inPlay != 1 || side.anthem < 50) continue;
    const size_t k = side.anthem - 50;
    if (k >= master_.anthemNames.size()) continue;
    std::memset(progress_.anthemNames[s], 0, sizeof progress_.anthemNames[s]);
    std::strncpy(progress_.anthemNames[s], master_.anthemNames[k].c_str(), sizeof progress_.anthemNames[s] - 1);
  }
  campaignExperienceDivisor = CampaignExperienceDivisor();
  return true;
}
