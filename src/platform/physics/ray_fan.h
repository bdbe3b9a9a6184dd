#pragma once
// RayFan: a few rays cast one after another from about the same place with the same options (a
// racer's sensors). What lies near them all is looked up once, in the rays' neighbourhood and
// among the bodies, and so is which rays could meet any of it; a ray that cannot (every collider
// apart from its bounds or off its segment) is answered at once, and every other ray is cast by
// the world as usual. The world's ray cast tests no collider at all for a ray that is passed
// over, so every answer is the world's own, and the neighbourhood is left as those casts would
// leave it.
//
// The look-up holds until the physics world's static colliders or bodies' bounds change (the
// next step, a collider or body moved by code); after such a change every ray is cast.

#include <cstdint>
#include <vector>

#include "platform/math/vector3.h"
#include "platform/physics/ray_neighbourhood.h"
#include "platform/physics/raycast_hit.h"

namespace redline {

class PhysicsWorld;

class RayFan {
public:
    struct Ray {
        Vector3 origin;
        /// Need not be unit.
        Vector3 direction;
        float length = 0;
    };
    static constexpr int kMaxRays = 8;

    /// Takes up to kMaxRays rays (any more are left out) to be cast with `options` in the
    /// running engine's physics world, and looks up what they could meet. When a ray cast there
    /// would first gather its neighbourhood anew (or it has none), nothing is looked up and every
    /// ray is cast. The neighbourhood and the ignored body must outlive the fan's use.
    void Open(const Ray* rays, int count, const RayOptions& options);

    /// The world's Raycast of ray `index` of the fan, with the fan's options; false at once when
    /// it surely meets nothing, and for an index the fan does not hold.
    bool Raycast(int index, RaycastHit& hit, uint32_t layerMask) const;

    /// Whether ray `index` is left to the world (tests).
    bool Casts(int index) const;

private:
    bool Current() const;

    const PhysicsWorld* world_ = nullptr;
    RayOptions options_;
    int count_ = 0;
    Ray rays_[kMaxRays];
    /// A ray the world casts at all, and one that may meet something near.
    bool cast_[kMaxRays] = {};
    bool mayMeet_[kMaxRays] = {};
    bool known_ = false;
    /// The world's versions of its static colliders and of its bodies' bounds at the look-up.
    uint64_t staticVersion_ = 0, bodiesVersion_ = 0;
    /// The colliders near the fan, as the world's cast compares them.
    BoxBlocks near_;
};

}  // namespace redline
