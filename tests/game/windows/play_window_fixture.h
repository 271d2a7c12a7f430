// A shipped scenario loaded into a game, a visible top-level window standing
// in for the main window, and helpers to drive windows of play that run
// their modal loops on another thread, as the phase thread opens them.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "classlib/window.h"
#include "game/state/game.h"
#include "game/state/loaded_game_fixture.h"
#include "testing.h"

class PlayHost : public ktCWindow {
 public:
  PlayHost(int w, int h) : ktCWindow("NRXC_PLAY_TEST_HOST", nullptr, 0) {
    x = 100, y = 80, width = w, height = h;
    style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    Create();
  }
  // What the windows of play post to the main window.
  int OnMessage(ktCMessage* msg) override {
    if (msg->message >= WM_USER && msg->message < WM_USER + 256) ++posted[msg->message - WM_USER];
    return ktCWindow::OnMessage(msg);
  }
  std::atomic<int> posted[256] = {};
};

class PlayWindowTest : public LoadedGameTest {
 protected:
  void Open(const std::string& map = "qpmap/Heiya.n5m") {
    game_ = NewGame();
    ASSERT_TRUE(game_->LoadMap(Shipped(map).c_str()));
    game_->Progress().viewSide = 0;
    game_->mapInputFlag = 1;
    host_ = new PlayHost(800, 600);
    ASSERT_NE(host_->handle, nullptr);
    plat::testing::PumpMessages();
  }
  void TearDown() override {
    // A window a failed test left open is closed, so that its thread ends.
    if (phase_.joinable()) {
      PumpUntil([&] {
        if (done_.load()) return true;
        if (HWND w = host_ ? GetWindow(host_->handle, GW_ENABLEDPOPUP) : nullptr)
          if (w != host_->handle) PostMessageA(w, WM_CLOSE, 0, 0);
        return false;
      });
      phase_.join();
    }
    if (host_ && host_->handle) DestroyWindow(host_->handle);
    host_ = nullptr;
    game_.reset();
  }

  // Runs `open` on a thread of its own (the phase thread's part).
  void OnPhaseThread(std::function<void()> open) {
    done_ = false;
    phase_ = std::thread([this, open] {
      open();
      done_ = true;
    });
  }
  // Pumps this thread's messages until the condition holds (real time, at
  // most five seconds).
  static bool PumpUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000; ++i) {
      if (condition()) return true;
      plat::testing::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
  // Lets both threads handle what is queued now.
  static void Settle() {
    for (int i = 0; i < 30; ++i) {
      plat::testing::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The enabled pop-up the host owns (the open window of play), waited for.
  HWND WaitForPopup() {
    HWND found = nullptr;
    PumpUntil([&] {
      HWND w = GetWindow(host_->handle, GW_ENABLEDPOPUP);
      if (w && w != host_->handle && IsWindowVisible(w)) found = w;
      return found != nullptr;
    });
    return found;
  }
  bool Finished() {
    if (!PumpUntil([&] { return done_.load(); })) return false;
    phase_.join();
    return true;
  }
  // A click at client point (x, y) of the window, as a person makes it.
  static void ClickAt(HWND window, int x, int y, int button = 0) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    plat::testing::Click(p.x, p.y, button);
  }
  static std::string PngPath(const std::string& name) { return std::string(WG_BINARY_DIR) + "/" + name; }

  std::unique_ptr<NRXCGame> game_;
  PlayHost* host_ = nullptr;
  std::thread phase_;
  std::atomic<bool> done_{false};
};
