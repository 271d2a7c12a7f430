// The one game object of a run: master data, map, sides, troop tables,
// buildings, rules, turn state, history, random pool, settings and the state
// shared by the phase thread and the user interface.
//
// Member functions are implemented in the file of the area they belong to
// (records in files/records.cpp, the map load in files/map_load.cpp, ...);
// the master data is an object of its own (master/master_data.h) whose
// operations and tables keep their names here. Keep each area's
// declarations in its own section below; the larger areas declare theirs in
// the game_*.inc files that the class body includes where their sections
// stand, so that the class stays one.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/bitmap_ptr.h"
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

  // The picture slots of the windows' drawing (terrain strips, sheets,
  // panels).
  static constexpr int kPictureCount = 13;
  ktCBitmapPtr pictures[kPictureCount];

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
#include "game/state/game_map.inc"

  // ---- Queries ----
#include "game/state/game_queries.inc"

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
#include "game/state/game_files.inc"

  // ---- Pictures, colours and text utilities ----

  // What each picture slot holds; slots 2 and 8 are the sheets built in the
  // side colours.
  enum PictureSlot {
    kPictureLand32 = 0,
    kPictureLand16 = 1,
    kPictureBuildingSheet16 = 2,
    kPictureCategory = 3,
    kPictureMiniTerrain1 = 4,
    kPictureMiniTerrain2 = 5,
    kPictureMiniSide1 = 6,
    kPictureMiniSide2 = 7,
    kPictureUnitSheet = 8,
    kPictureCivilian32 = 9,
    kPictureDigits = 10,
    kPicturePanelButtons = 11,
    kPictureInfoButtons = 12,
  };
  // The pictures of the bitmap folder and the two sheets, in start-up order;
  // an unreadable file throws ktCBitmapError* (the start ends).
  void LoadPictures();
  // Buildings of no owner and of sides 0-7 as nine rows of 16-pixel icons.
  void BuildBuildingSheet16();
  // The 32-pixel unit symbols of sides 0-7 side by side; the sheet bitmap is
  // made once and refilled on each call.
  void BuildSideUnitBitmaps();
  // Drawing for lists and panels; picture files are read on each call and a
  // file that cannot be read throws ktCBitmapError*.
  void DrawTerrainTile32(HDC dc, int x, int y, int col, int row) const;
  void DrawTerrainIcon16(HDC dc, int x, int y, int terrain, int row, int secondRow, int width) const;
  void DrawUnitIcon(HDC dc, int x, int y, int side, int weaponId, int keepBackground) const;

  // ---- Think progress and the destroyed-troop list order ----

  void StartThinkProgress(int side);
  void StepThinkProgress();
  int ThinkProgressTotal() const { return thinkTotal_; }
  int ThinkProgressDone() const { return thinkDone_; }
  int ThinkProgressShown() const { return thinkShown_; }
  // The destroyed-troop window's sort column (0-3) and descending flag.
  int destroyedSortColumn = 0;
  uint8_t destroyedSortDescending = 0;
  // Side's list order: references with the side in the low 16 bits and the
  // entry (0-99) in the high 16 bits.
  std::vector<uint32_t>& DestroyedOrder(int side) { return destroyedOrder_[side]; }
  const std::vector<uint32_t>& DestroyedOrder(int side) const { return destroyedOrder_[side]; }
  // The references (side, 0) to (side, 99) in entry order for every side.
  void ResetDestroyedOrder();
  void SortTroopList(int side);
  // Whether reference a lists before b in column `column` (0-3).
  bool DestroyedTroopBefore(int column, uint32_t a, uint32_t b) const;

  // ---- Game sounds ----

  // The file of a side's music byte: an anthem below 50, else a file of the
  // music folder.
  void GetMusicPath(int music, std::string& path) const;
  // Full path of game sound `number`: 1-8 the anthems of sides 0-7, 9-13 the
  // fixed jingles, anything else "START.wav".
  void GetGameSoundPath(int number, std::string& path) const;
  int GetSeVolume() const { return environment.seVolume; }

  // ---- Movement ranges, routes, the range display and command availability ----
#include "game/state/game_commands.inc"

 private:
  std::vector<uint32_t> markedHexes_;

  NRXCGame(const NRXCGame&) = delete;
  NRXCGame& operator=(const NRXCGame&) = delete;

  // ---- Think progress and destroyed-troop order ----
  int thinkTotal_ = 0;
  int thinkDone_ = 0;
  int thinkShown_ = 0;
  std::vector<uint32_t> destroyedOrder_[nrxc::kSideCount];

  // ---- Life cycle ----
  void StopAndJoinPhaseThread();
  std::unique_ptr<ktCFont> fonts_[kFontCount];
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
#include "game/state/game_action.inc"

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
#include "game/state/game_course.inc"

 private:
  // The redraw set, the sight grid and the interception grids of a game
  // that ended.
  void DropPlayGrids();
  std::shared_ptr<NRXCCourseState> course_ = MakeCourseState();
  static std::shared_ptr<NRXCCourseState> MakeCourseState();
};
