// A backend shows the desktop and feeds input into the window server.
#pragma once
#include <memory>

namespace plat::backend {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool IsHeadless() const = 0;
  virtual void SetScreenSaverEnabled(bool enabled) = 0;
  // What was asked last (the display may take a moment to follow).
  virtual bool ScreenSaverEnabled() const = 0;
  // Ends the backend's thread; the server calls it once at exit.
  virtual void Stop() = 0;
};

// Keeps the desktop in memory only.
std::unique_ptr<Backend> CreateHeadlessBackend();
// A real window scaled to fit, or null when SDL has no display.
std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace plat::backend
