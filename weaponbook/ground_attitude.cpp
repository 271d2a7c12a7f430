#include "weaponbook/ground_attitude.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr float kTurn = 6.2831855f;
constexpr float kDragStep = 0.01f;

}  // namespace

NRXWBCFacing GroundFacing(float y) {
  if (y > 1.096f && y < 2.0455928f) return NRXWBCFacing::Right;
  if (y >= 2.0455928f && y <= 4.2375927f) return NRXWBCFacing::Front;
  if (y > 4.2375927f && y < 5.1871853f) return NRXWBCFacing::Left;
  return NRXWBCFacing::Back;
}

bool RolledOver(float roll) { return roll >= kHalfPi && roll <= kThreeHalfPi; }

float WrapTurn(float angle) {
  if (!std::isfinite(angle)) return 0.0f;
  if (angle > kTurn) return 0.0f;
  if (angle < 0.0f) {
    angle += kTurn;
    // A drag of more than a turn in one move still lands within the turn.
    if (angle < 0.0f) angle = std::fmod(angle, kTurn) + kTurn;
    if (angle >= kTurn) angle = 0.0f;
  }
  return angle;
}

void ApplyGroundAttitude(NRXWBCAttitude& a) {
  float& p = a.pitch;
  float& y = a.yaw;
  float& r = a.roll;
  const bool over = RolledOver(r);
  const NRXWBCFacing before = GroundFacing(y);
  if (r >= 0.6f && r <= 2.5415926f) {
    if (y < kHalfPi)
      y = 0.0f;
    else if (y < kPi)
      y = kPi;
  } else if (r >= 3.7415929f && r <= 5.6831856f) {
    if (y > kThreeHalfPi)
      y = 0.0f;
    else if (y > kPi)
      y = kPi;
  } else if (p > 0.0f && p <= kHalfPi) {
    if (!over) {
      if (before == NRXWBCFacing::Right && y < kHalfPi) y = kHalfPi;
      if (before == NRXWBCFacing::Left && y > kThreeHalfPi) y = kThreeHalfPi;
    } else {
      if (before == NRXWBCFacing::Right && y > kHalfPi) y = kHalfPi;
      if (before == NRXWBCFacing::Left && y < kThreeHalfPi) y = kThreeHalfPi;
    }
  } else if (p > kThreeHalfPi && p <= kTurn) {
    if (!over) {
      if (before == NRXWBCFacing::Right && y > kHalfPi) y = kHalfPi;
      if (before == NRXWBCFacing::Left && y < kThreeHalfPi) y = kThreeHalfPi;
    } else {
      if (before == NRXWBCFacing::Right && y < kHalfPi) y = kHalfPi;
      if (before == NRXWBCFacing::Left && y > kThreeHalfPi) y = kThreeHalfPi;
    }
  }
  switch (GroundFacing(y)) {
    case NRXWBCFacing::Front:
      if (!over) {
        if (p > kThreeHalfPi)
          p = 0.0f;
        else if (p > kHalfPi)
          p = kHalfPi;
      } else {
        if (p < kHalfPi)
          p = 0.0f;
        else if (p < kThreeHalfPi)
          p = kThreeHalfPi;
      }
      break;
    case NRXWBCFacing::Back:
      if (!over) {
        if (p < kHalfPi)
          p = 0.0f;
        else if (p < kThreeHalfPi)
          p = kThreeHalfPi;
      } else {
        if (p > kThreeHalfPi)
          p = 0.0f;
        else if (p > kHalfPi)
          p = kHalfPi;
      }
      break;
    case NRXWBCFacing::Left:
      if (r > kThreeHalfPi)
        r = 0.0f;
      else if (r > kHalfPi)
        r = kHalfPi;
      break;
    case NRXWBCFacing::Right:
      if (r < kHalfPi)
        r = 0.0f;
      else if (r < kThreeHalfPi)
        r = kThreeHalfPi;
      break;
  }
}

void DragGroundAttitude(NRXWBCAttitude& a, int dx, int dy) {
  if (dx != 0) a.yaw = WrapTurn(a.yaw - kDragStep * static_cast<float>(dx));
  if (dy != 0) {
    const NRXWBCFacing facing = GroundFacing(a.yaw);
    if (facing == NRXWBCFacing::Front || facing == NRXWBCFacing::Back)
      a.pitch = WrapTurn(a.pitch + kDragStep * static_cast<float>(dy));
    else
      a.roll = WrapTurn(a.roll - kDragStep * static_cast<float>(dy));
  }
}
