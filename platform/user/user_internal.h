// The window system's shared state. One lock (State::mutex) guards every
// window, class and queue; window procedures always run with it released, so
// a procedure may call back into the layer freely. Functions named ...Locked
// expect the lock held by the caller.
#pragma once
#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/surface.h"
#include "platform/gdi/region.h"
#include "windows.h"

namespace plat::user {

using gdi::Region;
using Lock = std::unique_lock<std::mutex>;

struct ThreadQueue;

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtraBytes = 0;
  int wndExtraBytes = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCSTR menuName = nullptr;  // an id (IS_INTRESOURCE) or a pointer into menuNameText
  std::string menuNameText;
  ATOM atom = 0;
  bool system = false;
  std::vector<uint8_t> extra;
};

// What several threads share after AttachThreadInput: focus, activation,
// capture and the synchronous key state.
struct InputState {
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  std::array<BYTE, 256> keys{};
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  Window* parent = nullptr;  // the desktop for top-level windows
  Window* owner = nullptr;
  std::vector<Window*> children;  // z-order, top first
  RECT rect{};    // window rectangle in the parent's client coordinates
  RECT client{};  // client rectangle in the parent's client coordinates
  std::string text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  HMENU menu = nullptr;
  HICON icon = nullptr;
  std::vector<uint8_t> extra;
  std::vector<std::pair<std::string, HANDLE>> props;
  std::shared_ptr<ThreadQueue> queue;
  DWORD threadId = 0;

  // Painting: the update region in client coordinates.
  Region update;
  bool erase = false;
  // Erased as it was shown, but its WM_ERASEBKGND left the background:
  // the next BeginPaint reports that it still needs erasing.
  bool eraseLeft = false;
  bool frameDirty = false;
  bool internalPaint = false;
  bool paintCounted = false;

  // The window region (window coordinates), shared with the compositor.
  std::shared_ptr<const Region> shape;
  HRGN shapeHandle = nullptr;

  // Backing store of a top-level window: the whole window rectangle.
  SharedSurfacePtr surface;

  RECT normalRect{};  // restored rectangle while minimised or maximised
  bool restoreToMaximized = false;
  bool destroying = false;
  bool created = false;  // WM_NCCREATE done
  bool flashOn = false;
  bool ncActive = false;  // caption drawn as active
  bool mouseTransparent = false;  // the mouse passes to what lies below (group boxes, plain statics)
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  bool replied = false;
  bool wantsReply = true;
  std::function<void()> task;  // layer work run on the owner thread instead of a message
  std::shared_ptr<ThreadQueue> sender;
};

// Raw input waiting in a thread's queue: desktop coordinates, turned into the
// window message (hit-tested, client or non-client) when it is retrieved.
struct RawInput {
  enum Kind { MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, Char } kind = MouseMove;
  int button = 0;  // 0 left, 1 right, 2 middle
  POINT pt{};
  int wheel = 0;
  UINT vk = 0;
  LPARAM keyData = 0;
  WPARAM mk = 0;  // MK_ flags after the event
  BYTE ch = 0;
  HWND target = nullptr;  // keyboard: the focus window when queued
  DWORD time = 0;
  uint64_t serial = 0;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  uint64_t due = 0;
  TIMERPROC proc = nullptr;
};

struct Hook {
  HHOOK handle = nullptr;
  int type = 0;
  HOOKPROC proc = nullptr;
  DWORD threadId = 0;
  bool removed = false;
};

struct ThreadQueue {
  DWORD threadId = 0;
  bool alive = true;
  uint64_t changes = 0;  // counts every arrival, so waiters wake only for news
  uint64_t nextInputSerial = 1;
  std::condition_variable cv;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::deque<MSG> posted;
  std::deque<RawInput> input;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  int paintCount = 0;
  std::shared_ptr<InputState> inputState = std::make_shared<InputState>();
  std::vector<std::shared_ptr<SentMessage>> receiving;  // sent messages being handled
  DWORD lastTime = 0;
  POINT lastPos{};
  UINT_PTR nextThreadTimerId = 1;
  // Double-click tracking.
  DWORD lastClickTime = 0;
  HWND lastClickWindow = nullptr;
  int lastClickButton = -1;
  POINT lastClickPos{};
  int modalLoops = 0;
};

struct State {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
  uintptr_t nextHandle = 0x10020;
  Window* desktop = nullptr;
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
  std::map<std::string, UINT> registeredMessages;  // upper-case names
  UINT nextRegisteredMessage = 0xC000;
  std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  HWND foreground = nullptr;
  std::shared_ptr<InputState> foregroundInput;
  // While a button is held the mouse stays with the thread that got the press.
  std::weak_ptr<ThreadQueue> buttonQueue;
  POINT cursor{};
  std::array<BYTE, 256> asyncKeys{};      // bit 0x80 down
  std::array<BYTE, 256> asyncPressed{};   // pressed since the last GetAsyncKeyState
  HCURSOR currentCursor = LoadCursorA(nullptr, IDC_ARROW);  // the arrow until a program sets one
  int cursorShowCount = 0;
  UINT doubleClickMs = 500;
  uintptr_t nextHook = 0x30000;
  std::vector<std::shared_ptr<Hook>> hooks;  // newest first
  int keyboardDelay = 1;
  DWORD keyboardSpeed = 31;
  BOOL screenSaverActive = TRUE;
  BOOL screenSaverAtStart = TRUE;
  bool screenSaverTouched = false;
  RECT workArea{};
  int cascade = 0;
};

State& S();
// The lock-holding accessors below take a held lock as proof.
Window* FindLocked(HWND hwnd);
// The window functions' look-up: the window, or null with
// ERROR_INVALID_WINDOW_HANDLE set (also for the desktop unless it is allowed).
Window* FindOrFailLocked(HWND hwnd, bool desktopAllowed = true);
inline Window* FindLocked(const Lock&, HWND hwnd) { return FindLocked(hwnd); }
DWORD CurrentThreadId();
std::shared_ptr<ThreadQueue> QueueForThreadLocked(DWORD threadId, bool create);
std::shared_ptr<ThreadQueue> CurrentQueueLocked();
std::shared_ptr<WindowClass> FindClassLocked(HINSTANCE instance, const char* name, bool anyInstance);
void EnsureSystemClasses();

// Geometry helpers (all under the lock).
POINT ClientOriginOnScreenLocked(const Window* w);  // screen position of the client area's (0,0)
RECT WindowRectOnScreenLocked(const Window* w);
RECT ClientRectOnScreenLocked(const Window* w);
Window* TopLevelOfLocked(Window* w);
bool IsVisibleLocked(const Window* w);  // itself and every ancestor visible
bool IsTopLevel(const Window* w);
bool IsDescendantLocked(const Window* ancestor, const Window* w);
// Offset of the window's origin inside its top-level ancestor's backing store.
POINT WindowOffsetInTopLocked(const Window* w);

// Painting bookkeeping.
void RefreshPaintCountLocked(Window* w);
void InvalidateLocked(Window* w, const Region* clientRegion, bool erase, bool children, bool frame);
void InvalidateParentAreaLocked(Window* parent, const RECT& rectInParentClient);
void ResizeSurfaceLocked(Window* w);
// Visible part of the window (client or whole) in its top-level's backing-store coordinates.
Region VisibleRegionLocked(const Window* w, bool wholeWindow, bool clipChildren);

// Messages.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendLocked(Lock& lock, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void WakeLocked(ThreadQueue& q);
// Runs `task` on the thread of `q` (at once when it is the calling thread) and waits for it.
void RunOnThreadLocked(Lock& lock, const std::shared_ptr<ThreadQueue>& q, std::function<void()> task);
// Queues `task` for the thread of `q` without waiting for it.
void PostTaskLocked(ThreadQueue& q, std::function<void()> task);
// The window the mouse is over: visible, inside its region, disabled children
// giving way to their parents.
Window* WindowAtPointLocked(POINT screen);
// Lets the mouse pass through a child to the siblings below it and its parent.
void SetMouseTransparent(HWND hwnd, bool transparent);
// Runs incoming sent messages of the calling thread's queue; true when one ran.
bool ProcessSentLocked(Lock& lock, ThreadQueue& q);
void PostLocked(ThreadQueue& q, const MSG& m, bool front = false);
void RemoveWindowTimersLocked(HWND hwnd);
// Runs the calling thread's hooks of a type; their answer (non-zero eats the event).
LRESULT CallHooksLocked(Lock& lock, int type, int code, WPARAM wParam, LPARAM lParam);
void DeliverRawInputLocked(const RawInput& in);

// Which messages a GetMessage/PeekMessage call asks for.
struct Filter {
  HWND hwnd = nullptr;
  UINT min = 0;
  UINT max = 0;
  bool MatchesMessage(UINT m) const { return (min == 0 && max == 0) || (m >= min && m <= max); }
  bool MatchesWindowLocked(HWND h) const;
};
// Turns the first raw input of the queue that passes the filter into a
// window message (hit test, activation, hooks); false when none.
bool RetrieveInputLocked(Lock& lock, ThreadQueue& q, const Filter& f, bool remove, MSG* out);
void QueueRawInputLocked(ThreadQueue& q, RawInput in);
// The queue's timers: whether one is due for the filter, when the next one
// is due, the earliest due one as a WM_TIMER (rescheduled when removed), and
// whether a timer still exists.
bool HasTimerDueLocked(const ThreadQueue& q, const Filter& f, uint64_t now);
uint64_t NextTimerDueLocked(const ThreadQueue& q);
bool RetrieveTimerLocked(ThreadQueue& q, const Filter& f, bool remove, MSG* out);
bool TimerExistsLocked(const ThreadQueue& q, HWND hwnd, UINT_PTR id);

// Focus and activation.
void ActivateLocked(Lock& lock, Window* w, int how, bool setForeground);
void SetFocusLocked(Lock& lock, Window* w);
void WindowGoneFromInputLocked(Lock& lock, Window* w);
void ActivateAnotherLocked(Lock& lock, Window* leaving);
// Showing a window draws its frame and erases its background at once, with
// those of the children shown with it (windows of the calling thread only).
void EraseShownTree(HWND hwnd);

// Non-client geometry and painting.
struct FrameMetrics {
  int border = 0;        // frame thickness on each side
  int caption = 0;       // caption height including its separator line, 0 without caption
  int menu = 0;
  int vscroll = 0;
  int hscroll = 0;
  int edge = 0;          // client edge
};
FrameMetrics FrameMetricsFor(DWORD style, DWORD exStyle, bool hasMenu);
void PaintFrame(HWND hwnd);  // DefWindowProc's WM_NCPAINT
LRESULT HitTestFrame(HWND hwnd, POINT screenPt);
RECT CaptionButtonRect(const Window* w, int hit);  // window coordinates; empty if none
// Minimize and maximize come as a pair; the one the style lacks is shown
// disabled and does nothing.
bool CaptionButtonEnabled(const Window* w, int hit);

// A system colour as a surface pixel (0x00RRGGBB).
inline uint32_t SysPixel(int index) {
  const DWORD c = GetSysColor(index);
  return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// Desktop geometry.
int DesktopWidth();
int DesktopHeight();

// Window changes the compositor and tests learn of.
void NoteDesktopChanged();

// Hooks another part of the layer adds to the default window procedure
// (menus, scroll bars, dialogs): the first that returns true answers.
using DefProcExtension = bool (*)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
void AddDefWindowProcExtension(DefProcExtension ext);
// Registers a class as a system class (found with a null instance).
ATOM RegisterSystemClass(const WNDCLASSA& wc);

// Modal move/size loop of the default window procedure.
void RunMoveSizeLoop(HWND hwnd, int hit, POINT startScreen);

}  // namespace plat::user
