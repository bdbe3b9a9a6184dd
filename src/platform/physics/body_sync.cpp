// The world's side of rigid bodies: the compound shape, mass properties, taking over transforms
// and moves before a step, integrating forces, and writing poses back after it.

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace redline {
namespace {

// One bit per axis in the order x, y, z, tested against the body's constraints. The three rotation
// bits add up to 112, the value UpdateMassProperties tests for a body that may not turn at all.
constexpr int kFreezePosition[3] = {2, 4, 8};
constexpr int kFreezeRotation[3] = {16, 32, 64};

btTransform ObjectPose(const BodyRuntime& rt) { return ToBt(rt.syncedPosition, rt.syncedRotation); }

// A shift by `offset` with no turn. Its basis is the one an identity rotation gives (the same
// ones and plus zeros), taken as it is rather than worked out from the quaternion.
btTransform Shift(const Vector3& offset) {
    return btTransform(btMatrix3x3::getIdentity(), ToBt(offset));
}

// Bullet puts a body's origin at its centre of mass, so the object's pose is followed by a shift
// of com along the body's own axes. An unturned object at (10, 0, 0) with com (0, 1, 0) has its
// Bullet body at (10, 1, 0). PostStepBody applies the opposite shift on the way back.
btTransform BodyPose(const BodyRuntime& rt) {
    return ObjectPose(rt) * Shift(rt.com);
}

void LogRefusal(Rigidbody& body, const std::string& reason) {
    BodyRuntime& rt = *body.Runtime();
    if (rt.refusal == reason) return;
    rt.refusal = reason;
    Log::Error("Rigidbody on " + body.GetGameObject().Path() + ": " + reason +
               "; it is left out of the simulation");
}

// Angular velocity without the parts about the body's frozen axes.
btVector3 WithoutFrozenSpin(const btVector3& w, const btMatrix3x3& basis, int constraints) {
    btVector3 result = w;
    for (int axis = 0; axis < 3; ++axis)
        if (constraints & kFreezeRotation[axis]) {
            // The basis columns are the body's own axes in world space. They are perpendicular
            // unit vectors, so taking off the part along one leaves the others alone: for an
            // unturned body with bit 32 set, (1, 2, 3) becomes (1, 0, 3).
            const btVector3 a = basis.getColumn(axis);
            result -= a * a.dot(result);
        }
    return result;
}

// Bullet's recalculateLocalAabb, the compound's bounds as the union of its children's, read from
// the leaves of the compound's own tree: each leaf holds its child's bounds at the child's pose
// as Bullet worked them out when the child was added or last moved (the shapes of a body's
// children never change in place; a changed collider gets a new shape and a new compound), where
// recalculateLocalAabb asks every child's shape for them again.
struct CompoundBounds : btCompoundShape {
    static void FromLeaves(btCompoundShape& compound) {
        if (!compound.getDynamicAabbTree()) return compound.recalculateLocalAabb();
        // The bounds are protected members of btCompoundShape. A member pointer named through this
        // derived struct reaches them on an ordinary compound, with no cast to a type the object
        // doesn't have.
        btVector3& lo = compound.*(&CompoundBounds::m_localAabbMin);
        btVector3& hi = compound.*(&CompoundBounds::m_localAabbMax);
        // The box starts inside out, so the first child replaces both corners whatever its
        // position.
        lo = btVector3(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
        hi = btVector3(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT),
                       btScalar(-BT_LARGE_FLOAT));
        const btCompoundShapeChild* children = compound.getChildList();
        for (int j = 0; j < compound.getNumChildShapes(); ++j) {
            const btDbvtVolume& bounds = children[j].m_node->volume;
            const btVector3& childLo = bounds.Mins();
            const btVector3& childHi = bounds.Maxs();
            for (int i = 0; i < 3; ++i) {
                if (lo[i] > childLo[i]) lo[i] = childLo[i];
                if (hi[i] < childHi[i]) hi[i] = childHi[i];
            }
        }
    }
};

// Scales the whole vector so the axis of the spin is kept: a speed of 20 with a limit of 7 is
// multiplied by 0.35. The test for speed above zero keeps a negative limit from dividing by zero.
btVector3 ClampSpin(const btVector3& w, float maxSpeed) {
    const btScalar speed = w.length();
    return speed > maxSpeed && speed > 0 ? w * (maxSpeed / speed) : w;
}

}  // namespace

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& body) {
    // Builds the Bullet objects and leaves entry into the world to PreStepBody, which first asks
    // ValidateBody. The compound has to exist before the btRigidBody that points to it, and
    // RebuildCompound comes last because it works on both of them and on rt.children.
    BodyRuntime& rt = *body.runtime_;
    rt.world = this;
    rt.actor.kind = PhysicsActor::Kind::Body;
    rt.actor.body = &body;
    rt.actor.children = &rt.children;
    rt.actor.boundsRound = 0;  // rounds are counted per world
    // The first argument turns on the dynamic AABB tree whose leaves CompoundBounds::FromLeaves
    // reads; the second is only the initial room for children.
    rt.compound = std::make_unique<btCompoundShape>(true, 4);
    rt.syncedPosition = body.GetTransform().Position();
    rt.syncedRotation = body.GetTransform().Rotation();
    // The mass of 1 is provisional, since UpdateMassProperties sets the real one. The null motion
    // state means Bullet doesn't copy poses by itself; TakeOverTransform and PostStepBody do it
    // explicitly.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rt.compound.get());
    rt.body = std::make_unique<btRigidBody>(info);
    rt.body->setUserPointer(&rt.actor);
    rt.body->setCollisionFlags(rt.body->getCollisionFlags() |
                               btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Gyroscopic terms fight frozen axes; the game's bodies do without them.
    rt.body->setFlags(0);
    rt.body->setSleepingThresholds(0.05f, 0.05f);
    rt.body->setWorldTransform(IsFinite(rt.syncedPosition) && IsFinite(rt.syncedRotation)
                                   ? BodyPose(rt)
                                   : btTransform::getIdentity());
    // RemoveBody saves these velocities, so a body that is removed and added again goes on with
    // the motion it had.
    rt.body->setLinearVelocity(ToBt(rt.velocity));
    rt.body->setAngularVelocity(ToBt(rt.angularVelocity));
    rt.massDirty = true;
    bodies_.push_back(&body);
    ReattachBelow(body.GetGameObject());
    RebuildCompound(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    BodyRuntime& rt = *body.runtime_;
    // Bullet's world holds a raw pointer to the body, so it must leave the world before rt.body is
    // freed further down.
    PutBodyInWorld(body, false);
    if (rt.body) {
        rt.velocity = FromBt(rt.body->getLinearVelocity());
        rt.angularVelocity = FromBt(rt.body->getAngularVelocity());
    }
    std::erase(bodies_, &body);
    ReattachBelow(body.GetGameObject());
    // Walks a copy, so a detach that edits rt.members can't invalidate the loop.
    for (Collider* c : std::vector<Collider*>(rt.members)) DetachCollider(*c);
    rt.members.clear();
    rt.children.clear();
    // The body goes before the compound because it holds a raw pointer to that shape.
    rt.body.reset();
    rt.compound.reset();
    rt.refusal.clear();
    rt.world = nullptr;
}

// Takes the wanted state and does nothing when the body is already in it, so callers needn't check
// first. Bullet takes over group and mask when a body is added, so a new filter works only after
// the body has been taken out and put in again.
void PhysicsWorld::PutBodyInWorld(Rigidbody& body, bool inWorld) {
    BodyRuntime& rt = *body.runtime_;
    if (!rt.body || rt.inWorld == inWorld) return;
    if (inWorld)
        bullet_->world.addRigidBody(rt.body.get(), rt.group, rt.mask);
    else
        bullet_->world.removeRigidBody(rt.body.get());
    rt.inWorld = inWorld;
    ++bullet_->world.bodyBoundsVersion;
}

void PhysicsWorld::FilterOf(Rigidbody& body, int& group, int& mask) const {
    const BodyRuntime& rt = *body.runtime_;
    // A body carried by wheels alone is valid without colliders; it then takes the layer of its
    // own object.
    if (rt.children.empty()) {
        const int layer = body.GetGameObject().Layer();
        group = 1 << layer;
        mask = static_cast<int>(LayerTable::CollisionMask(layer));
        return;
    }
    // A pair collides when each side's group is in the other's mask: the body stands for all its
    // colliders' layers and meets only what every one of them meets.
    uint32_t g = 0, m = ~0u;
    // Colliders on layers 3 and 5 give the group 8 | 32 = 40, while masks of binary 1110 and 0111
    // leave 0110. The mask starts with all bits set so that the first AND keeps that collider's
    // mask whole.
    for (const Collider* c : rt.children) {
        g |= 1u << c->Runtime()->layer;
        m &= c->Runtime()->layerMask;
    }
    group = static_cast<int>(g);
    mask = static_cast<int>(m);
}

// ---- shape and mass -----------------------------------------------------------------------

void PhysicsWorld::RebuildCompound(Rigidbody& body) {
    // The body stays out of the world while its children are replaced and returns only if it was
    // in before. That return comes after FilterOf, so Bullet gets the group and mask of the new
    // set of colliders.
    BodyRuntime& rt = *body.runtime_;
    if (!rt.compound) return;
    const bool wasInWorld = rt.inWorld;
    PutBodyInWorld(body, false);
    while (rt.compound->getNumChildShapes() > 0)
        rt.compound->removeChildShapeByIndex(rt.compound->getNumChildShapes() - 1);
    // The colliders' centre: their shapes' centres weighted by the volume of their bounds.
    Vector3 weighted;
    float volume = 0;
    const Quaternion inverse = Quaternion::Inverse(body.GetTransform().Rotation());
    for (Collider* c : rt.children) {
        btVector3 lo, hi;
        c->Runtime()->build.shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 extent = hi - lo;
        // The floor gives a flat shape a tiny weight instead of none, which keeps the division
        // below defined. With volumes 1 and 3 centred at x = 0 and x = 4, autoCom gets x = 12 / 4
        // = 3.
        const float v = std::max(static_cast<float>(extent.x() * extent.y() * extent.z()), 1e-9f);
        // Measured from the body's position and turned into its axes, so the centre doesn't depend
        // on where the body stands in the world.
        const Vector3 centre = inverse * (c->GetTransform().Position() +
                                          c->GetTransform().Rotation() * c->Runtime()->build.offset -
                                          body.GetTransform().Position());
        weighted += centre * v;
        volume += v;
        // The identity pose is temporary, as UpdateChildPoses needs the new com first. Adding in
        // the order of rt.children matters: UpdateChildPoses uses the same index for the collider
        // and for its child shape.
        rt.compound->addChildShape(btTransform::getIdentity(), c->Runtime()->build.shape.get());
    }
    rt.autoCom = volume > 0 ? weighted / volume : Vector3::Zero();
    rt.compoundDirty = false;
    rt.massDirty = true;
    // Sets rt.com, from which UpdateChildPoses measures, so these two calls can't be swapped.
    UpdateMassProperties(body);
    UpdateChildPoses(body);
    FilterOf(body, rt.group, rt.mask);
    if (wasInWorld) PutBodyInWorld(body, true);
}

// Called before each step so that colliders on child objects follow when those objects move
// relative to the body. A pose is built from right to left: the shape's placement in its collider,
// the collider in the body, then the shift from the object's origin to the centre of mass. With
// com (0, 1, 0), a shape at the body's origin lands at (0, -1, 0) in the compound.
void PhysicsWorld::UpdateChildPoses(Rigidbody& body) {
    BodyRuntime& rt = *body.runtime_;
    const Transform& t = body.GetTransform();
    const Vector3 bodyPosition = t.Position();
    const Quaternion inverse = Quaternion::Inverse(t.Rotation());
    const btTransform toCom = Shift(-rt.com);
    bool changed = false;
    for (size_t i = 0; i < rt.children.size(); ++i) {
        const Collider& c = *rt.children[i];
        const ColliderRuntime& cr = *c.Runtime();
        const Transform& ct = c.GetTransform();
        const Vector3 position = inverse * (ct.Position() - bodyPosition);
        const Quaternion rotation = inverse * ct.Rotation();
        const btTransform pose =
            toCom * ToBt(position, rotation) * cr.build.placement;
        const int index = static_cast<int>(i);
        // Children that haven't moved are skipped, so a body whose colliders are fixed to it costs
        // no tree updates and no new bounds.
        const btTransform& old = rt.compound->getChildTransform(index);
        if (old.getOrigin() == pose.getOrigin() && old.getRotation() == pose.getRotation())
            continue;
        // Passing false puts off the compound's bounds, which are then worked out once after the
        // loop instead of for each moved child.
        rt.compound->updateChildTransform(index, pose, false);
        changed = true;
    }
    if (changed) CompoundBounds::FromLeaves(*rt.compound);
}

void PhysicsWorld::UpdateMassProperties(Rigidbody& body) {
    BodyRuntime& rt = *body.runtime_;
    btRigidBody& b = *rt.body;
    const Vector3 com = body.CenterOfMass();
    const int constraints = static_cast<int>(body.constraints);
    const bool kinematicChanged = body.isKinematic != rt.kinematic;
    const bool comChanged = com != rt.com;
    // PreStepBody compares these copies with the component to decide whether to call this method
    // again. The two change flags above must be taken first, while the old values are still there.
    rt.mass = body.mass;
    rt.com = com;
    rt.constraints = constraints;
    rt.kinematic = body.isKinematic;
    rt.massDirty = false;

    btVector3 inertia(0, 0, 0);
    if (rt.compound->getNumChildShapes() > 0)
        rt.compound->calculateLocalInertia(body.mass, inertia);
    else
        inertia = btVector3(1, 1, 1) * (0.1f * body.mass);  // a ball of 0.5 m
    // Bullet turns a zero inertia into a zero inverse, so torques and contacts can't start a spin
    // about that axis of the body.
    for (int axis = 0; axis < 3; ++axis)
        if (constraints & kFreezeRotation[axis]) inertia[axis] = 0;

    int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body.isKinematic) {
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Zero mass gives a zero inverse mass, so contacts can't push a kinematic body. Sleep is
        // turned off for it because the game, not the solver, moves it.
        b.setMassProps(0, btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setCollisionFlags(flags);
        // Bullet would take a mass of zero as static, so a mass that isn't above zero falls back
        // to 1 here; ValidateBody keeps such a body out of the step.
        b.setMassProps(body.mass > 0 ? body.mass : 1, inertia);
        b.forceActivationState(rt.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    }
    btVector3 linear(1, 1, 1);
    for (int axis = 0; axis < 3; ++axis)
        if (constraints & kFreezePosition[axis]) linear[axis] = 0;
    // The linear factor works along world axes, so positions are frozen in world space:
    // constraints of 4 give (1, 0, 1) and block movement along Y.
    b.setLinearFactor(linear);
    // The angular factor works along world axes too, while frozen rotations belong to the body's
    // own axes. It is therefore used only when all three are frozen; one or two rest on the zeroed
    // inertia and on WithoutFrozenSpin.
    b.setAngularFactor((constraints & 112) == 112 ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
    // Fast bodies sweep a ball through each step so thin walls don't let them through.
    btVector3 lo, hi;
    rt.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = hi - lo;
    const float smallest = rt.compound->getNumChildShapes() > 0
                               ? static_cast<float>(std::min({extent.x(), extent.y(), extent.z()}))
                               : 0.5f;
    // With a smallest side of 1 m, a step that moves the body more than 0.5 m sweeps a ball of
    // radius 0.4 m, which fits inside the bounds.
    b.setCcdMotionThreshold(0.5f * smallest);
    b.setCcdSweptSphereRadius(0.4f * smallest);
    // Refreshes the world-space inverse inertia, which IntegrateForces reads later in the same
    // step.
    b.updateInertiaTensor();
    // A new centre of mass must not move the object. When com goes from (0, 0, 0) to (0, 1, 0),
    // the Bullet body moves up by 1 and its child shapes move down by 1 inside it. The
    // interpolation pose is set as well so the jump isn't taken for motion.
    if (comChanged) {
        b.setWorldTransform(BodyPose(rt));
        b.setInterpolationWorldTransform(b.getWorldTransform());
        UpdateChildPoses(body);
    }
    // Bullet sorts bodies into its lists as they are added, and the zero mass of a kinematic body
    // affects that choice, so the body has to enter again.
    if (kinematicChanged && rt.inWorld) {
        PutBodyInWorld(body, false);
        PutBodyInWorld(body, true);
    }
}

bool PhysicsWorld::ValidateBody(Rigidbody& body) {
    BodyRuntime& rt = *body.runtime_;
    // Written as a negated comparison so that NaN is refused too; the second test catches
    // infinity.
    if (!(body.mass > 0) || !std::isfinite(body.mass)) {
        LogRefusal(body, "the mass must be above zero");
        return false;
    }
    if (rt.children.empty() && rt.wheels.empty()) {
        LogRefusal(body, "it has no colliders");
        return false;
    }
    // A reason left from an earlier step means the body was refused until now, so its return is
    // logged once.
    if (!rt.refusal.empty()) {
        Log::Info("Rigidbody on " + body.GetGameObject().Path() + " takes part in the simulation again");
        rt.refusal.clear();
    }
    return true;
}

// ---- one step -----------------------------------------------------------------------------

void PhysicsWorld::PreStepBody(Rigidbody& body, float dt) {
    // The order carries meaning. Shape and mass are brought up to date before the body enters the
    // world, a Transform edited by the game is taken over before pending moves so that a move wins
    // over the edit, and forces come last so they act on the final pose and mass.
    BodyRuntime& rt = *body.runtime_;
    if (!ValidateBody(body)) {
        PutBodyInWorld(body, false);
        return;
    }
    if (rt.compoundDirty) RebuildCompound(body);
    if (rt.massDirty || body.mass != rt.mass || body.CenterOfMass() != rt.com ||
        static_cast<int>(body.constraints) != rt.constraints || body.isKinematic != rt.kinematic)
        UpdateMassProperties(body);
    int group = 0, mask = 0;
    FilterOf(body, group, mask);
    if (group != rt.group || mask != rt.mask) {
        rt.group = group;
        rt.mask = mask;
        // Taking the body out makes the next call add it again, this time with the new filter.
        PutBodyInWorld(body, false);
    }
    PutBodyInWorld(body, true);
    UpdateChildPoses(body);
    TakeOverTransform(body);
    ApplyMoves(body, dt);
    if (!body.isKinematic) IntegrateForces(body, dt);
    // Pending motion lasts for one step. It is cleared for kinematic bodies as well, so forces
    // given to one don't pile up and act when it turns dynamic.
    rt.pending = PendingMotion{};
    rt.stepVelocity = FromBt(rt.body->getLinearVelocity());
}

void PhysicsWorld::TakeOverTransform(Rigidbody& body) {
    BodyRuntime& rt = *body.runtime_;
    Transform& t = body.GetTransform();
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    // The synced values are read back from the Transform after each write here, so exact equality
    // means nobody has moved the object since. Any difference counts as a teleport.
    if (position == rt.syncedPosition && rotation == rt.syncedRotation) return;
    if (!IsFinite(position) || !IsFinite(rotation)) {
        Log::Error("Rigidbody on " + body.GetGameObject().Path() +
                   ": the pose is not a number; the last good pose is kept");
        t.SetPositionAndRotation(rt.syncedPosition, rt.syncedRotation);
        rt.syncedPosition = t.Position();
        rt.syncedRotation = t.Rotation();
        return;
    }
    rt.syncedPosition = position;
    rt.syncedRotation = rotation;
    rt.body->setWorldTransform(BodyPose(rt));
    // A teleport is not a motion: a kinematic body gets no velocity from it.
    rt.body->setInterpolationWorldTransform(rt.body->getWorldTransform());
    rt.body->activate(true);
    bullet_->world.UpdateBodyBounds(rt.body.get());
    ++bullet_->world.bodyBoundsVersion;
}

void PhysicsWorld::ApplyMoves(Rigidbody& body, float dt) {
    BodyRuntime& rt = *body.runtime_;
    PendingMotion& p = rt.pending;
    if (!p.movePosition && !p.moveRotation) return;
    // The half that wasn't asked for keeps its synced value: a position move alone leaves the
    // rotation as it was.
    if (p.movePosition) rt.syncedPosition = p.position;
    if (p.moveRotation) rt.syncedRotation = p.rotation.Normalized();
    btRigidBody& b = *rt.body;
    const btTransform target = BodyPose(rt);
    if (body.isKinematic) {
        // Bullet gives a kinematic body the velocity from its last pose to this one.
        b.setInterpolationWorldTransform(b.getWorldTransform());
        btVector3 v, w;
        // A move of 0.1 m with dt 0.02 gives 5 m/s. Setting it here makes it available at once to
        // stepVelocity, which PreStepBody reads before Bullet steps. A dynamic body skips this and
        // keeps the velocity it had.
        btTransformUtil::calculateVelocity(b.getWorldTransform(), target, dt, v, w);
        b.setLinearVelocity(v);
        b.setAngularVelocity(w);
    }
    b.setWorldTransform(target);
    b.activate(true);
    bullet_->world.UpdateBodyBounds(&b);
    ++bullet_->world.bodyBoundsVersion;
    // The Transform gets the same pose, or the next TakeOverTransform would see a difference and
    // put the body back.
    body.GetTransform().SetPositionAndRotation(rt.syncedPosition, rt.syncedRotation);
    rt.syncedPosition = body.GetTransform().Position();
    rt.syncedRotation = body.GetTransform().Rotation();
}

void PhysicsWorld::IntegrateForces(Rigidbody& body, float dt) {
    BodyRuntime& rt = *body.runtime_;
    btRigidBody& b = *rt.body;
    const PendingMotion& p = rt.pending;
    const bool pushed = p.force != Vector3::Zero() || p.torque != Vector3::Zero() ||
                        p.acceleration != Vector3::Zero() ||
                        p.angularAcceleration != Vector3::Zero() || p.impulse != Vector3::Zero() ||
                        p.angularImpulse != Vector3::Zero() || p.velocityChange != Vector3::Zero() ||
                        p.angularVelocityChange != Vector3::Zero();
    // Waking comes before the activity test below, so a push reaches a sleeping body in the same
    // step. Gravity isn't counted as a push, or no body could stay asleep.
    if (pushed) b.activate(true);
    // A sleeping body stays where it is until something wakes it.
    if (!b.isActive()) return;
    const float invMass = 1.0f / body.mass;
    // Drag takes off the fraction drag * dt. The floor at zero stops strong drag from reversing
    // the motion: a drag of 100 with dt 0.02 would give a factor of -1.
    btVector3 v = b.getLinearVelocity() * std::max(0.0f, 1.0f - body.drag * dt);
    btVector3 w = b.getAngularVelocity() * std::max(0.0f, 1.0f - body.angularDrag * dt);
    // Forces and accelerations act over dt, impulses and velocity changes at once; only forces and
    // impulses are divided by the mass. With mass 2 and dt 0.02, a force of 100 and an impulse of
    // 2 each add 1 m/s.
    Vector3 dv = (p.force * invMass + p.acceleration) * dt + p.impulse * invMass + p.velocityChange;
    if (body.useGravity) dv += gravity_ * dt;
    v += ToBt(dv) * b.getLinearFactor();
    const btMatrix3x3& invInertia = b.getInvInertiaTensorWorld();
    w += invInertia * ToBt(p.torque * dt + p.angularImpulse) +
         ToBt(p.angularAcceleration * dt + p.angularVelocityChange);
    // The angular acceleration and velocity change above bypass the inertia, so its zeroed axes
    // don't hold them back and frozen spin is removed here. The speed limit comes last, so it
    // applies to the spin that is really kept.
    w = ClampSpin(WithoutFrozenSpin(w, b.getWorldTransform().getBasis(), rt.constraints),
                  body.maxAngularVelocity);
    b.setLinearVelocity(v);
    b.setAngularVelocity(w);
}

void PhysicsWorld::PostStepBody(Rigidbody& body) {
    BodyRuntime& rt = *body.runtime_;
    if (!rt.inWorld || body.isKinematic) return;
    btRigidBody& b = *rt.body;
    if (!IsFinite(b.getWorldTransform()) || !IsFinite(b.getLinearVelocity()) ||
        !IsFinite(b.getAngularVelocity())) {
        Log::Error("Rigidbody on " + body.GetGameObject().Path() +
                   ": the simulation lost it; it goes back to its last good pose");
        // The synced pose isn't updated until a step has succeeded, so it still holds the pose
        // from before this one. The velocities are zeroed because they may be what broke.
        b.setWorldTransform(BodyPose(rt));
        b.setInterpolationWorldTransform(b.getWorldTransform());
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    if (!b.isActive()) return;
    // Contacts solved during the step can bring back spin about a frozen axis or above the limit,
    // so both rules are applied again.
    b.setAngularVelocity(ClampSpin(
        WithoutFrozenSpin(b.getAngularVelocity(), b.getWorldTransform().getBasis(), rt.constraints),
        body.maxAngularVelocity));
    bullet_->world.UpdateBodyBounds(&b);
    ++bullet_->world.bodyBoundsVersion;
    const btTransform pose = b.getWorldTransform() * Shift(-rt.com);
    Transform& t = body.GetTransform();
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Read back instead of copied from pose, since turning a world pose into a local one and back
    // can round. Without this, TakeOverTransform could take the rounding for a teleport and wake
    // the body.
    rt.syncedPosition = t.Position();
    rt.syncedRotation = t.Rotation();
}

}  // namespace redline
