// The arcball that turns the models of every weapon that does not drive on
// the ground: dragging with the left button rolls a ball of `radius` (in
// half-window units) under the pointer.
#pragma once
#include "d3dx8.h"
#include "windows.h"

class NRXWBCArcBall {
 public:
  NRXWBCArcBall();

  // The start rotations (close to three quarters of a turn about the
  // vertical), both matrices identity, not dragging.
  void Reset();
  void SetWindow(int width, int height, float radius);
  // Left button down and up and mouse moves; true when handled.
  bool HandleMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The point of the window (client coordinates) on the ball: inside the
  // circle on its front half, outside it on its rim (z = 0).
  D3DXVECTOR3 ScreenToVector(int x, int y) const;

  const D3DXMATRIX& RotationMatrix() const { return rotation_; }
  // The model window puts its start view here on a view reset.
  void SetRotationMatrix(const D3DXMATRIX& m) { rotation_ = m; }
  const D3DXMATRIX& DragMatrix() const { return drag_; }
  const D3DXQUATERNION& CurrentRotation() const { return current_; }
  const D3DXQUATERNION& DownRotation() const { return down_; }
  bool Dragging() const { return dragging_ != 0; }

 private:
  int width_ = 0, height_ = 0;
  float radius_ = 1.0f;
  D3DXQUATERNION down_;
  D3DXQUATERNION current_;
  D3DXMATRIX rotation_;
  D3DXMATRIX drag_;
  int dragging_ = 0;
  int rightHanded_ = 0;
  // Where the drag began, on the ball.
  D3DXVECTOR3 downVector_{0, 0, 1};
};
