// The in-memory backend: nothing is shown; tests read the desktop through
// the compositor and inject input directly. With WG_DESKTOP_PNG set to a
// file name, the desktop is written there as a PNG whenever it changes, so a
// program run without a display can still be looked at.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/backend/backend.h"
#include "platform/server/window_server.h"

namespace plat::backend {
namespace {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() {
    const char* path = std::getenv("WG_DESKTOP_PNG");
    if (path && *path) {
      snapshotPath_ = path;
      snapshots_ = std::thread([this] { WriteSnapshots(); });
    }
  }
  ~HeadlessBackend() override { Stop(); }
  bool IsHeadless() const override { return true; }
  void SetScreenSaverEnabled(bool enabled) override { screenSaver_ = enabled; }
  bool ScreenSaverEnabled() const override { return screenSaver_; }
  void Stop() override {
    stop_ = true;
    if (snapshots_.joinable()) snapshots_.join();
  }

 private:
  void WriteSnapshots() {
    uint64_t written = ~uint64_t(0);
    Surface frame;
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const uint64_t changes = server::ChangeCount();
      if (changes == written) continue;
      written = changes;
      server::Composite(frame);
      // Renamed into place, so a reader never sees half a file.
      const std::string temp = snapshotPath_ + ".part";
      if (SavePng(frame, temp)) std::rename(temp.c_str(), snapshotPath_.c_str());
    }
  }

  std::atomic<bool> screenSaver_{true};
  std::atomic<bool> stop_{false};
  std::string snapshotPath_;
  std::thread snapshots_;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace plat::backend
