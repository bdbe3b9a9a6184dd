// A body's contact step against the ground (a static mesh or terrain) that would do nothing is
// left out. Bullet walks the ground's triangles near each part of the body and drops, before any
// test of its own, every triangle whose bounds miss the part's query box and every one whose plane
// the part clears by more than the pair's breaking distance; when all of them go that way and the
// parts keep no contact points, the step changes nothing, and the pair is left as Bullet would
// leave it. The ground's reach grid (reach_grid.h) tells that without the walk.

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <optional>
#include <typeinfo>

#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"

namespace redline {
namespace {

struct CompoundAccess : btCompoundCollisionAlgorithm {
    static int Revision(const btCompoundCollisionAlgorithm& algorithm) {
        return algorithm.*(&CompoundAccess::m_compoundShapeRevision);
    }
};

// A part's algorithm against the ground keeps its one manifold in its triangle callback, a member
// Bullet does not show; getAllContactManifolds hands it out through a virtual call and an array.
// An explicit instantiation may name a private member: this one hands out a pointer to it.
template <typename Tag, typename Tag::Type Member>
struct Reveal {
    friend typename Tag::Type Revealed(Tag) { return Member; }
};
struct TriangleCallbackTag {
    using Type = btConvexTriangleCallback btConvexConcaveCollisionAlgorithm::*;
    friend Type Revealed(TriangleCallbackTag);
};
template struct Reveal<TriangleCallbackTag,
                       &btConvexConcaveCollisionAlgorithm::m_btConvexTriangleCallback>;

// The part's manifolds against the ground as getAllContactManifolds lists them: true with the
// one manifold when there is exactly one.
bool OneManifold(btCollisionAlgorithm& child, btPersistentManifold*& manifold) {
    if (typeid(child) == typeid(btConvexConcaveCollisionAlgorithm)) {
        manifold = (static_cast<btConvexConcaveCollisionAlgorithm&>(child).*
                    Revealed(TriangleCallbackTag{}))
                       .m_manifoldPtr;
        return manifold != nullptr;
    }
    // Kept from call to call: a fresh array would take the heap each time.
    thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    child.getAllContactManifolds(manifolds);
    if (manifolds.size() != 1) return false;
    manifold = manifolds[0];
    return true;
}

const ReachGrid* ReachOf(const btCollisionObject& ground) {
    const PhysicsActor* actor = ActorOf(&ground);
    if (!actor || actor->kind != PhysicsActor::Kind::Static || !actor->collider) return nullptr;
    ColliderRuntime* rt = actor->collider->Runtime();
    const auto* shape = static_cast<const btConcaveShape*>(ground.getCollisionShape());
    if (!rt || rt->build.shape.get() != ground.getCollisionShape()) return nullptr;
    if (rt->build.reach && !rt->build.reach->Describes(*shape)) {
        rt->build.reach.reset();
        rt->build.reachAsked = false;
    }
    if (!rt->build.reachAsked) {
        rt->build.reach = ReachGrid::For(*shape);
        rt->build.reachAsked = true;
    }
    return rt->build.reach.get();
}

// The body's pose in the ground's axes. A ground that is not turned only shifts it: the same
// numbers as the full inverse product (which multiplies by ones and adds zeros), but for the sign
// of a zero.
btTransform InGround(const btTransform& bodyPose, const btTransform& groundPose, bool level) {
    if (!level) return groundPose.inverseTimes(bodyPose);
    return btTransform(bodyPose.getBasis(), bodyPose.getOrigin() - groundPose.getOrigin());
}

// Some triangles lie near the body: the step still does nothing if Bullet drops every one of them
// for every part before its own test (their bounds miss the part's box, or the part clears their
// plane by more than the breaking distance). Capsules and boxes only.
bool EachPartClear(const ReachGrid& reach, const btCompoundShape& compound,
                   const btTransform& bodyInGround, btScalar margin, const btScalar* thresholds) {
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const std::optional<ReachGrid::Probe> probe =
            ReachGrid::ProbeFor(*compound.getChildShape(i),
                                bodyInGround * compound.getChildTransform(i), margin, thresholds[i]);
        if (!probe || !reach.DropsAll(*probe)) return false;
    }
    return true;
}

// The step is left out only where it provably changes nothing: the pair's compound algorithm made,
// for the compound as it is, with an algorithm for every part (none made or dropped this step,
// which would reorder the world's manifolds), no contact point kept, and every triangle near a
// part dropped (the query box is the part's bounds in the ground's axes, widened by the ground's
// margin and the manifold's breaking distance, as Bullet widens it).
bool NothingToMeet(const btBroadphasePair& pair, const btCollisionObject& body,
                   const btCollisionObject& ground, uint64_t round) {
    const ReachGrid* reach = ReachOf(ground);
    if (!reach || !pair.m_algorithm ||
        typeid(*pair.m_algorithm) != typeid(btCompoundCollisionAlgorithm))
        return false;
    const auto& algorithm = static_cast<const btCompoundCollisionAlgorithm&>(*pair.m_algorithm);
    const auto& compound = static_cast<const btCompoundShape&>(*body.getCollisionShape());
    if (CompoundAccess::Revision(algorithm) != compound.getUpdateRevision()) return false;
    const auto& concave = static_cast<const btConcaveShape&>(*ground.getCollisionShape());
    const btTransform& bodyPose = body.getWorldTransform();
    const btTransform& groundPose = ground.getWorldTransform();
    // The whole body's bounds in the ground's axes hold every part's (a ground that is not
    // turned, as a track's are, only shifts them).
    btVector3 lo, hi, bodyMin, bodyMax;
    PhysicsActor* actor = ActorOf(&body);
    if (actor && actor->boundsRound == round) {
        bodyMin = actor->boundsMin;
        bodyMax = actor->boundsMax;
    } else {
        compound.getAabb(bodyPose, bodyMin, bodyMax);
        if (actor) {
            actor->boundsRound = round;
            actor->boundsMin = bodyMin;
            actor->boundsMax = bodyMax;
        }
    }
    const ReachGrid::Placed& placed = reach->At(groundPose);
    if (placed.level) {
        lo = bodyMin - groundPose.getOrigin();
        hi = bodyMax - groundPose.getOrigin();
    } else {
        compound.getAabb(groundPose.inverseTimes(bodyPose), lo, hi);
    }
    constexpr int kMostParts = 8;
    const int parts = compound.getNumChildShapes();
    if (parts > kMostParts) return false;
    btScalar thresholds[kMostParts];
    btScalar threshold = 0;
    for (int i = 0; i < parts; ++i) {
        btCollisionAlgorithm* child = algorithm.getChildAlgorithm(i);
        if (!child || !compound.getChildShape(i)->isConvex()) return false;
        btPersistentManifold* manifold = nullptr;
        if (!OneManifold(*child, manifold) || manifold->getNumContacts() != 0) return false;
        thresholds[i] = manifold->getContactBreakingThreshold();
        threshold = btMax(threshold, thresholds[i]);
    }
    const btScalar margin = concave.getMargin();
    const btScalar extra = margin + threshold;
    // Nothing near the body at all; else the body's bounds as one box, cleared by every triangle
    // near it (then so is each part inside, with the largest of their breaking distances); else
    // part by part.
    if (!reach->Misses(lo - btVector3(extra, extra, extra), hi + btVector3(extra, extra, extra)) &&
        !reach->DropsAll(ReachGrid::BoxProbe(lo, hi, margin, threshold)) &&
        !EachPartClear(*reach, compound, InGround(bodyPose, groundPose, placed.level), margin,
                       thresholds))
        return false;
    // Bullet drops a part's algorithm once the part's bounds leave the ground's; with the whole
    // body's bounds inside the ground's, none does.
    const btVector3& groundMin = placed.lo;
    const btVector3& groundMax = placed.hi;
    if (bodyMin.x() >= groundMin.x() && bodyMin.y() >= groundMin.y() &&
        bodyMin.z() >= groundMin.z() && bodyMax.x() <= groundMax.x() &&
        bodyMax.y() <= groundMax.y() && bodyMax.z() <= groundMax.z())
        return true;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        compound.getChildShape(i)->getAabb(bodyPose * compound.getChildTransform(i), bodyMin,
                                            bodyMax);
        if (!TestAabbAgainstAabb2(bodyMin, bodyMax, groundMin, groundMax)) return false;
    }
    return true;
}

}  // namespace

bool NothingToMeetOnTheGround(const btBroadphasePair& pair, const btCollisionObject& a,
                              const btCollisionObject& b, uint64_t round) {
    const bool bodyA = a.getCollisionShape()->isCompound() && btRigidBody::upcast(&a);
    const bool bodyB = b.getCollisionShape()->isCompound() && btRigidBody::upcast(&b);
    if (bodyA && b.getCollisionShape()->isConcave()) return NothingToMeet(pair, a, b, round);
    if (bodyB && a.getCollisionShape()->isConcave()) return NothingToMeet(pair, b, a, round);
    return false;
}

}  // namespace redline
