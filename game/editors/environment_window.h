// The environment settings: the display, sound, dialog and map options of
// section "Environment", as check boxes, radio buttons, three trackbars and
// a number edit laid over the labels of the shaped picture "env.bmp".
// Modal; the map ignores hovering while it is open. OK copies the controls
// into the game's settings; the volume trackbars act at once through the
// host, and the opener puts them back after a cancel. `ColorsChanged` tells
// the opener that the custom colour dialog was left with OK.
#pragma once
#include <cstdint>
#include <memory>

#include "classlib/modal_dialog.h"

class ktCBitmap;
class ktCToolTip;
class NRXCGame;

// What the environment window asks of the window that opened it while it
// is open: the volume trackbars' live effect.
class NRXCEnvironmentHost {
 public:
  virtual ~NRXCEnvironmentHost() = default;
  // The music volume (hundredths of a decibel), in the settings and audible.
  virtual void ApplyMusicVolume(int volume) = 0;
  // The effect volume, then the chime once as a sample of it.
  virtual void PreviewEffectVolume(int volume) = 0;
};

class NRXCEnvironmentWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 116;
  static constexpr int kWidth = 456;
  static constexpr int kHeight = 600;
  static constexpr int kOkId = 1000, kCancelId = 1001, kColorsId = 1043;
  static constexpr int kWaveVolumeId = 1025, kSeVolumeId = 1026, kHoverDelayId = 1054, kMoneyAlarmId = 1036;
  static constexpr int kDisplayMethodId = 1039;
  static constexpr int kVolumeRange = 3000;
  static constexpr int kSilence = -10000;
  static constexpr int kHoverDelayRange = 999;
  static constexpr int kMoneyDigits = 8;

  NRXCEnvironmentWindow(ktCWindow* parent, NRXCEnvironmentHost& host);
  ~NRXCEnvironmentWindow() override;

  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;
  int OnInitDialog() override;
  int ExchangeData(int save) override;

  bool ColorsChanged() const { return colorsApplied_ != 0; }

  // The trackbar position of a volume and the volume of a position.
  static int VolumeToPosition(int volume);
  static int PositionToVolume(int position);

 private:
  struct VolumeControl {
    int loaded = 0;       // the setting when the window filled the control
    bool moved = false;   // the player touched the trackbar since
  };

  void MakeControls();
  void SetShape();
  void ApplyGating();
  void Gate(int master, int first, int last);
  bool Checked(int id) const;
  void SetChecked(int id, bool on);
  int Position(int id) const;
  void OnVolumeScroll(HWND bar, int code);
  void RunColorDialog();
  void End(int value);

  NRXCGame* game_;
  NRXCEnvironmentHost& host_;
  ktCWindow* owner_;
  std::unique_ptr<ktCBitmap> picture_;
  HBRUSH background_ = nullptr;
  ktCToolTip* tooltip_ = nullptr;
  uint8_t savedHover_ = 1;
  int colorsApplied_ = 0;
  VolumeControl wave_;
  VolumeControl se_;
};
