#pragma once
// Opponent difficulty presets. `Custom` keeps whatever the opponent's own settings are.

#include "platform/data/enum_names.h"

namespace redline {

REDLINE_ENUM(AiDifficulty, Custom = 0, Easy = 1, Meduim = 2, Hard = 3)

}  // namespace redline
