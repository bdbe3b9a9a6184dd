#pragma once
// The ray callback behind every ray cast of ours (world ray casts and wheels). Unlike Bullet's
// stock callbacks it skips triggers and checks each compound child's own layer, so a trigger
// volume over the road never hides the road and a racer's parts answer for their own layers.

#include <vector>

#include "platform/physics/physics_internal.h"
#include "platform/physics/raycast_hit.h"

namespace redline {

struct LayerRayCallback final : btCollisionWorld::RayResultCallback {
    LayerRayCallback(const Vector3& origin, const Vector3& unitDirection, float length,
                     uint32_t layerMask, bool collectAll);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override;

    /// Keeps a hit on `part` of `object` (a compound child or triangle; -1 for none) if it is the
    /// closest so far (or always, collecting all); answers the fraction Bullet may cut the ray to.
    btScalar Record(const btCollisionObject& object, int part, btScalar fraction,
                    const btVector3& normal);

    Vector3 origin;
    Vector3 direction;
    float length;
    uint32_t layerMask;
    bool collectAll;
    /// A body whose colliders the ray passes through (a wheel's own body).
    const btCollisionObject* ignore = nullptr;
    /// The hits: just the closest one unless collectAll.
    std::vector<RaycastHit> hits;
};

}  // namespace redline
