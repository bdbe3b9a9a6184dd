#include "platform/physics/swept_dynamics_world.h"

#include <algorithm>

#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace redline {

namespace {

/// How deep the deepest contact between a part and a static collider is (metres, 0 when they
/// only touch or stay apart).
struct DeepestContact final : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        depth = std::max(depth, -point.getDistance());
        return 0;
    }
    btScalar depth = 0;
};

/// The earliest hit of one swept part on a static convex collider it would go deep into.
struct StaticSweep final : btCollisionWorld::ClosestConvexResultCallback {
    StaticSweep(btCollisionWorld& world, const btCollisionObject& self,
                const btCollisionShape& part, const btTransform& from, const btTransform& to,
                btScalar allowedPenetration)
        : ClosestConvexResultCallback(from.getOrigin(), to.getOrigin()),
          world(world),
          self(&self),
          motion(to.getOrigin() - from.getOrigin()),
          allowedPenetration(allowedPenetration) {
        probe.setCollisionShape(const_cast<btCollisionShape*>(&part));
        probe.setWorldTransform(to);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == self || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        return other->isStaticObject() && other->hasContactResponse() &&
               other->getCollisionShape()->isConvex();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                     result.m_hitNormalLocal;
        // A surface the part moves along or away from does not stop it. One it touches already
        // does when the part still moves into it: a contact at a corner only turns the body,
        // and the body's turn rate is limited, so the contact alone would let it sink in.
        if (normal.dot(motion) >= -allowedPenetration) return 1;
        // Nor does a collider the part would only go a little way into by the end of the step,
        // such as the corner where two barrier boxes meet: the contacts push it out sideways.
        DeepestContact deepest;
        world.contactPairTest(&probe, const_cast<btCollisionObject*>(result.m_hitCollisionObject),
                              deepest);
        if (deepest.depth < SweptDynamicsWorld::kShallowDepth) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }

    btCollisionWorld& world;
    const btCollisionObject* self;
    btVector3 motion;
    btScalar allowedPenetration;
    /// The part where the step would leave it.
    btCollisionObject probe;
};

}  // namespace

btScalar SweptDynamicsWorld::FirstHit(const btRigidBody& body, const btTransform& predicted,
                                      btVector3& normal) {
    const btCollisionShape* shape = body.getCollisionShape();
    if (!shape || !shape->isCompound()) return 1;
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    const btTransform& from = body.getWorldTransform();
    // Swept along the motion without turning, as Bullet sweeps its own bodies.
    btTransform to = predicted;
    to.setBasis(from.getBasis());
    const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    btScalar first = 1;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound.getChildShape(i);
        if (!child->isConvex()) continue;
        const btTransform& local = compound.getChildTransform(i);
        const btTransform a = from * local;
        const btTransform b = to * local;
        StaticSweep sweep(*this, body, *child, a, b, getDispatchInfo().m_allowedCcdPenetration);
        if (proxy) {
            sweep.m_collisionFilterGroup = proxy->m_collisionFilterGroup;
            sweep.m_collisionFilterMask = proxy->m_collisionFilterMask;
        }
        convexSweepTest(static_cast<const btConvexShape*>(child), a, b, sweep);
        if (sweep.hasHit() && sweep.m_closestHitFraction < first) {
            first = sweep.m_closestHitFraction;
            normal = sweep.m_hitNormalWorld;
        }
    }
    return first;
}

void SweptDynamicsWorld::updateAabbs() {
    ++bodyBoundsVersion;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (m_forceUpdateAllAabbs || body->isActive()) updateSingleAabb(body);
    }
}

void SweptDynamicsWorld::LimitSpin(btRigidBody& body) {
    const PhysicsActor* actor = ActorOf(&body);
    if (!actor || !actor->body) return;
    const btScalar limit = actor->body->maxAngularVelocity;
    const btVector3 spin = body.getAngularVelocity();
    const btScalar speed = spin.length();
    if (speed > limit && speed > 0) body.setAngularVelocity(spin * (limit / speed));
}

void SweptDynamicsWorld::integrateTransforms(btScalar timeStep) {
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        LimitSpin(*body);
        body->predictIntegratedTransform(timeStep, predicted);
        const btScalar motion =
            (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
        if (getDispatchInfo().m_useContinuous && body->getCcdSquareMotionThreshold() > 0 &&
            motion > body->getCcdSquareMotionThreshold()) {
            btVector3 normal;
            btScalar fraction = FirstHit(*body, predicted, normal);
            if (fraction < 1) {
                // The cast stops at the shapes' collision margins; a little further on, the part
                // is just inside the collider it met, where the next step's contacts take the
                // impact.
                const btScalar into =
                    -normal.dot(predicted.getOrigin() - body->getWorldTransform().getOrigin());
                if (into > 0) fraction = std::min<btScalar>(1, fraction + kContactDepth / into);
                body->setHitFraction(fraction);
                body->predictIntegratedTransform(timeStep * fraction, predicted);
                body->setHitFraction(0);
            }
        }
        body->proceedToTransform(predicted);
    }
}

}  // namespace redline
