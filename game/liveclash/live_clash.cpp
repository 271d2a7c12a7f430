/*
 * Sets up, starts, ends and tears down the battle film around one module object shared by the
 * window procedure, the callers and a draw thread. LiveClashInit makes the windows, masks, events
 * and thread; LiveClashStart plans a show and draws its first frame under the module's lock, then
 * shapes and shows the windows. A click or kMsgWindowShowEnd hides them, and the defender's window
 * alone resets the show and reports to the main window. LiveClashTerm joins the thread before the
 * pictures, events and lock are freed.
 */
#include "game/liveclash/live_clash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/controls/main_window_messages.h"
#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "game/liveclash/live_clash_combatant_desc.h"
#include "game/liveclash/live_clash_draw.h"
#include "game/liveclash/live_clash_module.h"
#include "game/liveclash/live_clash_sound.h"
#include "game/controls/bitmap_cache.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/master/game_sound.h"
#include "game/state/master/master_data.h"

using namespace liveclash;

namespace {

// Rectangles handed to ExtCreateRegion at a time. The scratch buffer in SetWindowShape holds one
// such batch, so 450 rectangles go in as 200, 200 and 50.
constexpr int kRegionBatch = 200;
// Atomic because LiveClashShowing reads it without the lock.
std::atomic<bool> g_showing{false};

NRXCGame* TheGame() { return dynamic_cast<NRXCGame*>(theApp.dataObject); }

// A handle other than the attacker's counts as 1, also while the windows are being created and
// windows[0] is still null.
int CombatantOf(HWND window) {
  const LiveClashModule& m = LiveClash();
  return window == m.windows[0] ? 0 : 1;
}

// LiveClashStart sends the rewind to both windows. The shared frame count goes back each time, the
// started and end-posted marks just with the defender's.
void Rewind(int combatant) {
  LiveClashModule& m = LiveClash();
  EnterCriticalSection(&m.lock);
  m.frame = 0;
  m.lastFrame = -1;
  if (combatant == 1) {
    m.started = false;
    m.endPosted = false;
  }
  LeaveCriticalSection(&m.lock);
}

// Builds the window's region from the mask's rectangles and applies it. The index is remembered
// only after success, so a failed attempt is tried again at the next show, and a shape already on
// is left alone.
void SetWindowShape(int combatant, int index) {
  LiveClashModule& m = LiveClash();
  HWND window = m.windows[combatant];
  if (!window || m.appliedMask[combatant] == index) return;
  const std::vector<RECT>& rects = m.masks[index == kMaskWide ? 1 : 0];
  std::vector<uint8_t> buffer(sizeof(RGNDATAHEADER) + kRegionBatch * sizeof(RECT));
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  if (!shape) return;
  for (size_t at = 0; at < rects.size(); at += kRegionBatch) {
    const size_t n = std::min<size_t>(kRegionBatch, rects.size() - at);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(n);
    data->rdh.nRgnSize = static_cast<DWORD>(n * sizeof(RECT));
    // Starts inverted so that the first rectangle sets left and top; right and bottom grow from 0.
    RECT bound{2147483647, 2147483647, 0, 0};
    auto* out = reinterpret_cast<RECT*>(data->Buffer);
    for (size_t i = 0; i < n; ++i) {
      const RECT& r = rects[at + i];
      out[i] = r;
      bound.left = std::min(bound.left, r.left);
      bound.top = std::min(bound.top, r.top);
      bound.right = std::max(bound.right, r.right);
      bound.bottom = std::max(bound.bottom, r.bottom);
    }
    data->rdh.rcBound = bound;
    HRGN part = ExtCreateRegion(nullptr, static_cast<DWORD>(sizeof(RGNDATAHEADER) + n * sizeof(RECT)), data);
    if (!part) {
      DeleteObject(shape);
      return;
    }
    CombineRgn(shape, shape, part, RGN_OR);
    DeleteObject(part);
  }
  // The property must not go on naming the old region, which the system frees once a new one is
  // set.
  RemovePropA(window, kRegionProperty);
  if (!SetWindowRgn(window, shape, TRUE)) {
    DeleteObject(shape);
    return;
  }
  // The system owns the region from here on, so it is not deleted; after a failed SetWindowRgn it
  // is still ours and has to be.
  SetPropA(window, kRegionProperty, shape);
  m.appliedMask[combatant] = index;
}

// Moving and shaping can send messages to the windows, so this runs without the module's lock. The
// wide flags are copied once so that the placement and the choice of mask agree.
void PlaceAndShapeWindows() {
  LiveClashModule& m = LiveClash();
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  const bool wide[2] = {m.wide[0] != 0, m.wide[1] != 0};
  const LiveClashPlacement p =
      LiveClashPlaceWindows(desktop.right - desktop.left, desktop.bottom - desktop.top, wide, m.states[0].side,
                            m.states[1].side, m.states[0].background, m.states[1].background);
  for (int c = 0; c < kCombatants; ++c) {
    if (!m.windows[c]) continue;
    const RECT& r = p.window[c];
    SetWindowPos(m.windows[c], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowShape(c, wide[c] ? kMaskWide : kMaskNormal);
  }
}

LRESULT CALLBACK LiveClashWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LiveClashModule& m = LiveClash();
  const int c = CombatantOf(window);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      // The lock keeps the picture from changing while it is copied. Before the lock or the buffer
      // exists, the paint just validates the window.
      if (m.lockMade) {
        EnterCriticalSection(&m.lock);
        const LiveClashBuffer& b = m.Target(c);
        if (b.dc) BitBlt(dc, 0, 0, b.width, b.height, b.dc, 0, 0, SRCCOPY);
        LeaveCriticalSection(&m.lock);
      }
      EndPaint(window, &ps);
      return 0;
    }
    // Claims the erase as done, so the background is not wiped between two frames and does not
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // A click ends the show in both windows.
      if (m.windows[0]) SendMessageA(m.windows[0], kMsgWindowShowEnd, 0, 0);
      if (m.windows[1]) SendMessageA(m.windows[1], kMsgWindowShowEnd, 0, 0);
      return 0;
    case kMsgWindowDestroy: DestroyWindow(window); return 0;
    case kMsgWindowRewind: Rewind(c); return 0;
    case kMsgWindowShowEnd:
      // The main window is enabled before this one hides, so that it is able to take the
      // activation. Each window hides on its own message; the reset and the report hang on the
      // defender's, so one end sent to both happens once.
      if (m.mainWindow) EnableWindow(m.mainWindow, TRUE);
      ShowWindow(window, SW_HIDE);
      if (c == 1) {
        LiveClashReset();
        // Posted, and after the reset: the main window deals with the end when the show's state is
        // already cleared.
        if (m.mainWindow) PostMessageA(m.mainWindow, kMsgShowOver, 0, 0);
      }
      return 0;
    case WM_DESTROY:
      // The film's windows end with the program, never the program with
      // them: no quit message here.
      RemovePropA(window, kRegionProperty);
      if (m.lockMade) EnterCriticalSection(&m.lock);
      // With the handle cleared, later loops over the windows skip the one that is gone.
      if (m.windows[0] == window) m.windows[0] = nullptr;
      if (m.windows[1] == window) m.windows[1] = nullptr;
      if (m.lockMade) LeaveCriticalSection(&m.lock);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterFilmClass(HINSTANCE instance, const char* name) {
  WNDCLASSA wc{};
  // A class left from an earlier LiveClashInit is used again, since registering the same name
  // twice would fail.
  if (GetClassInfoA(instance, name, &wc)) return true;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = LiveClashWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

// The data folder beside the program: "C:\Game\a.exe" gives "C:\Game\qplc\". A path that fills the
// buffer may have been cut short, so the buffer doubles and the call is repeated.
std::string ProgramDataFolder() {
  std::vector<char> path(1024);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size() - 1) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::string folder(path.begin(), path.end());
  const size_t cut = folder.find_last_of("\\/");
  folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
  if (folder.empty() || folder.back() == ':') folder += '\\';
  return folder + "qplc\\";
}

// The category icons in a 16-bit copy of the film's own, so that the draw
// thread never selects the game's picture.
void CopyCategoryPicture(LiveClashBuffer& to) {
  ktCBitmap* picture = NRXCBitmapCache::Acquire(NRXCBitmapCache::kCategory);
  LiveClashModule& m = LiveClash();
  // Remembered so that FreeEverything releases the picture just when one was acquired. A missing
  // or oversized picture leaves the copy empty and does not fail the set-up.
  m.categoryHeld = picture != nullptr;
  if (!picture || !picture->Handle()) return;
  int size[2] = {0, 0};
  picture->GetSize(size);
  if (size[0] <= 0 || size[1] <= 0 || size[0] > kMaxPictureSide || size[1] > kMaxPictureSide) return;
  if (!to.Create(size[0], size[1], nullptr)) return;
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, picture->Handle());
  BitBlt(to.dc, 0, 0, size[0], size[1], source, 0, 0, SRCCOPY);
  // Makes GDI finish the batched copy before the pixels can be read directly.
  GdiFlush();
  SelectObject(source, old);
  DeleteDC(source);
}

// The pictures a show draws into are made by the first show and kept for the
// next: a game that never shows a battle never pays for them.
bool MakeShowBuffers() {
  LiveClashModule& m = LiveClash();
  if (m.buffers[0].dc && m.buffers[1].dc && m.wideBuffer.dc) return true;
  bool ok = true;
  for (int c = 0; ok && c < kCombatants; ++c)
    ok = m.buffers[c].dc || m.buffers[c].Create(kWindowWidth, kWindowHeight, m.font);
  ok = ok && (m.wideBuffer.dc || m.wideBuffer.Create(kWideWidth, kWindowHeight, m.font));
  // All three or none: after a failure the finished ones are freed too, and the next show begins
  // again from nothing.
  if (!ok) {
    for (LiveClashBuffer& b : m.buffers) b.Free();
    m.wideBuffer.Free();
  }
  return ok;
}

// The windows go first because their WM_DESTROY still enters the lock, which is deleted last. The
// buffers go before the font, which is selected into their device contexts. Each handle is tested
// and then cleared, so the same call undoes a half-finished set-up. The draw thread must have
// ended or never have started.
void FreeEverything() {
  LiveClashModule& m = LiveClash();
  for (HWND& w : m.windows) {
    if (w && IsWindow(w)) DestroyWindow(w);
    w = nullptr;
  }
  for (LiveClashBuffer& b : m.buffers) b.Free();
  m.wideBuffer.Free();
  m.category.Free();
  if (m.categoryHeld) NRXCBitmapCache::Release(NRXCBitmapCache::kCategory);
  m.categoryHeld = false;
  for (auto& mask : m.masks) mask.clear();
  if (m.font) DeleteObject(m.font);
  m.font = nullptr;
  m.cache.reset();
  if (m.event) CloseHandle(m.event);
  if (m.wake) CloseHandle(m.wake);
  m.event = m.wake = nullptr;
  if (m.lockMade) DeleteCriticalSection(&m.lock);
  m.lockMade = false;
}

}  // namespace

// The caller holds the lock, and the sprite cache must exist. The last show's sprites are dropped
// before the new plan's are loaded, and the frame count goes to 0 only when the loading is done.
void LiveClashPrepareShow(const LiveClashCombatantDesc* d, const int weaponType[2], bool playSounds, LONG volume) {
  LiveClashModule& m = LiveClash();
  LiveClashShowPlan plan;
  LiveClashPlanShow(d, weaponType, m.random, &plan);
  for (int c = 0; c < kCombatants; ++c) {
    m.states[c] = plan.states[c];
    m.wide[c] = plan.wide[c] ? 1 : 0;
  }
  m.schedule = plan.schedule;
  m.length = plan.length;
  m.cache->Clear();
  m.frameSprite = -1;
  LiveClashPreloadSprites(*m.cache, m.states, plan.wide, d[0].night != 0, &m.frameSprite);
  if (playSounds) LiveClashPreloadSounds(m.states, volume);
  m.frame = 0;
  m.lastFrame = -1;
  m.started = false;
  m.endPosted = false;
}

// One object for the whole program, made at the first call.
LiveClashModule& LiveClash() {
  static LiveClashModule module;
  return module;
}

// Expects an empty buffer, as handles already there would be overwritten. Either the whole buffer
// is made, its picture cleared to 0, or all of it is freed and the result is false. The font is
// borrowed, and the objects it and the bitmap replace are kept for Free.
bool LiveClashBuffer::Create(int w, int h, HFONT font) {
  dib = LiveClashCreateDib16(w, h, &pixels);
  dc = dib ? CreateCompatibleDC(nullptr) : nullptr;
  if (!dc) {
    Free();
    return false;
  }
  width = w;
  height = h;
  std::fill_n(pixels, size_t(Stride()) * h, uint16_t(0));
  oldBitmap = SelectObject(dc, dib);
  if (font) oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  return true;
}

// The replaced font and bitmap go back in first, because GDI does not delete a bitmap that is
// still selected. An empty buffer just has its fields reset.
void LiveClashBuffer::Free() {
  if (dc) {
    if (oldFont) SelectObject(dc, oldFont);
    if (oldBitmap) SelectObject(dc, oldBitmap);
    DeleteDC(dc);
  }
  if (dib) DeleteObject(dib);
  *this = LiveClashBuffer{};
}

// A second call changes nothing and returns the present state. The lock is made before the windows
// whose procedure uses it, and the thread starts last, when what it shares is in place. A failure
// on the way undoes the whole set-up.
bool LiveClashInit(HINSTANCE instance, HWND mainWindow) {
  LiveClashModule& m = LiveClash();
  if (m.initialised.load() || m.thread) return m.initialised.load();
  m.frame = m.lastFrame = -1;
  m.started = false;
  m.running = 1;
  m.wide[0] = m.wide[1] = 0;
  m.windows[0] = m.windows[1] = nullptr;
  m.mainWindow = mainWindow;
  m.dataFolder = ProgramDataFolder();
  LiveClashSoundInit(mainWindow);
  InitializeCriticalSection(&m.lock);
  m.lockMade = true;
  m.font = CreateFontA(18, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
  m.random.Seed(timeGetTime());
  bool ok = m.font != nullptr;
  if (ok && RegisterFilmClass(instance, kDefenderClass))
    m.windows[1] = CreateWindowExA(0, kDefenderClass, kDefenderClass, WS_POPUP, 0, 0, 0, 0, mainWindow, nullptr,
                                   instance, nullptr);
  // The main window owns the defender's window and that one owns the attacker's, so the attacker's
  // stays above the defender's and both above the main window. The owner has to be made first.
  if (m.windows[1] && RegisterFilmClass(instance, kAttackerClass))
    m.windows[0] = CreateWindowExA(0, kAttackerClass, kAttackerClass, WS_POPUP, 0, 0, 0, 0, m.windows[1], nullptr,
                                   instance, nullptr);
  ok = ok && m.windows[0] && m.windows[1];
  for (int i = 0; ok && i < 2; ++i) {
    const int index = i == 0 ? kMaskNormal : kMaskWide;
    std::string path;
    char name[32];
    std::snprintf(name, sizeof name, "bg_mask%d.dat", index);
    BuildDataPath(path, name, kDataFolderLiveClash);
    ok = LiveClashReadMask(path, i == 0 ? kWindowWidth : kWideWidth, &m.masks[i]);
    if (!ok) OutputDebugStringA("LiveClash: window shape unreadable\r\n");
  }
  // No shape applied yet, so the first show sets one.
  m.appliedMask[0] = m.appliedMask[1] = -1;
  if (ok) {
    m.cache = std::make_unique<LiveClashSpriteCache>();
    CopyCategoryPicture(m.category);
    // The first event is manual-reset and stays set from LiveClashStart until LiveClashReset; the
    // second is auto-reset and lets one wait through for each signal.
    m.event = CreateEventA(nullptr, TRUE, FALSE, kEventName);
    m.wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ok = m.event && m.wake;
  }
  if (ok) m.thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, LiveClashDrawThread, nullptr, 0, nullptr));
  if (!ok || !m.thread) {
    m.running = 0;
    FreeEverything();
    LiveClashSoundTerm();
    m.mainWindow = nullptr;
    return false;
  }
  // Set before the reset, which returns at once while the film is not initialised.
  m.initialised = true;
  LiveClashReset();
  m.frame = m.lastFrame = -1;
  return true;
}

bool LiveClashStart(const void* descriptors, int playSounds) {
  LiveClashModule& m = LiveClash();
  const auto* d = static_cast<const LiveClashCombatantDesc*>(descriptors);
  if (!m.initialised.load() || !d || !d[0].unitRecord || !d[1].unitRecord) return false;
  // The planner gets -1 for a combatant when there is no game or its weapon is unknown.
  int weaponType[2] = {-1, -1};
  if (const NRXCGame* game = TheGame())
    for (int c = 0; c < kCombatants; ++c)
      if (const NRXCWeapon* w = game->Master().WeaponById(d[c].weaponId)) weaponType[c] = w->weaponType;
  const NRXCGame* game = TheGame();
  const LONG volume = game ? GetSeVolume(*game) : 0;

  // Held across the planning and the first picture, so that no other holder of the lock meets a
  // half-built show.
  EnterCriticalSection(&m.lock);
  if (!MakeShowBuffers()) {
    LeaveCriticalSection(&m.lock);
    OutputDebugStringA("LiveClash: no memory for the show's pictures\r\n");
    return false;
  }
  LiveClashPrepareShow(d, weaponType, playSounds == 1, volume);
  // The first picture is ready before the windows show.
  LiveClashDrawFrame(0);
  LeaveCriticalSection(&m.lock);

  // Window work outside the lock: the windows may belong to another thread,
  // which may be waiting for the lock in a paint.
  PlaceAndShapeWindows();
  for (HWND w : m.windows)
    if (w) SendMessageA(w, kMsgWindowRewind, 0, 0);
  // Signalled after the rewinds have been handled, so the show begins at frame 0 with its windows
  // already placed.
  SetEvent(m.event);
  SetEvent(m.wake);
  for (HWND w : m.windows)
    if (w) {
      // Shown without activation, so the keyboard focus stays where it was.
      ShowWindow(w, SW_SHOWNOACTIVATE);
      InvalidateRect(w, nullptr, FALSE);
    }
  g_showing = true;
  return true;
}

void LiveClashReset() {
  LiveClashModule& m = LiveClash();
  if (!m.initialised.load()) return;
  EnterCriticalSection(&m.lock);
  ResetEvent(m.event);
  m.frame = -1;
  m.lastFrame = -1;
  if (m.cache) m.cache->Clear();
  // Gets the states while they still hold their sound numbers, so it comes before the loop that
  // sets them to -1. The sprite numbers are cleared in the same locked step as the cache they
  // refer to.
  LiveClashSoundClear(m.states);
  for (LiveClashCombatantState& s : m.states) {
    s.unitSprite = s.weaponSprite = s.backgroundSprite = -1;
    std::fill(std::begin(s.hitStrip), std::end(s.hitStrip), -1);
    std::fill(std::begin(s.extraSprite), std::end(s.extraSprite), -1);
    std::fill(std::begin(s.extraBackground), std::end(s.extraBackground), -1);
    std::fill(std::begin(s.sound), std::end(s.sound), -1);
  }
  m.frameSprite = -1;
  g_showing = false;
  LeaveCriticalSection(&m.lock);
  SetEvent(m.wake);
}

// The reset runs while the film still counts as initialised. Then running is cleared before both
// events are set, so a thread waiting on either one wakes to find it 0, and the shared objects are
// freed only after the join.
void LiveClashTerm() {
  LiveClashModule& m = LiveClash();
  if (!m.thread && !m.initialised.load()) return;
  LiveClashReset();
  m.running = 0;
  if (m.event) SetEvent(m.event);
  if (m.wake) SetEvent(m.wake);
  // The draw thread only posts to the windows, so it never waits for this
  // thread and the join cannot hang.
  if (m.thread) {
    WaitForSingleObject(m.thread, INFINITE);
    CloseHandle(m.thread);
    m.thread = nullptr;
  }
  LiveClashSoundTerm();
  m.initialised = false;
  FreeEverything();
  m.mainWindow = nullptr;
  g_showing = false;
}

HWND LiveClashWindow(int which) {
  const LiveClashModule& m = LiveClash();
  return which == 0 || which == 1 ? m.windows[which] : nullptr;
}

bool LiveClashShowing() { return g_showing.load(); }

int LiveClashShowLength() {
  LiveClashModule& m = LiveClash();
  if (!m.initialised.load() || !g_showing.load()) return 0;
  // LiveClashPrepareShow writes the length under the same lock.
  EnterCriticalSection(&m.lock);
  const int n = m.length;
  LeaveCriticalSection(&m.lock);
  return n;
}
