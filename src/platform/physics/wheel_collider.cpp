#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/data/field.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace redline {
namespace {

constexpr float kTwoPi = 2.0f * kPi;
/// Below this speed (m/s) slips are measured against it, so they stay finite at rest.
constexpr float kSlipSpeedFloor = 0.5f;
/// Below this sliding speed (m/s) the tyre holds like static friction, with its peak grip, so a
/// parked vehicle does not creep.
constexpr float kStaticSpeed = 1.0f;
/// Rounds of the little solver that shares the work between brake and tyre.
constexpr int kSolverRounds = 4;
/// Share of a bottomed-out wheel's penetration pushed out per step.
constexpr float kBumpStopBias = 0.2f;

// A body for the tyre to push: null for static ground and for kinematic bodies.
btRigidBody* DynamicBody(Rigidbody* body) {
    if (!body || body->isKinematic || !body->Runtime()->inWorld) return nullptr;
    return body->Runtime()->body.get();
}

btVector3 VelocityAt(const btRigidBody* body, const btVector3& point) {
    return body ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition())
                : btVector3(0, 0, 0);
}

float Denominator(const btRigidBody* body, const btVector3& point, const btVector3& direction) {
    return body ? static_cast<float>(body->computeImpulseDenominator(point, direction)) : 0.0f;
}

// Spin inertia of a solid disc (kg m^2).
float WheelInertia(float mass, float radius) {
    return std::max(0.5f * mass * radius * radius, 1e-3f);
}

void Push(btRigidBody* body, const btVector3& impulse, const btVector3& point) {
    if (body) body->applyImpulse(impulse, point - body->getCenterOfMassPosition());
}

}  // namespace

/// What one step knows about the wheel's contact.
struct WheelCollider::Contact {
    btRigidBody* self = nullptr;    ///< the carried body when it can be pushed
    const btRigidBody* moving = nullptr;  ///< the carried body, for its velocity
    btRigidBody* ground = nullptr;  ///< the ground's body when it can be pushed
    Rigidbody* groundBody = nullptr;
    btVector3 point, apply, normal, up;
    float distance = 0;  ///< from `center` down to the ground (metres)
    float load = 0;      ///< newtons, from the suspension
    Collider* collider = nullptr;
    bool active = false;  ///< touching in this step, tyre forces still to come

    btVector3 Relative() const {
        btVector3 v = VelocityAt(moving, apply);
        if (groundBody && !ground) v -= ToBt(groundBody->GetPointVelocity(FromBt(point)));
        return v - VelocityAt(ground, point);
    }
    float Denominator(const btVector3& direction) const {
        return redline::Denominator(self, apply, direction) +
               redline::Denominator(ground, point, direction);
    }
    void Apply(const btVector3& impulse) const {
        Push(self, impulse, apply);
        Push(ground, -impulse, point);
    }
};

WheelCollider::WheelCollider() = default;
WheelCollider::~WheelCollider() = default;

void JointSpring::Fields(FieldVisitor& v) {
    v("spring", spring);
    v("damper", damper);
    v("targetPosition", targetPosition);
}

void WheelCollider::Fields(FieldVisitor& v) {
    v("enabled", enabled_);
    v("center", center);
    v("radius", radius);
    v("mass", mass);
    v("wheelDampingRate", wheelDampingRate);
    v("suspensionDistance", suspensionDistance);
    v("forceAppPointDistance", forceAppPointDistance);
    v("suspensionSpring", suspensionSpring);
    v("forwardFriction", forwardFriction);
    v("sidewaysFriction", sidewaysFriction);
}

void WheelCollider::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshState();
}

void WheelCollider::OnEnable() {
    world_ = &Engine::Current().Service<PhysicsWorld>();
    world_->AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (world_) world_->RemoveWheel(*this);
    world_ = nullptr;
}

void WheelCollider::Detach() {
    if (Rigidbody* body = body_.Get()) {
        std::erase(body->Runtime()->wheels, this);
        body->Runtime()->massDirty = true;
    }
    body_ = nullptr;
    ClearContact();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    hit = hit_;
    return isGrounded;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = GetTransform();
    position = t.TransformPoint(center) - t.Up() * extension_;
    rotation = t.Rotation() * Quaternion::AngleAxis(steerAngle, Vector3::Up()) *
               Quaternion::AngleAxis(spinAngle_, Vector3::Right());
}

Rigidbody* WheelCollider::FindBody(PhysicsWorld& world) {
    Rigidbody* body = body_.Get();
    if (body && body->Runtime()->world == &world) return body;
    Detach();
    body = GetGameObject().GetComponentInParent<Rigidbody>();
    if (!body || body->Runtime()->world != &world) return nullptr;
    body_ = body;
    body->Runtime()->wheels.push_back(this);
    body->Runtime()->massDirty = true;
    return body;
}

bool WheelCollider::InputsFinite() const {
    for (float f : {motorTorque, brakeTorque, steerAngle, radius, mass, wheelDampingRate,
                    suspensionDistance, forceAppPointDistance, suspensionSpring.spring,
                    suspensionSpring.damper, suspensionSpring.targetPosition})
        if (!std::isfinite(f)) return false;
    return IsFinite(center);
}

void WheelCollider::ClearContact() {
    isGrounded = false;
    if (contact_) contact_->active = false;
    hit_ = WheelHit{};
    localContact_ = Vector3::Zero();
    extension_ = std::max(suspensionDistance, 0.0f);
}

void WheelCollider::SpinFree(float dt) {
    const float inertia = WheelInertia(mass, radius);
    spin_ = (spin_ + motorTorque * dt / inertia) / (1.0f + std::max(wheelDampingRate, 0.0f) * dt / inertia);
    const float brakeStep = std::max(brakeTorque, 0.0f) * dt / inertia;
    spin_ = std::fabs(spin_) <= brakeStep ? 0.0f : spin_ - std::copysign(brakeStep, spin_);
}

void WheelCollider::Suspend(PhysicsWorld& world, float dt) {
    if (contact_) contact_->active = false;
    Rigidbody* body = FindBody(world);
    if (!InputsFinite()) {
        if (!warnedBadInput_)
            Log::Error("WheelCollider on " + GetGameObject().Path() +
                       ": a setting or input is not a number; the wheel does nothing");
        warnedBadInput_ = true;
        ClearContact();
        return;
    }
    warnedBadInput_ = false;
    if (!body || !body->IsSimulated()) {
        ClearContact();
        return;
    }
    const Transform& t = GetTransform();
    const float r = std::max(radius, 0.01f);
    const float travel = std::max(suspensionDistance, 0.0f);
    const Vector3 up = t.Up();
    const Vector3 origin = t.TransformPoint(center);
    // The ray starts a radius above the centre so a wheel pressed into the ground still finds it.
    RaycastHit hit;
    const bool found = world.Raycast(origin + up * r, -up, hit, travel + 2 * r,
                                     LayerTable::CollisionMask(GetGameObject().Layer()), body);
    if (!found) {
        ClearContact();
        SpinFree(dt);
        AdvanceSpin(dt);
        return;
    }
    {
        if (!contact_) contact_ = std::make_unique<Contact>();
        Contact& contact = *contact_;
        contact = Contact{};
        contact.self = DynamicBody(body);
        contact.moving = body->Runtime()->body.get();
        contact.groundBody = hit.rigidbody;
        contact.ground = DynamicBody(hit.rigidbody);
        contact.point = ToBt(hit.point);
        contact.normal = ToBt(hit.normal);
        contact.up = ToBt(up);
        contact.apply = contact.point + contact.up * forceAppPointDistance;
        contact.distance = hit.distance - r;
        contact.collider = hit.collider;
        contact.active = true;
        SolveSuspension(contact, dt);
        localContact_ = t.InverseTransformPoint(hit.point);
    }
}

void WheelCollider::AdvanceSpin(float dt) {
    spinAngle_ = std::fmod(spinAngle_ + spin_ * dt * kRad2Deg, 360.0f);
    rpm = spin_ * 60.0f / kTwoPi;
}

void WheelCollider::Grip(float dt) {
    if (!contact_ || !contact_->active) return;
    SolveTyre(*contact_, dt);
    contact_->active = false;
    AdvanceSpin(dt);
}

void WheelCollider::SolveSuspension(Contact& c, float dt) {
    const float r = std::max(radius, 0.01f);
    const float travel = std::max(suspensionDistance, 0.0f);
    const bool landed = !isGrounded;
    isGrounded = true;
    const float lastExtension = extension_;
    extension_ = std::clamp(c.distance - r, 0.0f, travel);
    const float compression = travel - extension_;

    // Suspension: spring and damper along the ground normal; the ground only pushes.
    const float kNormal = c.Denominator(c.normal);
    const float massNormal = kNormal > 0 ? 1.0f / kNormal : 0.0f;
    // The damper works on how fast the travel changed over the last step. The bodies' velocities
    // already hold this step's gravity, so damping those would carry part of the weight and keep
    // the spring from reaching its rest point. On the step that lands, the velocity is all there is.
    const float velocityApproach = -static_cast<float>(c.Relative().dot(c.normal));
    const float approach = landed ? velocityApproach : (lastExtension - extension_) / dt;
    const JointSpring& s = suspensionSpring;
    float damperImpulse = s.damper * approach * dt;
    if (massNormal > 0)  // never more than stops the compression: stable for light bodies too
        damperImpulse = std::clamp(damperImpulse, -std::fabs(approach) * massNormal,
                                   std::fabs(approach) * massNormal);
    const float springForce = s.spring * (compression - std::clamp(s.targetPosition, 0.0f, 1.0f) * travel);
    float normalImpulse = std::max(springForce * dt + damperImpulse, 0.0f);
    // Bump stop: a bottomed-out wheel meets the ground like a contact.
    const float bottomed = r - c.distance;
    if (bottomed >= 0 && massNormal > 0) {
        const float approachAfter = velocityApproach - normalImpulse * kNormal;
        const float stop = std::max(approachAfter, 0.0f) + kBumpStopBias * bottomed / dt;
        normalImpulse += stop * massNormal;
    }
    c.Apply(c.normal * normalImpulse);
    c.load = normalImpulse / dt;
}

void WheelCollider::SolveTyre(Contact& c, float dt) {
    const float r = std::max(radius, 0.01f);
    const float load = c.load;
    // Tyre axes along the ground.
    const Transform& t = GetTransform();
    const btVector3 heading =
        ToBt(t.Rotation() * (Quaternion::AngleAxis(steerAngle, Vector3::Up()) * Vector3::Forward()));
    btVector3 forward = heading - c.normal * heading.dot(c.normal);
    if (forward.length2() < 1e-8f) forward = c.up.cross(c.normal).cross(c.normal);
    forward.normalize();
    const btVector3 side = c.normal.cross(forward);

    const btVector3 v = c.Relative();
    float vLong = static_cast<float>(v.dot(forward));
    const float vLat = static_cast<float>(v.dot(side));
    const float inertia = WheelInertia(mass, r);
    spin_ = (spin_ + motorTorque * dt / inertia) / (1.0f + std::max(wheelDampingRate, 0.0f) * dt / inertia);

    const float rim = spin_ * r;
    const float forwardSlip = (rim - vLong) / std::max({std::fabs(vLong), std::fabs(rim), kSlipSpeedFloor});
    const float sidewaysSlip = std::atan2(vLat, std::max(std::fabs(vLong), kSlipSpeedFloor));
    const float sliding = std::max({std::fabs(vLong), std::fabs(vLat), std::fabs(rim)});
    const float still = 1.0f - Clamp01(sliding / kStaticSpeed);
    const float gripLong = Lerp(std::fabs(forwardFriction.Evaluate(forwardSlip)), forwardFriction.Peak(), still);
    const float gripLat = Lerp(std::fabs(sidewaysFriction.Evaluate(sidewaysSlip)), sidewaysFriction.Peak(), still);

    // Brake and tyre share the wheel's spin: a few rounds settle whether it rolls or locks.
    const float kLong = c.Denominator(forward);
    const float brakeLimit = std::max(brakeTorque, 0.0f) * dt;
    const float tyreLimit = gripLong * load * dt;
    float brakeImpulse = 0, tyreImpulse = 0;
    for (int round = 0; round < kSolverRounds; ++round) {
        const float brake = std::clamp(brakeImpulse - spin_ * inertia, -brakeLimit, brakeLimit);
        spin_ += (brake - brakeImpulse) / inertia;
        brakeImpulse = brake;
        const float slip = spin_ * r - vLong;
        const float tyre = std::clamp(tyreImpulse + slip / (r * r / inertia + kLong), -tyreLimit, tyreLimit);
        const float delta = tyre - tyreImpulse;
        tyreImpulse = tyre;
        spin_ -= delta * r / inertia;
        vLong += delta * kLong;
    }
    const float kLat = c.Denominator(side);
    const float latLimit = gripLat * load * dt;
    const float latImpulse = kLat > 0 ? std::clamp(-vLat / kLat, -latLimit, latLimit) : 0.0f;
    c.Apply(forward * tyreImpulse + side * latImpulse);

    hit_.point = FromBt(c.point);
    hit_.normal = FromBt(c.normal);
    hit_.forwardDir = FromBt(forward);
    hit_.sidewaysDir = FromBt(side);
    hit_.force = load;
    hit_.forwardSlip = forwardSlip;
    hit_.sidewaysSlip = sidewaysSlip;
    hit_.collider = c.collider;
}

}  // namespace redline
