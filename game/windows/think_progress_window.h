// The panel shown while the computer plays a turn: a six-frame animation,
// the turn's progress as a bar in the side's colour, and the stop button
// that pauses and resumes the computer's thinking, or takes a turn played
// for the person back. The animation and the polling of the stop button run
// on a thread of their own, which only draws and posts.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "classlib/thread.h"
#include "classlib/window.h"

class ktCBitmap;
class NRXCGame;
class NRXCThinkProgressWindow;

class NRXCThinkProgressThread : public ktCThread {
 public:
  NRXCThinkProgressThread(NRXCThinkProgressWindow* window, NRXCGame* game, ktCBitmap* canvas, ktCBitmap* full,
                          int side);
  // The percentage the next pass draws; with signal the progress event is
  // set once it has been drawn.
  void SetProgress(int percentage, bool signal);
  int Frame() const { return frame_.load(); }
  int LastDrawn() const { return lastDrawn_.load(); }

 protected:
  void Run() override;

 private:
  void TakeClick();
  void DrawPass();

  ktCBitmap* canvas_;
  ktCBitmap* full_;
  NRXCThinkProgressWindow* window_;
  NRXCGame* game_;
  std::atomic<int> frame_{0};
  uint8_t pollMouse_ = 1;
  std::atomic<int> lastDrawn_{-1};
  std::atomic<int> percentage_{0};
  std::atomic<uint8_t> signalWanted_{0};
  int side_;
};

class NRXCThinkProgressWindow : public ktCWindow {
 public:
  static constexpr const char* kClassName = "NRXC_THINKPROGRESSWINDOW_CNAME";
  static constexpr int kWidth = 296;
  static constexpr int kHeight = 88;
  static constexpr RECT kStopArea{232, 12, 280, 36};
  // To this window: the stop button running, paused, and the two pressed
  // transitions.
  static constexpr UINT kMsgRunning = WM_USER + 106;
  static constexpr UINT kMsgPaused = WM_USER + 107;
  static constexpr UINT kMsgPressedToRunning = WM_USER + 108;
  static constexpr UINT kMsgPressedToPaused = WM_USER + 109;
  // To the main window: resume the computer, take a delegated turn back.
  static constexpr UINT kMsgResumeThink = WM_USER + 156;
  static constexpr UINT kMsgTakeTurnBack = WM_USER + 163;

  // parent: the main window. game: null takes the application's game.
  NRXCThinkProgressWindow(ktCWindow* parent, int kind, NRXCGame* game = nullptr);
  ~NRXCThinkProgressWindow() override;

  // Creates the child panel at (216, 0) of the main window, shows it and
  // starts the animation thread.
  bool Create() override;
  int OnMessage(ktCMessage* msg) override;

  void SetProgress(int percentage, int release);
  void SetPercent(int value) { SetProgress(value, 0); }
  int SetStopEnabled(int flag);
  bool StopEnabled() const { return stopEnabled_.load() != 0; }
  // state 0 running, 1 paused.
  void DrawStopButton(int state, bool pressed);
  int Kind() const { return kind_; }
  int Percent() const { return percent_.load(); }
  bool PauseLook() const { return stopState_.load() == 1; }
  NRXCThinkProgressThread* Thread() const { return thread_.get(); }
  NRXCGame* Game() const { return game_; }
  // Held by both threads while they draw into the canvas.
  std::mutex& CanvasLock() { return canvasLock_; }
  // Whether the computer plays a person's turn (the delegated picture).
  bool Delegated() const;

 private:
  std::unique_ptr<ktCBitmap> canvas_;
  std::unique_ptr<ktCBitmap> full_;
  std::unique_ptr<NRXCThinkProgressThread> thread_;
  std::mutex canvasLock_;
  std::atomic<uint8_t> stopEnabled_{1};
  int side_ = 0;
  int kind_;
  NRXCGame* game_;
  std::atomic<int> percent_{0};
  std::atomic<int> stopState_{0};
};
