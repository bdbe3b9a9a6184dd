#pragma once
// WheelCollider: a wheel on a suspension, hung from the body it belongs to (the nearest
// Rigidbody on its object or above). Every physics step it casts a ray down its object's -Y axis
// from `center`; where the ray meets the ground, a spring-damper pushes the body up and the tyre
// pushes it along the ground from the wheel's slip, through the two friction curves. The wheel
// spins under motor torque, brake torque, its damping and the road.
//
// Travel: at full compression the wheel's centre sits at `center`; at full extension it hangs
// `suspensionDistance` lower. Forward and sideways grip come from separate curves and do not
// limit each other.

#include <memory>
#include <span>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/ray_neighbourhood.h"
#include "platform/physics/wheel_friction_curve.h"

namespace redline {

class Collider;
class PhysicsWorld;
class Rigidbody;

/// The suspension's spring and damper.
struct JointSpring {
    /// N/m: force per metre of compression beyond the relaxed point.
    float spring = 35000.0f;
    /// N s/m: force per metre per second of compression speed.
    float damper = 4500.0f;
    /// Where along the travel the spring is relaxed: 0 at full extension (any compression pushes
    /// back), 1 at full compression; mid-travel unless set. At rest a wheel carrying load W sits
    /// at compression targetPosition * suspensionDistance + W / spring.
    float targetPosition = 0.5f;

    void Fields(FieldVisitor& v);
};

/// A wheel's ground contact of the last physics step; all zero while the wheel is in the air.
struct WheelHit {
    Vector3 point;        ///< where the tyre meets the ground (world)
    Vector3 normal;       ///< ground normal there
    Vector3 forwardDir;   ///< the rolling direction along the ground
    Vector3 sidewaysDir;  ///< along the ground, to the wheel's right
    /// Load on the tyre (newtons).
    float force = 0;
    /// (rim speed - ground speed) / the larger of the two (at least 0.5 m/s): positive when the
    /// wheel spins faster than the ground passes (wheelspin), negative when slower (braking);
    /// -1 for a locked wheel. Within -2 .. 2.
    float forwardSlip = 0;
    /// Slip angle in radians: positive when the tyre slides to its right.
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

class WheelCollider final : public Component {
    REDLINE_COMPONENT(WheelCollider)

    WheelCollider();
    ~WheelCollider() override;

    bool IsEnabled() const override { return enabled_; }
    void SetEnabled(bool enabled);

    /// The wheel's centre at full compression, in the object's local axes (metres).
    Vector3 center;
    /// Metres.
    float radius = 0.5f;
    /// Kilograms; with the radius it gives the wheel's spin inertia (a solid disc).
    float mass = 20.0f;
    /// Spin damping (N m per radian per second).
    float wheelDampingRate = 0.25f;
    /// Length of the travel (metres).
    float suspensionDistance = 0.3f;
    /// Suspension and tyre forces act this far above the contact point (metres).
    float forceAppPointDistance = 0.0f;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

    // Inputs, read at every step (not designer fields).
    /// N m; positive drives forward.
    float motorTorque = 0.0f;
    /// N m, 0 and up; holds the wheel's spin towards zero.
    float brakeTorque = 0.0f;
    /// Degrees about the object's up axis; positive steers right.
    float steerAngle = 0.0f;

    // Outputs of the last step.
    /// Revolutions per minute; positive rolls forward.
    float rpm = 0.0f;
    bool isGrounded = false;

    /// The contact of the last step; false (and `hit` all zero) in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// The wheel's centre and orientation now (steer and spin included), for its visual.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    /// The last contact point in the object's local axes (zero in the air). Its -y - radius over
    /// suspensionDistance is the travel: 0 fully compressed, 1 fully extended.
    Vector3 LocalContactPoint() const { return localContact_; }
    /// The body the wheel carries, or null.
    Rigidbody* AttachedRigidbody() const { return body_.Get(); }

    void Fields(FieldVisitor& v) override;

    /// One physics step, called by the world in passes over all wheels: every wheel finds the
    /// ground; then rounds in which every spring and damper pushes and every tyre grips. Each
    /// wheel so sees the body as all the others leave it, not half-way (one spring's push alone
    /// tilts the body).
    void Suspend(PhysicsWorld& world, float dt);
    /// The tyres: slips and grip, the rounds, then the report.
    void PrepareGrip(float dt);
    /// `rounds` rounds over all the wheels, run between PrepareGrip and FinishGrip: in each, every
    /// spring and damper pushes, then every tyre grips.
    static void Rounds(std::span<WheelCollider* const> wheels, int rounds, float dt);
    void FinishGrip(float dt);
    /// Leaves the body it carried (the world calls it when the wheel leaves).
    void Detach();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Contact;
    Rigidbody* FindBody(PhysicsWorld& world);
    bool InputsFinite() const;
    void SpinFree(float dt);
    void SolveSuspension(Contact& contact, float dt);
    /// One round of a wheel's spring and damper, and one of its tyre (inlined into Rounds; the
    /// template argument says the contact is the common one, see Contact::lone).
    template <bool kLone>
    void Damp(Contact& contact, float dt);
    template <bool kLone>
    void TyreRound(Contact& contact, float dt);
    void PrepareTyre(Contact& contact, float dt);
    void FinishContact(const Contact& contact);
    void AdvanceSpin(float dt);
    void ClearContact();

    bool enabled_ = true;
    PhysicsWorld* world_ = nullptr;
    Ref<Rigidbody> body_;
    float spin_ = 0;         ///< rad/s
    float spinAngle_ = 0;    ///< degrees, for the pose
    float extension_ = 0;    ///< metres below `center`
    WheelHit hit_;
    Vector3 localContact_;
    /// The road, terrain and barriers around the wheel, so its ray skips the broadphase.
    RayNeighbourhood nearby_;
    bool warnedBadInput_ = false;
    std::unique_ptr<Contact> contact_;
};

}  // namespace redline
