// A backend shows the desktop and feeds input into the window server.
#pragma once
#include <memory>

#include "platform/backend/desktop_view.h"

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
// A real window on the display, or null when SDL has no display. The desktop
// takes the size `ChooseDesktopSize` gives for the display's usable area,
// written to `desktop` before the window shows anything.
std::unique_ptr<Backend> CreateSdlBackend(DesktopSize* desktop);

}  // namespace plat::backend
