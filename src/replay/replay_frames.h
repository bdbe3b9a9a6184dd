#pragma once
// The records of one recorded physics step, shared by the replay and the time-trial ghost: the
// vehicle's pose, motion and driver inputs, and the local rotation of a motorbike's leaning
// chassis. A vehicle's steps are taken and played back through the functions below, so a replay
// and a ghost move a vehicle the same way.

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "replay/record_list.h"

namespace redline {

class Car_Controller;
class Motorbike_Controller;
class Rigidbody;
class Transform;

/// One vehicle at one physics step.
struct VehicleState {
    /// World position of the racer's root (metres).
    Vector3 Position;
    /// World rotation of the racer's root.
    Quaternion Rotation;
    /// Rigid-body linear velocity (m/s).
    Vector3 Velocity;
    /// Rigid-body angular velocity (rad/s).
    Vector3 AngularVelocity;
    /// The controller's inputs at that step; the handbrake is always 0 for a motorbike.
    float Throttle = 0;
    float Brake = 0;
    float Handbrake = 0;
    float Steer = 0;

    VehicleState() = default;
    VehicleState(Vector3 position, Quaternion rotation, Vector3 velocity, Vector3 angularVelocity,
                 float throttle, float brake, float handbrake, float steer)
        : Position(position), Rotation(rotation), Velocity(velocity),
          AngularVelocity(angularVelocity), Throttle(throttle), Brake(brake),
          Handbrake(handbrake), Steer(steer) {}
};

/// The local rotation of a motorbike's chassis at one physics step.
struct MotorbikeChassisState {
    Quaternion chassisRot;

    MotorbikeChassisState() = default;
    explicit MotorbikeChassisState(Quaternion rot) : chassisRot(rot) {}
};

using VehicleStateList = RecordList<VehicleState>;
using ChassisStateList = RecordList<MotorbikeChassisState>;

/// What one recorded vehicle is made of, found on its object.
struct RecordedVehicle {
    Transform* root = nullptr;
    Rigidbody* rigid = nullptr;
    Car_Controller* car = nullptr;
    Motorbike_Controller* motorbike = nullptr;
    /// The motorbike's chassis transform, if it has one.
    Transform* chassis = nullptr;
};

/// The state of `vehicle` now: pose from its root, velocities from its body (zero without one),
/// inputs from its car controller, else its motorbike controller.
VehicleState CaptureVehicleState(const RecordedVehicle& vehicle);

/// Puts `rigid` at a recorded step. At normal speed the pose goes through the physics engine's
/// moves, so the body is simulated from it; otherwise the pose is set directly and the body made
/// kinematic. The velocities are set either way, and the inputs written into the controllers on
/// the body's object so that wheels, sound and effects follow the recording.
void ApplyVehicleState(Rigidbody& rigid, const VehicleState& state, bool normalSpeed);

/// Sets a chassis's local rotation.
void ApplyChassisState(Transform& chassis, const MotorbikeChassisState& state);

}  // namespace redline
