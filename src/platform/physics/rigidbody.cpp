/*
 * Gives one simulated body its velocities, mass centre, pose and forces. Velocities go straight to
 * the Bullet body when there is one and are also kept in the runtime; poses go through the
 * object's transform; forces, torques and move targets wait in the runtime's pending motion for
 * the next step. Enabling the component hands it to the physics world, disabling takes it out.
 * Setters drop input that is not finite, with a log line, before it can change any state.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/core/field.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace redline {

// The runtime exists from construction on, so the methods below use runtime_ without a null check;
// what may be null is the Bullet body inside it.
Rigidbody::Rigidbody() : runtime_(std::make_unique<BodyRuntime>()) {}
// Defined here because the header only forward-declares BodyRuntime, and unique_ptr needs the
// complete type to delete it.
Rigidbody::~Rigidbody() = default;

void Rigidbody::Fields(FieldVisitor& v) {
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
    v("constraints", constraints);
    v("maxAngularVelocity", maxAngularVelocity);
}

void Rigidbody::OnEnable() { Engine::Current().Service<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (runtime_->world) runtime_->world->RemoveBody(*this);
}

// On false the caller must return without storing anything; `what` names the refused value in the
// log line.
bool Rigidbody::AcceptVector(const Vector3& v, const char* what) const {
    if (IsFinite(v)) return true;
    Log::Error(std::string("Rigidbody on ") + GetGameObject().Path() + ": " + what +
               " is not a number and was ignored");
    return false;
}

// ---- velocities ---------------------------------------------------------------------------

Vector3 Rigidbody::Velocity() const {
    return runtime_->body ? FromBt(runtime_->body->getLinearVelocity()) : runtime_->velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!AcceptVector(velocity, "the velocity")) return;
    // Stored even when a body exists; without one, Velocity() reads this copy back.
    runtime_->velocity = velocity;
    if (btRigidBody* b = runtime_->body.get()) {
        b->setLinearVelocity(ToBt(velocity));
        // Bullet does not move a sleeping body, so a new speed has to wake it. A zero velocity
        // leaves a sleeping body asleep.
        if (velocity != Vector3::Zero()) b->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    return runtime_->body ? FromBt(runtime_->body->getAngularVelocity())
                          : runtime_->angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (!AcceptVector(angularVelocity, "the angular velocity")) return;
    runtime_->angularVelocity = angularVelocity;
    if (btRigidBody* b = runtime_->body.get()) {
        b->setAngularVelocity(ToBt(angularVelocity));
        if (angularVelocity != Vector3::Zero()) b->activate(true);
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    const Vector3 r = worldPoint - WorldCenterOfMass();
    // The spin adds its cross product with the arm from the mass centre: spin (0, 2, 0) and arm
    // (1, 0, 0) add (0, 0, -2).
    return Velocity() + Vector3::Cross(AngularVelocity(), r);
}

// ---- mass ---------------------------------------------------------------------------------

Vector3 Rigidbody::CenterOfMass() const { return comSet_ ? comLocal_ : runtime_->autoCom; }

void Rigidbody::SetCenterOfMass(const Vector3& localCenter) {
    if (!AcceptVector(localCenter, "the centre of mass")) return;
    comSet_ = true;
    comLocal_ = localCenter;
}

// The old centre stays in comLocal_ but is no longer read, as CenterOfMass() goes by comSet_.
void Rigidbody::ResetCenterOfMass() { comSet_ = false; }

Vector3 Rigidbody::WorldCenterOfMass() const {
    // The local centre is turned and shifted but not multiplied by the object's scale.
    return Position() + Rotation() * CenterOfMass();
}

Vector3 Rigidbody::InertiaTensor() const {
    if (!runtime_->body) return Vector3::Zero();
    const btVector3 inv = runtime_->body->getInvInertiaDiagLocal();
    // Bullet keeps inverse moments, so 0.25 reads back as 4. An inverse of 0 means the axis cannot
    // be turned by torque; it is reported as 0 rather than divided by.
    const auto invert = [](btScalar x) { return x != 0 ? static_cast<float>(1 / x) : 0.0f; };
    return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

// ---- pose ---------------------------------------------------------------------------------

Vector3 Rigidbody::Position() const { return GetTransform().Position(); }

Quaternion Rigidbody::Rotation() const { return GetTransform().Rotation(); }

void Rigidbody::SetPosition(const Vector3& position) {
    if (!AcceptVector(position, "the position")) return;
    GetTransform().SetPosition(position);
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    if (!IsFinite(rotation)) {
        Log::Error("Rigidbody on " + GetGameObject().Path() +
                   ": the rotation is not a number and was ignored");
        return;
    }
    GetTransform().SetRotation(rotation);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!AcceptVector(position, "the move target")) return;
    // The flag marks the request, so the origin is a valid target. Position and rotation have
    // separate flags and can be asked for alone; a second call replaces the first target.
    runtime_->pending.movePosition = true;
    runtime_->pending.position = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!IsFinite(rotation)) {
        Log::Error("Rigidbody on " + GetGameObject().Path() +
                   ": the move rotation is not a number and was ignored");
        return;
    }
    runtime_->pending.moveRotation = true;
    runtime_->pending.rotation = rotation;
}

// ---- forces -------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!AcceptVector(force, "the force")) return;
    PendingMotion& p = runtime_->pending;
    // Each mode has its own sum, since mass and step length enter differently for each. Calls add
    // up: forces (0, 10, 0) and (0, 5, 0) leave (0, 15, 0).
    switch (mode) {
    case ForceMode::Force: p.force += force; break;
    case ForceMode::Acceleration: p.acceleration += force; break;
    case ForceMode::Impulse: p.impulse += force; break;
    case ForceMode::VelocityChange: p.velocityChange += force; break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    // Turned by the rotation at the time of the call; turning the object afterwards does not
    // redirect what was added.
    AddForce(Rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!AcceptVector(torque, "the torque")) return;
    PendingMotion& p = runtime_->pending;
    switch (mode) {
    case ForceMode::Force: p.torque += torque; break;
    case ForceMode::Acceleration: p.angularAcceleration += torque; break;
    case ForceMode::Impulse: p.angularImpulse += torque; break;
    case ForceMode::VelocityChange: p.angularVelocityChange += torque; break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(Rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    // Both are checked before either part is added, otherwise a bad position would leave the force
    // in without its torque.
    if (!AcceptVector(force, "the force") || !AcceptVector(position, "the force's position"))
        return;
    AddForce(force, mode);
    // The arm runs from the mass centre: 10 along z applied 2 m out along x gives a torque of (0,
    // -20, 0).
    AddTorque(Vector3::Cross(position - WorldCenterOfMass(), force), mode);
}

// ---- sleep --------------------------------------------------------------------------------

bool Rigidbody::IsSleeping() const {
    // A body that is missing or out of the world counts as not sleeping, so false does not prove
    // that it is being simulated.
    return runtime_->body && runtime_->inWorld && !runtime_->body->isActive();
}

void Rigidbody::WakeUp() {
    if (runtime_->body) runtime_->body->activate(true);
}

bool Rigidbody::IsSimulated() const { return runtime_->inWorld; }

}  // namespace redline
