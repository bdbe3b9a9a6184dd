#pragma once
// PlayerControl: the player's driver of a racer. Enabled while the player drives; the input
// handling comes with the player-control work.

#include "platform/core/behaviour.h"

namespace redline {

class PlayerControl : public Behaviour {
    REDLINE_COMPONENT(PlayerControl)
};

}  // namespace redline
