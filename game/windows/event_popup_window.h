// The short-lived pictures that tell the player what just happened to a
// building or a terrain object: a capture step, or the destroy, repair or
// reinforce command, with the name and picture of the place and a bar that
// slides from the value before to the value after. Each runs modally on the
// thread that opens it and closes by itself 3 seconds after its bar has
// stopped; a click finishes the bar, a second click closes.
#pragma once
#include <memory>
#include <string>

#include "classlib/modal_dialog.h"
#include "game/state/troops/building.h"

class ktCBitmap;
class NRXCGame;

class NRXCEventPopupWindow : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 101;
  static constexpr int kWidth = 280;
  static constexpr int kHeight = 236;
  static constexpr int kStepMs = 40;
  static constexpr int kShowMs = 3000;

  ~NRXCEventPopupWindow() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  virtual void DrawContent();
  virtual void StartTimers();
  virtual void StepBar(bool jump);

  // The value the bar shows now and its two ends (points for the capture
  // pop-up, percentages for the others), and the bar's width in pixels.
  int ShownValue() const { return shown_; }
  int BeforeValue() const { return before_; }
  int AfterValue() const { return after_; }
  int BarWidth() const { return BarWidthOf(shown_); }
  bool IsAnimating() const { return timer2_; }
  const std::string& Name() const { return name_; }
  // The frame of occupation.bmp shown, or -1 for a hex label's picture.
  int PictureFrame() const { return frame_; }
  int PanelX() const { return panelX_; }

  // Frame rules of the place pictures: A for capture, B for durability.
  static int CaptureFrame(int terrainType);
  static int DurabilityFrame(int terrainType, int terrainKind);
  // value × 100 / maximum in whole numbers, 0 for a maximum of 0.
  static int Percent(int value, int maximum);

 protected:
  NRXCEventPopupWindow(ktCWindow* parent, NRXCGame& game, int panelX);
  // The building's name, picture and maximum; capture: its capture
  // durability, else its durability as a percentage.
  void SetBuilding(const NRXCBuilding& live, const NRXCBuilding& before, bool capture);
  // A terrain object (kind 10: a temporary bridge, else a pillbox).
  void SetTerrainObject(int kind, int after, int before);
  virtual int BarWidthOf(int value) const;

  NRXCGame& game_;
  ktCWindow* owner_;
  int tick_ = 0;
  bool timer1_ = false;
  bool timer2_ = false;
  int panelX_;
  int before_ = 0;
  int after_ = 0;
  int shown_ = 0;
  int maximum_ = 0;
  bool capture_ = false;
  bool fullBar_ = false;
  std::string name_;
  int frame_ = 0;
  int labelCol_ = -1;
  int labelRow_ = -1;
  NRXCBuilding live_{};
  NRXCBuilding copy_{};
  ktCBitmap* shared_ = nullptr;
  std::unique_ptr<ktCBitmap> clean_;

 private:
  void DrawBar();
  void DrawPlace(HDC dc);
  void Close(int value);
};

class NRXCCapturePopupWindow : public NRXCEventPopupWindow {
 public:
  NRXCCapturePopupWindow(ktCWindow* parent, NRXCGame& game, const NRXCBuilding& live, const NRXCBuilding& before);
};

class NRXCBuildingDamagePopupWindow : public NRXCEventPopupWindow {
 public:
  NRXCBuildingDamagePopupWindow(ktCWindow* parent, NRXCGame& game, const NRXCBuilding& live, const NRXCBuilding& before);
};

class NRXCBuildingRepairPopupWindow : public NRXCEventPopupWindow {
 public:
  NRXCBuildingRepairPopupWindow(ktCWindow* parent, NRXCGame& game, const NRXCBuilding& live, const NRXCBuilding& before);
};

class NRXCBuildingReinforcePopupWindow : public NRXCEventPopupWindow {
 public:
  NRXCBuildingReinforcePopupWindow(ktCWindow* parent, NRXCGame& game, const NRXCBuilding& live,
                                   const NRXCBuilding& before);
};

class NRXCTerrainDamagePopupWindow : public NRXCEventPopupWindow {
 public:
  NRXCTerrainDamagePopupWindow(ktCWindow* parent, NRXCGame& game, int kind, int after, int before);
};

class NRXCTerrainRepairPopupWindow : public NRXCEventPopupWindow {
 public:
  NRXCTerrainRepairPopupWindow(ktCWindow* parent, NRXCGame& game, int kind, int after, int before);
};

class NRXCTerrainReinforcePopupWindow : public NRXCEventPopupWindow {
 public:
  NRXCTerrainReinforcePopupWindow(ktCWindow* parent, NRXCGame& game, int kind, int after, int before);
};
