#pragma once
// What the race rules need from a racer's vehicle and rigid body, in one place: whichever
// vehicle controller the racer carries, and the body the physics moves.

#include "platform/core/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace redline {

/// Sets `controllable` on the racer's car and motorbike controllers, whichever it has.
void SetVehicleControllable(GameObject& racer, bool controllable);

/// The racer's vehicle speed in its display unit: the motorbike's when it has one, else the
/// car's, else 0.
float VehicleCurrentSpeed(const GameObject& racer);

/// The racer's rigid-body speed in metres per second; 0 without a body.
float RacerBodySpeed(const GameObject& racer);

/// Stops the racer's body (no linear or angular velocity) and puts it at a pose.
void PlaceRacer(GameObject& racer, const Vector3& position, const Quaternion& rotation);

}  // namespace redline
