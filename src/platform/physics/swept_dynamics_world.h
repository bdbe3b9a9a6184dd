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

#include <btBulletDynamicsCommon.h>

namespace redline {

class SweptDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// How far past the point where the sweep stops a stopped body goes on into the collider it
    /// met (metres, along its normal): past the collision margins, so that contacts exist in the
    /// next step.
    static constexpr btScalar kContactDepth = 0.1f;
    /// A part that would end its step less deep than this in a collider (metres) is left to the
    /// contacts, which push it out the shortest way.
    static constexpr btScalar kShallowDepth = 0.1f;

protected:
    void integrateTransforms(btScalar timeStep) override;

private:
    /// The fraction of the motion from the body's pose to `predicted` that its parts can travel
    /// before one meets a static convex collider (1: the whole motion), and that collider's
    /// surface normal there.
    btScalar FirstHit(const btRigidBody& body, const btTransform& predicted, btVector3& normal);
};

}  // namespace redline
