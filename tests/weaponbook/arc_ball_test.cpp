// The arcball: where window points land on the ball, what a drag turns, and
// its reset.
#include "weaponbook/arc_ball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y))); }

NRXWBCArcBall Ball() {
  NRXWBCArcBall ball;
  ball.SetWindow(360, 150, 0.85f);
  return ball;
}

// The circle's radius is 0.85 of half the window: 153 pixels across, 63.75
// up and down.
TEST(ArcBall, WindowPointsOnTheBall) {
  const NRXWBCArcBall ball = Ball();
  const float half = 76.0f / 153.0f;
  const float farA = 30180.0f / 153.0f, farB = -30075.0f / 63.75f, farN = std::hypot(farA, farB);
  struct Case {
    int x, y;
    float vx, vy, vz;
  } cases[] = {
      {180, 75, 0, 0, 1},                                  // the centre
      {180 + 76, 75, -half, 0, std::sqrt(1 - half * half)},  // half way right: the ball's x runs leftwards
      {180, 75 + 32, 0, 32 / 63.75f, std::sqrt(1 - (32 / 63.75f) * (32 / 63.75f))},
      {0, 75, 1, 0, 0},                                    // outside the circle: on its rim
      {180, 149 + 500, 0, 1, 0},
      {-30000, -30000, farA / farN, farB / farN, 0},       // a drag far out of the window
  };
  for (const Case& c : cases) {
    const D3DXVECTOR3 v = ball.ScreenToVector(c.x, c.y);
    EXPECT_NEAR(D3DXVec3Length(&v), 1.0f, 1e-5f) << c.x << "," << c.y;
    EXPECT_NEAR(v.x, c.vx, 1e-5f) << c.x << "," << c.y;
    EXPECT_NEAR(v.y, c.vy, 1e-5f) << c.x << "," << c.y;
    EXPECT_NEAR(v.z, c.vz, 1e-5f) << c.x << "," << c.y;
  }
}

TEST(ArcBall, ResetGivesTheStartRotations) {
  NRXWBCArcBall ball = Ball();
  ball.HandleMouse(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, At(100, 40));
  ball.HandleMouse(nullptr, WM_MOUSEMOVE, MK_LBUTTON, At(250, 90));
  ball.Reset();
  const D3DXQUATERNION& down = ball.DownRotation();
  const D3DXQUATERNION& now = ball.CurrentRotation();
  EXPECT_FLOAT_EQ(down.x, 0.0061453f);
  EXPECT_FLOAT_EQ(down.y, -0.6933020f);
  EXPECT_FLOAT_EQ(down.z, -0.0159835f);
  EXPECT_FLOAT_EQ(down.w, 0.7204420f);
  EXPECT_FLOAT_EQ(now.x, 0.0239230f);
  EXPECT_FLOAT_EQ(now.y, -0.6973380f);
  EXPECT_FLOAT_EQ(now.z, -0.0170914f);
  EXPECT_FLOAT_EQ(now.w, 0.7161370f);
  EXPECT_TRUE(D3DXMatrixIsIdentity(&ball.RotationMatrix()));
  EXPECT_TRUE(D3DXMatrixIsIdentity(&ball.DragMatrix()));
  EXPECT_FALSE(ball.Dragging());
}

// Drags: to the same point (nothing turns), sideways (a turn about the
// vertical), and between opposite points of the rim (a half turn, no NaN).
TEST(ArcBall, DragsTurnFromTheDownRotation) {
  struct Case {
    int x0, y0, x1, y1;
    float angle;  // of the drag alone, radians
    D3DXVECTOR3 axis;
  } cases[] = {
      {180, 75, 180, 75, 0, {0, 0, 0}},
      {120, 75, 120, 75, 0, {0, 0, 0}},
      // From the centre to the right rim: a quarter turn about y (the ball's
      // x runs against the window's).
      {180, 75, 180 + 153, 75, 1.5707964f, {0, -1, 0}},
      {0, 75, 359, 75, 3.14159265f, {0, 0, 0}},
      {180, -400, 180, 600, 3.14159265f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    NRXWBCArcBall ball = Ball();
    const D3DXQUATERNION start = ball.CurrentRotation();
    EXPECT_TRUE(ball.HandleMouse(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, At(c.x0, c.y0)));
    EXPECT_TRUE(ball.HandleMouse(nullptr, WM_MOUSEMOVE, MK_LBUTTON, At(c.x1, c.y1)));
    const D3DXMATRIX& drag = ball.DragMatrix();
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(std::isfinite(drag[i])) << c.x0 << "," << c.y0;
    // The drag's own angle from its matrix's trace.
    const float trace = drag._11 + drag._22 + drag._33;
    EXPECT_NEAR(std::acos(std::clamp((trace - 1) / 2, -1.0f, 1.0f)), c.angle, 5e-3f) << c.x0 << "," << c.y0;
    if (c.axis != D3DXVECTOR3(0, 0, 0)) {
      D3DXQUATERNION q;
      D3DXQuaternionRotationMatrix(&q, &drag);
      D3DXVECTOR3 axis(q.x, q.y, q.z);
      D3DXVec3Normalize(&axis, &axis);
      EXPECT_NEAR(D3DXVec3Dot(&axis, &c.axis), 1.0f, 1e-4f);
    }
    // The current rotation is the start followed by the drag.
    D3DXQUATERNION dragQ, expected;
    D3DXQuaternionRotationMatrix(&dragQ, &drag);
    D3DXQuaternionMultiply(&expected, &start, &dragQ);
    const D3DXQUATERNION& now = ball.CurrentRotation();
    EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&now, &expected)), 1.0f, 1e-4f);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &now);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(ball.RotationMatrix()[i], m[i]);
    if (c.angle == 0) {
      EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&now, &start)), 1.0f, 1e-5f);
    }
  }
}

// A move with the button held but no press in the window (the press was on
// another window) starts dragging from the last press; without the button a
// move changes nothing.
TEST(ArcBall, MovesWithoutAPress) {
  NRXWBCArcBall ball = Ball();
  D3DXMATRIX written;
  D3DXMatrixRotationY(&written, 1.0f);
  ball.SetRotationMatrix(written);
  EXPECT_TRUE(ball.HandleMouse(nullptr, WM_MOUSEMOVE, 0, At(10, 10)));
  EXPECT_EQ(ball.RotationMatrix(), written);
  EXPECT_FALSE(ball.Dragging());
  EXPECT_TRUE(ball.HandleMouse(nullptr, WM_MOUSEMOVE, MK_LBUTTON, At(10, 10)));
  EXPECT_TRUE(ball.Dragging());
  EXPECT_TRUE(D3DXMatrixIsIdentity(&ball.DragMatrix()));
  D3DXMATRIX start;
  const D3DXQUATERNION q = ball.CurrentRotation();
  D3DXMatrixRotationQuaternion(&start, &q);
  EXPECT_EQ(ball.RotationMatrix(), start);
  EXPECT_FALSE(ball.HandleMouse(nullptr, WM_RBUTTONDOWN, 0, At(10, 10)));
  ball.HandleMouse(nullptr, WM_LBUTTONUP, 0, At(10, 10));
  EXPECT_FALSE(ball.Dragging());
}

}  // namespace
