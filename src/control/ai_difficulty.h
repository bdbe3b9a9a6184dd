#pragma once
// Opponent difficulty presets and the computer driver's two driving states.

#include "platform/core/enum_names.h"

namespace redline {

/// `Custom` keeps whatever the opponent's own settings are.
REDLINE_ENUM(AiDifficulty, Custom = 0, Easy = 1, Meduim = 2, Hard = 3)

/// Following the route, or steering round a racer ahead.
REDLINE_ENUM(AiState, FollowingPath = 0, Overtaking = 1)

}  // namespace redline
