// Think progress and the destroyed-troop list order of the game object, and
// the progress display request.
#include "game/state/think_progress.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "classlib/app.h"
#include "classlib/event.h"
#include "classlib/window.h"
#include "game/controls/main_window_messages.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

std::atomic<ThinkProgressHandler> g_progressHandler{nullptr};
// Holds one waiting event at a time, so a request with an event must be released before the next
// one.
std::atomic<ktCEvent*> g_progressWait{nullptr};

// Percentage steps below this are not worth a repaint.
constexpr int kThinkProgressStep = 4;

// A list reference packs the side in the low 16 bits and the slot in the high 16: side 2, slot 5
// is 0x00050002.
int RefSide(uint32_t ref) { return int(ref & 0xFFFF); }
int RefEntry(uint32_t ref) { return int(ref >> 16); }

}  // namespace

void SetThinkProgressHandler(ThinkProgressHandler handler) { g_progressHandler.store(handler); }

// With an event the request is posted to the main window and this returns at once; the caller's
// event is signalled by ReleaseThinkProgressWait. Without one the handler runs directly on the
// calling thread.
void RequestThinkProgress(int value, ktCEvent* event) {
  if (event) {
    // Stored before posting, since the main thread may handle the message and release the wait
    // before PostMessageA returns.
    g_progressWait.store(event);
    HWND main = theApp.mainWindow ? theApp.mainWindow->GetHandle() : nullptr;
    // If nothing was posted, no message will lead to a release, so the waiter is let go here.
    if (!main || !PostMessageA(main, nrxc::kMsgThinkProgress, WPARAM(value), 1)) ReleaseThinkProgressWait();
    return;
  }
  if (ThinkProgressHandler handler = g_progressHandler.load()) handler(value, 0);
}

void ReleaseThinkProgressWait() {
  // The exchange empties the slot in one step, so repeated or simultaneous releases signal an
  // event once.
  if (ktCEvent* event = g_progressWait.exchange(nullptr)) event->Signal(0);
}

// Troops that have already acted count as done, so thinking resumed in mid-turn does not start
// from zero. The total covers all used troops, including those off the map.
void NRXCThinkProgress::StartThinkProgress(int side) {
  thinkTotal_ = game_.CountTroops(side);
  thinkDone_ = 0;
  const int count = game_.Troops().GetTroopCount(side);
  for (int i = 0; i < count; ++i) {
    const NRXCTroop* t = game_.Troops().GetTroop(side, i);
    if (t->IsOnMap() && !(t->flags & kTroopInProduction) && (t->flags & kTroopActed)) ++thinkDone_;
  }
  thinkShown_ = 0;
}

void NRXCThinkProgress::StepThinkProgress() {
  ++thinkDone_;
  if (thinkTotal_ <= 0) return;
  const int percent = std::min(100, thinkDone_ * 100 / thinkTotal_);
  // With 50 troops each step is worth 2 percent, so every second step sends a request.
  if (percent < thinkShown_ + kThinkProgressStep) return;
  RequestThinkProgress(percent, nullptr);
  thinkShown_ = percent;
}

void NRXCDestroyedTroopOrder::ResetDestroyedOrder() {
  for (int s = 0; s < kSideCount; ++s) {
    destroyedOrder_[s].resize(kDestroyedTroopSlots);
    for (int i = 0; i < kDestroyedTroopSlots; ++i) destroyedOrder_[s][i] = uint32_t(s) | (uint32_t(i) << 16);
  }
}

// Two empty entries compare true both ways, which keeps the earlier one chosen in SortTroopList.
// This is not a strict ordering, so it must not be given to std::sort.
bool NRXCDestroyedTroopOrder::DestroyedTroopBefore(int column, uint32_t a, uint32_t b) const {
  auto entry = [this](uint32_t ref) -> const NRXCDestroyedTroop* {
    const int s = RefSide(ref), i = RefEntry(ref);
    if (s < 0 || s >= kSideCount || i >= kDestroyedTroopSlots) return nullptr;
    const NRXCDestroyedTroop* d = game_.GetTroopExtra(s, i);
    return d->IsFree() ? nullptr : d;
  };
  if (column == 0) return RefEntry(a) < RefEntry(b);
  const NRXCDestroyedTroop* x = entry(a);
  const NRXCDestroyedTroop* y = entry(b);
  if (!x || !y) return x != nullptr || y == nullptr;  // used first; two empty: true
  switch (column) {
    case 1:
      return x->troopNumber < y->troopNumber;
    case 2:
      if (x->col != y->col) return x->col < y->col;
      if (x->row != y->row) return x->row < y->row;
      return RefEntry(a) < RefEntry(b);
    case 3: {
      // The extra zero byte ends names that fill their whole field.
      char nx[sizeof x->name + 1] = {}, ny[sizeof y->name + 1] = {};
      std::memcpy(nx, x->name, sizeof x->name);
      std::memcpy(ny, y->name, sizeof y->name);
      return lstrcmpA(nx, ny) < 0;
    }
    default:
      return false;
  }
}

void NRXCDestroyedTroopOrder::SortTroopList(int side) {
  if (side < 0 || side >= kSideCount) return;
  std::vector<uint32_t>& list = destroyedOrder_[side];
  if (destroyedSortColumn >= 0 && destroyedSortColumn <= 3) {
    // The window's own selection sort: of two equal entries the later one
    // comes first, and the views depend on that order.
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      size_t choice = i;
      for (size_t j = i + 1; j < list.size(); ++j)
        if (!DestroyedTroopBefore(destroyedSortColumn, list[choice], list[j])) choice = j;
      std::swap(list[i], list[choice]);
    }
  }
  // Descending order reverses the finished list, ties included, so for columns 1-3 the empty
  // entries come first.
  if (destroyedSortDescending == 1) std::reverse(list.begin(), list.end());
}
