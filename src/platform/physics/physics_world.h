#pragma once
// PhysicsWorld: the engine service that owns the Bullet world. Colliders, bodies, wheels and
// terrains register with it while they are enabled. One fixed step, PhysicsStep(dt):
//   1. take over what code changed since the last step: transforms, layers, fields, shapes;
//      drag, forces and gravity go into the velocities; interpolated moves start
//   2. every wheel collider casts its ray; then a few rounds over all wheels in which each
//      suspension pushes and each tyre grips (see WheelCollider::Suspend)
//   3. Bullet integrates once (collisions, constraints, positions)
//   4. body poses are written to their transforms
//   5. trigger and collision hooks are delivered to the behaviours of both sides

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/ray_neighbourhood.h"
#include "platform/physics/raycast_hit.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;

namespace redline {

class Collider;
class ContactTracker;
class Rigidbody;
class Terrain;
class WheelCollider;
struct BulletWorld;

class PhysicsWorld final : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void PhysicsStep(float fixedDelta) override;

    /// m/s^2, world axes; (0, -9.81, 0) unless changed.
    Vector3 Gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity) { gravity_ = gravity; }

    /// The closest non-trigger collider on a layer in `layerMask` along the ray; the direction
    /// need not be unit. A collider that holds the origin is not hit. `ignore` (optional) is a
    /// body whose colliders are skipped.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, uint32_t layerMask, const Rigidbody* ignore = nullptr) const;
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, uint32_t layerMask, const RayOptions& options) const;
    /// Every such collider along the ray, nearest first.
    /// The first non-trigger collider on a layer in `layerMask` that a ball of `radius` metres
    /// meets moving from `origin` along `direction` for up to `maxDistance` metres; `hit.distance`
    /// is how far the ball's centre travels. A collider the ball starts in is not met.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                    RaycastHit& hit, float maxDistance, uint32_t layerMask) const;
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance, uint32_t layerMask) const;

    /// The first enabled terrain, or null.
    Terrain* ActiveTerrain() const;
    const std::vector<Terrain*>& Terrains() const { return terrains_; }

    /// Number of collision objects in the Bullet world (tests, benchmarks).
    int ObjectCount() const;

    // Registration, from the components' OnEnable / OnDisable.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    /// Looks at the collider again at the next step: its shape fields, trigger flag, transform
    /// or layer changed.
    void QueueCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    void AddTerrain(Terrain& terrain);
    void RemoveTerrain(Terrain& terrain);

    btDiscreteDynamicsWorld& Bullet() const;
    /// The step counter, for once-per-step log lines.
    uint64_t StepCount() const { return steps_; }

private:
    friend class Rigidbody;
    friend class RayFan;

    // Colliders (collider_sync.cpp).
    Rigidbody* BodyFor(const Collider& collider) const;
    void AttachCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    void ReattachBelow(GameObject& root);
    bool BuildColliderShape(Collider& collider);
    void AddOwnObject(Collider& collider);
    void RemoveOwnObject(Collider& collider);
    /// Takes over what changed in the colliders since the last step: those queued, those whose
    /// shapes are compared at every step, and all of them when the layer table changed.
    void SyncColliders();
    void SyncCollider(Collider& collider);
    void SyncOwnObjectPose(Collider& collider);
    /// A static collider or trigger came, went or moved: the broadphase is rebalanced once the
    /// static world has been still for a few steps, and ray neighbourhoods are gathered anew.
    void StaticWorldChanged();
    void SettleStaticWorld();
    void Gather(RayNeighbourhood& nearby, const Vector3& from, const Vector3& to) const;
    /// Every body's broadphase bounds, renewed when any of them changed.
    const BoxBlocks& BodiesBounds() const;

    // Bodies (body_sync.cpp).
    void RebuildCompound(Rigidbody& body);
    void UpdateMassProperties(Rigidbody& body);
    void UpdateChildPoses(Rigidbody& body);
    void PutBodyInWorld(Rigidbody& body, bool inWorld);
    void PreStepBody(Rigidbody& body, float dt);
    void PostStepBody(Rigidbody& body);
    void TakeOverTransform(Rigidbody& body);
    void ApplyMoves(Rigidbody& body, float dt);
    void IntegrateForces(Rigidbody& body, float dt);
    bool ValidateBody(Rigidbody& body);
    void FilterOf(Rigidbody& body, int& group, int& mask) const;

    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<Collider*> colliders_;
    /// Colliders to look at again at the next step, and the list being looked at.
    std::vector<Collider*> queued_, syncing_;
    /// Colliders whose shape rests on data they do not own: compared at every step.
    std::vector<Collider*> polled_;
    uint64_t colliderOrder_ = 0;
    /// The layer table's version the colliders were last looked at for.
    uint64_t layersSeen_ = ~uint64_t{0};
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Terrain*> terrains_;
    uint64_t steps_ = 0;
    int stillSteps_ = 0;
    bool staticsSettled_ = true;
    /// Unique across worlds, so that a neighbourhood never mistakes another world's for this.
    uint64_t staticVersion_ = 0;
};

}  // namespace redline
