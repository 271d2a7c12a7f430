/*
 * Runs the map's child window: creates it with its surfaces, converts between hexes and client
 * pixels, and puts pictures on screen 0. A picture goes first to the tile cache, through Gather or
 * Draw, and otherwise to the viewport once the cache has given up its lock on the back buffer;
 * InvalidateMap then presents the result. A failed set-up leaves the window without surfaces and
 * viewport, so the drawing methods test for them first.
 */
#include "game/mainwin/map_window.h"

#include <algorithm>
#include <string>

#include "classlib/bitmap.h"
#include "classlib/direct_draw.h"
#include "classlib/error.h"
#include "classlib/event.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window_constants.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"

namespace {

// A hook procedure is given no pointer to its window, so it finds the window here. Null until
// Create has the window up, and again once the destructor starts.
std::atomic<NRXCMapWindow*> g_mapWindow{nullptr};

// Arrow keys reach the map window through the hook while the main window is
// active, whatever control has the focus.
LRESULT CALLBACK MapKeyboardHook(int code, WPARAM key, LPARAM info) {
  NRXCMapWindow* map = g_mapWindow.load();
  const bool keyDown = (info & 0x80000000) == 0;
  if (code >= 0 && keyDown && map && key >= VK_LEFT && key <= VK_DOWN && map->handle) {
    HWND top = GetAncestor(map->handle, GA_ROOT);
    if (top && GetActiveWindow() == top) PostMessageA(map->handle, nrxc::kMapScrollKey, key, 0);
  }
  return CallNextHookEx(nullptr, code, key, info);
}

}  // namespace

NRXCMapWindow* NRXCMapWindow::Instance() { return g_mapWindow.load(); }

NRXCMapWindow::NRXCMapWindow(ktCWindow* parentWindow, NRXCGame* game, NRXCMapHost& host)
    : ktCWindow("NRXC_MAPWINDOW_CNAME", parentWindow, 0),
      game_(game),
      host_(host),
      input_(std::make_unique<NRXCMapInput>(this)) {
  InitializeCriticalSection(&lock_);
  Create();
}

// The order matters: the hook loses sight of the window first, the cache lets go of the back
// buffer while the surfaces still exist, and the viewport, which holds a plain pointer to a
// surface manager, goes before them. The lock goes last.
NRXCMapWindow::~NRXCMapWindow() {
  if (g_mapWindow.load() == this) g_mapWindow.store(nullptr);
  input_.reset();
  tiles_.Clear();
  if (keyboardHook_) UnhookWindowsHookEx(keyboardHook_);
  viewport_.reset();
  surfaces_.reset();
  DeleteCriticalSection(&lock_);
}

bool NRXCMapWindow::Create() {
  RECT parentRect{0, 0, 640, 480};
  if (parent && parent->handle) GetClientRect(parent->handle, &parentRect);
  style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL;
  windowClass.style = (windowClass.style | CS_OWNDC) & ~UINT(CS_CLASSDC);
  // Without a class brush the system does not erase the window before a paint, which would
  // flicker.
  windowClass.hbrBackground = nullptr;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  const bool fixedPanel = game_ && game_->environment.fixedInfoPanel;
  x = fixedPanel ? game_->GetInfoPanelWidth() : 0;
  y = 0;
  width = std::max<int>(1, parentRect.right - x);
  height = std::max<int>(1, parentRect.bottom);
  if (!ktCWindow::Create()) return false;
  wheelMessage = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  // The back buffer has the screen's size, so that the window can grow
  // without new surfaces.
  Guarded([&] {
    CreateSurfaces(std::max(GetSystemMetrics(SM_CXSCREEN), width), std::max(GetSystemMetrics(SM_CYSCREEN), height));
  });
  ApplyPanelLayout();
  ShowWindow(handle, SW_SHOW);
  UpdateWindow(handle);
  g_mapWindow.store(this);
  keyboardHook_ = SetWindowsHookExA(WH_KEYBOARD, MapKeyboardHook, nullptr, GetCurrentThreadId());
  return true;
}

// A window whose pictures cannot be made shows the error and stays without
// surfaces (it draws nothing) rather than leaving its creator with a window
// whose object is gone.
void NRXCMapWindow::Guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (ktCError* error) {
    // The owning pointer keeps the error alive while it is shown. The cache is cleared before the
    // surfaces go, as it may still hold their back buffer locked.
    const ktCErrorPtr owned = ktCError::Take(error);
    error->Show(parent ? parent->handle : nullptr, nullptr);
    tiles_.Clear();
    viewport_.reset();
    surfaces_.reset();
  }
}

// ---- Geometry ----

int NRXCMapWindow::CellSize() const { return CellSizeOfZoom(game_ ? game_->zoomLevel : 1); }

int NRXCMapWindow::OriginCol() const { return viewport_ ? viewport_->originCol : 0; }
int NRXCMapWindow::OriginRow() const { return viewport_ ? viewport_->originRow : 0; }

void NRXCMapWindow::SetOrigin(int col, int row) {
  if (!viewport_) return;
  viewport_->SetOrigin(col, row);
  // A saved game keeps the view where the player left it.
  if (game_) {
    game_->viewCol = uint16_t(std::max(col, 0));
    game_->viewRow = uint16_t(std::max(row, 0));
  }
}

// Odd map rows lie half a cell to the right, and rows are three quarters of a cell apart. At cell
// size 32 with origin (2, 1), hex (5, 3) lands at (112, 48).
void NRXCMapWindow::HexToClientAt(int c, int originCol, int originRow, int col, int row, int* x, int* y) {
  *x = c * (col - originCol) + (c / 2) * (row & 1);
  *y = (row - originRow) * (3 * c / 4);
}

// Finds the point's row band and cell first, then corrects the top quarter of the band, where the
// slanted corners belong to the row above. At cell size 32 with origin (0, 0), point (35, 50)
// falls in band 2, cell 1, at (3, 2) inside it; 3 is below 2 * (8 - 2) - 2 = 10, so the answer is
// column 0, row 1.
void NRXCMapWindow::ClientToHexAt(int c, int originCol, int originRow, int x, int y, int* col, int* row) {
  const int p = 3 * c / 4, q = c / 4, h = c / 2;
  // Floor division, so that points left of or above the client area give
  // the hexes there.
  auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  int r = floorDiv(y, p);
  const int yr = y - r * p;
  const bool odd = ((r + originRow) & 1) != 0;
  int m, xr;
  if (odd) {
    const int xs = x - h;
    m = floorDiv(xs, c);
    xr = xs - m * c;
  } else {
    m = floorDiv(x, c);
    xr = x - m * c;
  }
  if (yr < q) {
    if (xr < h && (xr == 0 || xr < 2 * (q - yr) - 2)) {
      r -= 1;
      // The upper left neighbour of a hex in an even row is one column back in the odd row above;
      // from an odd row it has the same column.
      if ((r + originRow) & 1) m -= 1;
    } else if (xr >= h && (xr == c - 1 || xr - h > 2 * yr)) {
      r -= 1;
      // To the upper right it is the other way round: only an odd row moves on one column.
      if (odd) m += 1;
    }
  }
  *col = m + originCol;
  *row = r + originRow;
}

void NRXCMapWindow::HexToClient(int col, int row, int* x, int* y) const {
  HexToClientAt(CellSize(), OriginCol(), OriginRow(), col, row, x, y);
}

void NRXCMapWindow::ClientToHex(int x, int y, int* col, int* row) const {
  ClientToHexAt(CellSize(), OriginCol(), OriginRow(), x, y, col, row);
}

// Counts only hexes that fit whole, shifted rows included: 800 by 600 at cell size 32 gives (800 -
// 16) / 32 = 24 columns and (600 - 8) / 24 = 24 rows.
void NRXCMapWindow::VisibleHexCounts(int* cols, int* rows) const {
  const int c = CellSize();
  const int w = clientRect.right - clientRect.left, h = clientRect.bottom - clientRect.top;
  *cols = (w - c / 2) / c;
  *rows = (h - c / 4) / (3 * c / 4);
}

bool NRXCMapWindow::IsHexInView(int col, int row) const {
  int cols, rows;
  VisibleHexCounts(&cols, &rows);
  return OriginCol() <= col && col < OriginCol() + cols && OriginRow() <= row && row < OriginRow() + rows;
}

void NRXCMapWindow::MapPixelSize(int* width, int* height) const {
  const int c = CellSize();
  const int w = game_ ? game_->Map().width : 0, h = game_ ? game_->Map().height : 0;
  *width = c * w + c / 2;
  *height = c * h * 3 / 4 + c / 4;
}

// ---- Screen 0 ----

void NRXCMapWindow::BlitSurface(int x, int y, int id, const RECT& source) {
  if (!viewport_) return;
  // The back buffer can be larger than the window, so the client area is tested here and not left
  // to Gather.
  if (x >= 0 && y >= 0 && x + (source.right - source.left) <= clientRect.right &&
      y + (source.bottom - source.top) <= clientRect.bottom && tiles_.Gather(id, x, y, source))
    return;
  if (tiles_.Has(id)) {
    if (!tiles_.InSheet(id, source)) return;
    RECT src = source;
    int dx = x, dy = y;
    if (dx < 0) src.left -= dx, dx = 0;
    if (dy < 0) src.top -= dy, dy = 0;
    if (dx + (src.right - src.left) > clientRect.right) src.right = src.left + (clientRect.right - dx);
    if (dy + (src.bottom - src.top) > clientRect.bottom) src.bottom = src.top + (clientRect.bottom - dy);
    if (src.right <= src.left || src.bottom <= src.top) return;
    if (tiles_.Draw(id, dx, dy, src)) return;
  }
  // The manager needs the back buffer unlocked and the waiting hexes laid down beneath its copy.
  // Blit clips by itself, so it gets the position and source uncut.
  tiles_.Suspend();
  viewport_->Blit(x, y, id, source);
}

void NRXCMapWindow::UseTileCache(bool on) {
  Lock();
  tileCacheOn_ = on;
  tiles_.Clear();
  ReindexTiles();
  Unlock();
}

void NRXCMapWindow::ReindexTiles() {
  if (loadDepth_ > 0 || !surfaces_ || !tileCacheOn_) return;
  std::vector<int> ids;
  for (int id = 0; id < NRXCMapTileCache::kMaxId; ++id) {
    // Contents that change between loads would go stale in a copy made once, as the background
    // does when the view moves, so these ids stay with the manager.
    const bool dynamic = id == nrxc::kSurfSaveOne || id == nrxc::kSurfSaveTwo || id == nrxc::kSurfSaveSeven ||
                         id == nrxc::kSurfScratch || id == nrxc::kSurfScrollCopy || id == nrxc::kSurfBackground;
    if (!dynamic && surfaces_->FindSurface(id) >= 0) ids.push_back(id);
  }
  tiles_.Reindex(surfaces_.get(), ids);
}

void NRXCMapWindow::SaveArea(int x, int y, int id, const RECT& area) {
  if (!surfaces_) return;
  RECT src = area;
  const int w = clientRect.right, h = clientRect.bottom;
  // The target moves by what is cut off, so saved pixels keep their place: an area starting at -5
  // is stored from x + 5.
  if (src.left < 0) x -= src.left, src.left = 0;
  if (src.top < 0) y -= src.top, src.top = 0;
  src.right = std::min<LONG>(src.right, w);
  src.bottom = std::min<LONG>(src.bottom, h);
  if (src.right <= src.left || src.bottom <= src.top) return;
  const ktCDDSurface* target = surfaces_->SurfaceById(id);
  if (!target || x + (src.right - src.left) > target->width || y + (src.bottom - src.top) > target->height) return;
  const POINT at{x, y};
  surfaces_->BltScreenToSurface(0, &at, id, &src, DDBLTFAST_NOCOLORKEY);
}

void NRXCMapWindow::InvalidateMap(bool locked) {
  if (!surfaces_) return;
  HWND top = parent && parent->handle ? parent->handle : nullptr;
  if (top && (!IsWindowVisible(top) || IsIconic(top))) return;
  if (!locked) Lock();
  TileBackgroundIfPending();
  // Writes out the waiting hexes and unlocks the back buffer, which the device context and the
  // present below need.
  tiles_.Suspend();
  try {
    if (hover.quickPanelShown) {
      if (HDC back = surfaces_->GetScreenDC(0)) {
        hover.DrawOver(back);
        surfaces_->ReleaseScreenDC(0, back);
      }
    }
    RECT r = clientRect;
    surfaces_->PresentRect(0, &r);
  } catch (ktCError* e) {
    // Dropped here so that the Unlock below is still reached.
    ktCError::Take(e);
  }
  if (!locked) Unlock();
}

void NRXCMapWindow::TileBackground() {
  if (!surfaces_) return;
  backgroundPending_ = false;
  std::string path;
  BuildDataPath(path, "bg.bmp", kDataFolderBitmap);
  ktCBitmap tile;
  try {
    tile.LoadFile(path.c_str(), 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    tile.Delete();
  }
  HDC dc = surfaces_->GetScreenDC(0);
  if (!dc) {
    tile.Delete();
    return;
  }
  const int w = clientRect.right, h = clientRect.bottom;
  int size[2] = {0, 0};
  if (tile.Handle()) tile.GetSize(size);
  if (size[0] > 0 && size[1] > 0) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, tile.Handle());
    for (int ty = 0; ty < h; ty += size[1])
      for (int tx = 0; tx < w; tx += size[0])
        BitBlt(dc, tx, ty, std::min(size[0], w - tx), std::min(size[1], h - ty), source, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(source, old);
    DeleteDC(source);
  } else {
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  surfaces_->ReleaseScreenDC(0, dc);
  tile.Delete();
}

void NRXCMapWindow::RedrawBackgroundLocked() {
  if (!game_ || !game_->mapDisplaySwitches[0] || !viewport_) return;
  Lock();
  viewport_->DrawBackground();
  Unlock();
}

// ---- Small helpers of the drawing side ----

void NRXCMapWindow::MarkAllDirty() {
  if (game_ && game_->GetMapCellBits()) game_->GetMapCellBits()->SetAll();
}

void NRXCMapWindow::MarkDirty(int col, int row) {
  if (game_ && game_->GetMapCellBits()) game_->GetMapCellBits()->Set(col, row);
}

void NRXCMapWindow::SetHexDisplayFlag(int col, int row, uint16_t bits, bool on) {
  if (!game_ || !game_->Map().IsOnMap(col, row)) return;
  uint16_t& word = game_->DisplayFlags()[col + row * game_->Map().width];
  word = on ? uint16_t(word | bits) : uint16_t(word & ~bits);
  MarkDirty(col, row);
}

void NRXCMapWindow::PlayEffect(int effect) {
  if (game_ && game_->environment.playSe) host_.PlayMapSound(effect);
}

void NRXCMapWindow::Sleep(DWORD ms) { ::Sleep(ms); }

void NRXCMapWindow::SetMapWaitEvent() {
  if (!game_) return;
  // The exchange takes the event and leaves null in one step, so two callers cannot both signal
  // the same one.
  if (ktCEvent* e = game_->mapWaitEvent.exchange(nullptr)) e->Signal(0);
  // The phase thread's own wait for the map window.
  game_->ReleaseMapWaitEvent();
}

void NRXCMapWindow::RequestRedraw(ktCEvent* event) {
  // The event travels in the message as a plain pointer, so it must live until the message has
  // been handled.
  if (handle) PostMessageA(handle, nrxc::kMapRedraw, reinterpret_cast<WPARAM>(event), 0);
}
