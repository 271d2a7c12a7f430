// The battle film's one process-wide state: its windows and back buffers,
// the clock and schedule of the show, both combatants' states and the
// pictures of the show, all guarded by one critical section that the draw
// thread holds for each frame.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "windows.h"

#include "game/liveclash/live_clash_combatant_state.h"
#include "game/liveclash/live_clash_constants.h"
#include "game/liveclash/live_clash_sprite_cache.h"

struct LiveClashCombatantDesc;

namespace liveclash {

inline constexpr int kPhaseFrames = 75;
inline constexpr int kSchedulePhases = 6;
inline constexpr int kFramesPerSecond = 30;

// What a combatant does in one 75-frame phase of the show.
enum Action : int32_t {
  kActionIdle = 0,
  kActionFire = 1,
  kActionStruck = 2,
  kActionAbsent = 3,
  kActionHold = 4,
  kActionPrelude = 5,
};

// Messages of the two film windows.
inline constexpr UINT kMsgWindowDestroy = WM_USER + 1;
inline constexpr UINT kMsgWindowRewind = WM_USER + 2;
inline constexpr UINT kMsgWindowShowEnd = WM_USER + 3;
// To the main window, once per show when it is over.
inline constexpr UINT kMsgShowOver = WM_USER + 3;

inline constexpr const char* kAttackerClass = "攻撃側";
inline constexpr const char* kDefenderClass = "防御側";
inline constexpr const char* kRegionProperty = "NRLC Window Region";
inline constexpr const char* kEventName = "RO7 LiveClash Event";

}  // namespace liveclash

// The film's own pseudo-random numbers (never the game's pool): a linear
// congruential generator with 15-bit results.
class LiveClashRandom {
 public:
  void Seed(uint32_t seed) { state_ = seed; }
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 32767);
  }

 private:
  uint32_t state_ = 0;
};

struct LiveClashSchedule {
  int32_t action[liveclash::kCombatants][liveclash::kSchedulePhases] = {};
  // The action of a combatant at a frame; idle past the sixth phase.
  int At(int combatant, int frame) const;
};

// One 16-bit back buffer (RGB555, bottom-up rows) in its own memory DC.
struct LiveClashBuffer {
  HBITMAP dib = nullptr;
  HDC dc = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  HGDIOBJ oldFont = nullptr;
  uint16_t* pixels = nullptr;
  int width = 0;
  int height = 0;

  // The pixel row y counted from the top.
  uint16_t* Row(int y) const { return pixels + size_t(height - 1 - y) * Stride(); }
  // Pixels per row: rows of a 16-bit DIB are padded to four bytes.
  int Stride() const { return (width + 1) & ~1; }
  bool Create(int w, int h, HFONT font);
  void Free();
};

// Everything decided once per show from the two descriptors.
struct LiveClashShowPlan {
  LiveClashCombatantState states[liveclash::kCombatants];
  LiveClashSchedule schedule;
  bool wide[liveclash::kCombatants] = {};
  int length = 150;
};

// Fills the plan from the attacker's and the defender's descriptor with the
// film's generator. weaponType[c] is the weapon type of combatant c's weapon
// (-1 when unknown); both descriptors must carry a unit record.
void LiveClashPlanShow(const LiveClashCombatantDesc descriptors[2], const int weaponType[2], LiveClashRandom& random,
                       LiveClashShowPlan* plan);
// The wide decision alone, from both figure kinds and sides.
void LiveClashDecideWide(int kind0, int kind1, int side0, int side1, bool wide[2]);
bool LiveClashIsSingleFigureKind(int figureKind);

// Where the two windows stand on a desktop of width x height: index 0 the
// attacker's, 1 the defender's.
struct LiveClashPlacement {
  RECT window[liveclash::kCombatants];
};
LiveClashPlacement LiveClashPlaceWindows(int desktopWidth, int desktopHeight, const bool wide[2], int side0, int side1,
                                         int background0, int background1);

// Reads "bg_mask%d.dat"; false for a missing file or a rectangle outside
// the window of that mask.
bool LiveClashReadMask(const std::string& path, int windowWidth, std::vector<RECT>* rects);

struct LiveClashModule {
  std::string dataFolder;
  HFONT font = nullptr;
  HWND mainWindow = nullptr;
  HWND windows[liveclash::kCombatants] = {};  // 0 attacker, 1 defender
  LiveClashBuffer buffers[liveclash::kCombatants];
  LiveClashBuffer wideBuffer;
  uint8_t wide[liveclash::kCombatants] = {};
  std::vector<RECT> masks[2];  // mask 1 (500 wide) and mask 2 (960 wide)
  int appliedMask[liveclash::kCombatants] = {-1, -1};
  std::atomic<bool> initialised{false};

  int frame = -1;
  int lastFrame = -1;
  bool started = false;  // the clock's start time is taken
  uint32_t startTime = 0;
  int length = 0;
  bool endPosted = false;
  LiveClashSchedule schedule;
  LiveClashCombatantState states[liveclash::kCombatants];
  int frameSprite = -1;
  std::unique_ptr<LiveClashSpriteCache> cache;
  // The category icons, copied from the game's category picture at set-up.
  LiveClashBuffer category;
  bool categoryHeld = false;

  CRITICAL_SECTION lock{};
  bool lockMade = false;
  HANDLE event = nullptr;  // manual reset: the draw thread runs while set
  HANDLE wake = nullptr;   // auto reset: cuts the draw thread's sleep short
  HANDLE thread = nullptr;
  std::atomic<uint8_t> running{0};
  LiveClashRandom random;
  LONG volume = 0;

  // The buffer a combatant's window shows now.
  LiveClashBuffer& Target(int combatant) { return wide[combatant] ? wideBuffer : buffers[combatant]; }
  int Width(int combatant) const { return wide[combatant] ? liveclash::kWideWidth : liveclash::kWindowWidth; }
  const LiveClashSprite* Sprite(int id) const { return cache ? cache->Get(id) : nullptr; }
};

LiveClashModule& LiveClash();

// Everything a show needs before its clock starts, into the module: the
// plan from the film's generator, the pictures and, when asked, the sounds.
// The caller holds the lock (or runs alone).
void LiveClashPrepareShow(const LiveClashCombatantDesc* descriptors, const int weaponType[2], bool playSounds,
                          LONG volume);

// Draws both windows' pictures for a frame of the running show (the draw
// thread's work for one frame, also called directly by checks). Caller
// holds the lock.
void LiveClashDrawFrame(int frame);
// One turn of the draw thread: the frame from the clock, drawn when it is
// new. Returns the milliseconds until the next frame is due, or INFINITE
// once the show's end was reported.
DWORD LiveClashDrawTurn();
unsigned LiveClashDrawThread(void*);
