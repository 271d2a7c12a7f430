// The environment settings: the display, sound and map options of section
// "Environment". Modal; the map ignores hovering while it is open. OK keeps
// the settings; `ColorsChanged` tells the main window to rebuild the
// side-coloured pictures.
#pragma once
#include <cstdint>

#include "game/setup/form_dialog.h"

class NRXCEnvironmentWindow : public NRXCFormDialog {
 public:
  static constexpr int kTemplate = 116;

  explicit NRXCEnvironmentWindow(ktCWindow* parent);
  ~NRXCEnvironmentWindow() override;
  bool ColorsChanged() const { return colorsChanged_ != 0; }

 private:
  uint8_t savedHover_ = 1;
  uint8_t colorsChanged_ = 0;
};
