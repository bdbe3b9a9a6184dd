/*
 * Reaches a racer's vehicle whether it is a car or a motorbike, looking the components up on each
 * call and keeping no state, so a racer that lacks one is skipped or reads as 0.
 */
#include "race/racer_vehicle.h"

#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"

namespace redline {

void SetVehicleControllable(GameObject& racer, bool controllable) {
    if (auto* car = racer.GetComponent<Car_Controller>()) car->controllable = controllable;
    if (auto* bike = racer.GetComponent<Motorbike_Controller>()) bike->controllable = controllable;
}

float VehicleCurrentSpeed(const GameObject& racer) {
    float speed = 0;
    if (auto* car = racer.GetComponent<Car_Controller>()) speed = car->currentSpeed;
    if (auto* bike = racer.GetComponent<Motorbike_Controller>()) speed = bike->currentSpeed;
    return speed;
}

float RacerBodySpeed(const GameObject& racer) {
    const Rigidbody* body = racer.GetComponent<Rigidbody>();
    return body ? body->Velocity().Magnitude() : 0.0f;
}

void PlaceRacer(GameObject& racer, const Vector3& position, const Quaternion& rotation) {
    // With a body, the pose goes through the physics and both velocities are cleared, so old
    // motion does not carry on at the new place; the transform is written only for a racer without
    // one.
    if (Rigidbody* body = racer.GetComponent<Rigidbody>()) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
        body->SetPosition(position);
        body->SetRotation(rotation);
        return;
    }
    racer.GetTransform().SetPositionAndRotation(position, rotation);
}

}  // namespace redline
