// The in-memory backend: nothing is shown; tests read the desktop through
// the compositor and inject input directly.
#include <atomic>

#include "platform/backend/backend.h"

namespace plat::backend {
namespace {

class HeadlessBackend : public Backend {
 public:
  bool IsHeadless() const override { return true; }
  void SetScreenSaverEnabled(bool enabled) override { screenSaver_ = enabled; }
  bool ScreenSaverEnabled() const override { return screenSaver_; }
  void Stop() override {}

 private:
  std::atomic<bool> screenSaver_{true};
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace plat::backend
