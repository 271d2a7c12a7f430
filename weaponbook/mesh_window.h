// The model window: the current weapon's 3D model in the book window's
// picture area. It owns the Direct3D device, redraws the model every 10 ms on
// a window timer, and turns it with the mouse: ground vehicles by three
// angles kept seen from above, everything else by an arcball. The wheel and
// the book window's trackbar set a zoom level of 0-10.
#pragma once
#include <string>

#include "classlib/window.h"
#include "d3d8.h"
#include "weaponbook/arc_ball.h"
#include "weaponbook/ground_attitude.h"
#include "weaponbook/skin_mesh.h"

class NRXWBCBookWindow;

class NRXWBCMeshWindow : public ktCWindow {
 public:
  // Makes the window, the device and the first record's model.
  NRXWBCMeshWindow(NRXWBCBookWindow* book, int record, int x, int y);
  ~NRXWBCMeshWindow() override;

  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  // The book window has written the record index.
  void SwitchModel();
  void SetRecordIndex(int record) { record_ = record; }
  int RecordIndex() const { return record_; }

  int ZoomLevel() const { return zoom_; }
  void SetZoomLevel(int level);
  // The device exists and a model is shown.
  bool ModelReady() const { return ready_ != 0; }
  bool TimerRunning() const { return timerRunning_ != 0; }

  const NRXWBCAttitude& Attitude() const { return attitude_; }
  void SetAttitude(const NRXWBCAttitude& a) { attitude_ = a; }
  const NRXWBCArcBall& ArcBall() const { return arcBall_; }
  NRXWBCSkinMesh& Renderer() { return renderer_; }
  IDirect3DDevice8* Device() const { return device_; }
  float ModelScale() const { return scale_; }
  // The record's weapon drives on the ground.
  bool GroundWeapon() const;

  // One frame, as the timer draws it.
  void RenderFrame();

 private:
  bool MakeDevice();
  bool LoadFirstModel();
  std::string ModelPath() const;
  float RecordScale() const;
  void Start();
  void Stop();

  IDirect3D8* direct3d_ = nullptr;
  D3DPRESENT_PARAMETERS present_{};
  IDirect3DDevice8* device_ = nullptr;
  NRXWBCSkinMesh renderer_;
  NRXWBCAttitude attitude_;
  int lastX_ = 0, lastY_ = 0;
  int timerRunning_ = 0;
  int record_ = 0;
  int ready_ = 0;
  NRXWBCArcBall arcBall_;
  int zoom_ = 0;
  NRXWBCBookWindow* book_ = nullptr;
  int resetView_ = 1;
  float scale_ = 1.0f;
  bool periodRaised_ = false;
};
