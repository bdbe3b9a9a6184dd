#pragma once
// Physics: ray casts and settings of the current engine's physics world, for game code.

#include <cstdint>
#include <vector>

#include "platform/math/mathf.h"
#include "platform/physics/ray_neighbourhood.h"
#include "platform/physics/raycast_hit.h"

namespace redline {

class PhysicsWorld;

class Physics {
public:
    /// Every layer but "Ignore Raycast" (layer 2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr uint32_t kAllLayers = ~0u;

    /// The closest non-trigger collider on a layer in `layerMask` within `maxDistance` metres
    /// along the ray (the direction need not be unit). A collider holding the origin is not hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers);
    /// The same, with what the ray leaves out and the neighbourhood it looks in first.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance, uint32_t layerMask, const RayOptions& options);
    /// Every such collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers);

    /// m/s^2; (0, -9.81, 0) unless changed.
    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);

    /// Called by a physics world that goes away, so that no call reaches it afterwards.
    static void Forget(const PhysicsWorld& world);
};

}  // namespace redline
