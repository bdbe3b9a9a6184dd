// Triggers against bodies, by overlap alone. Bullet's narrowphase would make full contact points
// for every body part inside a trigger, and a part deep inside a large box (a braking zone, a
// checkpoint gate) needs its penetration solver every step. A trigger only asks whether the part
// is inside and whether it is still near, so that is all that is worked out here:
// - inside: the part's shape overlaps the trigger's;
// - near: it is within the distance at which Bullet would keep a contact point (the pair's
//   contact breaking threshold), so a part resting on a trigger's face does not flicker out.
// A box trigger answers most cases from the part's bounds in the box's own axes; the rest take an
// exact distance (no penetration depth).

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <optional>

#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"

namespace redline {
namespace {

/// Where a convex part stands against a box trigger, from the part's bounds in the box's axes;
/// nullopt when the bounds straddle the box's faces and only an exact test can tell.
std::optional<Nearness> AgainstBox(const btBoxShape& box, const btTransform& boxPose,
                                   const btConvexShape& part, const btTransform& partPose,
                                   btScalar threshold) {
    btVector3 lo, hi;
    part.getAabb(boxPose.inverseTimes(partPose), lo, hi);
    // Bounds off the box's faces by more than the threshold are away; bounds within its core (the
    // box less its margin, which is inside the box whether its edges count sharp or rounded) are
    // inside.
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
        if (lo[axis] > half[axis] + threshold || hi[axis] < -half[axis] - threshold)
            return Nearness::Away;
        inside = inside && lo[axis] > -core[axis] && hi[axis] < core[axis];
    }
    if (inside) return Nearness::Inside;
    return std::nullopt;
}

Nearness ByGap(btScalar gap, btScalar threshold) {
    if (gap < 0) return Nearness::Inside;
    return gap <= threshold ? Nearness::Near : Nearness::Away;
}

btScalar OutsideBox(const btVector3& point, const btVector3& half) {
    btVector3 nearest = point;
    nearest.setMax(-half);
    nearest.setMin(half);
    return (point - nearest).length();
}

// The least distance from a segment to a box (in the box's axes): the distance to a convex set is
// convex along a line, so a golden-section search finds its minimum.
btScalar SegmentToBox(const btVector3& from, const btVector3& to, const btVector3& half) {
    constexpr btScalar kGolden = 0.618034f;
    // Both ends inside: the least distance is nought, whatever the search would find between.
    const btScalar atFrom = OutsideBox(from, half), atTo = OutsideBox(to, half);
    if (atFrom == 0 && atTo == 0) return 0;
    btScalar lo = 0, hi = 1;
    btScalar x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    btScalar f1 = OutsideBox(from.lerp(to, x1), half), f2 = OutsideBox(from.lerp(to, x2), half);
    for (int i = 0; i < 40; ++i) {
        if (f1 < f2) {
            hi = x2, x2 = x1, f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = OutsideBox(from.lerp(to, x1), half);
        } else {
            lo = x1, x1 = x2, f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = OutsideBox(from.lerp(to, x2), half);
        }
    }
    return std::min({f1, f2, atFrom, atTo});
}

btScalar SegmentToPoint(const btVector3& from, const btVector3& to, const btVector3& point) {
    const btVector3 along = to - from;
    const btScalar length2 = along.length2();
    const btScalar t = length2 > 0 ? btClamped((point - from).dot(along) / length2, btScalar(0),
                                               btScalar(1))
                                   : 0;
    return (from.lerp(to, t) - point).length();
}

/// A capsule's or a sphere's core (the segment or point its radius is taken around), in the
/// axes of `frame`.
struct Core {
    btVector3 from, to;
    btScalar radius;
};

std::optional<Core> RoundCore(const btConvexShape& shape, const btTransform& pose,
                              const btTransform& frame) {
    const btTransform local = frame.inverseTimes(pose);
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btVector3 centre = local.getOrigin();
        return Core{centre, centre, static_cast<const btSphereShape&>(shape).getRadius()};
    }
    if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        btVector3 tip(0, 0, 0);
        tip[capsule.getUpAxis()] = capsule.getHalfHeight();
        return Core{local * -tip, local * tip, capsule.getRadius()};
    }
    return std::nullopt;
}

// How far two boxes are apart at least: their largest separation along either box's face axes
// (in the axes of `a`; zero or less where those axes do not separate them).
btScalar BoxesApart(const btBoxShape& a, const btBoxShape& b, const btTransform& bInA) {
    const btVector3 ha = a.getHalfExtentsWithMargin(), hb = b.getHalfExtentsWithMargin();
    const btMatrix3x3& r = bInA.getBasis();
    const btVector3& t = bInA.getOrigin();
    btScalar apart = -BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) {
        const btScalar reachB = hb.dot(btVector3(btFabs(r[i][0]), btFabs(r[i][1]), btFabs(r[i][2])));
        apart = btMax(apart, btFabs(t[i]) - ha[i] - reachB);
        const btVector3 axis = r.getColumn(i);  // b's axis i, in a's axes
        const btScalar reachA = ha.dot(btVector3(btFabs(axis.x()), btFabs(axis.y()), btFabs(axis.z())));
        apart = btMax(apart, btFabs(t.dot(axis)) - hb[i] - reachA);
    }
    return apart;
}

// The deepest point a detector reports, if any.
struct Deepest final : btDiscreteCollisionDetectorInterface::Result {
    bool found = false;
    btScalar distance = BT_LARGE_FLOAT;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        found = true;
        distance = btMin(distance, depth);
    }
};

// The same geometry as Bullet's contacts, so that a trigger fires where a contact would: two
// boxes meet as its box-box test has them (sharp edges, and only where they overlap); a sphere or
// capsule meets a box rounded by the box's margin, and a sphere trigger by its radius (worked out
// exactly here; Bullet's GJK can be centimetres off against a large box); any other pair meets
// through Bullet's GJK detector, without the penetration solver: once the shapes' cores overlap,
// GJK reports nothing, and that is inside.
Nearness Exactly(const btConvexShape& volume, const btTransform& volumePose,
                 const btConvexShape& part, const btTransform& partPose, btScalar threshold) {
    const bool boxVolume = volume.getShapeType() == BOX_SHAPE_PROXYTYPE;
    const bool sphereVolume = volume.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    if (boxVolume || sphereVolume)
        if (const std::optional<Core> core = RoundCore(part, partPose, volumePose)) {
            if (sphereVolume)
                return ByGap(SegmentToPoint(core->from, core->to, btVector3(0, 0, 0)) -
                                 core->radius - static_cast<const btSphereShape&>(volume).getRadius(),
                             threshold);
            const auto& box = static_cast<const btBoxShape&>(volume);
            return ByGap(SegmentToBox(core->from, core->to, box.getHalfExtentsWithoutMargin()) -
                             core->radius - box.getMargin(),
                         threshold);
        }
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = partPose;
    input.m_transformB = volumePose;
    Deepest result;
    if (boxVolume && part.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto& a = static_cast<const btBoxShape&>(volume);
        const auto& b = static_cast<const btBoxShape&>(part);
        btBoxBoxDetector boxes(&b, &a);
        boxes.getClosestPoints(input, result, nullptr);
        if (result.found) return Nearness::Inside;
        return BoxesApart(a, b, volumePose.inverseTimes(partPose)) > threshold ? Nearness::Away
                                                                               : Nearness::Near;
    }
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(&part, &volume, &simplex, nullptr);
    gjk.getClosestPoints(input, result, nullptr);
    return result.found ? ByGap(result.distance, threshold) : Nearness::Inside;
}

}  // namespace

Nearness TriggerNearness(const btConvexShape& volume, const btTransform& volumePose,
                         const btConvexShape& part, const btTransform& partPose,
                         btScalar threshold) {
    if (volume.getShapeType() == BOX_SHAPE_PROXYTYPE)
        if (auto quick = AgainstBox(static_cast<const btBoxShape&>(volume), volumePose, part,
                                    partPose, threshold))
            return *quick;
    return Exactly(volume, volumePose, part, partPose, threshold);
}

namespace {

/// A body whose every part is convex: the ones tested here.
bool ConvexParts(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!btRigidBody::upcast(&object) || !shape) return false;
    if (shape->isConvex()) return true;
    if (!shape->isCompound()) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (!compound->getChildShape(i)->isConvex()) return false;
    return true;
}

// The distance at which Bullet would drop a contact point of this pair (as its dispatcher
// works it out for a new manifold).
btScalar BreakingThreshold(const btCollisionDispatcher& dispatcher, const btCollisionObject& a,
                           const btCollisionObject& b) {
    if (!(dispatcher.getDispatcherFlags() &
          btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD))
        return gContactBreakingThreshold;
    return btMin(a.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                 b.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold));
}

void TestTrigger(ContactDispatcher& dispatcher, const btCollisionObject& volumeObject,
                 const btCollisionObject& bodyObject) {
    Collider* volume = ActorOf(&volumeObject)->collider;
    const PhysicsActor* bodyActor = ActorOf(&bodyObject);
    if (!volume || !bodyActor) return;
    const auto& volumeShape = static_cast<const btConvexShape&>(*volumeObject.getCollisionShape());
    const btTransform& volumePose = volumeObject.getWorldTransform();
    const btScalar threshold = BreakingThreshold(dispatcher, bodyObject, volumeObject);
    const btCollisionShape* shape = bodyObject.getCollisionShape();
    const auto touch = [&](int index, const btCollisionShape* part, const btTransform& pose) {
        const Nearness n = TriggerNearness(volumeShape, volumePose,
                                   static_cast<const btConvexShape&>(*part), pose, threshold);
        if (n == Nearness::Away) return;
        if (Collider* collider = bodyActor->ColliderAt(index))
            dispatcher.touches.push_back({collider, volume, n == Nearness::Inside});
    };
    if (!shape->isCompound()) return touch(0, shape, bodyObject.getWorldTransform());
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        touch(i, compound->getChildShape(i),
              bodyObject.getWorldTransform() * compound->getChildTransform(i));
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& bulletDispatcher,
                  const btDispatcherInfo& info) {
    auto& dispatcher = static_cast<ContactDispatcher&>(bulletDispatcher);
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const PhysicsActor* actorA = ActorOf(a);
    const PhysicsActor* actorB = ActorOf(b);
    const bool triggerA = actorA && actorA->kind == PhysicsActor::Kind::Trigger;
    const bool triggerB = actorB && actorB->kind == PhysicsActor::Kind::Trigger;
    // Two triggers never meet.
    if (triggerA && triggerB) return;
    const btCollisionObject* volume = triggerA ? a : b;
    const btCollisionObject* other = triggerA ? b : a;
    if (!(triggerA || triggerB) && NothingToMeetOnTheGround(pair, *a, *b, dispatcher.round)) return;
    if (!(triggerA || triggerB) || !volume->getCollisionShape()->isConvex() ||
        !ConvexParts(*other))
        return btCollisionDispatcher::defaultNearCallback(pair, bulletDispatcher, info);
    // A pair Bullet tested before (a shape changed since) leaves its contact points behind.
    if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return;
    TestTrigger(dispatcher, *volume, *other);
}

}  // namespace

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    setNearCallback(&NearCallback);
}

void ContactDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                                  const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
    ++round;
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
}

}  // namespace redline
