// What the course of a game keeps between the game start and its end: the
// hand-over events of the phase thread, the stop bytes the user interface
// reads, the capital distance caches and the play-state bytes of a start.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "game/state/state_constants.h"

class ktCEvent;

struct NRXCCourseState {
  static constexpr int kMoveClassCount = 24;

  // Registered by the phase thread just before it posts the request that
  // answers through them; cleared as they are set.
  std::atomic<ktCEvent*> mapReadyEvent{nullptr};
  std::atomic<ktCEvent*> uiReplyEvent{nullptr};
  std::atomic<uint32_t> incomeForNotice{0};

  // 0xFF from the end of a game until the next start.
  std::atomic<uint8_t> stopBytes[2] = {};

  // Per side: 1 when the distance maps are current, and one map per
  // movement class (empty until first asked for).
  uint8_t capitalMark[nrxc::kSideCount] = {};
  std::vector<int32_t> capitalDistance[nrxc::kSideCount][kMoveClassCount];

  uint8_t carryOverDeploying = 0;
  int lastReadyTroop = -1;
  int lastOwnBuilding = -1;
  uint8_t saved = 0;

  std::mutex cutRecordsMutex;
  std::vector<std::shared_ptr<void>> cutRecords;
};
