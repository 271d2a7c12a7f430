/*
 * Checks the map window's hex animations frame by frame against the sprite sheets and the picture
 * from before. Animate runs a call on its own thread and steps the virtual clock until it returns,
 * while the onFrame hook stores the back buffer in frames_. The tests then count those frames and
 * compare their pixels with SurfacePixels of the sheet or an earlier Back(). The last test sends
 * window messages instead, and checks that the events given with them are set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "classlib/direct_draw.h"
#include "classlib/event.h"
#include "game/mainwin/map_window_fixture.h"

namespace {

// Marks a clear sheet pixel. Pixels are masked to 24 bits before they are compared with it.
constexpr uint32_t kKey = 0xFF00FF;

plat::Surface SurfacePixels(NRXCMapWindow* map, int id) {
  HDC dc = map->Surfaces()->GetSurfaceDC(id);
  plat::Surface s = plat::testing::DCPixels(dc);
  map->Surfaces()->ReleaseSurfaceDC(id, dc);
  return s;
}

class MapAnimationTest : public MapWindowTest {
 protected:
  // Runs an animation on a thread of its own, as the phase thread would,
  // while the virtual clock runs; keeps a copy of the back buffer per frame.
  template <class F>
  void Animate(F run) {
    // A test may call Animate twice, so the count must start from zero for the second run.
    frames_.clear();
    host_->onFrame = [this] { frames_.push_back(Back()); };
    std::atomic<bool> done{false};
    std::thread t([&] {
      run();
      done = true;
    });
    // The calling thread has to keep the virtual clock moving until run() returns; joining
    // straight away would leave an animation that waits on that clock stuck. The real sleep of 1
    // ms lets the other thread get on between steps.
    while (!done) {
      plat::testing::RunClock(20);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    t.join();
    // Cleared only after the join, so no frame of the run is missed and later painting adds none.
    host_->onFrame = nullptr;
  }
  // Pixel (px, py) of the c × c square at (x, y) of frame f.
  uint32_t At(const plat::Surface& s, int x, int y) { return s.Row(y)[x] & 0xFFFFFF; }

  std::vector<plat::Surface> frames_;
};

TEST_F(MapAnimationTest, BombingFramesAccumulateAndLeaveTheMark) {
  OpenFixture(12, 10, 1, 400, 300);
  Animate([&] { map_->AnimateBombing(3, 3, 0, 5); });
  // ASSERT rather than EXPECT, since frames_[7] is read below.
  ASSERT_EQ(frames_.size(), 8u);
  EXPECT_TRUE(Flags(3, 3) & nrxc::kHexBombing);
  EXPECT_EQ(game_->bombingMarkIndex, 5);
  // Where frame 6 is drawn and frame 7 is clear, the last frame still shows
  // frame 6: nothing was restored between them.
  const plat::Surface bomb = SurfacePixels(map_, nrxc::kSurfBomb);
  int x, y;
  map_->HexToClient(3, 3, &x, &y);
  int kept = 0, lost = 0;
  for (int py = 0; py < 32; ++py)
    for (int px = 0; px < 32; ++px) {
      // The bombing frames are read from the second 32-pixel row of the sheet: frame 6 starts at x
      // 192, frame 7 at x 224. Only pixels drawn in 6 and clear in 7 can tell accumulation from
      // restoring.
      const uint32_t f6 = bomb.Row(32 + py)[6 * 32 + px] & 0xFFFFFF, f7 = bomb.Row(32 + py)[7 * 32 + px] & 0xFFFFFF;
      if (f6 == kKey || f7 != kKey) continue;
      (At(frames_[7], x + px, y + py) == f6 ? kept : lost)++;
    }
  EXPECT_GT(kept, 0);
  EXPECT_EQ(lost, 0);
}

TEST_F(MapAnimationTest, ExplosionRestoresTheHexBeforeEachFrame) {
  OpenFixture(12, 10, 1, 400, 300);
  int x, y;
  map_->HexToClient(4, 4, &x, &y);
  const plat::Surface before = Back();
  Animate([&] { map_->AnimateExplosion(4, 4, 0, 0); });
  ASSERT_EQ(frames_.size(), 8u);
  const plat::Surface bomb = SurfacePixels(map_, nrxc::kSurfBomb);
  int checked = 0;
  for (int py = 0; py < 32; ++py)
    for (int px = 0; px < 32; ++px) {
      // Same choice of pixels as for the bombing, but from the sheet's first row; here the old
      // picture must show through.
      const uint32_t f6 = bomb.Row(py)[6 * 32 + px] & 0xFFFFFF, f7 = bomb.Row(py)[7 * 32 + px] & 0xFFFFFF;
      if (f6 == kKey || f7 != kKey) continue;
      EXPECT_EQ(At(frames_[7], x + px, y + py), At(before, x + px, y + py));
      ++checked;
    }
  // Guards against a pass in which no pixel qualified.
  EXPECT_GT(checked, 0);
  // Afterwards the hex is drawn as before.
  const plat::Surface after = Back();
  for (int py = 0; py < 32; ++py)
    for (int px = 0; px < 32; ++px) ASSERT_EQ(At(after, x + px, y + py), At(before, x + px, y + py));
}

TEST_F(MapAnimationTest, AnExchangeWithoutAFirstHexAnimatesOnlyTheSecond) {
  OpenFixture(12, 10, 1, 400, 300);
  int x1, y1, x2, y2;
  map_->HexToClient(2, 2, &x1, &y1);
  map_->HexToClient(6, 5, &x2, &y2);
  const plat::Surface before = Back();
  Animate([&] { map_->AnimateExchange(0xFFFF, 0, 6, 5); });
  ASSERT_EQ(frames_.size(), 8u);
  int changed1 = 0, changed2 = 0;
  for (int py = 0; py < 32; ++py)
    for (int px = 0; px < 32; ++px) {
      // A true comparison adds 1, so these count the pixels that differ from the picture before
      // the run.
      changed1 += At(frames_[0], x1 + px, y1 + py) != At(before, x1 + px, y1 + py);
      changed2 += At(frames_[0], x2 + px, y2 + py) != At(before, x2 + px, y2 + py);
    }
  EXPECT_EQ(changed1, 0);
  EXPECT_GT(changed2, 0);
  // "MapOnBombAnim" off: no frames at all.
  game_->environment.mapOnBombAnim = 0;
  // Both hexes are given this time, so the lack of frames comes from the setting and not from a
  // left-out hex.
  Animate([&] { map_->AnimateExchange(2, 2, 6, 5); });
  EXPECT_TRUE(frames_.empty());
}

TEST_F(MapAnimationTest, AnAreaBlastOnTheEdgeAnimatesOnlyExistingNeighbours) {
  OpenFixture(12, 10, 1, 400, 300);
  map_->SetOrigin(0, 0);
  Animate([&] { map_->AnimateAreaBlast(0, 0); });
  ASSERT_EQ(frames_.size(), 8u);
  const plat::Surface blast = SurfacePixels(map_, nrxc::kSurfAreaBlast);
  auto shown = [&](int col, int row) {
    int x, y;
    map_->HexToClient(col, row, &x, &y);
    int same = 0;
    for (int py = 0; py < 32; ++py)
      for (int px = 0; px < 32; ++px) {
        const uint32_t v = blast.Row(py)[px] & 0xFFFFFF;
        // Skips clear pixels, and negative coordinates that would index outside the frame.
        if (v == kKey || x + px < 0 || y + py < 0) continue;
        same += At(frames_[0], x + px, y + py) == v;
      }
    return same;
  };
  EXPECT_GT(shown(0, 0), 0);
  EXPECT_GT(shown(1, 0), 0);
  EXPECT_GT(shown(0, 1), 0);
  // With 32-pixel cells (2, 2) starts at (64, 48), while (1, 0) ends at x 63 and (0, 1) at x 47,
  // so no neighbour's square overlaps it.
  EXPECT_EQ(shown(2, 2), 0);
}

TEST_F(MapAnimationTest, ALevelChangeOutOfViewWithoutMovingFightOnlyReleasesItsCaller) {
  OpenFixture(80, 60, 1, 400, 300);
  game_->environment.movingFight = 0;
  const int col = map_->OriginCol(), row = map_->OriginRow();
  ktCEvent done;
  NRXCLevelChange record;
  record.col = 70, record.row = 50;
  Animate([&] { map_->AnimateLevelChange(record, &done); });
  EXPECT_TRUE(frames_.empty());
  // A wait of 0 only polls: the event must already be set when the animation call has returned, or
  // a waiting caller would hang.
  EXPECT_EQ(done.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(map_->OriginCol(), col);
  EXPECT_EQ(map_->OriginRow(), row);
  // With "MovingFight" the view moves there and the badge runs eight frames.
  game_->environment.movingFight = 1;
  // A fresh event, so the signal of the first run cannot satisfy the second check.
  ktCEvent second;
  Animate([&] { map_->AnimateLevelChange(record, &second); });
  EXPECT_EQ(frames_.size(), 8u);
  EXPECT_TRUE(map_->IsHexInView(70, 50));
  EXPECT_EQ(second.Wait(0), WAIT_OBJECT_0);
}

TEST_F(MapAnimationTest, FlashShowsTheCursorTwiceAndClearsIt) {
  OpenFixture(12, 10, 1, 400, 300);
  Animate([&] { map_->FlashCell(5, 5); });
  EXPECT_EQ(frames_.size(), 4u);
  EXPECT_FALSE(Flags(5, 5) & nrxc::kHexCursor);
  EXPECT_EQ(map_->paintEnabled.load(), 1);
}

TEST_F(MapAnimationTest, RequestsSetTheMapWaitEventWhenDone) {
  OpenFixture(12, 10, 1, 400, 300);
  ktCEvent wait;
  game_->mapWaitEvent = &wait;
  Flags(3, 3) = nrxc::kHexTarget;
  // Set beforehand so that the check below can see the redraw clear it.
  game_->GetMapCellBits()->Set(3, 3);
  SendMessageA(map_->handle, nrxc::kMapRedrawCell, 3, 3);
  EXPECT_EQ(wait.Wait(0), WAIT_OBJECT_0);
  // The pointer must be dropped once signalled, because the event is a local of the requester.
  EXPECT_EQ(game_->mapWaitEvent.load(), nullptr);
  EXPECT_FALSE(game_->GetMapCellBits()->Test(3, 3));
  ktCEvent redrawn;
  // Posting only queues the request, so the messages are pumped before the event is polled; the
  // event's address travels in wParam.
  PostMessageA(map_->handle, nrxc::kMapRedraw, reinterpret_cast<WPARAM>(&redrawn), 0);
  plat::testing::PumpMessages();
  EXPECT_EQ(redrawn.Wait(0), WAIT_OBJECT_0);
}

}  // namespace
