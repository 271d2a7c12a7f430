// Combatants for the battle film as the attack resolution hands them over,
// built from a unit record of our own, and the longest a show can run.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "game/liveclash/live_clash_module.h"
#include "platform/core/clock.h"

#include "game/liveclash/live_clash_combatant_desc.h"
#include "game/liveclash/live_clash_unit_data.h"

// 450 frames at 30 a second, and a little more.
inline constexpr uint64_t kFilmLongestShowMs = 450 * 1000 / 30 + 500;

inline NRXCLiveClashUnitRecord FilmRecord(int figureKind, int animationKind, int picture = 9020, int muzzleX = 8,
                                          int muzzleY = 30) {
  NRXCLiveClashUnitRecord r{};
  r.figureKind = static_cast<uint8_t>(figureKind);
  r.arms[0].kind = static_cast<uint16_t>(animationKind);
  r.arms[0].muzzleX = muzzleX;
  r.arms[0].muzzleY = muzzleY;
  r.pictureNumber = picture;
  return r;
}

inline LiveClashCombatantDesc FilmCombatant(int side, const NRXCLiveClashUnitRecord* record, int before, int after,
                                            int hits, int layer = 3, int terrain = 1) {
  LiveClashCombatantDesc d;
  d.side = side;
  d.layer = layer;
  d.terrain = terrain;
  d.weaponName = side == 0 ? "90式戦車" : "74式戦車";
  d.troopName = side == 0 ? "第1戦車中隊" : "第7戦車中隊";
  d.typeName = "戦車";
  d.armamentSlot = 0;
  d.armamentName = "戦車砲";
  d.unitsBefore = before;
  d.unitsAfter = after;
  d.hits = hits;
  d.unitRecord = record;
  return d;
}

// Waits (in real time) until the draw thread has drawn the frame that the
// layer's clock says is due and sleeps again (all idleWaiters waits on the
// clock, its own among them, are back).
inline bool FilmFrameDrawn(size_t idleWaiters) {
  LiveClashModule& m = LiveClash();
  for (int i = 0; i < 5000; ++i) {
    EnterCriticalSection(&m.lock);
    const int due = std::min<int>(int((timeGetTime() - m.startTime) * 30ull / 1000), m.length - 1);
    const bool done = m.frame < 0 || (m.started && m.lastFrame == due);
    LeaveCriticalSection(&m.lock);
    if (done) return plat::clock::AwaitVirtualWaiters(idleWaiters);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "frame " << m.frame << " drawn " << m.lastFrame << " started " << m.started << " elapsed "
                << timeGetTime() - m.startTime << " length " << m.length;
  return false;
}
