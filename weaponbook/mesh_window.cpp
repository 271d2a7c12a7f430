#include "weaponbook/mesh_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "classlib/app.h"
#include "game/state/master/weapon.h"
#include "weaponbook/book_data.h"
#include "weaponbook/book_window.h"
#include "weaponbook/viewer_constants.h"

using namespace nrxwb;

namespace {

constexpr int kGroundLayer = 3;
constexpr UINT kTimerPeriodMs = 10;
// A scale the camera can divide by.
constexpr float kScaleFloor = 1.0e-3f;

}  // namespace

NRXWBCMeshWindow::NRXWBCMeshWindow(NRXWBCBookWindow* book, int record, int px, int py)
    : ktCWindow(kModelWindowClass, book, 0), record_(record), book_(book) {
  x = px;
  y = py;
  width = kModelWidth;
  height = kModelHeight;
  style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  title = "";
  if (!Create()) return;
  if (!MakeDevice()) {
    if (theApp.mainWindow && theApp.mainWindow->GetHandle())
      PostMessageA(theApp.mainWindow->GetHandle(), kMsgDeviceFailed, 0, 0);
    ready_ = 0;
  } else if (LoadFirstModel()) {
    RenderFrame();
    Start();
    ready_ = 1;
  }
  ShowWindow(handle, ready_ ? SW_SHOW : SW_HIDE);
  UpdateWindow(handle);
}

NRXWBCMeshWindow::~NRXWBCMeshWindow() {
  renderer_.Release();
  if (device_) device_->Release();
  device_ = nullptr;
  if (direct3d_) direct3d_->Release();
  direct3d_ = nullptr;
  // The finer clock was asked for this window only.
  if (periodRaised_) timeEndPeriod(kTimerPeriodMs);
  periodRaised_ = false;
}

bool NRXWBCMeshWindow::MakeDevice() {
  direct3d_ = Direct3DCreate8(D3D_SDK_VERSION);
  if (!direct3d_) return false;
  D3DDISPLAYMODE mode{};
  if (FAILED(direct3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return false;
  D3DCAPS8 caps{};
  direct3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
  present_ = {};
  present_.BackBufferWidth = 0;
  present_.BackBufferHeight = 0;
  present_.BackBufferFormat = mode.Format;
  present_.BackBufferCount = 1;
  present_.MultiSampleType = D3DMULTISAMPLE_NONE;
  present_.SwapEffect = D3DSWAPEFFECT_DISCARD;
  present_.hDeviceWindow = handle;
  present_.Windowed = TRUE;
  present_.EnableAutoDepthStencil = TRUE;
  present_.AutoDepthStencilFormat =
      SUCCEEDED(direct3d_->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, D3DUSAGE_DEPTHSTENCIL,
                                             D3DRTYPE_SURFACE, D3DFMT_D24S8))
          ? D3DFMT_D24S8
          : D3DFMT_D16;
  const bool shaders = caps.VertexShaderVersion >= D3DVS_VERSION(1, 1);
  const DWORD withHardware[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING,
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING};
  const DWORD withoutHardware[] = {D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
  const DWORD* order = shaders ? withHardware : withoutHardware;
  const int count = shaders ? 3 : 2;
  for (int i = 0; i < count && !device_; ++i) {
    D3DPRESENT_PARAMETERS tried = present_;
    if (FAILED(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, handle, order[i], &tried, &device_)))
      device_ = nullptr;
  }
  return device_ != nullptr;
}

std::string NRXWBCMeshWindow::ModelPath() const {
  std::string path;
  NRXWBCBookData* data = ViewerData();
  if (!data || record_ < 0 || record_ >= data->RecordCount()) return path;
  char name[16];
  std::snprintf(name, sizeof name, "%03d.x", static_cast<int>(data->Record(record_).modelNumber));
  NRXWBCBookData::MakePath(path, name, kPathModel);
  return path;
}

float NRXWBCMeshWindow::RecordScale() const {
  NRXWBCBookData* data = ViewerData();
  if (!data || record_ < 0 || record_ >= data->RecordCount()) return 1.0f;
  return data->Record(record_).scale;
}

bool NRXWBCMeshWindow::GroundWeapon() const {
  NRXWBCBookData* data = ViewerData();
  const NRXCWeapon* weapon = data ? data->RecordWeapon(record_) : nullptr;
  return weapon && weapon->layer == kGroundLayer;
}

bool NRXWBCMeshWindow::LoadFirstModel() {
  TIMECAPS timeCaps{};
  timeGetDevCaps(&timeCaps, sizeof timeCaps);
  if (!periodRaised_) periodRaised_ = timeBeginPeriod(kTimerPeriodMs) == TIMERR_NOERROR;
  const DWORD now = timeGetTime();
  D3DCAPS8 caps{};
  direct3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
  if (FAILED(renderer_.Init(now, device_, caps))) return false;
  scale_ = RecordScale();
  // Without a first model there is no camera: the window stays hidden, as
  // without a device, until a record with a model is shown.
  if (FAILED(renderer_.Load(ModelPath().c_str())) || !renderer_.Model()) return false;
  arcBall_.SetWindow(kModelWidth, kModelHeight, kArcBallRadius);
  device_->SetRenderState(D3DRS_ZENABLE, TRUE);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  return true;
}

void NRXWBCMeshWindow::Start() {
  if (!timerRunning_ && SetTimer(handle, kModelTimer, kModelFrameMs, nullptr)) timerRunning_ = 1;
}

void NRXWBCMeshWindow::Stop() {
  if (timerRunning_) KillTimer(handle, kModelTimer);
  timerRunning_ = 0;
}

void NRXWBCMeshWindow::SwitchModel() {
  const std::string path = ModelPath();
  if (ready_) {
    // A model that cannot be read leaves the one shown.
    renderer_.Load(path.c_str());
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    arcBall_.SetWindow(kModelWidth, kModelHeight, kArcBallRadius);
  } else if (device_ && SUCCEEDED(renderer_.Load(path.c_str())) && renderer_.Model()) {
    // The first record had no model; this one has.
    device_->SetRenderState(D3DRS_ZENABLE, TRUE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    arcBall_.SetWindow(kModelWidth, kModelHeight, kArcBallRadius);
    ready_ = 1;
    Start();
    ShowWindow(handle, SW_SHOW);
  }
  scale_ = RecordScale();
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
}

void NRXWBCMeshWindow::SetZoomLevel(int level) { zoom_ = std::clamp(level, kZoomMinimum, kZoomMaximum); }

void NRXWBCMeshWindow::RenderFrame() {
  if (!device_ || !renderer_.Model()) return;
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kModelClearColour, 1.0f, 0);
  device_->BeginScene();
  const DWORD t = timeGetTime();
  const float r = renderer_.CameraRadius();
  D3DXMatrixTranslation(&renderer_.modelOffset, 0.0f, -0.25f * r, 0.0f);
  if (GroundWeapon()) {
    ApplyGroundAttitude(attitude_);
    D3DXMatrixRotationYawPitchRoll(&renderer_.worldRotation, attitude_.yaw, attitude_.pitch, attitude_.roll);
  } else if (resetView_) {
    D3DXMATRIX start;
    D3DXMatrixRotationYawPitchRoll(&start, attitude_.yaw, attitude_.pitch, attitude_.roll);
    arcBall_.SetRotationMatrix(start);
    renderer_.worldRotation = start;
    resetView_ = 0;
  } else {
    renderer_.worldRotation = arcBall_.RotationMatrix();
  }
  const float scale = std::isfinite(scale_) && scale_ > kScaleFloor ? scale_ : kScaleFloor;
  D3DXMatrixTranslation(&renderer_.view, 0.0f, 0.0f,
                        r * (kZoomFarthest - kZoomStep * static_cast<float>(zoom_)) / scale);
  renderer_.Update(t);
  renderer_.Draw();
  device_->EndScene();
  // A lost device comes back by a reset, tried again every frame; the reset
  // needs the default pool empty, and the device's state is made again.
  if (FAILED(device_->Present(nullptr, nullptr, nullptr, nullptr))) {
    renderer_.ReleaseDefaultPool();
    D3DPRESENT_PARAMETERS again = present_;
    if (SUCCEEDED(device_->Reset(&again)) && SUCCEEDED(renderer_.RestoreDefaultPool())) {
      device_->SetRenderState(D3DRS_ZENABLE, TRUE);
      device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
  }
}

int NRXWBCMeshWindow::OnCommand(ktCMessage*, int, int) { return 0; }

int NRXWBCMeshWindow::OnMessage(ktCMessage* msg) {
  const bool ground = GroundWeapon();
  switch (msg->message) {
    case WM_TIMER:
      if (ready_) RenderFrame();
      return 1;
    case WM_MOUSEMOVE: {
      if (GetFocus() != handle) SetFocus(handle);
      if (!ground) {
        arcBall_.HandleMouse(handle, msg->message, msg->wParam, msg->lParam);
        return 1;
      }
      // Signed: a drag that leaves the window to the left or above has
      // negative coordinates, not ones near 65535.
      const int px = static_cast<SHORT>(LOWORD(msg->lParam));
      const int py = static_cast<SHORT>(HIWORD(msg->lParam));
      if (msg->wParam & MK_LBUTTON) DragGroundAttitude(attitude_, px - lastX_, py - lastY_);
      lastX_ = px;
      lastY_ = py;
      return 1;
    }
    case WM_LBUTTONDOWN:
      if (!ground) {
        arcBall_.HandleMouse(handle, msg->message, msg->wParam, msg->lParam);
        return 1;
      }
      lastX_ = static_cast<SHORT>(LOWORD(msg->lParam));
      lastY_ = static_cast<SHORT>(HIWORD(msg->lParam));
      SetCapture(handle);
      return 1;
    case WM_LBUTTONUP:
      if (!ground) {
        arcBall_.HandleMouse(handle, msg->message, msg->wParam, msg->lParam);
        return 1;
      }
      ReleaseCapture();
      return 1;
    case WM_RBUTTONDOWN:
      attitude_ = NRXWBCAttitude{};
      if (!ground) {
        resetView_ = 1;
        arcBall_.Reset();
      }
      return 1;
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(msg->wParam);
      const int level = delta > 0 ? std::max(kZoomMinimum, zoom_ - 1) : std::min(kZoomMaximum, zoom_ + 1);
      if (level != zoom_) {
        zoom_ = level;
        if (book_ && book_->GetHandle()) PostMessageA(book_->GetHandle(), kMsgSetZoomFromModel, 0, 0);
      }
      return 1;
    }
    case WM_DESTROY:
      Stop();
      return 1;
    default:
      return 0;
  }
}
