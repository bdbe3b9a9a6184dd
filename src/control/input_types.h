#pragma once
// How the player drives: the input path, the desktop device in use, and the touch steering mode.

#include "platform/core/enum_names.h"

namespace redline {

/// `Automatic` reads exactly like `Mobile`.
REDLINE_ENUM(InputTypes, Desktop = 0, Mobile = 1, Automatic = 2)
REDLINE_ENUM(InputController, Keyboard = 0, XboxController = 1)
REDLINE_ENUM(MobileSteerType, TiltToSteer = 0, TouchSteer = 1)

}  // namespace redline
