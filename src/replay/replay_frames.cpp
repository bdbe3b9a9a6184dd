/*
 * Translates between a live vehicle and its recorded step. Capturing reads pose, velocities and
 * driver inputs into one value, and applying writes them back to the body and to whichever
 * controllers sit on its object.
 */
#include "replay/replay_frames.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"

namespace redline {

// The root must not be null, as it is read on every path; the body and controllers may be missing.
VehicleState CaptureVehicleState(const RecordedVehicle& v) {
    const Vector3 velocity = v.rigid ? v.rigid->Velocity() : Vector3::Zero();
    const Vector3 spin = v.rigid ? v.rigid->AngularVelocity() : Vector3::Zero();
    if (v.car)
        return {v.root->Position(), v.root->Rotation(), velocity, spin, v.car->motorInput,
                v.car->brakeInput, v.car->handbrakeInput, v.car->steerInput};
    if (v.motorbike)
        return {v.root->Position(), v.root->Rotation(), velocity,       spin,
                v.motorbike->motorInput, v.motorbike->brakeInput, 0, v.motorbike->steerInput};
    // With neither controller the pose and velocities are still kept, and the inputs are zero.
    return {v.root->Position(), v.root->Rotation(), velocity, spin, 0, 0, 0, 0};
}

void ApplyVehicleState(Rigidbody& rigid, const VehicleState& s, bool normalSpeed) {
    if (normalSpeed) {
        rigid.MovePosition(s.Position);
        rigid.MoveRotation(s.Rotation);
    } else {
        rigid.SetPosition(s.Position);
        rigid.SetRotation(s.Rotation);
    }
    rigid.SetVelocity(s.Velocity);
    rigid.SetAngularVelocity(s.AngularVelocity);
    // Set on every call, so going back to normal speed after a rewind or fast-forward hands the
    // body back to the simulation.
    rigid.isKinematic = !normalSpeed;
    GameObject& object = rigid.GetGameObject();
    if (auto* car = object.GetComponent<Car_Controller>()) {
        car->motorInput = s.Throttle;
        car->brakeInput = s.Brake;
        car->handbrakeInput = s.Handbrake;
        car->steerInput = s.Steer;
    }
    if (auto* bike = object.GetComponent<Motorbike_Controller>()) {
        bike->motorInput = s.Throttle;
        bike->brakeInput = s.Brake;
        bike->steerInput = s.Steer;
    }
}

void ApplyChassisState(Transform& chassis, const MotorbikeChassisState& s) {
    chassis.SetLocalRotation(s.chassisRot);
}

}  // namespace redline
