// The start and end of a game, the hand-over events of the phase thread and
// the sides' capital geography.
#include <algorithm>

#include "classlib/app.h"
#include "classlib/event.h"
#include "classlib/window.h"
#include "game/controls/main_window_messages.h"
#include "game/rules/action_state.h"
#include "game/rules/carry_over_placement.h"
#include "game/rules/course_state.h"
#include "game/rules/move_range.h"
#include "game/rules/phase_thread.h"
#include "game/state/game.h"
#include "game/state/troops/building_index.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/think_progress.h"

using namespace nrxc;

namespace {

constexpr int kOrdinaryBuildingTerrain = 32;
constexpr int kHeadquartersType = 39;
constexpr int kCapitalBuildingTerrain = 31;
// Move points handed to the flood of GetCapitalDistance, which bound how far a distance map
// reaches.
constexpr int kDistanceFloodLimit = 10000;

// The civilian side passes without asking IsSideInPlay, so the clean-up in StartGame leaves its
// troops, buildings and references standing.
bool TakesPartAtStart(const NRXCGame& game, int side) {
  if (side == kCivilianSide) return true;
  if (side < 0 || side > kCivilianSide) return false;
  return game.IsSideInPlay(side);
}

// Table of an occupant reference (0 none, table + 1 for 0-8, 100 + s for
// side s's missiles) as the side it belongs to; -1 for none.
int OccupantSide(uint16_t tableRef) {
  // Reference 3 is table 2 and so side 2; reference 102 is also side 2, by its missiles.
  if (tableRef == 0) return -1;
  if (tableRef >= 100) return tableRef - 100;
  return tableRef - 1;
}

// The layer whose rules (bridges) a movement type moves by.
int LayerOfMoveType(int moveType) {
  if (moveType <= 2) return 1;
  if (moveType >= 17 && moveType <= 21) return kLayerSea;
  return kLayerGround;
}

}  // namespace

std::shared_ptr<NRXCCourseState> NRXCGame::MakeCourseState() { return std::make_shared<NRXCCourseState>(); }

// ---- Hand-over events ----

void NRXCGame::SetMapReadyEvent(ktCEvent* event) { course_->mapReadyEvent.store(event); }

bool NRXCGame::SignalMapReady(int result) {
  // The exchange takes the event out in one atomic step, so two callers cannot signal the same
  // one. False means that nobody was registered.
  ktCEvent* ev = course_->mapReadyEvent.exchange(nullptr);
  if (!ev) return false;
  ev->Signal(result);
  return true;
}

void NRXCGame::SetUiReplyEvent(ktCEvent* event) { course_->uiReplyEvent.store(event); }

bool NRXCGame::SignalUiReply(int result) {
  // One-shot like SignalMapReady: a second reply finds nothing until a new event is set.
  ktCEvent* ev = course_->uiReplyEvent.exchange(nullptr);
  if (!ev) return false;
  ev->Signal(result);
  return true;
}

uint32_t NRXCGame::IncomeForNotice() const { return course_->incomeForNotice.load(); }

// EndGame writes this mark before it unwinds the phase thread, and StartGame clears it before a
// new thread starts.
bool NRXCGame::IsGameEnding() const { return course_->stopBytes[0].load() == 0xFF; }

bool NRXCGame::BeginCarryOverDeployment() {
  course_->carryOverDeploying = 1;
  CarryOverPlacement().PrepareCarryOverDeployment();
  const HWND main = theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr;
  bool placed = false;
  if (main) {
    ktCEvent* ev = TakeRequestEvent();
    // The event is published before the message is posted, so the window's handler can already
    // find it when it runs. A missing window, a failed post or an aborted wait all leave placed
    // false.
    answerEvent.store(ev);
    if (PostMessageA(main, kMsgCarryOverDeployment, 0, 0) && WaitRequestEvent(ev)) placed = ev->Result() != 0;
    answerEvent.store(nullptr);
  }
  course_->carryOverDeploying = 0;
  return placed;
}

void NRXCGame::ResetComputerOrders(int side) {
  NRXCSide* s = GetSide(side);
  if (!s) return;
  s->thinkOpponent = kCivilianSide;
  for (int i = 0; i < troops_.GetTroopCount(side); ++i) {
    NRXCTroop* t = troops_.GetTroop(side, i);
    if (t && t->IsUsed()) t->ClearThinkState();
  }
}

void NRXCGame::KeepCutRequestRecord(std::shared_ptr<void> record) {
  std::lock_guard<std::mutex> lock(course_->cutRecordsMutex);
  // Shared ownership keeps the record alive for as long as the list holds it, whatever its real
  // type; the lock lets several threads add records.
  course_->cutRecords.push_back(std::move(record));
}

// ---- Start ----

void NRXCGame::StartGame() {
  NRXCCourseState& c = *course_;
  c.carryOverDeploying = 0;
  nextMapRequest = NextMapRequest{};
  // Zeroed marks make the InvalidateCapitalDistances call further down drop the distance maps of
  // every side, not just the stale ones.
  std::fill(std::begin(c.capitalMark), std::end(c.capitalMark), 0);
  Action().lastAttackSide = 0xFF;
  ResetMapCellBits();
  c.lastReadyTroop = -1;
  c.lastOwnBuilding = -1;

  NRXCGameProgress& p = Progress();
  // A turn above 0 means a game already under way: only the view side and the building links are
  // brought up to date. The other branch prepares a fresh map by removing whatever belongs to
  // sides that do not take part.
  if (p.turn > 0) {
    if (!IsHumanSide(p.viewSide)) {
      // Looks for the next human side after the current view side, wrapping round. If there is
      // none, the view side stays as it was.
      for (int k = 1; k <= kSideCount; ++k) {
        const int s = (p.viewSide + k) % kSideCount;
        if (IsSideInPlay(s) && IsHumanSide(s)) {
          p.viewSide = static_cast<uint8_t>(s);
          break;
        }
      }
    }
    UpdateBuildingLinks(p.currentSide);
  } else {
    for (int s = 0; s < kSideCount; ++s) {
      if (TakesPartAtStart(*this, s)) {
        UpdateSideCapital(s);
        continue;
      }
      // The troops are cleared while the count still covers them; setting the count to 0 first
      // would leave this loop nothing to visit.
      for (int i = 0; i < troops_.GetTroopCount(s); ++i)
        if (NRXCTroop* t = troops_.GetTroop(s, i)) t->Clear();
      troops_.SetTroopCount(s, 0);
    }
    for (int row = 0; row < map_.height; ++row) {
      for (int col = 0; col < map_.width; ++col) {
        NRXCHexOccupancy* o = map_.HexOccupancy(col, row);
        for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l) {
          // Occupied and reserved places on each layer must go as well, since they would otherwise
          // refer to troops that were just cleared. Table and index are reset together because
          // they form one reference.
          if (OccupantSide(o->occupantTable[l]) >= 0 && !TakesPartAtStart(*this, OccupantSide(o->occupantTable[l]))) {
            o->occupantTable[l] = 0;
            o->occupantIndex[l] = 0;
          }
          if (OccupantSide(o->reservedTable[l]) >= 0 && !TakesPartAtStart(*this, OccupantSide(o->reservedTable[l]))) {
            o->reservedTable[l] = 0;
            o->reservedIndex[l] = 0;
          }
        }
      }
    }
    const NRXCLandType* ordinary = master_.LandType(kOrdinaryBuildingTerrain);
    for (size_t bi = 0; bi < Buildings().size(); ++bi) {
      NRXCBuilding& b = Buildings()[bi];
      if (b.owner == 0) continue;
      // Owner, garrison side and territory are stored as side + 1, with 0 for none: owner 3 is
      // side 2.
      const int owner = b.owner - 1;
      if (!TakesPartAtStart(*this, owner)) {
        b.owner = 0;
        const NRXCLandType* land = master_.LandType(b.terrainType);
        // The capital of an absent side turns into an ordinary building. Terrain type, both
        // durabilities, the map cell and its tile change together so that building and map agree.
        if (land && land->kind == kTerrainCapital && ordinary) {
          b.terrainType = kOrdinaryBuildingTerrain;
          b.durability = ordinary->destructionDurability;
          b.captureDurability = ordinary->captureDurability;
          if (map_.IsOnMap(b.col, b.row)) {
            NRXCMapCell* cell = map_.MapCell(b.col, b.row);
            cell->terrain = kOrdinaryBuildingTerrain;
            map_.TerrainChanged();
            cell->tile = ordinary->tilePicture;
          }
        }
        for (NRXCGarrisonSlot& g : b.garrison) {
          // A participating side's troop inside a building that loses its owner is removed from
          // the game, not just from the slot. Troops of absent sides were cleared above, so
          // emptying their slot is enough.
          if (g.side != 0 && TakesPartAtStart(*this, g.side - 1)) RemoveTroop(g.side - 1, g.index);
          Buildings()[bi].garrison[&g - b.garrison] = NRXCGarrisonSlot{};
        }
        continue;
      }
      // Only the slot is emptied here, because the troop tables of the absent sides are already at
      // count 0.
      for (NRXCGarrisonSlot& g : b.garrison)
        if (g.side != 0 && !TakesPartAtStart(*this, g.side - 1)) g = NRXCGarrisonSlot{};
      for (int k = 0; k < 6; ++k) {
        NRXCGarrisonSlot& g = Buildings()[bi].garrison[k];
        // What is left in the garrison must be allied with the owner; any other troop is removed
        // together with its slot.
        if (g.side == 0 || IsAllied(owner, g.side - 1)) continue;
        RemoveTroop(g.side - 1, g.index);
        Buildings()[bi].garrison[k] = NRXCGarrisonSlot{};
      }
    }
    for (int row = 0; row < map_.height; ++row)
      for (int col = 0; col < map_.width; ++col) {
        NRXCMapCell* cell = map_.MapCell(col, row);
        if (cell->territory >= 1 && cell->territory <= kSideCount && !TakesPartAtStart(*this, cell->territory - 1))
          cell->ClearDirections();
      }
    map_.TerrainChanged();

    // Goal marks are kept only where some side in play can use them, so the goals of all sides are
    // gathered before any mark is cleared.
    bool anyCapture = false, anyDestroy = false, anyCivilianTransport = false;
    for (int s = 0; s < kSideCount; ++s) {
      if (!IsSideInPlay(s)) continue;
      const NRXCSide* side = GetSide(s);
      anyCapture = anyCapture || side->goalCapture;
      anyDestroy = anyDestroy || side->goalDestroy;
      anyCivilianTransport = anyCivilianTransport || (side->goalFlags & 1);
    }
    if (!anyCapture)
      for (int i = 0; i < NRXCHexLabelTable::kCapacity; ++i) hexLabels.GetEntry(i)->SetGoal(false);
    for (int s = 0; s < kSideCount; ++s) {
      if (!IsSideInPlay(s)) continue;
      const bool ownTransport = GetSide(s)->goalTransport != 0;
      for (int i = 0; i < troops_.GetTroopCount(s); ++i) {
        NRXCTroop* t = troops_.GetTroop(s, i);
        // The mask clears bits 0 and 2 when no side has the destroy goal: marks 0x07 become 0x02.
        // Bit 1 depends on the troop's own side having a transport goal.
        if (!anyDestroy) t->goalMarks = static_cast<uint8_t>(t->goalMarks & ~0x05);
        if (!ownTransport) t->goalMarks = static_cast<uint8_t>(t->goalMarks & ~0x02);
      }
    }
    if (!anyCivilianTransport)
      for (int i = 0; i < troops_.GetTroopCount(kCivilianSide); ++i)
        if (NRXCTroop* t = troops_.GetTroop(kCivilianSide, i)) t->goalMarks = static_cast<uint8_t>(t->goalMarks & ~0x02);
    // Counting comes after the removals and the cleared marks, so the starting figures cover only
    // what remains in the game.
    p.CountStartGoals(*this);
    p.RecordStartMasks(*this);
  }

  // From here on a fresh and a continued game share the same steps.
  c.saved = 0;
  InvalidateCapitalDistances();
  for (int s = 0; s < kSideCount; ++s) BuildTroopOrder(s, 0, 0);
  DestroyedTroopOrder().ResetDestroyedOrder();
  selectedGroup.clear();
  ClearMarkedHexes();
  // The stop bytes must be cleared before the thread starts, or IsGameEnding would still report
  // the end of the previous game.
  c.stopBytes[0] = 0;
  c.stopBytes[1] = 0;
  // An existing phase thread is kept and only the running flag is set again. A new one gets its
  // waits reset and the flag raised before it starts.
  if (!GetPhaseThread()) {
    ResetPhaseWaits();
    auto* thread = new NRXCPhaseThread(*this);
    SetPhaseThread(thread);
    gameRunning = 1;
    thread->Start();
    return;
  }
  gameRunning = 1;
}

// ---- End ----

void NRXCGame::EndGame() {
  NRXCCourseState& c = *course_;
  // The stop is announced first, then the thread is unwound, and only then are the troops,
  // buildings and grids it may be using cleared.
  c.stopBytes[0] = 0xFF;
  c.stopBytes[1] = 0xFF;
  if (ktCThread* thread = GetPhaseThread()) {
    // Every wait of the phase thread returns on the stop; the loop goes on
    // answering what it sends synchronously (a window it creates or ends)
    // until it has unwound.
    for (;;) {
      // All releases are repeated on each pass, since the thread may leave one wait and enter
      // another before it sees the stop.
      AbortPhaseThread();
      SignalActionPhaseEnd(0);
      SignalProductPhaseEnd(0);
      ResumeThink(1);
      ReleaseThinkProgressWait();
      ReleaseMapWaitEvent();
      if (thread->Wait(5)) break;
      MSG m;
      // PeekMessageA delivers messages sent from other threads even with PM_NOREMOVE, while posted
      // ones stay queued. Without it, a phase thread blocked in a send to this thread could never
      // finish.
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    }
    // The pointer is withdrawn before the deletion, so GetPhaseThread does not hand out a deleted
    // thread.
    SetPhaseThread(nullptr);
    delete thread;
  } else {
    AbortPhaseThread();
  }
  gameRunning = 0;
  humanWaiting = 0;
  actionBusy = 0;
  attackBusy = 0;
  computerThinking = 0;
  autoPlay = 0;
  battleShowing = 0;
  battleStopRequest = 0;
  battleQuitRequest = 0;
  searchLayerMask = 0xFF;
  troopLayerMask = 0xFF;
  SetMapReadyEvent(nullptr);
  SetUiReplyEvent(nullptr);
  // Fill and supply requests still queued point at records of the unwound
  // thread: they are dropped unanswered.
  if (theApp.mainWindow && theApp.mainWindow->GetHandle()) {
    MSG m;
    // The filter covers every message number from kMsgFillTroop to kMsgSupplyTroop inclusive.
    // Messages are taken out but not dispatched, so no handler touches their records.
    while (PeekMessageA(&m, theApp.mainWindow->GetHandle(), kMsgFillTroop, kMsgSupplyTroop, PM_REMOVE)) {
    }
  }

  ClearBuildings(*this);
  hexLabels.Clear();
  Kind7Hexes().clear();
  Kind10Hexes().clear();
  ClearTurnStats();
  for (int t = 0; t < kTroopTableCount; ++t) {
    for (int i = 0; i < troops_.GetTroopCount(t); ++i)
      if (NRXCTroop* troop = troops_.GetTroop(t, i)) troop->Clear();
    troops_.SetTroopCount(t, 0);
  }
  for (int s = 0; s < kSideCount; ++s) {
    for (int i = 0; i < kDestroyedTroopSlots; ++i)
      *GetTroopExtra(s, i) = NRXCDestroyedTroop{};
    // The missiles of side s sit in table 100 + s, outside the range of the loop above, and need
    // their own pass.
    for (int i = 0; i < troops_.GetTroopCount(100 + s); ++i)
      if (NRXCTroop* m = troops_.GetTroop(100 + s, i)) m->Clear();
    troops_.SetTroopCount(100 + s, 0);
  }
  ClearHexTroops();
  actingRange.reset();
  selectedRange.reset();
  DropPlayGrids();
  for (int s = 0; s < kSideCount; ++s) {
    // Swapping with an empty vector releases the memory, which clear() need not do. The size of 0
    // also makes GetCapitalDistance rebuild the map when it is next asked.
    for (auto& map : c.capitalDistance[s]) std::vector<int32_t>().swap(map);
    c.capitalMark[s] = 0;
  }
  ClearHistory();
  master_.savedWeapons.clear();
  master_.savedArmaments.clear();
  // The saved lists are now empty, so their id range, from the saved base up to but not including
  // the user base, must not point into them any more. User entries keep their index.
  std::fill(master_.weaponIndex.begin() + kWeaponSavedIdBase, master_.weaponIndex.begin() + kWeaponUserIdBase, 0);
  std::fill(master_.armamentIndex.begin() + kArmamentSavedIdBase, master_.armamentIndex.begin() + kArmamentUserIdBase, 0);
  FreeBackgroundImage();
}

void NRXCGame::DropPlayGrids() {
  map_.cellBits.reset();
  map_.sightGrid.reset();
  map_.interceptGrids.reset();
  map_.coverageGrid.reset();
}

// ---- Capital geography ----

void NRXCGame::GetCapitalPosition(int side, int* col, int* row) const {
  *col = -1;
  *row = -1;
  // Both outputs already hold -1, so each early return reports no capital. A position is given
  // only while a capital building stands there and the side still owns it.
  if (side < 0 || side >= kSideCount) return;
  const NRXCSide* s = GetSide(side);
  const NRXCBuilding* b = BuildingAt(s->capitalCol, s->capitalRow);
  if (!b || b->terrainType != kCapitalBuildingTerrain || b->owner != side + 1) return;
  *col = s->capitalCol;
  *row = s->capitalRow;
}

int NRXCGame::GetCapitalDistance(int side, int moveType, int col, int row) {
  if (side < 0 || side >= kSideCount || moveType < 0 || moveType >= NRXCCourseState::kMoveClassCount) return -1;
  if (!map_.IsOnMap(col, row)) return -1;
  std::vector<int32_t>& map = course_->capitalDistance[side][moveType];
  const size_t cells = static_cast<size_t>(map_.width) * map_.height;
  // Maps are built on first use for each side and movement type. A size that does not match the
  // map, including 0 after a drop, triggers the flood from the side's centre.
  if (map.size() != cells) {
    int cc = 0, cr = 0;
    GetSideCentre(side, &cc, &cr);
    // Cells start at -1. If the centre is off the map, the whole map stays at -1 and is kept like
    // that until it is dropped.
    map.assign(cells, -1);
    if (map_.IsOnMap(cc, cr)) {
      NRXCMoveRange flood(*this, side, cc, cr, moveType, LayerOfMoveType(moveType));
      flood.movePoints = kDistanceFloodLimit;
      flood.Compute();
      flood.CopyCostMap(map.data());
    }
  }
  // Cells are stored row by row: column 3, row 2 on a map 40 wide is entry 83.
  return map[col + static_cast<size_t>(row) * map_.width];
}

void NRXCGame::MarkCapitalDistancesStale(int side) {
  // This only sets the mark. The old distances are still answered until InvalidateCapitalDistances
  // runs and frees them.
  if (side >= 0 && side < kSideCount) course_->capitalMark[side] = 0;
}

void NRXCGame::DropCapitalDistances() {
  for (int s = 0; s < kSideCount; ++s) course_->capitalMark[s] = 0;
  // With every mark at 0, the call drops all sides at once instead of waiting for the next regular
  // pass.
  InvalidateCapitalDistances();
}

void NRXCGame::InvalidateCapitalDistances() {
  for (int s = 0; s < kSideCount; ++s) {
    // Mark 0 means stale: those maps are freed, the others are kept. Every side leaves with mark
    // 1, so a repeated call frees nothing until a side is marked again.
    if (course_->capitalMark[s] == 0)
      for (auto& map : course_->capitalDistance[s]) std::vector<int32_t>().swap(map);
    course_->capitalMark[s] = 1;
  }
}

int NRXCGame::ListSupplySources(int side, std::vector<NRXCHexPoint>& out) const {
  // Sources are appended and out is not emptied first; the return value counts only those added
  // here. They are the side's capital buildings, then its headquarters troops.
  int n = 0;
  for (const NRXCBuilding& b : Buildings()) {
    const NRXCLandType* land = master_.LandType(b.terrainType);
    if (b.owner == side + 1 && land && land->kind == kTerrainCapital) {
      out.push_back(NRXCHexPoint{b.col, b.row});
      ++n;
    }
  }
  for (int i = 0; i < troops_.GetTroopCount(side); ++i) {
    const NRXCTroop* t = troops_.GetTroop(side, i);
    // A headquarters that is off the map or still in production has no usable position and is no
    // source.
    if (!t || !t->IsOnMap() || (t->flags & kTroopInProduction)) continue;
    const NRXCWeapon* w = master_.WeaponById(t->weaponId);
    if (w && w->weaponType == kHeadquartersType) {
      out.push_back(NRXCHexPoint{t->col, t->row});
      ++n;
    }
  }
  return n;
}
