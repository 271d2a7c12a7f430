// Short frame animations drawn straight into the map window's back buffer
// by the thread that runs an action. Each holds the lock for its whole run
// and sleeps between frames on the layer's clock.
#include "classlib/direct_draw.h"
#include "classlib/event.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/state/game.h"

namespace {

using namespace nrxc;

// Plays hex flashes, bomb and blast pictures and level badges, keeping the calling thread busy
// until the last picture is shown. AnimationScope holds the lock while drawing into the back
// buffer alternates with PresentFrame, which copies the buffer to the window and waits. Client
// positions are worked out after any centring, because centring moves the view origin and would
// leave earlier positions pointing at other hexes. Pictures that must not pile up are laid over
// pixels saved beforehand, and those pixels are put back before the next frame.
constexpr int kSoundExplosion = 12;
constexpr int kSoundBombing = 13;
constexpr int kSoundAreaBlast = 14;
constexpr int kSoundLevelUp = 19;
constexpr int kSoundLevelDown = 20;
// Other numbers here depend on eight: the large frames for cell 16 start at x 128, which is 8 *
// 16, and the level badge travels with 7 - i inside a strip 8 pixels taller than a cell.
constexpr int kFrames = 8;

// Keeps paintEnabled at 0 and the lock held for one animation.
class AnimationScope {
 public:
  explicit AnimationScope(NRXCMapWindow* map) : map_(map) {
    map_->Lock();
    map_->paintEnabled = 0;
  }
  // Painting is turned on again before the lock is released. The other way round, a second thread
  // could start its animation in between and have its 0 overwritten.
  ~AnimationScope() {
    map_->paintEnabled = 1;
    map_->Unlock();
  }
  // A copy would leave the critical section twice for one entry.
  AnimationScope(const AnimationScope&) = delete;
  AnimationScope& operator=(const AnimationScope&) = delete;

 private:
  NRXCMapWindow* map_;
};

}  // namespace

// Finds frame k (0 to 7) on the bomb sheet, where frames lie side by side in a row chosen by cell
// size. Cell 16 keeps small and large frames in one row, the other sizes use a row for each. Large
// frame 3 at cell 48 is x 144 to 192, y 128 to 176.
RECT NRXCMapWindow::BombFrame(int k, bool large) const {
  const int c = CellSize();
  int x = 0, y = 0;
  if (c == 16) x = large ? 128 : 0, y = 64;
  if (c == 32) y = large ? 32 : 0;
  if (c == 48) y = large ? 128 : 80;
  return RECT{x + k * c, y, x + (k + 1) * c, y + c};
}

// The caller must hold the lock. It stays held during the sleep, so a thread that wants to scroll
// or reload waits for the animation.
void NRXCMapWindow::PresentFrame(DWORD sleepMs) {
  InvalidateMap(true);
  host_.OnMapAnimationFrame();
  if (sleepMs) Sleep(sleepMs);
}

// A hex out of view is centred when "MovingFight" is on; false: the
// animation is skipped.
bool NRXCMapWindow::EnsureInView(int col, int row) {
  if (IsHexInView(col, row)) return true;
  if (!game_ || !game_->environment.movingFight) return false;
  // True because the callers already hold the lock through their scope.
  CentreOn(col, row, true);
  return true;
}

// Centres a hex that is out of view even when movingFight is off, unlike the animations that go
// through EnsureInView. This happens before the scope exists, so CentreOn is told to take the lock
// itself.
void NRXCMapWindow::FlashCell(int col, int row) {
  if (!surfaces_ || !game_) return;
  if (!IsHexInView(col, row)) CentreOn(col, row, false);
  AnimationScope scope(this);
  for (int i = 0; i < 2; ++i) {
    SetHexDisplayFlag(col, row, kHexCursor, true);
    RedrawCellArea(col, row, true);
    PresentFrame(100);
    SetHexDisplayFlag(col, row, kHexCursor, false);
    RedrawCellArea(col, row, true);
    // The last frame does not wait: on, off, on, off takes 300 ms of sleep, not 400.
    PresentFrame(i == 0 ? 100 : 0);
  }
}

void NRXCMapWindow::FlashTroop(int table, int index) {
  const NRXCTroop* troop = game_ ? game_->Troops().GetTroop(table, index) : nullptr;
  if (troop) FlashCell(troop->col, troop->row);
}

void NRXCMapWindow::AnimateBombing(int col, int row, int table, int index) {
  if (!surfaces_ || !game_) return;
  AnimationScope scope(this);
  if (!EnsureInView(col, row)) return;
  // Comes after the view check, so a skipped animation makes no sound either.
  PlayEffect(kSoundBombing);
  int x, y;
  HexToClient(col, row, &x, &y);
  // Frames are laid over one another; the redrawn hex shows the mark.
  for (int k = 0; k < 2; ++k) {
    BlitSurface(x, y, kSurfBomb, BombFrame(k, true));
    PresentFrame(100);
  }
  // The troop is stored before the flag is set, so the redraw below finds both. The flag is not
  // cleared here and outlasts the animation. A hex off the map gets no mark.
  if (game_->Map().IsOnMap(col, row)) {
    game_->bombingMarkTable = int16_t(table);
    game_->bombingMarkIndex = int16_t(index);
    SetHexDisplayFlag(col, row, kHexBombing, true);
  }
  RedrawCellArea(col, row, true);
  for (int k = 2; k < kFrames; ++k) {
    BlitSurface(x, y, kSurfBomb, BombFrame(k, true));
    PresentFrame(100);
  }
  // The frames went straight into the back buffer without marking anything, so the hex is marked
  // here to make the redraw replace the last one.
  MarkDirty(col, row);
  RedrawCellArea(col, row, true);
  Present();
}

void NRXCMapWindow::AnimateExplosion(int col, int row, int sound, int large) {
  if (!surfaces_ || !game_) return;
  AnimationScope scope(this);
  if (!EnsureInView(col, row)) return;
  const int c = CellSize();
  int x, y;
  HexToClient(col, row, &x, &y);
  // Saved once, before the first frame, so that each restore in the loop brings back the plain hex
  // and not an earlier frame.
  SaveArea(0, 0, kSurfSaveOne, RECT{x, y, x + c, y + c});
  if (sound == 1) PlayEffect(kSoundExplosion);
  for (int k = 0; k < kFrames; ++k) {
    BlitSurface(x, y, kSurfSaveOne, RECT{0, 0, c, c});
    BlitSurface(x, y, kSurfBomb, BombFrame(k, large != 0));
    PresentFrame(large ? 100 : 60);
  }
  MarkDirty(col, row);
  RedrawCellArea(col, row, true);
  Present();
}

void NRXCMapWindow::AnimateExchange(int col, int row, int col2, int row2) {
  if (!surfaces_ || !game_) return;
  AnimationScope scope(this);
  struct Hex {
    int col, row, x, y, saveX;
  };
  Hex hexes[2];
  int count = 0;
  // A column of 0xFFFF means there is no such hex. If just the second is given, it takes place 0
  // and is the one centred below.
  if (col != 0xFFFF) hexes[count++] = Hex{col, row, 0, 0, 0};
  if (col2 != 0xFFFF) hexes[count++] = Hex{col2, row2, 0, 0, 0};
  if (count == 0) return;
  if (!IsHexInView(hexes[0].col, hexes[0].row) && game_->environment.movingFight)
    CentreOn(hexes[0].col, hexes[0].row, true);
  // Tested after the centring, so the view still moves to the fight when the pictures are turned
  // off.
  if (!game_->environment.mapOnBombAnim) return;
  const int c = CellSize();
  for (int i = 0; i < count; ++i) {
    Hex& h = hexes[i];
    MarkDirty(h.col, h.row);
    RedrawCellArea(h.col, h.row, true);
    HexToClient(h.col, h.row, &h.x, &h.y);
    h.saveX = i * c;
    SaveArea(h.saveX, 0, kSurfSaveTwo, RECT{h.x, h.y, h.x + c, h.y + c});
  }
  for (int k = 0; k < kFrames; ++k) {
    // Both hexes are restored before either frame is drawn. Rows lie three quarters of a cell
    // apart, so the squares of neighbours overlap and restoring the second hex later would cut
    // into the first one's frame.
    for (int i = 0; i < count; ++i) BlitSurface(hexes[i].x, hexes[i].y, kSurfSaveTwo, RECT{hexes[i].saveX, 0, hexes[i].saveX + c, c});
    for (int i = 0; i < count; ++i) BlitSurface(hexes[i].x, hexes[i].y, kSurfBomb, BombFrame(k, false));
    PresentFrame(60);
  }
  for (int i = 0; i < count; ++i) {
    MarkDirty(hexes[i].col, hexes[i].row);
    RedrawCellArea(hexes[i].col, hexes[i].row, true);
  }
  Present();
}

void NRXCMapWindow::AnimateAreaBlast(int col, int row) {
  if (!surfaces_ || !game_) return;
  AnimationScope scope(this);
  if (!EnsureInView(col, row)) return;
  const int c = CellSize();
  struct Hex {
    int col, row, x, y, saveX;
  };
  Hex hexes[7];
  int count = 0;
  hexes[count++] = Hex{col, row, 0, 0, 0};
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint nb;
    game_->Map().HexNeighbor(&nb, col, row, d);
    if (!game_->Map().IsOnMap(nb.col, nb.row)) continue;
    // The strip place follows the direction, not the count: if direction 2 is off the map, place 3
    // stays unused and direction 3 still saves at 4 * c.
    hexes[count++] = Hex{nb.col, nb.row, 0, 0, (d + 1) * c};
  }
  // All hexes are saved before any frame is drawn, since their squares overlap.
  for (int i = 0; i < count; ++i) {
    Hex& h = hexes[i];
    HexToClient(h.col, h.row, &h.x, &h.y);
    SaveArea(h.saveX, 0, kSurfSaveSeven, RECT{h.x, h.y, h.x + c, h.y + c});
  }
  PlayEffect(kSoundAreaBlast);
  for (int k = 0; k < kFrames; ++k) {
    for (int i = 0; i < count; ++i)
      BlitSurface(hexes[i].x, hexes[i].y, kSurfSaveSeven, RECT{hexes[i].saveX, 0, hexes[i].saveX + c, c});
    for (int i = 0; i < count; ++i) BlitSurface(hexes[i].x, hexes[i].y, kSurfAreaBlast, RECT{k * c, 0, (k + 1) * c, c});
    PresentFrame(100);
  }
  for (int i = 0; i < count; ++i) {
    MarkDirty(hexes[i].col, hexes[i].row);
    RedrawCellArea(hexes[i].col, hexes[i].row, true);
  }
  Present();
}

void NRXCMapWindow::AnimateLevelChange(const NRXCLevelChange& record, ktCEvent* event) {
  if (surfaces_ && game_) {
    // The scope ends with this block, so the lock is free again before the event wakes the waiting
    // thread.
    AnimationScope scope(this);
    if (EnsureInView(record.col, record.row)) {
      const bool up = record.up == 1;
      PlayEffect(up ? kSoundLevelUp : kSoundLevelDown);
      const int c = CellSize();
      int x, y;
      HexToClient(record.col, record.row, &x, &y);
      DrawTroopPicture(x, y, record.side, record.troop, false);
      // The strip is 8 pixels taller than the cell to hold the badge's whole path: rising it goes
      // from y - 1 to y - 8, falling from y to y + 7. It is saved after the troop picture is
      // drawn, so each restore keeps the troop and removes just the badge.
      const int top = up ? y - 8 : y;
      SaveArea(0, 0, kSurfSaveTwo, RECT{x, top, x + c, top + c + 8});
      const RECT badge{up ? 0 : c, 0, up ? c : 2 * c, c};
      for (int i = 0; i < kFrames; ++i) {
        BlitSurface(x, top, kSurfSaveTwo, RECT{0, 0, c, c + 8});
        BlitSurface(x, top + (up ? 7 - i : i), kSurfLevelBadges, badge);
        PresentFrame(80);
      }
      BlitSurface(x, top, kSurfSaveTwo, RECT{0, 0, c, c + 8});
      Present();
    }
  }
  // The waiting thread resumes on every path.
  if (event) event->Signal(0);
}
