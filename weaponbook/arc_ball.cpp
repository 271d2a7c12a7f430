#include "weaponbook/arc_ball.h"

#include <cmath>

namespace {

// The quaternion that turns unit vector u onto unit vector w: its axis is
// u × h and its cosine u · h, h being the half-way vector. Opposite vectors
// have no half-way vector; any axis across u gives the half turn.
D3DXQUATERNION TurnBetween(const D3DXVECTOR3& u, const D3DXVECTOR3& w) {
  D3DXVECTOR3 sum = u + w;
  D3DXVECTOR3 h;
  if (D3DXVec3LengthSq(&sum) < 1e-12f) {
    const D3DXVECTOR3 other = std::fabs(u.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
    D3DXVec3Cross(&h, &u, &other);
  } else {
    h = sum;
  }
  D3DXVec3Normalize(&h, &h);
  D3DXVECTOR3 axis;
  D3DXVec3Cross(&axis, &u, &h);
  return D3DXQUATERNION(axis.x, axis.y, axis.z, D3DXVec3Dot(&u, &h));
}

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
  D3DXVECTOR3 out(0, 0, 1);
  if (D3DXVec3LengthSq(&v) > 0.0f) D3DXVec3Normalize(&out, &v);
  return out;
}

}  // namespace

NRXWBCArcBall::NRXWBCArcBall() { Reset(); }

void NRXWBCArcBall::Reset() {
  down_ = D3DXQUATERNION(0.0061453f, -0.6933020f, -0.0159835f, 0.7204420f);
  current_ = D3DXQUATERNION(0.0239230f, -0.6973380f, -0.0170914f, 0.7161370f);
  D3DXMatrixIdentity(&rotation_);
  D3DXMatrixIdentity(&drag_);
  dragging_ = 0;
  rightHanded_ = 0;
}

void NRXWBCArcBall::SetWindow(int width, int height, float radius) {
  width_ = width;
  height_ = height;
  radius_ = radius;
}

D3DXVECTOR3 NRXWBCArcBall::ScreenToVector(int x, int y) const {
  // A window of no size, or no radius, has no ball: every point is its front.
  const float sx = radius_ * static_cast<float>(width_) * 0.5f;
  const float sy = radius_ * static_cast<float>(height_) * 0.5f;
  if (!(sx > 0.0f) || !(sy > 0.0f)) return D3DXVECTOR3(0, 0, 1);
  const float a = static_cast<float>(width_ / 2 - x) / sx;
  const float b = static_cast<float>(y - height_ / 2) / sy;
  const float s = a * a + b * b;
  if (s > 1.0f) {
    const float scale = 1.0f / std::sqrt(s);
    return D3DXVECTOR3(a * scale, b * scale, 0.0f);
  }
  return D3DXVECTOR3(a, b, std::sqrt(1.0f - s));
}

bool NRXWBCArcBall::HandleMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<SHORT>(LOWORD(lParam));
  const int y = static_cast<SHORT>(HIWORD(lParam));
  switch (message) {
    case WM_LBUTTONDOWN:
      dragging_ = 1;
      SetCapture(window);
      downVector_ = ScreenToVector(x, y);
      down_ = current_;
      return true;
    case WM_LBUTTONUP:
      dragging_ = 0;
      ReleaseCapture();
      return true;
    case WM_MOUSEMOVE:
      if (!(wParam & MK_LBUTTON)) return true;
      if (dragging_) {
        const D3DXQUATERNION q = TurnBetween(Unit(downVector_), Unit(ScreenToVector(x, y)));
        D3DXQuaternionMultiply(&current_, &down_, &q);
        D3DXMatrixRotationQuaternion(&drag_, &q);
      } else {
        D3DXMatrixIdentity(&drag_);
      }
      D3DXMatrixRotationQuaternion(&rotation_, &current_);
      dragging_ = 1;
      return true;
    default:
      return false;
  }
}
