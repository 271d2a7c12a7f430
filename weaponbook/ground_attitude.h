// How the mouse turns a ground vehicle's model: three angles, pitch, yaw and
// roll, with rules that keep the vehicle seen from above whichever way it is
// turned.
#pragma once

enum class NRXWBCFacing { Front, Back, Left, Right };

struct NRXWBCAttitude {
  float pitch = 0.0f;
  float yaw = 4.712389f;
  float roll = 0.0f;
};

// Which side of the vehicle a yaw shows.
NRXWBCFacing GroundFacing(float yaw);
// The roll has turned the vehicle on its back.
bool RolledOver(float roll);
// The rules of every frame: the yaw by the roll and the pitch, then the
// pitch or the roll by the facing.
void ApplyGroundAttitude(NRXWBCAttitude& a);
// A drag of (dx, dy) pixels with the left button: the yaw follows dx, the
// pitch (seen from the front or back) or the roll (from a side) follows dy.
// Every changed angle stays within one turn.
void DragGroundAttitude(NRXWBCAttitude& a, int dx, int dy);
// Above a turn wraps to 0, below 0 gets a turn added.
float WrapTurn(float angle);
