#pragma once
// Rigidbody: makes its object move under forces, gravity and contacts. The colliders on its
// object and below it (down to any nested body) form its shape. After every physics step the
// object's transform is written from the simulation; a transform moved by code is taken over at
// the next step (a teleport that keeps the velocities).
//
// Field edits (mass, drag, constraints, kinematic...) take effect at the next physics step.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace redline {

class PhysicsWorld;
struct BodyRuntime;

/// How AddForce and AddTorque read their vector.
REDLINE_ENUM(ForceMode, Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5)

/// Axes a body may not move along (world axes) or turn about (its own axes). Combine with |.
REDLINE_ENUM(RigidbodyConstraints, None = 0, FreezePositionX = 2, FreezePositionY = 4,
             FreezePositionZ = 8, FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64,
             FreezePosition = 14, FreezeRotation = 112, FreezeAll = 126)

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Component {
    REDLINE_COMPONENT(Rigidbody)

    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms; must be above zero (a body with another mass is left out, with a log line).
    float mass = 1.0f;
    /// Linear drag per second: each step the velocity shrinks by the factor 1 - drag * dt.
    float drag = 0.0f;
    /// Angular drag per second, applied like `drag` to the angular velocity.
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Moved only by code (MovePosition, poses); pushes dynamic bodies but feels nothing.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    /// Cap on the angular speed (radians per second).
    float maxAngularVelocity = 7.0f;

    /// Linear velocity of the centre of mass (m/s, world axes). Setting it wakes the body.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Angular velocity (radians per second, world axes; positive turns clockwise looking along
    /// the vector, like our rotations).
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    /// Velocity of the body at a world point (m/s).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    /// Centre of mass in the object's local axes (metres). Follows the colliders until set.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(const Vector3& localCenter);
    /// Back to the centre the colliders give.
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    /// Principal moments of inertia about the centre of mass, in the object's axes (kg m^2).
    Vector3 InertiaTensor() const;

    /// The object's pose (its transform's, which the simulation writes after each step). Setting
    /// it moves the transform at once and the body at the next step, keeping the velocities.
    Vector3 Position() const;
    Quaternion Rotation() const;
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    /// Moves to a pose during the next step: a kinematic body travels there (pushing what is in
    /// the way); a dynamic body starts the step from it.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// Adds a force (or impulse, velocity change, acceleration) at the centre of mass for the
    /// next step. Non-finite values are refused with a log line.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: a force at the centre plus the torque it gives.
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    /// True while the body takes part in the simulation (not refused for bad input).
    bool IsSimulated() const;

    void Fields(FieldVisitor& v) override;

    /// The world's state for this body (physics internals).
    BodyRuntime* Runtime() const { return runtime_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;
    bool AcceptVector(const Vector3& v, const char* what) const;

    std::unique_ptr<BodyRuntime> runtime_;
    bool comSet_ = false;
    Vector3 comLocal_;
};

}  // namespace redline
