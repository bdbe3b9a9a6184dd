#include "platform/physics/swept_dynamics_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cstring>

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
    const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
    const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;

    // One walk of the broadphase for the whole body finds every static convex collider any
    // part's sweep can reach, in the order Bullet's walk for each part's sweep would meet them.
    // Its box holds the body's bounds where the step starts and where it ends: each part's
    // bounds over its sweep lie inside, but for a rounding error and, as the part does not turn,
    // a turn of a few thousandths of a degree that Bullet reads into the unchanged orientation
    // (well under a millimetre), far less than the box's pad.
    btVector3 lo, hi;
    compound.getAabb(from, lo, hi);
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    btVector3 loEnd = lo + motion, hiEnd = hi + motion;
    lo.setMin(loEnd);
    hi.setMax(hiEnd);
    const btVector3 pad(kCandidatePad, kCandidatePad, kCandidatePad);
    FindCandidates(lo - pad, hi + pad, body, group, mask);
    if (candidates_.empty()) return 1;

    // Each part's sweep as Bullet's convexSweepTest would set it up; each tests only the
    // candidates its own sweep crosses, as Bullet's walk for it would.
    parts_.clear();
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound.getChildShape(i);
        if (!child->isConvex()) continue;
        const btTransform& local = compound.getChildTransform(i);
        PartSweep& part = parts_.emplace_back();
        part.shape = static_cast<const btConvexShape*>(child);
        part.from = from * local;
        part.to = to * local;
        part.Prepare();
    }

    btScalar first = 1;
    for (const PartSweep& part : parts_) {
        StaticSweep sweep(*this, body, *part.shape, part.from, part.to,
                          getDispatchInfo().m_allowedCcdPenetration);
        sweep.m_collisionFilterGroup = group;
        sweep.m_collisionFilterMask = mask;
        for (const btDbvtNode* leaf : candidates_) {
            // Bullet stops testing once a sweep is stopped where it starts.
            if (sweep.m_closestHitFraction == btScalar(0)) break;
            if (!part.Crosses(*leaf)) continue;
            auto* object = static_cast<btCollisionObject*>(
                static_cast<const btDbvtProxy*>(leaf->data)->m_clientObject);
            objectQuerySingle(part.shape, part.from, part.to, object, object->getCollisionShape(),
                              object->getWorldTransform(), sweep, 0);
        }
        if (sweep.hasHit() && sweep.m_closestHitFraction < first) {
            first = sweep.m_closestHitFraction;
            normal = sweep.m_hitNormalWorld;
        }
    }
    return first;
}

void SweptDynamicsWorld::PartSweep::Prepare() {
    // The bounds of the part over its motion, about its centre (btCollisionWorld::convexSweepTest).
    btVector3 linVel, angVel;
    btTransformUtil::calculateVelocity(from, to, 1.0f, linVel, angVel);
    btTransform rotation;
    rotation.setIdentity();
    rotation.setRotation(from.getRotation());
    shape->calculateTemporalAabb(rotation, btVector3(0, 0, 0), angVel, 1.0f, castMin, castMax);
    // The ray of its centre (Bullet's btSingleSweepCallback).
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    const btVector3 dir = motion.fuzzyZero() ? btVector3(0, 0, 0) : motion.normalized();
    for (int i = 0; i < 3; ++i) {
        inverseDirection[i] =
            dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        signs[i] = inverseDirection[i] < btScalar(0);
    }
    lambdaMax = dir.dot(motion);
}

bool SweptDynamicsWorld::PartSweep::Crosses(const btDbvtNode& leaf) const {
    // The test Bullet's tree walk makes of each node (btDbvt::rayTestInternal). A leaf that
    // passes it passes it for every node above (their boxes hold it), so the walk reaches it.
    btVector3 bounds[2];
    bounds[0] = leaf.volume.Mins() - castMax;
    bounds[1] = leaf.volume.Maxs() - castMin;
    btScalar tmin = 1;
    unsigned int raySigns[3] = {signs[0], signs[1], signs[2]};
    return btRayAabb2(from.getOrigin(), inverseDirection, raySigns, bounds, tmin, 0, lambdaMax);
}

bool SweptDynamicsWorld::GatherStatics(const btVector3& lo, const btVector3& hi,
                                       const btCollisionObject& self, int group, int mask,
                                       std::vector<const btDbvtNode*>& out) {
    struct Collect final : btDbvt::ICollide {
        void Process(const btDbvtNode* leaf) override {
            const auto* proxy = static_cast<const btDbvtProxy*>(leaf->data);
            const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // What StaticSweep::needsCollision lets through.
            if (other == self || !(proxy->m_collisionFilterGroup & mask) ||
                !(group & proxy->m_collisionFilterMask))
                return;
            if (other->isStaticObject() && other->hasContactResponse() &&
                other->getCollisionShape()->isConvex())
                out->push_back(leaf);
        }
        const btCollisionObject* self = nullptr;
        int group = 0, mask = 0;
        std::vector<const btDbvtNode*>* out = nullptr;
    } collect;
    collect.self = &self;
    collect.group = group;
    collect.mask = mask;
    collect.out = &out;
    out.clear();
    btDbvtBroadphase& broadphase = *broadphase_;
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    // Both of Bullet's trees, in the order its ray walk takes them.
    broadphase.m_sets[0].collideTV(broadphase.m_sets[0].m_root, box, collect);
    const bool allAtRest = out.empty();
    broadphase.m_sets[1].collideTV(broadphase.m_sets[1].m_root, box, collect);
    return allAtRest;
}

void SweptDynamicsWorld::FindCandidates(const btVector3& lo, const btVector3& hi,
                                        const btCollisionObject& self, int group, int mask) {
    Nearby& nearby = nearby_[&self];
    const bool inside = lo.x() >= nearby.lo.x() && lo.y() >= nearby.lo.y() &&
                        lo.z() >= nearby.lo.z() && hi.x() <= nearby.hi.x() &&
                        hi.y() <= nearby.hi.y() && hi.z() <= nearby.hi.z();
    if (nearby.version != nearbyVersion_ || nearby.group != group || nearby.mask != mask ||
        !inside) {
        const btVector3 reach(kNearbyReach, kNearbyReach, kNearbyReach);
        nearby.lo = lo - reach;
        nearby.hi = hi + reach;
        nearby.group = group;
        nearby.mask = mask;
        // Leaves in the tree of moving things are reordered at every step: those are not kept.
        const bool keep = GatherStatics(nearby.lo, nearby.hi, self, group, mask, nearby.leaves);
        nearby.version = keep ? nearbyVersion_ : 0;
    }
    // The leaves that touch the box, in the order kept: those a walk with the box would find
    // (the tree's boxes hold their children's), in its order.
    candidates_.clear();
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvtNode* leaf : nearby.leaves)
        if (Intersect(leaf->volume, box)) candidates_.push_back(leaf);
}

SweptDynamicsWorld::SweptDynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase,
                                       btConstraintSolver* solver,
                                       btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
      broadphase_(broadphase) {
    // Bullet made its own island manager; ours takes its place (a member, so not Bullet's to
    // free).
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = &islands_;
    m_ownsIslandManager = false;
}

void SweptDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    ++objectsVersion_;
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void SweptDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    ++objectsVersion_;
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void SweptDynamicsWorld::addRigidBody(btRigidBody* body) {
    ++objectsVersion_;
    btDiscreteDynamicsWorld::addRigidBody(body);
}

void SweptDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    ++objectsVersion_;
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void SweptDynamicsWorld::removeRigidBody(btRigidBody* body) {
    ++objectsVersion_;
    nearby_.erase(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

const std::vector<int>& SweptDynamicsWorld::Movers() {
    if (moversVersion_ == objectsVersion_) return movers_;
    moversVersion_ = objectsVersion_;
    islandsFullWalk_ = true;
    movers_.clear();
    // A plain collision object's flags are set before it comes into the world and stay so (a
    // collider that changes kind gets a new object); a body's may change while it is in.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        const btCollisionObject* object = m_collisionObjects[i];
        if (btRigidBody::upcast(object) || !object->isStaticOrKinematicObject()) movers_.push_back(i);
    }
    return movers_;
}

// Bullet's walk of every object, which saves the pose of kinematic bodies that are awake; only
// rigid bodies can be kinematic ones.
void SweptDynamicsWorld::saveKinematicState(btScalar timeStep) {
    for (int i : Movers()) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

// Bullet's union find numbers the objects that are neither static nor kinematic in the array's
// order, and leaves every other object with no island (-1) and no solver body (a negative
// companion). A plain static object keeps those marks from the full walk on; the walks over the
// movers number and mark the rest as Bullet's would.
void SweptDynamicsWorld::Islands::updateActivationState(btCollisionWorld* world,
                                                        btDispatcher* dispatcher) {
    const std::vector<int>& movers = world_.Movers();
    if (world_.islandsFullWalk_) {
        btSimulationIslandManager::updateActivationState(world, dispatcher);
        return;
    }
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    int index = 0;
    for (int i : movers) {
        btCollisionObject* object = objects[i];
        if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
        object->setCompanionId(-1);
        object->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void SweptDynamicsWorld::Islands::storeIslandActivationState(btCollisionWorld* world) {
    if (world_.islandsFullWalk_) {
        world_.islandsFullWalk_ = false;
        btSimulationIslandManager::storeIslandActivationState(world);
        return;
    }
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    int index = 0;
    for (int i : world_.movers_) {
        btCollisionObject* object = objects[i];
        if (!object->isStaticOrKinematicObject()) {
            object->setIslandTag(getUnionFind().find(index));
            getUnionFind().getElement(index).m_sz = i;
            object->setCompanionId(-1);
            ++index;
        } else {
            object->setIslandTag(-1);
            object->setCompanionId(-2);
        }
    }
}

void SweptDynamicsWorld::OptimizeBroadphase() {
    broadphase_->optimize();
    StaticsChanged();
}

void SweptDynamicsWorld::updateAabbs() {
    ++bodyBoundsVersion;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (m_forceUpdateAllAabbs || body->isActive()) UpdateBodyBounds(body);
    }
}

void SweptDynamicsWorld::UpdateBodyBounds(btCollisionObject* object) {
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    const btVector3 contact(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
    lo -= contact;
    hi += contact;
    if (getDispatchInfo().m_useContinuous &&
        object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !object->isStaticOrKinematicObject()) {
        const btTransform& interpolation = object->getInterpolationWorldTransform();
        // The same pose to the bit has the same bounds, and their union is those bounds.
        if (std::memcmp(&interpolation, &pose, sizeof pose) != 0) {
            btVector3 lo2, hi2;
            shape->getAabb(interpolation, lo2, hi2);
            lo2 -= contact;
            hi2 += contact;
            lo.setMin(lo2);
            hi.setMax(hi2);
        }
    }
    if (object->isStaticObject() || (hi - lo).length2() < btScalar(1e12))
        m_broadphasePairCache->setAabb(object->getBroadphaseHandle(), lo, hi, m_dispatcher1);
    else
        updateSingleAabb(object);  // bounds beyond reason: Bullet's own handling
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
    // While Bullet has reorderings of its tree of things at rest pending, it makes some at each
    // step (btDbvtBroadphase::collide): neighbourhoods gathered before them are out of order.
    if (broadphase_->m_fixedleft > 0 || fixedLeftSeen_ > 0) StaticsChanged();
    fixedLeftSeen_ = broadphase_->m_fixedleft;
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
