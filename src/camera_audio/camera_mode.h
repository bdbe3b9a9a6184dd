#pragma once
// How the player camera follows the player's vehicle, and the viewpoint markers on vehicles.

#include "platform/core/behaviour.h"

namespace redline {

/// Chase: a smoothed follow from behind. Fixed: locked to a marker on the vehicle. FirstPerson:
/// locked to a marker, with look-around.
REDLINE_ENUM(CameraMode, Chase = 0, Fixed = 1, FirstPerson = 2)

/// A viewpoint marker inside a vehicle template: first-person when its mode says so, fixed for
/// every other mode.
class ChildCameraPosition : public Component {
    REDLINE_COMPONENT(ChildCameraPosition)

    CameraMode mode = CameraMode::Fixed;

    void Fields(FieldVisitor& v) override { v("mode", mode); }
};

/// Carried by some scenes' camera rigs; it holds nothing and does nothing.
class CameraSwitcher : public Component {
    REDLINE_COMPONENT(CameraSwitcher)
};

}  // namespace redline
