#pragma once
// Game-pad controls as the input layer numbers them. Every pad goes through SDL's game-controller
// mapping, so a pad's buttons have the same numbers whatever its make:
//
//   0 A (bottom face button)   5 right shoulder (RB)   10 guide          15 misc (share)
//   1 B (right face button)    6 back / view / select  11 d-pad up       16..19 paddles 1..4
//   2 X (left face button)     7 start / menu          12 d-pad down
//   3 Y (top face button)      8 left stick click      13 d-pad left
//   4 left shoulder (LB)       9 right stick click     14 d-pad right
//
// Sticks read -1..1 with positive to the right and up; triggers read 0 (released) to 1.

#include "platform/core/enum_names.h"

namespace redline {

/// An analogue control of a pad. `Triggers` is the right trigger minus the left one (-1..1).
REDLINE_ENUM(PadAxis, LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Triggers)

inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Triggers) + 1;
/// Pads the input layer tracks at once; pad 1 is slot 0.
inline constexpr int kMaxPads = 4;

}  // namespace redline
