#pragma once
// What the world keeps per collider and per body on the Bullet side. Physics folder only: game
// code never sees Bullet types.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/ray_neighbourhood.h"
#include "platform/physics/reach_grid.h"
#include "platform/physics/swept_dynamics_world.h"

namespace redline {

class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;
class WheelCollider;

/// One Bullet collision object and the colliders it stands for; the object's user pointer
/// points here.
struct PhysicsActor {
    enum class Kind { Static, Body, Trigger };
    Kind kind = Kind::Static;
    Collider* collider = nullptr;                      ///< Static and Trigger: the one collider
    Rigidbody* body = nullptr;                         ///< Body; a Trigger riding on a body
    const std::vector<Collider*>* children = nullptr;  ///< Body: compound child index -> collider
    /// Body: its compound's world bounds as of one round of the dispatcher (the ground contacts'
    /// skip asks for them once per ground near the body).
    uint64_t boundsRound = 0;
    btVector3 boundsMin, boundsMax;

    /// The collider behind a contact or hit on `childIndex` of this object.
    Collider* ColliderAt(int childIndex) const {
        if (kind != Kind::Body) return collider;
        if (!children || childIndex < 0 || childIndex >= static_cast<int>(children->size()))
            return children && children->size() == 1 ? (*children)[0] : nullptr;
        return (*children)[childIndex];
    }
};

inline PhysicsActor* ActorOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsActor*>(object->getUserPointer()) : nullptr;
}

/// Data a shape points into; it must live as long as the shape (meshes, height fields).
struct ShapeData {
    virtual ~ShapeData() = default;
};

/// The fields that give a collider its shape; a change means the shape is made again.
struct ShapeKey {
    std::array<float, 8> values{};
    const void* data = nullptr;
    uint64_t version = 0;
    /// No value is NaN, so a value with the same bits is equal (set by Seal; not compared).
    bool numbers = false;
    void Seal() {
        numbers = true;
        for (float v : values) numbers = numbers && v == v;
    }
    // Every field at once, without early exits: colliders are compared with their last key every
    // step, and nearly always match.
    friend bool operator==(const ShapeKey& a, const ShapeKey& b) {
        static_assert(std::tuple_size_v<decltype(values)> == 8);
        const auto& x = a.values;
        const auto& y = b.values;
        unsigned same = unsigned{a.data == b.data} & unsigned{a.version == b.version};
        for (size_t i = 0; i < 8; ++i) same &= unsigned{x[i] == y[i]};  // unrolled by the compiler
        return same != 0;
    }
};

/// A collider's shape as made from its fields, in the collider's own axes and scale.
struct ShapeBuild {
    std::unique_ptr<ShapeData> data;  // declared first: it outlives the shape
    std::unique_ptr<btCollisionShape> shape;
    /// Where the shape's origin sits in the collider object's axes, already scaled (metres).
    Vector3 offset;
    Quaternion rotation;
    /// ToBt(offset, rotation), made once with the shape: every pose of the shape ends with it.
    btTransform placement = btTransform::getIdentity();
    /// A floor in the collider's own axes: a terrain, or a mesh whose every triangle lies within
    /// 60 degrees of level (a road, kerbs), never a wall.
    bool floor = false;
    /// A static mesh's or terrain's heights cell by cell, made when first asked for (contact
    /// tests of bodies nowhere near it skip its triangles); `reachAsked` once it was.
    std::unique_ptr<ReachGrid> reach;
    bool reachAsked = false;
};

struct ColliderRuntime final : TransformWatch {
    /// The collider's transform moved, or its object changed layer: look again at the next step.
    void TransformChanged() override;
    Collider* collider = nullptr;
    PhysicsWorld* world = nullptr;
    /// Where the collider stands in the world's list (they are synced in this order).
    uint64_t order = 0;
    /// On the world's list of colliders to look at again at the next step.
    bool queued = false;
    /// The collider's object and its transform, read at every step.
    const GameObject* owner = nullptr;
    const Transform* transform = nullptr;
    ShapeBuild build;
    bool hasShape = false;
    /// A static collider's or a trigger's own collision object.
    PhysicsActor actor;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    /// The body the collider moves with (its compound, or the body a trigger rides on).
    Rigidbody* body = nullptr;
    // What was last applied, to notice changes.
    ShapeKey key;
    Vector3 scale = Vector3::One();
    int layer = 0;
    uint32_t layerMask = 0;
    /// The layer table's version layerMask was read at.
    uint64_t layerVersion = 0;
    bool trigger = false;
    Vector3 position;
    Quaternion rotation;
    /// The transform's change count when the pose above was read (Transform::ChangeCount).
    uint64_t poseChanges = ~uint64_t{0};
    /// Why the collider has no shape; empty while it has one.
    std::string refusal;
    /// Said once: a static shape under a body does not move with it.
    bool warnedStatic = false;
};

/// Forces and moves waiting for the next step.
struct PendingMotion {
    Vector3 force, torque;  // N, N m
    Vector3 acceleration, angularAcceleration;
    Vector3 impulse, angularImpulse;  // N s, N m s
    Vector3 velocityChange, angularVelocityChange;
    bool movePosition = false, moveRotation = false;
    Vector3 position;
    Quaternion rotation;
};

struct BodyRuntime {
    PhysicsWorld* world = nullptr;
    PhysicsActor actor;
    /// Compound children in order: the non-trigger colliders with a shape.
    std::vector<Collider*> children;
    /// Every collider that moves with this body (triggers too).
    std::vector<Collider*> members;
    std::vector<WheelCollider*> wheels;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool compoundDirty = true;
    bool massDirty = true;
    /// Centre of mass the colliders give (object axes, metres).
    Vector3 autoCom;
    // What was last applied, to notice changes.
    float mass = 0;
    Vector3 com;
    int constraints = 0;
    bool kinematic = false;
    int group = 0, mask = 0;
    // The object pose last written to or read from the transform.
    Vector3 syncedPosition;
    Quaternion syncedRotation;
    // Velocities while there is no Bullet body yet.
    Vector3 velocity, angularVelocity;
    /// Velocity at the start of the last step, for the relative velocity of collisions.
    Vector3 stepVelocity;
    PendingMotion pending;
    /// Why the body is left out of the simulation; empty while it takes part.
    std::string refusal;
};

/// The user index of a terrain collider's height field (HeightFieldRayMisses knows its cells).
inline constexpr int kTerrainShapeMark = 0x7e77a1;

/// True when Bullet's ray test of a terrain collider's height field from `from` to `to` (in the
/// shape's own axes, as btCollisionWorld::rayTestSingle makes them) can meet none of its
/// triangles; false when it may, or for any other shape. Short rays high above (or below) the
/// cells they cross are answered this way without Bullet's walk.
bool HeightFieldRayMisses(const btCollisionShape& shape, const btVector3& from,
                          const btVector3& to);

/// Which pairs of collision objects the broadphase keeps: those the layer table lets meet, and
/// of those only pairs where at least one side moves with a rigid body (a body, or a trigger
/// riding on one). Static colliders and static triggers never move into each other, so a
/// track's barriers, road, terrain and gates cost nothing however much they touch.
struct PairFilter : btOverlapFilterCallback {
    static bool Moves(const btBroadphaseProxy* proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (btRigidBody::upcast(object)) return true;
        const PhysicsActor* actor = ActorOf(object);
        return actor && actor->body;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        return Moves(a) || Moves(b);
    }
};

/// The Bullet world and the parts it is made of, in the order they must be built.
/// Bullet's pools for contact manifolds and pair algorithms, smaller than its defaults (4096 of
/// each, some 4 MB made resident up front): a race keeps a few hundred at most, and a pool that
/// runs out hands further ones to the heap.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

/// Where a convex part of a body stands against a convex trigger: inside (the shapes overlap),
/// near (within `threshold`, the distance at which Bullet keeps a contact point) or away.
enum class Nearness { Away, Near, Inside };
Nearness TriggerNearness(const btConvexShape& volume, const btTransform& volumePose,
                         const btConvexShape& part, const btTransform& partPose,
                         btScalar threshold);

/// True when Bullet's contact step for this pair of a compound body and a static mesh or terrain
/// would change nothing (ground_contacts.cpp): the step can be left out. `round` tells one round
/// of the dispatcher's pairs from the next (no body moves within one).
bool NothingToMeetOnTheGround(const btBroadphasePair& pair, const btCollisionObject& a,
                              const btCollisionObject& b, uint64_t round);

/// Bullet's dispatcher, except that a trigger and a body made of convex parts are only tested
/// for overlap (trigger_overlaps.cpp: no contact points are made for a pair that nothing pushes
/// apart), and a body's step against the ground is left out where it would do nothing. Other
/// pairs go to Bullet's own narrowphase.
struct ContactDispatcher final : btCollisionDispatcher {
    /// One part of a body near a trigger this step: inside it (deep) or within Bullet's contact
    /// breaking distance of it.
    struct Touch {
        Collider* part;
        Collider* volume;
        bool deep;
    };

    explicit ContactDispatcher(btCollisionConfiguration* configuration);
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    /// The touches found by the last step, taken by the contact tracker.
    std::vector<Touch> touches;
    /// Counts the rounds over the pairs.
    uint64_t round = 0;
};

struct BulletWorld {
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    ContactDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SweptDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btGhostPairCallback ghostPairs;
    PairFilter pairFilter;
    /// The bodies' broadphase bounds, as of one bodyBoundsVersion, for ray casts that test every
    /// body (ray neighbourhoods).
    BoxBlocks bodyBounds;
    uint64_t bodyBoundsBuilt = 0;
    /// The static meshes' leaves, worked out once, that rays through neighbourhoods test.
    MeshLeafStore meshLeaves;
};

}  // namespace redline
