#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <atomic>
#include <bit>

#include "platform/base/assert.h"
#include "platform/math/mathf.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/ray_callbacks.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/wheel_collider.h"

namespace redline {

/// Rounds of the wheels' suspension and tyre solve per step: the wheels on one body share its
/// weight and grip as they should only once each has seen the others' pushes.
constexpr int kWheelRounds = 6;

// Every object has CF_CUSTOM_MATERIAL_CALLBACK, so each new contact point comes here: it gets
// the mean friction and bounce of the two colliders' materials, and contacts on a road mesh are
// corrected for the mesh's internal edges (no bumps where two triangles meet).
static bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA,
                           int indexA, const btCollisionObjectWrapper* b, int partB, int indexB) {
    for (const auto& [mesh, other, part, index] :
         {std::tuple{a, b, partA, indexA}, std::tuple{b, a, partB, indexB}}) {
        const btCollisionShape* root = mesh->getCollisionObject()->getCollisionShape();
        if (root && root->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
            mesh->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
            btAdjustInternalEdgeContacts(cp, mesh, other, part, index);
    }
    const PhysicsActor* actorA = ActorOf(a->getCollisionObject());
    const PhysicsActor* actorB = ActorOf(b->getCollisionObject());
    const Collider* colliderA = actorA ? actorA->ColliderAt(indexA) : nullptr;
    const Collider* colliderB = actorB ? actorB->ColliderAt(indexB) : nullptr;
    if (colliderA && colliderB) {
        const PhysicMaterial* ma = colliderA->MaterialInUse();
        const PhysicMaterial* mb = colliderB->MaterialInUse();
        cp.m_combinedFriction = 0.5f * (ma->friction + mb->friction);
        cp.m_combinedRestitution = 0.5f * (ma->bounciness + mb->bounciness);
    }
    return true;
}

// Versions of static worlds, counted over every world of the process.
static std::atomic<uint64_t> staticVersions{0};

PhysicsWorld::PhysicsWorld(Engine&)
    : bullet_(std::make_unique<BulletWorld>()), contacts_(std::make_unique<ContactTracker>()) {
    btDiscreteDynamicsWorld& world = bullet_->world;
    // Gravity, drag and forces go into the velocities before Bullet steps (body_sync.cpp).
    world.setGravity(btVector3(0, 0, 0));
    // Triggers are ghost objects; they only see their overlaps with this callback.
    bullet_->broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(
        &bullet_->ghostPairs);
    bullet_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bullet_->pairFilter);
    // Static objects keep their bounds; moved ones are updated one by one.
    world.setForceUpdateAllAabbs(false);
    gContactAddedCallback = &OnContactAdded;
    staticVersion_ = ++staticVersions;
}

PhysicsWorld::~PhysicsWorld() {
    // Components unregister before the engine drops its services; anything left is detached here
    // so no Bullet object outlives the world it was added to.
    while (!wheels_.empty()) RemoveWheel(*wheels_.back());
    while (!colliders_.empty()) RemoveCollider(*colliders_.back());
    while (!bodies_.empty()) RemoveBody(*bodies_.back());
    Physics::Forget(*this);
}

btDiscreteDynamicsWorld& PhysicsWorld::Bullet() const {
    return bullet_->world;
}

int PhysicsWorld::ObjectCount() const {
    return bullet_->world.getNumCollisionObjects();
}

void PhysicsWorld::PhysicsStep(float dt) {
    ++steps_;
    SyncColliders();
    for (Rigidbody* body : bodies_) PreStepBody(*body, dt);
    for (WheelCollider* wheel : wheels_) wheel->Suspend(*this, dt);
    for (WheelCollider* wheel : wheels_) wheel->PrepareGrip(dt);
    WheelCollider::Rounds(wheels_, kWheelRounds, dt);
    for (WheelCollider* wheel : wheels_) wheel->FinishGrip(dt);
    bullet_->world.stepSimulation(dt, 0, dt);
    SettleStaticWorld();
    for (Rigidbody* body : bodies_) PostStepBody(*body);
    contacts_->Gather(bullet_->dispatcher);
    contacts_->Deliver();
}

// Bullet's broadphase keeps two trees: one of things that moved lately, one of things at rest.
// A static object moves into the resting tree a couple of steps after it last moved, one
// insertion at a time, and a tree built that way (a scene's colliders in file order) is lopsided:
// every ray and every moving body walks more of it than it needs to. Once the static world has
// been still for a few steps, both trees are rebuilt balanced, once.
void PhysicsWorld::StaticWorldChanged() {
    stillSteps_ = 0;
    staticsSettled_ = false;
    staticVersion_ = ++staticVersions;
    bullet_->world.StaticsChanged();
}

void PhysicsWorld::SettleStaticWorld() {
    constexpr int kStepsToRest = 3;  // Bullet's two stages, and one more
    if (staticsSettled_ || ++stillSteps_ < kStepsToRest) return;
    bullet_->world.OptimizeBroadphase();
    staticsSettled_ = true;
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
    wheels_.push_back(&wheel);
}
void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
    std::erase(wheels_, &wheel);
    wheel.Detach();
}

void PhysicsWorld::AddTerrain(Terrain& terrain) {
    terrains_.push_back(&terrain);
}
void PhysicsWorld::RemoveTerrain(Terrain& terrain) {
    std::erase(terrains_, &terrain);
}

Terrain* PhysicsWorld::ActiveTerrain() const {
    return terrains_.empty() ? nullptr : terrains_.front();
}

// ---- ray casts ----------------------------------------------------------------------------

namespace {

/// Renews the bodies' bounds (out of line: the rays only ask whether they are up to date).
[[gnu::noinline]] void KeepBodiesBounds(BulletWorld& w, const std::vector<Rigidbody*>& bodies) {
    w.bodyBounds.Clear();
    for (const Rigidbody* body : bodies) {
        const BodyRuntime& rt = *body->Runtime();
        if (!rt.inWorld || !rt.body || !rt.body->getBroadphaseHandle()) continue;
        const btBroadphaseProxy& proxy = *rt.body->getBroadphaseHandle();
        const btVector3 &lo = proxy.m_aabbMin, &hi = proxy.m_aabbMax;
        w.bodyBounds.Add({lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}, rt.body.get(), false);
    }
    w.bodyBoundsBuilt = w.world.bodyBoundsVersion;
}

}  // namespace

const BoxBlocks& PhysicsWorld::BodiesBounds() const {
    BulletWorld& w = *bullet_;
    if (w.bodyBoundsBuilt != w.world.bodyBoundsVersion) KeepBodiesBounds(w, bodies_);
    return w.bodyBounds;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask, const Rigidbody* ignore) const {
    return Raycast(origin, direction, hit, maxDistance, layerMask, RayOptions{.ignore = ignore});
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask,
                           const RayOptions& options) const {
    const Vector3 dir = direction.Normalized();
    if (!IsFinite(origin) || dir == Vector3::Zero() || !(maxDistance > 0)) return false;
    const float length = std::min(maxDistance, 1e5f);
    const Vector3 end = origin + dir * length;
    LayerRayCallback callback(origin, dir, length, layerMask, false);
    callback.skipGround = options.skipGround;
    if (options.ignore && options.ignore->Runtime()->body)
        callback.ignore = options.ignore->Runtime()->body.get();
    if (RayNeighbourhood* nearby = options.nearby) {
        const auto inside = [&](const Vector3& p) {
            return p.x >= nearby->min_.x && p.y >= nearby->min_.y && p.z >= nearby->min_.z &&
                   p.x <= nearby->max_.x && p.y <= nearby->max_.y && p.z <= nearby->max_.z;
        };
        if (nearby->version_ != staticVersion_ || !inside(origin) || !inside(end))
            Gather(*nearby, origin, end);
        callback.nearby = nearby;
        callback.staticVersion = staticVersion_;
        callback.leafStore = &bullet_->meshLeaves;
        const SegmentTest segment(origin, end);
        // Most of a neighbourhood lies off the ray: a box apart from the ray's padded bounds is
        // passed over with a few comparisons before the exact test, four boxes at a time. The
        // rest are tested in their order.
        const PaddedRayBounds bounds = PaddedRayBounds::Of(origin, end);
        const auto crosses = [&](const BoxBlocks::Block& b, int k) {
            return segment.Crosses(b.minX[k], b.minY[k], b.minZ[k], b.maxX[k], b.maxY[k],
                                   b.maxZ[k], callback.m_closestHitFraction);
        };
        for (const BoxBlocks::Block& b : nearby->statics_.Blocks())
            for (unsigned left = bounds.Near(b) & (callback.skipGround ? ~b.ground : ~0u); left;
                 left &= left - 1) {
                const int k = std::countr_zero(left);
                if (crosses(b, k)) callback.TestObject(*b.object[k], segment, true);
            }
        for (const BoxBlocks::Block& b : BodiesBounds().Blocks())
            for (unsigned left = bounds.Near(b); left; left &= left - 1) {
                const int k = std::countr_zero(left);
                if (b.object[k] == callback.ignore) continue;  // a wheel's or a sensor's own body
                if (crosses(b, k)) callback.TestObject(*b.object[k], segment);
            }
        // What was hit is tried first next time: the rest of the ray is shorter behind it.
        if (callback.found && callback.m_collisionObject) {
            BoxBlocks& list = nearby->statics_;
            for (size_t i = 1; i < list.Size(); ++i)
                if (list.Object(i) == callback.m_collisionObject) {
                    list.Swap(0, i);
                    break;
                }
        }
    } else {
        bullet_->world.rayTest(ToBt(origin), ToBt(end), callback);
    }
    if (!callback.found) return false;
    hit = callback.closest;
    return true;
}

void PhysicsWorld::Gather(RayNeighbourhood& nearby, const Vector3& from, const Vector3& to) const {
    struct Collect final : btBroadphaseAabbCallback {
        BoxBlocks* out = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const PhysicsActor* actor = ActorOf(object);
            if (!actor || actor->kind != PhysicsActor::Kind::Static) return true;
            const btVector3& lo = proxy->m_aabbMin;
            const btVector3& hi = proxy->m_aabbMax;
            out->Add({lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}, object, IsGround(*object));
            return true;
        }
    } collect;
    const float margin = std::max(nearby.margin, 0.0f);
    nearby.min_ = Vector3::Min(from, to) - Vector3::One() * margin;
    nearby.max_ = Vector3::Max(from, to) + Vector3::One() * margin;
    nearby.statics_.Clear();
    collect.out = &nearby.statics_;
    bullet_->broadphase.aabbTest(ToBt(nearby.min_), ToBt(nearby.max_), collect);
    nearby.version_ = staticVersion_;
}

namespace {

/// The closest hit of a swept ball on a layer of the mask, triggers skipped.
struct LayerSweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    LayerSweepCallback(const btVector3& from, const btVector3& to, uint32_t layerMask)
        : ClosestConvexResultCallback(from, to), layerMask(layerMask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
               (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool world) override {
        // A ball that starts inside a collider is not stopped by it.
        if (result.m_hitFraction <= 0) return 1;
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
        return ClosestConvexResultCallback::addSingleResult(result, world);
    }
    uint32_t layerMask;
    int part = -1;
};

}  // namespace

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit& hit, float maxDistance, uint32_t layerMask) const {
    const Vector3 dir = direction.Normalized();
    if (!IsFinite(origin) || dir == Vector3::Zero() || !(maxDistance > 0) || !(radius > 0))
        return false;
    const float length = std::min(maxDistance, 1e5f);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    btSphereShape ball(radius);
    LayerSweepCallback callback(from, to, layerMask);
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    bullet_->world.convexSweepTest(&ball, a, b, callback);
    if (!callback.hasHit()) return false;
    hit = RaycastHit{};
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = FromBt(callback.m_hitNormalWorld).Normalized();
    hit.distance = callback.m_closestHitFraction * length;
    if (const PhysicsActor* actor = ActorOf(callback.m_hitCollisionObject)) {
        hit.collider = actor->ColliderAt(callback.part);
        hit.rigidbody = actor->body;
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, uint32_t layerMask) const {
    const Vector3 dir = direction.Normalized();
    if (!IsFinite(origin) || dir == Vector3::Zero() || !(maxDistance > 0)) return {};
    const float length = std::min(maxDistance, 1e5f);
    LayerRayCallback callback(origin, dir, length, layerMask, true);
    bullet_->world.rayTest(ToBt(origin), ToBt(origin + dir * length), callback);
    std::stable_sort(
        callback.hits.begin(), callback.hits.end(),
        [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(callback.hits);
}

}  // namespace redline
