#pragma once
// The Bullet world the physics runs on: Bullet's discrete world, with continuous collision for
// the bodies it cannot sweep itself. Bullet clamps a fast body's motion only when the body's
// shape is convex, and then sweeps a small ball around its centre; our bodies are compounds (a
// motorbike is a long box on a compound), so at racing speed a bike's nose went a metre and more
// into a barrier within one step and came out on the far side. Here every convex part of a fast
// compound body is swept along the step's motion against the static solid boxes, balls and
// capsules of the world (the barriers); the body stops where the first part meets one, keeping
// its velocity, and the next step's contacts take the impact from there. Road meshes and the
// terrain are left to the wheels and the ordinary contacts: nothing thin stands up out of them.
// Most steps no barrier is anywhere near a body: each body keeps the static colliders around it
// (one query of the broadphase every few steps), only those within its bounds over the step are
// swept against, and each part tests them in the order Bullet's own sweep would, so the result
// is Bullet's.
//
// A body's cap on its angular speed holds within the step as well: the solver's answer to a hard
// knock (a bike's nose meeting a barrier high above its centre of mass) can be tens of radians
// per second, and turning the body by that before the cap is applied after the step would tip a
// bike most of the way over in one step. The spin is capped before the poses are moved.
//
// At each step it also recomputes the bounds of moving bodies only. Bullet's own loop recomputes
// every active static object too (plain collision objects are active unless told otherwise) and
// hands each to the broadphase as if it had moved, which keeps a track's hundreds of static
// colliders out of the broadphase's tree of things at rest. Static colliders and triggers get new
// bounds when they move (PhysicsWorld::SyncOwnObjectPose).
//
// Bullet's other per-step walks over every collision object (the islands' union find, saving
// kinematic bodies' poses) go over the bodies and triggers only: a plain static object's part in
// them is the same at every step (no island, no solver body), so it is given once, with Bullet's
// own full walk, at the first step after the world's objects changed.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace redline {

class SweptDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    SweptDynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase,
                       btConstraintSolver* solver, btCollisionConfiguration* configuration);

    /// How far past the point where the sweep stops a stopped body goes on into the collider it
    /// met (metres, along its normal): past the collision margins, so that contacts exist in the
    /// next step.
    static constexpr btScalar kContactDepth = 0.1f;
    /// A part that would end its step less deep than this in a collider (metres) is left to the
    /// contacts, which push it out the shortest way.
    static constexpr btScalar kShallowDepth = 0.1f;

    void updateAabbs() override;
    /// A moving body's broadphase bounds, as btCollisionWorld::updateSingleAabb sets them; its
    /// shape's bounds are worked out once when the body's interpolation pose is its pose (after
    /// a step, after a teleport), where Bullet works out the same bounds twice.
    void UpdateBodyBounds(btCollisionObject* object);
    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    /// A static collider came, went, moved or changed its layer: what each body keeps of the
    /// static colliders near it is gathered anew.
    void StaticsChanged() { ++nearbyVersion_; }
    /// Rebuilds the broadphase's trees balanced (btDbvtBroadphase::optimize).
    void OptimizeBroadphase();
    /// Counts the changes of bodies' broadphase bounds (every place that sets them bumps it).
    uint64_t bodyBoundsVersion = 1;

protected:
    void integrateTransforms(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;

private:
    /// Bullet's island bookkeeping over the objects that are not plain static ones.
    class Islands final : public btSimulationIslandManager {
    public:
        explicit Islands(SweptDynamicsWorld& world) : world_(world) {}
        void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
        void storeIslandActivationState(btCollisionWorld* world) override;

    private:
        SweptDynamicsWorld& world_;
    };
    /// The places in the collision object array of every object but the plain static ones (the
    /// bodies and triggers), in the array's order; renewed when objects came or went.
    const std::vector<int>& Movers();

private:
    /// Caps the body's spin at its rigid body's maximum angular velocity.
    static void LimitSpin(btRigidBody& body);
    /// The fraction of the motion from the body's pose to `predicted` that its parts can travel
    /// before one meets a static convex collider (1: the whole motion), and that collider's
    /// surface normal there.
    btScalar FirstHit(const btRigidBody& body, const btTransform& predicted, btVector3& normal);

    /// One convex part's sweep over the step.
    struct PartSweep {
        const btConvexShape* shape = nullptr;
        btTransform from, to;
        /// The part's bounds over its motion, about its centre.
        btVector3 castMin, castMax;
        /// The ray its centre travels, in the form Bullet's tree walk tests boxes with.
        btVector3 inverseDirection;
        unsigned int signs[3] = {0, 0, 0};
        btScalar lambdaMax = 0;

        void Prepare();
        /// Whether Bullet's walk of the broadphase for this sweep would reach the leaf.
        bool Crosses(const btDbvtNode& leaf) const;
    };
    /// How much larger than the parts' swept bounds the box of candidates is (metres).
    static constexpr btScalar kCandidatePad = 0.05f;
    /// How far around that box a body's neighbourhood reaches (metres): a few steps at speed.
    static constexpr btScalar kNearbyReach = 5;

    /// The static convex colliders in a box around a body, in Bullet's walk order, kept while
    /// that order holds: until a static collider changes or Bullet reorders its tree of things
    /// at rest (it does so for a while after something comes to rest, and when rebalanced).
    struct Nearby {
        btVector3 lo, hi;
        uint64_t version = 0;  // nearbyVersion_ it was gathered at; 0: gather again
        int group = 0, mask = 0;
        std::vector<const btDbvtNode*> leaves;
    };
    /// Fills `out` with the broadphase leaves of static convex colliders that the body's
    /// filter lets it meet and whose bounds touch the box, in Bullet's walk order. True when
    /// all of them are in the tree of things at rest.
    bool GatherStatics(const btVector3& lo, const btVector3& hi, const btCollisionObject& self,
                       int group, int mask, std::vector<const btDbvtNode*>& out);
    /// Fills candidates_ for the box from the body's neighbourhood, gathering it when needed.
    void FindCandidates(const btVector3& lo, const btVector3& hi, const btCollisionObject& self,
                        int group, int mask);

    btDbvtBroadphase* broadphase_;
    std::vector<PartSweep> parts_;
    std::vector<const btDbvtNode*> candidates_;
    std::unordered_map<const btCollisionObject*, Nearby> nearby_;
    uint64_t nearbyVersion_ = 1;
    /// The broadphase's count of pending reorderings as last seen.
    int fixedLeftSeen_ = 0;
    Islands islands_{*this};
    /// Counts the collision objects' comings and goings (each moves places in the array).
    uint64_t objectsVersion_ = 1;
    uint64_t moversVersion_ = 0;
    std::vector<int> movers_;
    /// The islands' next walk goes over every object (the movers were just renewed).
    bool islandsFullWalk_ = true;
};

}  // namespace redline
