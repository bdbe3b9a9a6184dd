#pragma once
// The enumerations every component of a race scene shares. Saved and scene data name the values
// by their text, so the names are part of the data format.

#include "platform/core/enum_names.h"

namespace redline {

REDLINE_ENUM(RaceType, Circuit = 0, LapKnockout = 1, TimeTrial = 2, SpeedTrap = 3,
             Checkpoints = 4, Elimination = 5, Drift = 6)

REDLINE_ENUM(RaceState, StartingGrid = 0, Racing = 1, Paused = 2, Complete = 3, KnockedOut = 4,
             Replay = 5)

/// How the player's grid slot is chosen.
REDLINE_ENUM(PlayerSpawnPosition, Randomized = 0, Selected = 1)

/// Whether the racers' lap clocks count up from 0 or down from a time allowance.
REDLINE_ENUM(TimerType, CountUp = 0, CountDown = 1)

/// How opponent vehicles are picked from the opponent templates.
REDLINE_ENUM(AISpawnType, Randomized = 0, Order = 1)

}  // namespace redline
