#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/core/field.h"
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
/// Share of a bottomed-out wheel's penetration pushed out per step, and the fastest it is pushed
/// out (m/s), so a wheel deep in the ground comes out without launching its body.
constexpr float kBumpStopBias = 0.2f;
constexpr float kBumpStopSpeed = 1.0f;

// A body for the tyre to push: null for static ground and for kinematic bodies.
btRigidBody* DynamicBody(Rigidbody* body) {
    if (!body || body->isKinematic || !body->Runtime()->inWorld) return nullptr;
    return body->Runtime()->body.get();
}

float Denominator(const btRigidBody* body, const btVector3& point, const btVector3& direction) {
    return body ? static_cast<float>(body->computeImpulseDenominator(point, direction)) : 0.0f;
}

// A push on a body free along every axis. Bullet's applyImpulse multiplies by the body's linear
// and angular factors, which are then exactly 1, and x * 1 is x to the bit: this is its sum
// without them, added in place as it adds (Bullet's setters would also count a change).
[[gnu::always_inline]] inline void PushFree(btRigidBody& body, const btVector3& impulse,
                                            const btVector3& arm) {
    const_cast<btVector3&>(body.getLinearVelocity()) += impulse * body.getInvMass();
    const_cast<btVector3&>(body.getAngularVelocity()) +=
        body.getInvInertiaTensorWorld() * arm.cross(impulse);
}

// Bullet's applyImpulse step by step (its angular-factor test is on a pointer and always passes),
// so that the compiler inlines it into the tyre rounds rather than calling it out of line.
[[gnu::always_inline]] inline void Push(btRigidBody& body, const btVector3& impulse,
                                        const btVector3& arm, bool free) {
    if (body.getInvMass() == btScalar(0.)) return;
    if (free) {
        PushFree(body, impulse, arm);
    } else {
        body.applyCentralImpulse(impulse);
        body.applyTorqueImpulse(arm.cross(impulse * body.getLinearFactor()));
    }
}

bool FreeAlongEveryAxis(const btRigidBody* body) {
    if (!body) return false;
    const btVector3& linear = body->getLinearFactor();
    const btVector3& angular = body->getAngularFactor();
    return linear.x() == 1 && linear.y() == 1 && linear.z() == 1 && angular.x() == 1 &&
           angular.y() == 1 && angular.z() == 1;
}

// Spin inertia of a solid disc (kg m^2).
float WheelInertia(float mass, float radius) {
    return std::max(0.5f * mass * radius * radius, 1e-3f);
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
    float kNormal = 0;   ///< inverse mass along the normal at the contact
    float bottomed = 0;  ///< metres the wheel is pressed past full compression
    float stretch = 0;   ///< metres the spring is compressed past its relaxed point
    float springImpulse = 0, stopImpulse = 0;  ///< this step's (N s)
    // What every round of the spring and damper starts from; fixed for the step.
    float springPush = 0;       ///< N s: the spring's push over the step at this travel
    float gamma = 0;            ///< the spring's and damper's reach per m/s of approach
    float dampDivisor = 0;      ///< 1 + gamma * kNormal
    // The wheel's size for this step's rounds.
    float r = 0, inertia = 0, rimShare = 0;
    // The tyre's axes, slips, limits and impulses of this step.
    btVector3 forward, side;
    float forwardSlip = 0, sidewaysSlip = 0;
    float kLong = 0, kLat = 0;
    float gripLong = 0, gripLat = 0;  ///< share of the load each way
    float tyreLimit = 0, latLimit = 0, brakeLimit = 0;
    float tyreImpulse = 0, latImpulse = 0, brakeImpulse = 0;
    Collider* collider = nullptr;
    bool active = false;  ///< touching in this step, tyre forces still to come
    /// The contact's points from the bodies' centres of mass. Set when the tyre is prepared,
    /// before the rounds: the rounds change the bodies' velocities, and the bodies do not move
    /// until the world steps.
    btVector3 movingArm{0, 0, 0}, selfArm{0, 0, 0}, groundArm{0, 0, 0};
    /// Whether each pushed body moves freely along every axis (its factors all 1).
    bool selfFree = false, groundFree = false;
    /// The common case, which the rounds take without a test per push: the carried body, free
    /// along every axis and with mass, alone on ground that does not move.
    bool lone = false;

    void MeasureArms() {
        if (moving) movingArm = apply - moving->getCenterOfMassPosition();
        if (self) selfArm = apply - self->getCenterOfMassPosition();
        if (ground) groundArm = point - ground->getCenterOfMassPosition();
        selfFree = FreeAlongEveryAxis(self);
        groundFree = FreeAlongEveryAxis(ground);
        lone = self && moving == self && !ground && !groundBody && selfFree &&
               self->getInvMass() != btScalar(0.);
    }
    /// The carried body's velocity at the apply point less the ground's at its point. Inlined
    /// into the rounds (with Apply below), so the contact's values stay in registers there.
    template <bool kLone>
    [[gnu::always_inline]] btVector3 Relative() const {
        if constexpr (kLone) return self->getVelocityInLocalPoint(movingArm);
        btVector3 v = moving ? moving->getVelocityInLocalPoint(movingArm) : btVector3(0, 0, 0);
        if (ground) return v - ground->getVelocityInLocalPoint(groundArm);
        // Less nothing is the same to the bit: static ground takes no subtraction.
        if (groundBody) v -= ToBt(groundBody->GetPointVelocity(FromBt(point)));
        return v;
    }
    float Denominator(const btVector3& direction) const {
        return redline::Denominator(self, apply, direction) +
               redline::Denominator(ground, point, direction);
    }
    /// Pushes the carried body at the apply point and the ground back at its point.
    template <bool kLone>
    [[gnu::always_inline]] void Apply(const btVector3& impulse) const {
        if constexpr (kLone) {
            PushFree(*self, impulse, selfArm);
            return;
        }
        if (self) Push(*self, impulse, selfArm, selfFree);
        if (ground) Push(*ground, -impulse, groundArm, groundFree);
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
    // x - x is 0 for every finite x and NaN for an infinity or a NaN, so one sum tells them all.
    const float probe =
        (motorTorque - motorTorque) + (brakeTorque - brakeTorque) + (steerAngle - steerAngle) +
        (radius - radius) + (mass - mass) + (wheelDampingRate - wheelDampingRate) +
        (suspensionDistance - suspensionDistance) +
        (forceAppPointDistance - forceAppPointDistance) +
        (suspensionSpring.spring - suspensionSpring.spring) +
        (suspensionSpring.damper - suspensionSpring.damper) +
        (suspensionSpring.targetPosition - suspensionSpring.targetPosition) +
        (center.x - center.x) + (center.y - center.y) + (center.z - center.z);
    return probe == 0;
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
    // The road's triangles within a few metres are kept: a wheel's short ray then tests a few
    // dozen leaves instead of walking the road's whole tree.
    nearby_.meshMargin = 3.0f;
    RaycastHit hit;
    const bool found =
        world.Raycast(origin + up * r, -up, hit, travel + 2 * r,
                      LayerTable::CollisionMask(GetGameObject().Layer()),
                      RayOptions{.ignore = body, .nearby = &nearby_});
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

void WheelCollider::PrepareGrip(float dt) {
    if (contact_ && contact_->active) PrepareTyre(*contact_, dt);
}

void WheelCollider::FinishGrip(float dt) {
    if (contact_ && contact_->active) {
        FinishContact(*contact_);
        contact_->active = false;
        AdvanceSpin(dt);
    }
}

void WheelCollider::SolveSuspension(Contact& c, float dt) {
    const float r = std::max(radius, 0.01f);
    const float travel = std::max(suspensionDistance, 0.0f);
    isGrounded = true;
    extension_ = std::clamp(c.distance - r, 0.0f, travel);
    // Metres past the spring's relaxed point; the pushes follow in Damp.
    c.stretch = travel - extension_ - std::clamp(suspensionSpring.targetPosition, 0.0f, 1.0f) * travel;
    c.springImpulse = 0;
    c.stopImpulse = 0;
    c.kNormal = c.Denominator(c.normal);
    c.bottomed = r - c.distance;
    c.load = 0;
    // The spring and damper are implicit: the push is what spring and damper give for the travel
    // and speed at the end of the step, solved over all wheels in a few rounds. That is stable
    // for stiff springs on light bodies, and at rest the spring alone carries the weight.
    const float k = std::max(suspensionSpring.spring, 0.0f);
    c.gamma = dt * (k * dt + std::max(suspensionSpring.damper, 0.0f));
    c.springPush = dt * k * c.stretch;
    c.dampDivisor = 1.0f + c.gamma * c.kNormal;
}

template <bool kLone>
[[gnu::always_inline]] inline void WheelCollider::Damp(Contact& c, float dt) {
    if (!(c.kNormal > 0)) return;
    // m/s into the ground
    const float approach = -static_cast<float>(c.Relative<kLone>().dot(c.normal));
    float delta = (c.springPush + c.gamma * approach - c.springImpulse) / c.dampDivisor;
    // The ground only pushes.
    delta = std::max(delta, -c.springImpulse);
    c.springImpulse += delta;
    float applied = delta;
    // Bump stop: a bottomed-out wheel meets the ground like a contact and is eased back out.
    if (c.bottomed >= 0) {
        const float after = approach - delta * c.kNormal;
        const float target = -std::min(kBumpStopBias * c.bottomed / dt, kBumpStopSpeed);
        const float stop = std::max((after - target) / c.kNormal, -c.stopImpulse);
        c.stopImpulse += stop;
        applied += stop;
    }
    c.Apply<kLone>(c.normal * applied);
    c.load = (c.springImpulse + c.stopImpulse) / dt;
}

void WheelCollider::PrepareTyre(Contact& c, float dt) {
    c.MeasureArms();
    const float r = std::max(radius, 0.01f);
    // Tyre axes along the ground.
    const Transform& t = GetTransform();
    const btVector3 heading =
        ToBt(t.Rotation() * (Quaternion::AngleAxis(steerAngle, Vector3::Up()) * Vector3::Forward()));
    btVector3 forward = heading - c.normal * heading.dot(c.normal);
    if (forward.length2() < 1e-8f) forward = c.up.cross(c.normal).cross(c.normal);
    c.forward = forward.normalized();
    c.side = c.normal.cross(c.forward);

    const btVector3 v = c.Relative<false>();
    const float vLong = static_cast<float>(v.dot(c.forward));
    const float vLat = static_cast<float>(v.dot(c.side));
    const float inertia = WheelInertia(mass, r);
    spin_ = (spin_ + motorTorque * dt / inertia) /
            (1.0f + std::max(wheelDampingRate, 0.0f) * dt / inertia);

    // Slips as the step finds them; they set how much grip the tyre has in this step.
    const float rim = spin_ * r;
    c.forwardSlip = (rim - vLong) / std::max({std::fabs(vLong), std::fabs(rim), kSlipSpeedFloor});
    c.sidewaysSlip = std::atan2(vLat, std::max(std::fabs(vLong), kSlipSpeedFloor));
    const float sliding = std::max({std::fabs(vLong), std::fabs(vLat), std::fabs(rim)});
    const float still = 1.0f - Clamp01(sliding / kStaticSpeed);
    const float gripLong =
        Lerp(std::fabs(forwardFriction.Evaluate(c.forwardSlip)), forwardFriction.Peak(), still);
    const float gripLat =
        Lerp(std::fabs(sidewaysFriction.Evaluate(c.sidewaysSlip)), sidewaysFriction.Peak(), still);
    c.gripLong = gripLong;
    c.gripLat = gripLat;
    c.brakeLimit = std::max(brakeTorque, 0.0f) * dt;
    c.kLong = c.Denominator(c.forward);
    c.kLat = c.Denominator(c.side);
    c.tyreImpulse = c.latImpulse = c.brakeImpulse = 0;
    c.r = r;
    c.inertia = inertia;
    c.rimShare = r * r / inertia;
}

template <bool kLone>
[[gnu::always_inline]] inline void WheelCollider::TyreRound(Contact& c, float dt) {
    // The grip follows the load as the suspension rounds find it.
    const float tyreLimit = c.tyreLimit = c.gripLong * c.load * dt;
    const float latLimit = c.latLimit = c.gripLat * c.load * dt;
    const float r = c.r;
    const float inertia = c.inertia;
    // Along the tyre: brake and road share the wheel's spin. Solved together, not in turns (a
    // light wheel against a heavy body would take hundreds of turns to settle):
    //   held   - the brake can keep the wheel still while the tyre stops the contact point;
    //   turning - otherwise the brake gives what it can and the tyre matches rim and road.
    const float vLong = static_cast<float>(c.Relative<kLone>().dot(c.forward));
    if (!kLone && !c.self && !c.ground) {
        // Nothing here can be pushed (a body moved by code, as a replay moves it, on still
        // ground): the wheel just rolls with the road.
        spin_ = vLong / r;
        return;
    }
    // The round's values are kept in locals: the pushes below write the bodies' velocities,
    // which the compiler cannot tell apart from the contact's fields.
    const float kLong = c.kLong;
    const float brakeLimit = c.brakeLimit;
    const float tyreImpulse = c.tyreImpulse;
    const float brakeImpulse = c.brakeImpulse;
    float spin = spin_;
    float tyreDelta = 0, brakeDelta = 0;
    bool held = false;
    if (kLong > 1e-9f) {
        const float tyre = std::clamp(tyreImpulse - vLong / kLong, -tyreLimit, tyreLimit);
        tyreDelta = tyre - tyreImpulse;
        brakeDelta = tyreDelta * r - spin * inertia;
        held = std::fabs(brakeImpulse + brakeDelta) <= brakeLimit;
    }
    if (!held) {
        const float brake = std::clamp(brakeImpulse + (kLong > 1e-9f ? brakeDelta : -spin * inertia),
                                       -brakeLimit, brakeLimit);
        brakeDelta = brake - brakeImpulse;
        const float wanted =
            (spin * r + brakeDelta * r / inertia - vLong) / (c.rimShare + std::max(kLong, 0.0f));
        const float tyre = std::clamp(tyreImpulse + wanted, -tyreLimit, tyreLimit);
        tyreDelta = tyre - tyreImpulse;
    }
    c.tyreImpulse = tyreImpulse + tyreDelta;
    c.brakeImpulse = brakeImpulse + brakeDelta;
    spin_ = held ? 0.0f : spin + (brakeDelta - tyreDelta * r) / inertia;
    c.Apply<kLone>(c.forward * tyreDelta);
    // Across the tyre: what stops the sideways slide, within the sideways grip.
    const float kLat = c.kLat;
    if (kLat > 0) {
        const float latImpulse = c.latImpulse;
        const float vLat = static_cast<float>(c.Relative<kLone>().dot(c.side));
        const float lat = std::clamp(latImpulse - vLat / kLat, -latLimit, latLimit);
        c.latImpulse = lat;
        c.Apply<kLone>(c.side * (lat - latImpulse));
    }
}

void WheelCollider::Rounds(std::span<WheelCollider* const> wheels, int rounds, float dt) {
    // The touching wheels, in the order the rounds take them (kept between steps; main thread).
    struct Touching {
        WheelCollider* wheel;
        Contact* contact;
        size_t turn;  ///< how many of its body's wheels come before it
    };
    static std::vector<Touching> order, byBody;
    order.clear();
    bool coupled = false;
    size_t turns = 0;
    for (WheelCollider* wheel : wheels) {
        Contact* c = wheel->contact_.get();
        if (!c || !c->active) continue;
        size_t turn = 0;
        for (const Touching& before : order) turn += before.contact->moving == c->moving;
        turns = std::max(turns, turn + 1);
        order.push_back({wheel, c, turn});
        coupled = coupled || c->ground;
    }
    // A wheel reads and pushes only the body it carries unless its ground is a body that can be
    // pushed. Without such a wheel, the bodies' sums do not meet, and any order that keeps each
    // body's own wheels in turn gives the same bits. Taking every body's first wheel, then every
    // body's second, and so on puts independent work side by side, which the processor overlaps
    // (each wheel's round is a chain of divisions).
    if (!coupled && turns > 1) {
        byBody.clear();
        for (size_t turn = 0; turn < turns; ++turn)
            for (const Touching& t : order)
                if (t.turn == turn) byBody.push_back(t);
        order.swap(byBody);
    }
    // Here rather than in the world, so that each round's work is inlined into the loops.
    for (int round = 0; round < rounds; ++round) {
        for (const Touching& t : order) {
            if (t.contact->lone) t.wheel->Damp<true>(*t.contact, dt);
            else t.wheel->Damp<false>(*t.contact, dt);
        }
        for (const Touching& t : order) {
            if (t.contact->lone) t.wheel->TyreRound<true>(*t.contact, dt);
            else t.wheel->TyreRound<false>(*t.contact, dt);
        }
    }
}

void WheelCollider::FinishContact(const Contact& c) {
    hit_.point = FromBt(c.point);
    hit_.normal = FromBt(c.normal);
    hit_.forwardDir = FromBt(c.forward);
    hit_.sidewaysDir = FromBt(c.side);
    hit_.force = c.load;
    hit_.forwardSlip = c.forwardSlip;
    hit_.sidewaysSlip = c.sidewaysSlip;
    hit_.collider = c.collider;
}

}  // namespace redline
