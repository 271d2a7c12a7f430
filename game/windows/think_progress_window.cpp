/*
 * Shows an animated progress panel with a stop button while the computer player thinks. The window
 * owns the pictures and answers messages; its thread polls the mouse, advances the animation and
 * releases whoever waits for a progress step. Both draw into the shared canvas, so the drawing
 * code holds the canvas lock. Clicks reach the game or the main window from the thread, and most
 * button changes come back as posted messages. The thread starts last in Create and has to end
 * before the window and its pictures go away.
 */
#include "game/windows/think_progress_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "game/controls/picture_window_support.h"
#include "game/rules/action_state.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/think_progress.h"
#include "game/think/think_proc.h"

namespace {

constexpr int kFigureFont = 4;  // 14 pixels
constexpr int kPassMs = 100;
constexpr int kPressedMs = 500;

bool InStopArea(POINT p) {
  // The right and bottom edges lie outside the area, as usual for Windows rectangles.
  const RECT& r = NRXCThinkProgressWindow::kStopArea;
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

NRXCThinkProgressThread::NRXCThinkProgressThread(NRXCThinkProgressWindow* window, NRXCGame* game, ktCBitmap* canvas,
                                                 ktCBitmap* full, int side)
    : canvas_(canvas), full_(full), window_(window), game_(game), side_(side) {}

void NRXCThinkProgressThread::SetProgress(int percentage, bool signal) {
  percentage_ = std::clamp(percentage, 0, 100);
  // The request is only noted here; Run releases the waiting side at the end of a pass.
  if (signal) signalWanted_ = 1;
}

void NRXCThinkProgressThread::TakeClick() {
  if (!pollMouse_) return;
  // The computer player's pacing reads the same button state: a click it
  // consumed comes through its flag.
  const bool pressed = (GetAsyncKeyState(VK_LBUTTON) & 1) != 0;
  // The exchange clears the flag even if the button state already reported the click, so one click
  // is not counted again in the next pass.
  const bool handedOn = ThinkClickSeen().exchange(0) != 0;
  if (!pressed && !handedOn) return;
  HWND hwnd = window_->GetHandle();
  POINT p{};
  GetCursorPos(&p);
  // The click counts only if this panel is the window under the cursor; one covering the button
  // keeps its own clicks.
  if (!hwnd || WindowFromPoint(p) != hwnd || !window_->StopEnabled()) return;
  ScreenToClient(hwnd, &p);
  if (!InStopArea(p) || !game_) return;
  HWND main = window_->parent ? window_->parent->GetHandle() : nullptr;
  // The order of the cases matters: a running battle comes before everything else, and a delegated
  // turn is handed back instead of being paused or resumed.
  if (game_->attackBusy.load()) {
    // A battle being resolved: the rules engine pauses once it is over.
    game_->Action().pauseDuringBattle = 1;
  } else if (window_->Delegated()) {
    if (main) PostMessageA(main, NRXCThinkProgressWindow::kMsgTakeTurnBack, 0, 0);
    // This case draws from the thread itself, so the animation rests for the 500 ms. It runs
    // outside DrawPass, because DrawStopButton takes the same non-recursive lock.
    window_->DrawStopButton(0, true);
    Sleep(kPressedMs);
  } else if (game_->IsThinkPauseRequested()) {
    if (main) PostMessageA(main, NRXCThinkProgressWindow::kMsgResumeThink, 0, 0);
    PostMessageA(hwnd, NRXCThinkProgressWindow::kMsgPressedToRunning, 0, 0);
  } else {
    game_->RequestThinkPause();
    PostMessageA(hwnd, NRXCThinkProgressWindow::kMsgPressedToPaused, 0, 0);
  }
}

void NRXCThinkProgressThread::DrawPass() {
  if (!canvas_ || !full_) return;
  std::lock_guard<std::mutex> hold(window_->CanvasLock());
  NRXCPictureDC dc(canvas_->Handle());
  if (!dc) return;
  const int f = frame_.load();
  // Frames lie 80 pixels apart in the picture, so frame 3 starts at x = 440. Each is copied in two
  // pieces that leave out the lower right corner, where the bar begins at (80, 42).
  DrawPicturePiece(dc.dc(), 8, 12, full_->Handle(), 200 + 80 * f, 88, 72, 68);
  DrawPicturePiece(dc.dc(), 80, 12, full_->Handle(), 200 + 80 * f + 72, 88, 8, 30);
  const int percent = percentage_.load();
  // The bar and its figures are redrawn only for a new percentage; the animation needs just the
  // two pieces above.
  if (percent != lastDrawn_.load()) {
    DrawPicturePiece(dc.dc(), 80, 42, full_->Handle(), 80, 42, 200, 16);
    const int side = std::clamp(side_, 0, nrxc::kSideCount - 1);
    // The bar is 200 pixels wide and each side has its own 16 pixel strip: 45 percent for side 2
    // copies 90 pixels from y = 120.
    if (percent > 0) DrawPicturePiece(dc.dc(), 80, 42, full_->Handle(), 0, 88 + 16 * side, percent * 200 / 100, 16);
    char text[16];
    std::snprintf(text, sizeof text, "%3d%%", percent);
    HFONT font = game_ ? game_->GetFont(kFigureFont) : nullptr;
    // White figures with a black outline.
    for (const RECT& r : {RECT{168, 42, 196, 56}, RECT{168, 44, 196, 58}, RECT{167, 43, 195, 57}, RECT{169, 43, 197, 57}})
      DrawPlayText(dc.dc(), r, text, RGB(0, 0, 0), font, DT_LEFT);
    DrawPlayText(dc.dc(), RECT{168, 43, 196, 57}, text, RGB(255, 255, 255), font, DT_LEFT);
    lastDrawn_ = percent;
  }
  if (HWND hwnd = window_->GetHandle()) {
    HDC out = GetDC(hwnd);
    BitBlt(out, 8, 12, 80, 68, dc.dc(), 8, 12, SRCCOPY);
    BitBlt(out, 80, 42, 200, 16, dc.dc(), 80, 42, SRCCOPY);
    ReleaseDC(hwnd, out);
  }
}

void NRXCThinkProgressThread::Run() {
  // A click made before the panel existed is not the person's answer.
  GetAsyncKeyState(VK_LBUTTON);
  while (!StopRequested()) {
    TakeClick();
    DrawPass();
    frame_ = (frame_.load() + 1) % 6;
    // The exchange takes the request and clears it in one step, so each noted request leads to a
    // single release.
    if (signalWanted_.exchange(0)) ReleaseThinkProgressWait();
    // The pause is cut into 20 ms slices, so a stop request does not have to wait for the full 100
    // ms.
    for (int waited = 0; waited < kPassMs && !StopRequested(); waited += 20) Sleep(20);
  }
}

NRXCThinkProgressWindow::NRXCThinkProgressWindow(ktCWindow* parentWindow, int kind, NRXCGame* game)
    : ktCWindow(kClassName, parentWindow, 0), kind_(kind), game_(game) {
  if (!game_) game_ = dynamic_cast<NRXCGame*>(theApp.dataObject);
  style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  windowClass.hbrBackground = nullptr;
  heapOwned = 1;
  std::string path;
  BuildDataPath(path, "think.bmp", kDataFolderBitmap);
  try {
    auto full = std::make_unique<ktCBitmap>();
    full->LoadFile(path.c_str(), 0);
    auto canvas = std::make_unique<ktCBitmap>();
    const bool delegated = Delegated();
    canvas->LoadFilePart(path.c_str(), delegated ? RECT{296, 160, 592, 248} : RECT{0, 0, kWidth, kHeight}, 0);
    // The pictures are kept only as a pair. A failed load leaves both pointers empty, and later
    // code can test canvas_ alone before it uses full_.
    if (full->Handle() && canvas->Handle()) {
      full_ = std::move(full);
      canvas_ = std::move(canvas);
    }
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
  if (canvas_) {
    NRXCPictureDC dc(canvas_->Handle());
    if (dc) DrawPicturePiece(dc.dc(), 8, 12, full_->Handle(), 200, 88, 80, 68);
  }
  side_ = game_ ? game_->Progress().currentSide : 0;
}

NRXCThinkProgressWindow::~NRXCThinkProgressWindow() {
  if (thread_) {
    // The thread holds plain pointers to this window and to both pictures, so it must have ended
    // before these members are destroyed.
    thread_->Wait(INFINITE);
    thread_.reset();
  }
}

bool NRXCThinkProgressWindow::Delegated() const { return game_ && game_->autoPlay.load() != 0; }

bool NRXCThinkProgressWindow::Create() {
  x = 216, y = 0, width = kWidth, height = kHeight;
  if (!ktCWindow::Create()) return false;
  RestorePlacement(kClassName, 0, 0);
  DrawStopButton(game_ && game_->IsThinkPauseRequested() ? 1 : 0, false);
  SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  HWND main = parent ? parent->GetHandle() : nullptr;
  // With a main window that is hidden or minimised, this explicit show and update is left out.
  if (!main || (IsWindowVisible(main) && !IsIconic(main))) {
    ShowWindow(handle, SW_SHOWNOACTIVATE);
    UpdateWindow(handle);
  }
  thread_ = std::make_unique<NRXCThinkProgressThread>(this, game_, canvas_.get(), full_.get(), side_);
  // Progress reported before the thread existed was kept in percent_ and is handed over here,
  // before the first pass.
  thread_->SetProgress(percent_.load(), false);
  thread_->Start();
  return true;
}

void NRXCThinkProgressWindow::SetProgress(int percentage, int release) {
  percent_ = std::clamp(percentage, 0, 100);
  if (thread_)
    thread_->SetProgress(percent_.load(), release != 0);
  else if (release)
    ReleaseThinkProgressWait();
}

int NRXCThinkProgressWindow::SetStopEnabled(int flag) {
  stopEnabled_ = flag ? 1 : 0;
  return flag;
}

void NRXCThinkProgressWindow::DrawStopButton(int state, bool pressed) {
  stopState_ = state;
  if (!full_) return;
  // The state picks the column and the press picks the row, so a pressed button in state 1 comes
  // from (248, 184). A delegated turn uses a row of its own at y = 208, where the state plays no
  // part.
  int sx = state ? 248 : 200, sy = pressed ? 184 : 160;
  if (Delegated()) {
    sx = pressed ? 248 : 200;
    sy = 208;
  }
  std::lock_guard<std::mutex> hold(canvasLock_);
  // The canvas copy keeps the button correct for later repaints; the second copy below puts it on
  // the window at once.
  if (canvas_) {
    NRXCPictureDC dc(canvas_->Handle());
    if (dc) DrawPicturePiece(dc.dc(), 232, 12, full_->Handle(), sx, sy, 48, 24);
  }
  if (handle) {
    HDC out = GetDC(handle);
    DrawPicturePiece(out, 232, 12, full_->Handle(), sx, sy, 48, 24);
    ReleaseDC(handle, out);
  }
}

int NRXCThinkProgressWindow::OnMessage(ktCMessage* msg) {
  const HBITMAP canvas = canvas_ ? canvas_->Handle() : nullptr;
  if (msg->message == WM_PAINT || msg->message == WM_ERASEBKGND) {
    // The animation thread draws into the same picture.
    std::lock_guard<std::mutex> hold(canvasLock_);
    if (const int answered = AnswerPictureWindowMessage(handle, msg, canvas); answered >= 0) return answered;
  } else if (const int answered = AnswerPictureWindowMessage(handle, msg, canvas); answered >= 0) {
    return answered;
  }
  switch (msg->message) {
    case WM_NCHITTEST: {
      // Screen coordinates can be negative with several monitors, so the halves are read as signed
      // values.
      POINT p{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
      ScreenToClient(handle, &p);
      if (InStopArea(p)) return 0;
      // Everything outside the stop area passes as a caption, so the panel can be dragged by its
      // picture.
      msg->result = HTCAPTION;
      return 1;
    }
    case WM_CLOSE:
    case WM_TIMER:
      return 1;
    case WM_CTLCOLORBTN:
      msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return 1;
    case WM_DESTROY:
      // The animation thread draws onto the window: it ends first.
      if (thread_) thread_->Wait(INFINITE);
      SavePlacement(kClassName);
      return 0;
    case WM_USER + 105:
      return 1;
    case kMsgRunning:
      DrawStopButton(0, false);
      return 1;
    case kMsgPaused:
      DrawStopButton(1, false);
      return 1;
    case kMsgPressedToRunning:
      // Shows the old state pressed for 500 ms and then the new one released. The window's thread
      // is held meanwhile, while the animation goes on in its own.
      DrawStopButton(1, true);
      Sleep(kPressedMs);
      DrawStopButton(0, false);
      return 1;
    case kMsgPressedToPaused:
      DrawStopButton(0, true);
      Sleep(kPressedMs);
      DrawStopButton(1, false);
      return 1;
    default:
      return 0;
  }
}
