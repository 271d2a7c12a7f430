// The one game object of a run: master data, map, sides, troop tables,
// buildings, rules, turn state, history, random pool, settings and the state
// shared by the phase thread and the user interface.
//
// Member functions are implemented in the file of the area they belong to
// (records in files/records.cpp, the map load in files/map_load.cpp, ...);
// the master data is an object of its own (master/master_data.h) whose
// operations and tables keep their names here. Keep each area's
// declarations in its own section below.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "game/state/environment.h"
#include "game/state/game_progress.h"
#include "game/state/game_types.h"
#include "game/state/history/history.h"
#include "game/state/history/turn_stats.h"
#include "game/state/map/hex.h"
#include "game/state/map/hex_label_table.h"
#include "game/state/map/map_picture_record.h"
#include "game/state/map/map_state.h"
#include "game/state/master/master_data.h"
#include "game/state/master/product_type.h"
#include "game/state/random_pool.h"
#include "game/state/sides/side.h"
#include "game/state/state_constants.h"
#include "game/state/troops/building.h"
#include "game/state/think_progress.h"
#include "game/state/troops/troop_tables.h"
#include "windows.h"

class ktCBitmap;
class ktCEvent;
class ktCFile;
class ktCProfile;
struct NRXCLandType;
class NRXCLayerMaskGrid;
class NRXCMapCellBits;
struct NRXCRuleSet;
struct NRXCSavePreview;
class NRXCSideFlagGrid;
class NRXCSideFlagGrids;
struct NRXCLoadDestinations;
struct NRXCScenarioSections;
namespace nrxc {
class ByteReader;
class ByteWriter;
}  // namespace nrxc
class ktCFont;
class NRXCGamePictures;
class NRXCCarryOverPlacement;
class ktCThread;
class NRXCLiveClashUnitData;
class NRXCThinkAreaMap;
class NRXCKnownHexes;
class NRXCComputerPlayer;
struct NRXCCommandState;
class NRXCGameView;
struct NRXCActionState;
struct NRXCCourseState;
class NRXCCombatPair;
class NRXCMoveRange;

// The application object's data object: the message loop deletes it, which
// writes the settings back.
class NRXCGame : public ktCDataObject {
  // First, so that the references to their members below are made after
  // them.
  NRXCMasterData master_;
  NRXCTroopTables troops_;
  NRXCMapState map_;

 public:
  // ---- Life cycle, stop request and play queries ----

  // Touches no file; the tables are made by Init.
  NRXCGame();
  // Stops and joins a phase thread that still runs before anything is freed;
  // writes the settings back when Init read them.
  ~NRXCGame() override;

  // Fonts, tables, master data, settings. A missing master-data file throws
  // the loader's ktCError* after its message; nothing after it runs.
  void Init();
  // The map buffers, troop, missile and destroyed-troop tables, cleared. Part
  // of Init; also what a game needs that is built without master data.
  void InitTables();

  // Fonts of face "ＭＳ ゴシック": 22, 18, 16, 16 bold, 14, 14 bold, 12, 12 bold, 10.
  static constexpr int kFontCount = 9;
  void CreateFonts();
  HFONT GetFont(int i) const;

  // Program-wide: the next start runs in the other mode.
  static void RequestRestart();
  static bool IsRestartRequested();

  // The phase thread of the running game (owned; set by the game start).
  void SetPhaseThread(ktCThread* thread);
  ktCThread* GetPhaseThread() const { return phaseThread_; }
  // UI thread: asks the phase thread to stop and releases every wait.
  // True when there is no phase thread or it has finished.
  bool AbortPhaseThread();
  bool IsPhaseThreadFinished() const;
  bool IsUserInputFree() const;
  bool CanUserOperate() const;
  bool IsNetworkGameRunning() const { return false; }
  bool IsHumanSide(int side) const;
  int GetInfoPanelWidth() const { return nrxc::kInfoPanelWidth; }
  // Day and night: period in turns (1000 = no cycle) and night-first byte.
  static bool IsNightTurnOf(int turn, int period, int nightFirst);

  // Play state shared with the phase thread; the threads take turns through
  // the wait slots' events.
  std::atomic<uint8_t> gameRunning{0};
  std::atomic<uint8_t> phaseRequest{0};
  std::atomic<uint8_t> humanWaiting{0};
  std::atomic<uint8_t> thinkPauseRequest{0};
  std::atomic<uint8_t> actionBusy{0};
  std::atomic<uint8_t> attackBusy{0};
  std::atomic<uint8_t> computerThinking{0};
  // The computer plays the rest of a person's action phase at the person's
  // request (the main window's automatic-play command).
  std::atomic<uint8_t> autoPlay{0};
  std::atomic<ktCEvent*> actionPhaseEvent{nullptr};
  std::atomic<ktCEvent*> productionPhaseEvent{nullptr};
  std::atomic<ktCEvent*> thinkPauseEvent{nullptr};
  std::atomic<ktCEvent*> answerEvent{nullptr};

  // View state the main window and the map window keep here: the map display
  // switches (the third is the supply-line display) and the zoom level
  // (0: 16-pixel hexes, 1: 32, 2: 48).
  uint8_t mapDisplaySwitches[5] = {0, 0, 0, 1, 1};
  int zoomLevel = 1;
  // The info panel's two choice bytes (255: none) and its two page bytes.
  uint8_t infoPanelChoices[4] = {255, 255, 7, 7};
  // Map input is taken; the environment window and the supply window
  // clear it while they are open.
  uint8_t mapInputFlag = 1;
  // 0 while a modal window is open: the map shows no information over the
  // hex under the mouse.
  uint8_t mapHoverFlag = 1;

  // ---- What the map window shows beyond the display switches ----
  // Layers whose sight dims the map and whose troops are drawn (bit i =
  // layer i); the ECM and interception range displays (bit 0 own side, 1
  // allies, 2 others); the analysis-map mode (command id - 41000).
  uint8_t searchLayerMask = 0xFF;
  uint8_t troopLayerMask = 0xFF;
  uint8_t ecmDisplayBits = 7;
  uint8_t interceptDisplayBits = 7;
  int analysisMapMode = 0;
  // The troop the map input acts with (table, index; -1: none).
  int16_t currentTroopTable = -1;
  int16_t currentTroopIndex = -1;
  // The troop a bombing mark (hex flag 0x0100) hides on its hex.
  int16_t bombingMarkTable = -1;
  int16_t bombingMarkIndex = -1;
  // Set by the map window when it has drawn what a phase-thread request
  // asked for; the slot is cleared as the event is set.
  std::atomic<ktCEvent*> mapWaitEvent{nullptr};

  // The terrain and unit pictures of the windows' drawing (terrain strips,
  // sheets, panels), each read at its first use (pictures/game_pictures.h).
  NRXCGamePictures& Pictures() { return *pictures_; }
  const NRXCGamePictures& Pictures() const { return *pictures_; }

  NRXCThinkAreaMap* GetAreaMap() { return areaMap_.get(); }
  // The hexes the area map lets a computer side plan with; null without an
  // area map.
  const NRXCKnownHexes* GetKnownHexes() const;
  // A fresh area map, the one Init makes (for a game set up without Init).
  void MakeAreaMap();
  NRXCLiveClashUnitData* GetUnitData() { return unitData_.get(); }

  // ---- Environment settings ----

  // The block of section "Environment"; read by Init, written back by the
  // destructor.
  NRXCEnvironment environment;
  bool SettingsRead() const { return settingsRead_; }

  // ---- Master data (master/master_data.h): paths, terrain, armaments,
  //      weapons, product types, rule sets, production ratios, music,
  //      my-troops, colours ----
  NRXCMasterData& Master() { return master_; }
  const NRXCMasterData& Master() const { return master_; }

  // Extension of a saved game: fromMapFlag 1, or useRecordedFlag 0 with the
  // progress record's fromScenarioMap byte 1, counts as begun from the
  // title screen's scenario map.
  const char* GetSaveExtension(int gameKind, int fromMapFlag, int useRecordedFlag) const;

  // Troops of a table standing on the map (not in production), and used
  // slots that are in production or not on the map.
  int CountSideTroopsOnMap(int table) const;
  int CountSideTroopsOffMap(int table) const;

  // Bit 0 "ShowQuickTroop", bit 1 "ShowQuickLand", bit 2 "ShowQuickLabelBitmap".
  int GetQuickInfoMask() const;

  // May a troop of platform class (0-5) of side stay on the hex: a place
  // for its class (airfield, base, port, ...), then the building's owner.
  bool CanMoveClassEnterHex(int platformClass, int col, int row, int side) const;
  // The same for a weapon; a landing ship may also stay on shallows.
  bool CanMoveClassEnter(const NRXCWeapon& weapon, int col, int row, int side) const;

  int AiPolicyCount() const { return kAiPolicyCount; }
  const char* AiPolicyName(int i) const;

  // ---- Records: progress, sides, troops, destroyed troops, buildings ----

  NRXCGameProgress& Progress() { return progress_; }
  const NRXCGameProgress& Progress() const { return progress_; }

  // No range tests: callers pass sides 0-7 and building indexes in use.
  NRXCSide* GetSide(int i) { return &sides_[i]; }
  const NRXCSide* GetSide(int i) const { return &sides_[i]; }
  NRXCBuilding* GetBuilding(int i) { return &buildings_[i]; }
  const NRXCBuilding* GetBuilding(int i) const { return &buildings_[i]; }
  std::vector<NRXCBuilding>& Buildings() { return buildings_; }
  const std::vector<NRXCBuilding>& Buildings() const { return buildings_; }
  int GetBuildingCount() const { return static_cast<int>(buildings_.size()); }

  // The troop tables are an object of their own (troops/troop_tables.h).
  NRXCTroopTables& Troops() { return troops_; }
  const NRXCTroopTables& Troops() const { return troops_; }

  // Troop limit of side s (at most the 1,000 slots of a table); 200 for the
  // civilians and anything outside 0-7.
  int SideTroopLimit(int s) const;

  // The troop list's order of table t (references: table in the low 16 bits,
  // slot index in the high 16 bits). Rebuilt with comparator `sort` (0-9;
  // anything else keeps index order); reverse 1 reverses the leading run of
  // listed troops. Returns false, changing nothing, for a table above 8.
  bool BuildTroopOrder(int table, int sort, int reverse);
  const std::vector<uint32_t>& GetTroopOrder(int table) const { return troops_.order[table]; }

  // Entry i (0-99) of side's destroyed-troop list.
  NRXCDestroyedTroop* GetTroopExtra(int side, int i) { return &troops_.destroyed[side][i]; }
  const NRXCDestroyedTroop* GetTroopExtra(int side, int i) const { return &troops_.destroyed[side][i]; }
  // Puts an entry at the first free place of side's list; a full list drops
  // its oldest entry. Sides outside 0-7 keep no list.
  void AppendDestroyedTroop(int side, const NRXCDestroyedTroop& entry);
  // Enters the troop (table = side 0-7) into its side's list: turn and troop
  // number as their low bytes, and the sides that could see it.
  void RecordDestroyedTroop(int table, int index);

  // Pillbox (kind 7) and temporary-bridge (kind 10) hex lists.
  std::vector<NRXCHexRecord>& Kind7Hexes() { return map_.kind7Hexes; }
  std::vector<NRXCHexRecord>& Kind10Hexes() { return map_.kind10Hexes; }
  NRXCHexRecord* GetKind7Hex(int i) { return &map_.kind7Hexes[i]; }
  NRXCHexRecord* GetKind10Hex(int i) { return &map_.kind10Hexes[i]; }
  void RemoveKind7Hex(int col, int row);
  void RemoveKind10Hex(int col, int row);

  // For sides 0-7 in order: the side's victory-condition bytes goalCapture,
  // goalDestroy, goalTransport, goalFlags and turnLimitOutcome.
  void GetVictoryFlags(uint8_t out[40]) const;
  void SetVictoryFlags(const uint8_t in[40]);
  // Some troop of the table is marked with transport-target bit 1.
  bool SideHasTransportTarget(int table) const;

  // Rule block: byte 0 the rule class, bytes 1-51 rule options 0-50.
  uint8_t ruleBlock[52] = {};
  int RuleOption(int n) const { return ruleBlock[n + 1]; }
  // Sides 0-8: the same side, an alliance bit, or for the civilians the
  // civilian alliance mask. Treaties never bind the civilians.
  bool IsAllied(int a, int b) const;
  bool HasTreaty(int a, int b) const;

  // The product type each side 0-7 plays with.
  NRXCProductType* GetSideProductType(int i) { return &sideProductTypes_[i]; }
  void SetSideProductType(int i, const NRXCProductType& record) { sideProductTypes_[i] = record; }
  // Rule set i takes the given one's name, date, time, class and options.
  void SetRuleSet(int i, const NRXCRuleSet& ruleSet);

  // First ten bytes of the civilian side's settings: alliance mask first.
  uint8_t* CivilianBlock() { return civilianBlock_.data(); }

  // ---- Hex geometry and map cells ----
  // The map is an object of its own (map/map_state.h).
  NRXCMapState& Map() { return map_; }
  const NRXCMapState& Map() const { return map_; }

  // Terrain of a hex for every rule: the river terrain of its form when the
  // cell has a river overlay, else the cell's terrain.
  int EffectiveTerrain(int col, int row) const;
  // Cost for movement type moveType to enter the hex, 0 impassable; a road
  // lowers it (or makes a natural hex passable) at the road's cost.
  int MoveCost(int col, int row, int moveType) const;
  // The same for a hex of that effective terrain, with or without a road.
  int TerrainMoveCost(int terrain, bool road, int moveType) const;
  // The computer player's terrain sets A and B.
  bool IsHexTerrainSetA(int col, int row) const;
  bool IsHexTerrainSetB(int col, int row) const;
  bool HasNeighbourTerrainSetB(int col, int row) const;
  // Airborne landing possible: terrain flag 0x10 of the terrain, the pillbox
  // or the road of the hex.
  bool HexHasTerrainFlag10(int col, int row) const;
  // Base for move class 1 (VTOL) or 2 (helicopters) for side (-1: any side).
  bool IsBaseHexClass1(int col, int row, int side) const;
  bool IsBaseHexClass2(int col, int row, int side) const;

  // The border bytes (map/map_state.h) made anew from the cells.
  void RefreshHexBorder(int col, int row);
  void RefreshBorders();

  // Bridges: the direction masks of the sides a bridge connects.
  static int BridgePieceMask(int piece);
  int GetBridgePieceMask(int col, int row) const;
  int GetBuildingBridgeMask(const NRXCBuilding& building) const;
  int GetHexBridgeMask(int col, int row, int side) const;
  bool IsBridgeCrossable(int col, int row, int d, int side) const;
  // A closed border (value 3) blocks where the territory changes.
  bool CanCrossHexEdge(int col, int row, int d) const;
  // Entering a treaty partner's territory across a treaty border (value 2)
  // from the neighbouring hex.
  bool CheckTerritoryEntry(int toCol, int toRow, int fromCol, int fromRow, int side) const;

  // Index of the first pillbox record at the hex; -1 when none or off the map.
  int FindKind7Hex(int col, int row) const;
  // Index of the first building standing on the hex, -1 when none.
  int FindBuildingAt(int col, int row) const;

  // Per-hex display words (move bands, marks).
  uint16_t* DisplayFlags() { return map_.displayFlags.data(); }

  // The hexes the map window must redraw; made after every map load.
  NRXCMapCellBits* GetMapCellBits() { return map_.cellBits.get(); }
  // Makes a new redraw set of the map's size with every bit set.
  void ResetMapCellBits();

  // ---- Queries ----
  // Queries never fail: a side, table, index or hex out of range gives the
  // fixed answer (false, 0 or -1).

  // Rule options through RuleOption (records section); a range-checked
  // setter, and a rule set copied into the rule block.
  void SetRuleOption(int n, uint8_t on);
  void ApplyRuleSet(const NRXCRuleSet& set);

  // Sides 0-7, 8 the civilians (IsAllied and HasTreaty: records section).
  bool IsHostile(int a, int b) const { return !IsAllied(a, b) && !HasTreaty(a, b); }
  // Bits 0-8: the sides whose sight side a shares.
  uint16_t SharedViewMask(int a) const;
  // Controller and in-play both say the side plays.
  bool IsSideInPlay(int s) const;

  bool IsUserSide(int s) const;
  bool IsCurrentSideNonUser() const { return !IsUserSide(progress_.currentSide); }
  int CountTroops(int t) const;
  int CountTroopsOnMap(int t) const;
  int CountLivingUnits(int t) const;
  // Living units × price over the side's troops on the map, clamped to
  // 32 bits.
  uint32_t GetSideTroopValue(int s) const;
  int CountSideBuildings(int s) const;
  uint32_t GetSideIncome(int s) const;

  // Funds: paying more than there is leaves 0; adding stops at the side's
  // maximum. Both return the new funds (0 for a side outside 0-7).
  uint32_t PayFunds(int s, int64_t amount);
  uint32_t AddFunds(int s, int64_t amount);
  // The main window's sound effect player; the money alarm plays effect 18.
  void (*playSoundEffect)(int effect) = nullptr;

  // Territory of a hex against side s; false for a hex without owner or off
  // the map.
  bool IsSideTerritoryAllied(int s, int col, int row) const;
  bool IsSideTerritoryFriend(int s, int col, int row) const;
  bool IsHexTerritoryAllied(int s, int col, int row) const;
  bool IsOwnTerritory(int s, int col, int row) const;

  // The map header of the loaded map.
  NRXCMapPictureRecord mapHeader;

  // Sight and coverage grids of the loaded map; made anew by ResetSideGrids.
  void ResetSideGrids();
  NRXCLayerMaskGrid* GetSightGrid() { return map_.sightGrid.get(); }
  const NRXCLayerMaskGrid* GetSightGrid() const { return map_.sightGrid.get(); }
  NRXCSideFlagGrids* GetInterceptGrids() { return map_.interceptGrids.get(); }
  NRXCSideFlagGrid* GetCoverageGrid() { return map_.coverageGrid.get(); }

  // Turn statistics: one record per turn; updates work on the newest record
  // and do nothing while there is none.
  void AppendTurnStats(const NRXCTurnStats& record) { turnStats_.push_back(record); }
  const NRXCTurnStats* GetTurnStats(int i) const;
  int GetTurnStatsCount() const { return static_cast<int>(turnStats_.size()); }
  std::vector<NRXCTurnStats>& TurnStatsList() { return turnStats_; }
  void ClearTurnStats() { turnStats_.clear(); }
  // The new record of a turn: buildings, income, troops and their value.
  void PushTurnStats();
  void StatsMoveBuilding(int gainer, int terrainType, int loser, bool countsIncome, int loserTerrainType);
  void StatsSubtractBuildingIncome(int owner, int terrainType);
  void StatsAddBuildingIncome(int owner, int terrainType);
  void StatsAddDamageDealt(int side, int units);
  void StatsAddDamageTaken(int side, int weaponId, int unitsLost, int tenthsLost);
  void StatsSnapshotTroops();
  // Set by every update but the snapshot; the end of an action clears it.
  uint8_t statsChanged = 0;
  // Bit 2: a transport troop lost strength (the victory check looks again).
  uint8_t victoryCheckFlags = 0;

  // Troop upkeep after loads: a map's troops come at full strength, a saved
  // game's are held to what their weapons allow.
  void RefillTroopStrengths();
  void ClampTroopsToWeapons();
  // One troop's living units at the weapon's full strength and its pack's
  // ammunition and fuel restocked.
  void RefillTroopToFull(NRXCTroop& troop) const;
  // Day and night of the current turn by the map header.
  bool IsNightTurn() const;
  // A campaign's experience gains are divided by this.
  int campaignExperienceDivisor = 1;

  // Production list: the weapon ids a production type lets a side produce
  // (0 = no restriction), in id order, and its sort.
  void BuildProductionList(int productType);
  void SortProductionList(int order, int reverse);
  const std::vector<uint16_t>& ProductionList() const { return productionList_; }
  int ProductionListType() const { return productionType_; }
  int ProductionListOrder() const { return productionOrder_; }
  // Whether the production window's order `order` keeps weapon a before b.
  bool ProductionListBefore(int order, int a, int b) const;
  // Every troop of sides 0-7 uses a weapon this product has.
  bool AllTroopWeaponsPresent() const;

  // Visibility of a troop to side `viewer`: where it stands, or at a hex.
  bool IsTroopSeenBy(int viewer, int table, int index) const;
  bool IsTroopSeenAt(int viewer, int table, int index, int col, int row) const;

  // The building standing on a hex, null when none.
  const NRXCBuilding* BuildingAt(int col, int row) const;
  // The terrain record of a hex's effective terrain; null off the map.
  const NRXCLandType* EffectiveLandType(int col, int row) const;

  // The occupancy layer that `layer` stands for: itself with stacking (rule
  // option 17), else 0; -1 for a layer outside 0-5.
  int OccupancyLayer(int layer) const;
  bool GetHexTroop(int col, int row, int layer, NRXCHexTroopRef* out) const;
  bool GetHexTroop2(int col, int row, int layer, NRXCHexTroopRef* out) const;
  void SetHexTroop(int col, int row, int layer, int tableRef, int index);
  void SetHexTroopAny(int col, int row, int layer, int tableRef, int index);
  int ListHexTroops(int col, int row, std::vector<NRXCHexTroopRef>* list) const;
  int ListBuildingGarrison(int col, int row, std::vector<NRXCHexTroopRef>* list) const;
  // The same troops handed one by one to f until it returns true (whether
  // one did), for the questions asked of many hexes: nothing is allocated.
  // Defined in map/hex_troop_visits.h.
  template <class F>
  bool AnyHexTroop(int col, int row, F&& f) const;
  template <class F>
  bool AnyGarrisonTroop(int col, int row, F&& f) const;
  bool IsHexLayerOccupied(int col, int row, int layer) const;
  bool IsHexLayerReserved(int col, int row, int layer) const;
  bool IsHexLayerHostile(int col, int row, int layer, int s) const;
  bool HexHasHostileTroop(int col, int row, int s) const;
  // Layer 6: any layer.
  bool HexLayerHasFriend(int col, int row, int layer, int s) const;
  bool HexLayerHasFriendTroop(int col, int row, int layer, int s) const;
  bool HasAdjacentFriend(int col, int row, int s) const;
  int CountAdjacentAllies(int col, int row, int s, int layer) const;
  bool IsHexLayerTroop(int col, int row, int layer, int table, int index) const;
  bool IsHexLayerOtherTroop(int col, int row, int layer, int table, int index) const;
  bool IsHexLayerOtherSeen(int col, int row, int layer, int table, int index) const;
  bool HexHasTroopSeenBy(int col, int row, int s) const;
  bool HexHasHeadquartersOfTable(int col, int row, int t) const;
  bool CanSupplyNeighbour(int col, int row, int table, int index) const;
  bool HasAdjacentSupplier(int col, int row, int table, int index) const;
  int GetHexLabelRef(int col, int row) const;
  int FindKind10Hex(int col, int row) const;
  // Clears every hex's occupants and reserved occupants.
  void ClearHexTroops();
  // Clears every occupant and reserved entry, on any hex, that names the
  // troop (its slot is being freed).
  void ClearHexEntriesOf(int table, int index);
  // Recounts the troop tables and enters every troop and missile standing
  // on the map into the occupancy; a map (not a saved game) also stores
  // troops in their buildings and sets their maximum units.
  void RebuildOccupancy(bool fromSavedGame);

  // The history log.
  NRXCHistory& History() { return history_; }
  const NRXCHistory& History() const { return history_; }
  void ClearHistory() { history_.Clear(); }
  uint32_t GetHistoryCount() const { return history_.Count(); }
  const NRXCHistoryRecord* GetHistoryRecord(uint32_t i) const { return history_.Get(i); }

 private:
  std::vector<NRXCTurnStats> turnStats_;
  NRXCHistory history_{this};
  std::vector<uint16_t> productionList_;
  int productionType_ = 0;
  int productionOrder_ = 0;
  // The occupant (or, reserved, the reserving troop) of a hex layer.
  bool HexSlot(int col, int row, int layer, bool reserved, NRXCHexTroopRef* out) const;

 public:

  // ---- Maps, scenarios, campaigns and saved games; the placement of the
  //      carried-over troops ----
  // Every random draw of the game: the random pool, filled at map loads and
  // carried by saved games.
  int Random(int lo, int hi) { return static_cast<int>(randomPool.Draw(lo, hi)); }
  NRXCRandomPool randomPool;

  // Hex labels of the loaded map.
  NRXCHexLabelTable hexLabels;
  // The civilian side's two evacuation points (0 = A, 1 = B): column, row
  // and whether the point is in use. They live in the civilian settings
  // block (sides/side.h), so a scenario sets them and a saved game keeps
  // them.
  struct EvacuationPoint {
    int col = 0;
    int row = 0;
    bool on = false;
  };
  EvacuationPoint GetEvacuationPoint(int i) const;
  void SetEvacuationPoint(int i, int col, int row, bool on);

  // The scenario's briefing block: nine texts and three bytes.
  static constexpr size_t kBriefingSize = 16063;
  std::vector<uint8_t> briefing = std::vector<uint8_t>(kBriefingSize);
  // A briefing text is there when the first byte of any of its nine text
  // fields is not 0.
  bool HasBriefing() const;
  // A copy of the block with the nine text fields terminated.
  std::vector<uint8_t> GetBriefing() const;
  // The two briefing pictures of the scenario (packed DIBs).
  std::vector<uint8_t> briefingPictures[2];
  // New pictures of the briefing and the news picture (the caller owns and
  // deletes them); null when the scenario has none or it is no whole DIB.
  ktCBitmap* CreateBriefingPicture() const;
  ktCBitmap* CreateNewsPicture() const;
  // The briefing map's marks, appended in order: the goal labels, then the
  // troops of tables 0-8 marked as goals; the transport destinations.
  void CollectGoalHexes(std::vector<NRXCHexPoint>& out) const;
  void CollectTransportGoals(std::vector<NRXCHexPoint>& out) const;

  // The map view's background picture (the visual map), a packed DIB, and
  // its placement from the map header; a picture that is no usable DIB is
  // dropped. The map window draws from here.
  bool SetBackgroundImage(const std::vector<uint8_t>& dib);
  const std::vector<uint8_t>& BackgroundImage() const { return backgroundImage_; }
  void FreeBackgroundImage() { backgroundImage_.clear(); }
  // Whether bytes form a packed DIB the map view can show.
  static bool IsUsableDib(const uint8_t* data, size_t size);

  // Campaign state (2762 bytes, saved with the game).
  static constexpr size_t kCampaignBlockSize = 2762;
  uint8_t campaignBlock[kCampaignBlockSize] = {};
  bool IsCampaign() const { return campaignBlock[0] == 1; }
  int CampaignSide() const { return campaignBlock[nrxc::kCampaignSideAt]; }
  int CampaignMapNumber() const { return campaignBlock[nrxc::kCampaignMapNumberAt]; }
  const char* CampaignPath() const { return reinterpret_cast<const char*>(campaignBlock + nrxc::kCampaignPathAt); }
  // The campaign's experience divisor (signed byte 34 of its record).
  int CampaignExperienceDivisor() const { return static_cast<int8_t>(campaignBlock[nrxc::kCampaignRecordAt + 34]); }
  void ClearCampaignState();
  void ChooseCampaignSide();

  // The map view's origin, saved with the game.
  uint16_t viewCol = 0;
  uint16_t viewRow = 0;
  // The saved game the main window's title names and later saves go to.
  std::string currentSavePath;

  // Loading a map, scenario or the first map of a campaign; false when the
  // file could not be read or the map cannot be played here. Every false
  // has already shown the player its one message (the file's error, or why
  // the map cannot be played): callers add none. A damaged file leaves the
  // game as it was.
  bool LoadMap(const char* path);
  // sourcePath: the file the image came from, named in the message when the
  // image cannot be read (a campaign's map, its campaign file).
  bool LoadMapImage(const std::vector<uint8_t>& image, const char* sourcePath = nullptr);
  bool OpenCampaign(const char* path);
  // The members a scenario load fills.
  void GetLoadDestinations(NRXCLoadDestinations* out);
  // Buildings, lists, counts and grids after a load; false (the game
  // emptied) when a troop uses a weapon this product does not have.
  bool SetupAfterLoad();
  // Empties what belonged to the previous game and draws a fresh pool.
  void ResetForMapLoad();
  // Effective terrain pictures and coast masks the cells imply.
  void RebuildCellDerivedData();

  // Saved games. SaveGame writes through a temporary file renamed over the
  // old one; false (shown, the current save path kept) when that fails.
  bool SaveGame(const char* path, bool rememberPath, bool networkForm = false);
  std::vector<uint8_t> WriteGameState(bool networkForm = false);
  // The blocks in the layout of version 1-5; the game writes 5, older
  // layouts are what the reader of old files is tested against.
  std::vector<uint8_t> WriteGameStateLayout(int version, bool networkForm = false);
  // False for a missing file; a damaged one shows its message and leaves
  // the game as it was.
  bool LoadGame(const char* path, bool networkForm = false);
  // Reads a saved-game image into the game; throws ktCFileError* for a
  // damaged image before the game has been changed.
  bool ReadGameState(const std::vector<uint8_t>& image, bool networkForm = false);
  static int CheckSaveMagic(const uint8_t magic[16], bool networkForm);
  bool ReadSaveHeaderFile(const char* path, NRXCSavePreview* preview, bool networkForm = false);
  bool ReadSaveHeader(const std::vector<uint8_t>& image, NRXCSavePreview* preview, bool networkForm = false);
  // The history companion of a saved game: the extension's first letter
  // becomes 'h' ('i' in simple mode).
  std::string HistoryCompanionPath(const std::string& savePath) const;
  // A path a saved game names, when it lies in the program's folder (its
  // data folders) or the save folder; empty for any other.
  std::string ConfinedStoredPath(const char* stored) const;

  // Campaign flow.
  struct NextMapRequest {
    int32_t index = -1;
    uint8_t fromScenarioMap = 0;
    int32_t originRoot = 0;
    int32_t originNode = 0;
  };
  NextMapRequest nextMapRequest;
  // The next map of the campaign; false (with its message) when the file is
  // gone, was changed since the campaign began, or the map cannot be read.
  bool LoadCampaignMap();
  // Outcome 0 won, 1 neither, 2 out; requests the follow-up map and stores
  // the survivors. Returns the follow-up kind (3 next, 2 again, 1 done).
  int EndCampaignMap();
  bool HasCampaignPlayerWon() const;
  // The campaign player's outcome: 0 won, 2 out, else 1.
  int CampaignOutcome() const;
  // Whether the follow-up table marks the current campaign map as the
  // campaign's end for that outcome; the same mark asks for the closing news.
  bool IsCampaignEnding(int outcome) const;
  bool IsCampaignPlayerOut() const;
  bool HasPlayerWon() const;
  bool HasPlayerLost() const;
  bool AnyUserSideWon() const;
  bool AnyUserSideInPlay() const;
  bool HasEndingNews() const { return briefing[16060] == 1; }
  int GetViewSide() const;
  void StoreCampaignSurvivors();
  void StoreSurvivor(int index);
  void StoreCargo(int position);
  void MarkCarryOverWaiting(int position);
  void MarkCarryOverPlaced(int position, int slot);
  void CompactCarryOver();
  int GetCarryOverCount() const { return troops_.carryOverCount; }
  NRXCTroop* GetCarryOverTroop(int i) { return &troops_.carryOver[i]; }
  const NRXCTroop* GetCarryOverTroop(int i) const { return &troops_.carryOver[i]; }
  // Lowest troop number (from 1) that no record of the carry-over table uses.
  int FindFreeCarryOverNumber() const;

  // ---- The player's placement of the carried-over troops before the first
  //      turn of a campaign map (rules/carry_over_placement.h) ----
  NRXCCarryOverPlacement& CarryOverPlacement() { return *carryOverPlacement_; }
  const NRXCCarryOverPlacement& CarryOverPlacement() const { return *carryOverPlacement_; }

  // ---- Think progress and the destroyed-troop list order
  //      (think_progress.h) ----
  NRXCThinkProgress& ThinkProgress() { return thinkProgress_; }
  const NRXCThinkProgress& ThinkProgress() const { return thinkProgress_; }
  NRXCDestroyedTroopOrder& DestroyedTroopOrder() { return destroyedTroopOrder_; }
  const NRXCDestroyedTroopOrder& DestroyedTroopOrder() const { return destroyedTroopOrder_; }

  // ---- Movement ranges, routes, the range display and command availability ----
  // Per-hex display word: SetHexFlag does nothing when any of the bits is
  // set already; ClearHexFlag nothing when none is. Both mark the hex for
  // redraw when they change it.
  void SetHexFlag(int col, int row, uint16_t bits);
  void ClearHexFlag(int col, int row, uint16_t bits);
  void ClearHexFlagAll(uint16_t bits);
  uint16_t HexFlags(int col, int row) const;
  // Bit 256 and the two values of the map window's bombing animation.
  void SetBombingMark(int col, int row, int a, int b);
  int bombingMarkA = 0;
  int bombingMarkB = 0;

  // The selected (acting) troop's range, whose start follows the route's
  // last way point, and the acting troop's range as at selection.
  std::shared_ptr<NRXCMoveRange> selectedRange;
  std::shared_ptr<NRXCMoveRange> actingRange;
  // The route: every hex leg after leg, and one leg per way point.
  std::vector<NRXCHexPoint> routeCells;
  std::vector<NRXCRouteLeg> routeLegs;
  // Troops of the selected side moving together; the leader first.
  std::vector<int32_t> selectedGroup;
  void ClearWayPointMarks();
  int GetRouteCostTo(int col, int row) const;
  void EditRouteAddWaypoint(int col, int row);
  void AddWayPoint(int col, int row);
  // Takes back the airborne drop hex, the last way point, and its marks.
  void CancelDropHex();
  void RemoveLastWayPoint(int* col, int* row);
  void CollectRouteTo(std::vector<NRXCHexPoint>* cells, int col, int row) const;
  void ApplyAutoMoveOrder(int targetIsTroop, int a, int b);
  // Recomputes the selected range for the points left after `spent` and
  // shows it: bands, threats, blocked hexes.
  void MarkMoveRange(int spent);

  // Command codes 1-25 (kCommand... in rules_constants.h).
  bool CanDoCommand(int side, int troop, int col, int row, int code, int moved) const;
  uint32_t GetCommandMask(int side, int troop, int col, int row, int moved) const;
  uint32_t BuildCommandMask(int side, int troop, int col, int row) const;
  bool CanAttack(int side, int troop, int col, int row, int moved) const;
  bool CanFire(int side, int troop, int col, int row, int moved) const;
  bool CanCapture(int side, int troop, int col, int row, int strict) const;
  bool CanTransform(int side, int troop, int moved) const;
  bool CanMerge(int side, int troop, int col, int row) const;
  bool CanSplit(int side, int troop, int col, int row) const;
  bool CanStore(int side, int troop, int col, int row) const;
  bool CanLoad(int side, int troop, int col, int row) const;
  bool CanAirborneDrop(int side, int troop) const;
  bool CanExchangeArms(int side, int troop, int col, int row) const;
  bool CanBuildPillbox(int side, int troop, int col, int row) const;
  bool CanBuildRoad(int side, int troop, int col, int row) const;
  bool CanSupply(int side, int troop, int col, int row) const;
  bool CanDisband(int side, int troop, int moved) const;
  bool CanSelfDestructAt(int side, int troop, int col, int row) const;
  bool CanClearLandMines(int side, int troop, int col, int row, int known) const;
  bool CanSweepSeaMines(int side, int troop, int col, int row, int known) const;
  bool CanEndAction(int side, int troop, int col, int row) const;
  // Target collectors: append to the caller's list.
  bool CollectMergeHexes(std::vector<NRXCHexPoint>* list, int side, int troop, int col, int row) const;
  bool CollectSplitHexes(std::vector<NRXCHexPoint>* list, int side, int troop, int col, int row) const;
  int CollectArmsExchangeHexes(std::vector<NRXCHexPoint>* list, int side, int troop, int col, int row) const;
  int CollectBoardingTargets(std::vector<NRXCSourceEntry>* sources, int side, int troop, int destCol, int destRow,
                             int col, int row, int neighbour) const;
  int CollectDropHexes(std::vector<NRXCHexPoint>* list, int side, int troop, int col, int row) const;
  bool CollectLandMineHexes(std::vector<NRXCHexPoint>* list, int side, int col, int row, int known) const;
  bool CollectSeaMineHexes(std::vector<NRXCHexPoint>* list, int side, int col, int row, int known) const;
  bool CollectSelfDestructTargets(std::vector<NRXCSourceEntry>* list, int side, int troop, int col, int row,
                                  int around) const;
  void CollectLoadCandidates(std::vector<uint32_t>* list, int side, int troop, int col, int row) const;
  // Shared tests.
  bool CanTroopAct(int side, int troop, int ignoreActed) const;
  void GetOutermostCarrier(int side, int troop, int* table, int* index) const;
  bool HasForeignCarrierLink(int side, int troop) const;
  bool CanAttackTarget(int side, int troop, int fromCol, int fromRow, int targetTable, int targetIndex, int moved,
                       int distance, const NRXCMoveRange* range) const;
  bool CanMergeWith(int side, int troop, int side2, int troop2) const;
  bool CanBuildRoadStep(int colA, int rowA, int colB, int rowB) const;
  bool IsRoadSite(int col, int row) const;
  bool IsRoadSiteOrBridge(int col, int row) const;
  bool CanPlaceOnHex(int side, int col, int row, int check, int troop) const;
  bool IsHexNotTerrain30(int col, int row) const;
  bool IsSupplyBuildingHex(int side, int troop, int col, int row) const;
  bool CanSupplyFrom(int side, int troop, int supplierCol, int supplierRow, int col, int row) const;
  bool TestInterceptGrid(int table, int troop, int col, int row) const;

  // Sight (rule option 3), the interception and coverage grids, and the
  // per-turn hex marks. With rule option 3 off everything is seen.
  void UpdateSearch();
  void RefreshCurrentSideSearch();
  void RefreshHostileSight();
  void AddAllBuildingSight();
  void AddBuildingSight(const NRXCBuilding& building);
  void AddSideTroopSight(int side);
  void AddTroopSight(int col, int row, int table, int index, int redraw);
  void RebuildInterceptMaps();
  void AddTroopCoverage(int side, int troop);
  void ClearJammedBy(int side);
  void ClearHexTurnMarks();
  // The last step of a saved-game load: sight where the file carries none
  // (rule option 3 off) and the interception maps, which are never saved.
  void RestoreSightAfterLoad();

  // The map window's route preview and display-flag tests, its list of
  // marked hexes (column low, row high half), and the rule-set editor's
  // tests for switching the stacking and storage rules.
  void MarkRouteTo(int col, int row, int direct);
  bool IsHexReachableMarked(int col, int row) const;
  bool IsHexTargetMarked(int col, int row) const;
  void ClearMarkedHexes() { markedHexes_.clear(); }
  int AddMarkedHex(int col, int row);
  bool GetMarkedHex(int i, int* col, int* row) const;
  int MarkedHexCount() const { return static_cast<int>(markedHexes_.size()); }
  bool NoTroopPlaced() const;
  bool NoCarrierUsed() const;
  // The settings key {"Environment", key}; the key text must outlive it.
  static ktCProfile MakeEnvironmentKey(const char* key);

 private:
  std::vector<uint32_t> markedHexes_;

  NRXCGame(const NRXCGame&) = delete;
  NRXCGame& operator=(const NRXCGame&) = delete;

  // ---- Think progress and destroyed-troop order ----
  NRXCThinkProgress thinkProgress_{*this};
  NRXCDestroyedTroopOrder destroyedTroopOrder_{*this};

  // ---- Life cycle ----
  void StopAndJoinPhaseThread();
  std::unique_ptr<ktCFont> fonts_[kFontCount];
  std::unique_ptr<NRXCGamePictures> pictures_;
  std::unique_ptr<NRXCCarryOverPlacement> carryOverPlacement_;
  std::unique_ptr<NRXCThinkAreaMap> areaMap_;
  std::unique_ptr<NRXCLiveClashUnitData> unitData_;
  ktCThread* phaseThread_ = nullptr;
  bool settingsRead_ = false;

  // ---- Records ----
  NRXCGameProgress progress_;
  std::array<NRXCSide, nrxc::kSideCount> sides_{};
  std::vector<NRXCBuilding> buildings_;
  std::array<uint8_t, 10> civilianBlock_{};
  NRXCProductType sideProductTypes_[nrxc::kSideCount] = {};
  std::vector<uint8_t> backgroundImage_;
  // Loading helpers (map_load.cpp, saved_game.cpp).
  void ApplyScenarioSections(NRXCScenarioSections& sections);
  void BuildListsFromCells();
  bool LoadScenarioImage(const std::vector<uint8_t>& image, const char* pathForProgress, const char* sourcePath);
  std::vector<uint8_t> OwnMapFileSection(int entry) const;

  // ---- Combat and the action hand-shake ----
 public:
  NRXCActionState& Action() { return *action_; }
  const NRXCActionState& Action() const { return *action_; }
  // The main window's side of the requests of play; null drops them.
  void SetGameView(NRXCGameView* view) { gameView_ = view; }
  NRXCGameView& View() const;
  // The computer player the phase thread hands the computer sides' phases
  // to; set by whoever makes the game for play. Asking for it while none is
  // set throws std::logic_error: a game cannot be played without one.
  void SetComputerPlayer(NRXCComputerPlayer* player) { computerPlayer_ = player; }
  NRXCComputerPlayer& ComputerPlayer() const;

  // The phase thread's waits: each returns early, false, once the game is
  // told to stop (StopPhaseWaits, from AbortPhaseThread); a new game clears
  // the stop (ResetPhaseWaits) before its phase thread starts.
  bool WaitOrStop(HANDLE handle, DWORD milliseconds = INFINITE) const;
  bool SleepOrStop(DWORD milliseconds) const;
  void StopPhaseWaits();
  void ResetPhaseWaits();
  bool IsStopped() const;
  // A request's event from the game's pool, and the stop-aware wait on it;
  // an event whose wait the stop cut short is never reused.
  ktCEvent* TakeRequestEvent();
  bool WaitRequestEvent(ktCEvent* event);

  void BeginBuildingAction(int building);
  void BeginAutoTroopAction(int side, int troop, NRXCMoveRange* range);
  void BeginTroopAction(int side, int troop);
  void EndTroopAction(int reason = 0);
  void EndTroopActionQuiet();
  void EndBuildingAction();
  void EndAutoTroopAction();
  void EndMissileAction();
  int ActingSide() const;
  int ActingTroop() const;
  // The acting building fires its missile weapon at the hex.
  void LaunchBuildingMissile(int col, int row);
  void AddSelectedTroop(int side, int troop);
  bool IsSelectedTroop(int side, int troop) const;
  bool IsActingOrSelectedTroop(int side, int troop) const;
  int SelectedTroopCount() const;
  int GetSelectedTroop(int i) const;

  bool WaitActionPhaseEnd();
  void SignalActionPhaseEnd(int flag);
  bool WaitProductPhaseEnd();
  void SignalProductPhaseEnd(int flag);
  void RequestThinkPause();
  bool IsThinkPauseRequested() const;
  int WaitThinkResume();
  void ResumeThink(int value);
  // Map-window requests of the phase thread; each waits until the map
  // window is done (ReleaseMapWaitEvent) or the game stops (false).
  bool RequestReinforcementView(int col, int row);
  bool RequestMapWait(int col, int row);
  void ReleaseMapWaitEvent();
  void ShowLevelChange(int side, int troop, int col, int row, int oldExperience, int newExperience, int wait);

  // The selected troop, its range marks and the automatic-move group.
  void SelectTroop(int side, int troop, int fromGroup);
  void SetCurrentTroop(int side, int troop);
  void MarkFullMoveRange();
  void MarkAutoMoveRoute();
  void BeginGroupSelection();
  void CompleteGroupSelection();
  void ClearHexMarkList();

  // Destruction, surrender, alliances.
  void DestroyTroop(int table, int index, int keep);
  void RemoveTroop(int table, int index);
  void BreakAlliance(int side);
  void LeaveCivilianAlliance(int side);
  void BreakTreaty(int a, int b);
  void SurrenderSide(int side);

  // Combat: the pair of the attack in progress and its resolution.
  NRXCCombatPair& CombatPair();
  void ResolveAttack();

  // Victory and defeat.
  void GetSideCentre(int side, int* col, int* row) const;
  void CheckVictory(int showNotices);
  bool HoldsCapital(int side) const;
  void DemoteCapitals(int side);
  void EliminateSide(int side);
  int FirstWinner() const;
  int TransportUnitsRequired(int side) const;
  bool TransportGoalMet(int side) const;
  bool CheckCivilianGoal(int side) const;
  int CountGoalTroops(int side) const;
  bool DeliverIfAtTarget(int table, int index);
  void DeliverCargo(int table, int index);
  bool HasTransportCargo(int table, int index) const;

 private:
  std::shared_ptr<NRXCActionState> action_ = MakeActionState(this);
  NRXCGameView* gameView_ = nullptr;
  NRXCComputerPlayer* computerPlayer_ = nullptr;
  static std::shared_ptr<NRXCActionState> MakeActionState(NRXCGame* game);

 public:
  // ---- Troop commands: execution, automatic moves, missiles, upkeep ----

  NRXCCommandState& Commands() { return *commands_; }
  const NRXCCommandState& Commands() const { return *commands_; }

  // Lowest empty slot of a side's table, -1 when none; the lowest troop
  // number (1 up to the side's troop limit) no record of the table holds,
  // -1 when none.
  int FindFreeTroopSlot(int side) const;
  int FindFreeTroopNumber(int side) const;

  // The search commands: the side to move's next troop that can act and its
  // next building (in the production phase one it can produce or deploy
  // at), after the last one reached, wrapping around once; the index
  // reached, -1 (the cursor kept) when there is none.
  int SelectNextReadyTroop();
  int SelectNextOwnBuilding();
  int nextTroopCursor = -1;
  int nextBuildingCursor = -1;

  // Standing automatic-move orders of the current side, and whether some
  // troop of it still has one it can act on.
  void ExecuteAllAutoMoves();
  bool HasAutoMoveTroop() const;
  // Fuel of aircraft away from a base, crashes, and the acted flags
  // cleared, as the side's turn ends.
  void EndTurnUpkeep(int table);

  // The names the map window, the computer player and the windows of play
  // use for command steps of the rules engine.
  void ExecuteTroopCommandTo(int col, int row, int code, int a, int b, int singleHex, int f);
  int PackChangePrice(int side, int troop, int pack) const;
  bool CannotStayOnHex(int side, int troop, int col, int row) const;
  void OfferRefill(int side, int troop, int refill, int repair, int aboard);

 private:
  std::shared_ptr<NRXCCommandState> commands_ = MakeCommandState();
  static std::shared_ptr<NRXCCommandState> MakeCommandState();

 public:
  // ---- Course of a game: start and end, the phase thread, supply regions,
  //      deployment and production ----
  NRXCCourseState& Course() { return *course_; }
  const NRXCCourseState& Course() const { return *course_; }

  // UI thread (or the phase thread for a campaign's next map): prepares the
  // loaded state for play and starts the phase thread once.
  void StartGame();
  // UI thread: stops the phase thread (answering what it still sends while
  // it unwinds), joins it and empties the finished game's tables.
  void EndGame();
  bool IsGameEnding() const;
  // Set by the attack resolution while the phase thread shows a battle;
  // the close request sets the stop and quit requests meanwhile.
  std::atomic<uint8_t> battleShowing{0};
  std::atomic<uint8_t> battleStopRequest{0};
  std::atomic<uint8_t> battleQuitRequest{0};

  // The hand-over events of the phase thread: the map window sets the
  // map-ready event when it has taken over the game's view, the main window
  // the reply event after the income notice or the end of a game. Signal
  // sets the registered event with the result and clears the registration;
  // false when none was registered.
  void SetMapReadyEvent(ktCEvent* event);
  bool SignalMapReady(int result = 0);
  void SetUiReplyEvent(ktCEvent* event);
  bool SignalUiReply(int result = 0);
  // The income the notice of WM_USER+113 shows.
  uint32_t IncomeForNotice() const;

  // Capital and geography of the sides.
  void GetCapitalPosition(int side, int* col, int* row) const;
  // The distance from the side's centre to the hex for a movement type (-1
  // unreachable), one flood per side and movement type, kept until the
  // side's capital moves (MarkCapitalDistancesStale) and a new game starts,
  // and dropped as each computer phase begins (DropCapitalDistances).
  int GetCapitalDistance(int side, int moveType, int col, int row);
  void InvalidateCapitalDistances();
  // Every side's maps are dropped (the next request floods the map as it is
  // now): a computer turn and a computer production phase start with them
  // fresh, so that what they read follows from the game's present state
  // alone, as a saved and loaded game has it.
  void DropCapitalDistances();
  // The side's capital moved: its distance maps are rebuilt at the next
  // invalidation.
  void MarkCapitalDistancesStale(int side);
  int ListSupplySources(int side, std::vector<NRXCHexPoint>& out) const;
  void UpdateSideCapital(int side);
  void FindSideCapital(int side, int* col, int* row);

  // Supply regions: the buildings' usable and linked bits and the viewing
  // side's network marks.
  void UpdateBuildingLinks(int viewSide);
  void UpdateSideRegion(int viewSide, int side);

  // Deployment and production of troops.
  // The layers a hex lets a side produce or deploy into (bits 1 << layer).
  uint16_t GetDeployCapability(int col, int row, int side, int adjacentCheck, int skipOccupancy) const;
  int ProduceTroop(int col, int row, int side, int weaponId, int units, int intoBuilding, int slot);
  // The hidden edit mode's placement: a full troop of the weapon with its
  // default pack, free of cost, on the hex; false at the side's troop limit,
  // where the terrain does not take the weapon or its layer is taken.
  bool DebugPlaceWeaponTroop(int col, int row, int side, int weaponId);
  int FindFreeTroopNumberInList(const NRXCTroop* troops, int count) const;
  void ListFreeTroopNumbers(int side, std::vector<int>& out) const;
  void ArriveReinforcements(int side);
  void ResetComputerOrders(int side);
  // The campaign's deploy area: the player side's capitals and
  // headquarters, the hexes within 8 of them its movement reaches (marked
  // with bit 0 of the first per-turn layer-mark byte), and whether an entry
  // of the carried-over list may stand on a hex or in its building.
  void CollectSideSources(std::vector<NRXCHexPoint>& out) const;
  void MarkCarryOverDeployArea();
  void CollectDeployHexes(std::vector<NRXCHexPoint>& out) const;
  bool CanDeployCarryOverAt(int entry, int col, int row) const;
  bool CanDeployCarriedTroopInBuilding(int entry, int col, int row) const;
  // A request record whose wait the stop cut short while a window may still
  // write into it: kept until the game object goes.
  void KeepCutRequestRecord(std::shared_ptr<void> record);
  // The campaign's deployment of carried-over troops: posts WM_USER+182 and
  // waits for the answer (false: cancelled or the game stopped).
  bool BeginCarryOverDeployment();

 private:
  // The redraw set, the sight grid and the interception grids of a game
  // that ended.
  void DropPlayGrids();
  std::shared_ptr<NRXCCourseState> course_ = MakeCourseState();
  static std::shared_ptr<NRXCCourseState> MakeCourseState();
};
