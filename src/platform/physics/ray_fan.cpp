#include "platform/physics/ray_fan.h"

#include <algorithm>
#include <bit>

#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_callbacks.h"
#include "platform/physics/rigidbody.h"

namespace redline {
namespace {

bool Inside(const Vector3& p, const Vector3& lo, const Vector3& hi) {
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y &&
           p.z <= hi.z;
}

}  // namespace

void RayFan::Open(const Ray* rays, int count, const RayOptions& options) {
    const PhysicsWorld& world = Engine::Current().Service<PhysicsWorld>();
    world_ = &world;
    options_ = options;
    count_ = std::clamp(count, 0, kMaxRays);
    known_ = false;
    near_.Clear();

    // Each ray as the world's cast makes it: its end, or none when it casts nothing.
    Vector3 ends[kMaxRays];
    Vector3 lo = Vector3::One() * kInfinity, hi = Vector3::One() * -kInfinity;
    for (int i = 0; i < count_; ++i) {
        rays_[i] = rays[i];
        const Vector3 dir = rays[i].direction.Normalized();
        cast_[i] = IsFinite(rays[i].origin) && dir != Vector3::Zero() && rays[i].length > 0;
        mayMeet_[i] = false;
        if (!cast_[i]) continue;
        ends[i] = rays[i].origin + dir * std::min(rays[i].length, 1e5f);
        lo = Vector3::Min(lo, Vector3::Min(rays[i].origin, ends[i]));
        hi = Vector3::Max(hi, Vector3::Max(rays[i].origin, ends[i]));
    }

    // A cast gathers the neighbourhood anew when its ray leaves the gathered box or the static
    // world changed; only a fan wholly inside a current box is looked up.
    const RayNeighbourhood* nearby = options.nearby;
    if (!nearby || nearby->version_ != world.staticVersion_) return;
    bool any = false;
    for (int i = 0; i < count_; ++i) any |= cast_[i];
    if (any && !(Inside(lo, nearby->min_, nearby->max_) && Inside(hi, nearby->min_, nearby->max_)))
        return;

    // A collider apart from the fan's padded bounds is apart from every ray's, padded alike.
    const PaddedRayBounds fan(lo, hi);
    const auto keepNear = [&](const BoxBlocks& boxes, unsigned leaveOut,
                              const btCollisionObject* ignore) {
        for (const BoxBlocks::Block& b : boxes.Blocks())
            for (unsigned left = fan.Near(b) & ~(b.ground & leaveOut); left; left &= left - 1) {
                const int k = std::countr_zero(left);
                if (b.object[k] != ignore)
                    near_.Add({b.minX[k], b.minY[k], b.minZ[k]}, {b.maxX[k], b.maxY[k], b.maxZ[k]},
                              b.object[k], false);
            }
    };
    keepNear(nearby->statics_, options.skipGround ? ~0u : 0u, nullptr);
    const btCollisionObject* ignore = options.ignore && options.ignore->Runtime()->body
                                          ? options.ignore->Runtime()->body.get()
                                          : nullptr;
    keepNear(world.BodiesBounds(), 0u, ignore);

    // The ray's own padded bounds and segment, as the world's cast makes them. That cast tests
    // the segment cut at the closest hit so far, which crosses no box the whole one misses.
    for (int i = 0; i < count_ && near_.Size() > 0; ++i) {
        if (!cast_[i]) continue;
        const PaddedRayBounds ray = PaddedRayBounds::Of(rays_[i].origin, ends[i]);
        const SegmentTest segment(rays_[i].origin, ends[i]);
        mayMeet_[i] = [&] {
            for (const BoxBlocks::Block& b : near_.Blocks())
                for (unsigned left = ray.Near(b); left; left &= left - 1) {
                    const int k = std::countr_zero(left);
                    if (segment.Crosses(b.minX[k], b.minY[k], b.minZ[k], b.maxX[k], b.maxY[k],
                                        b.maxZ[k], 1))
                        return true;
                }
            return false;
        }();
    }
    staticVersion_ = world.staticVersion_;
    bodiesVersion_ = world.bullet_->world.bodyBoundsVersion;
    known_ = true;
}

bool RayFan::Current() const {
    return known_ && staticVersion_ == world_->staticVersion_ &&
           bodiesVersion_ == world_->bullet_->world.bodyBoundsVersion;
}

bool RayFan::Casts(int index) const {
    return index >= 0 && index < count_ && (!Current() || (cast_[index] && mayMeet_[index]));
}

bool RayFan::Raycast(int index, RaycastHit& hit, uint32_t layerMask) const {
    if (!Casts(index)) return false;
    const Ray& ray = rays_[index];
    return world_->Raycast(ray.origin, ray.direction, hit, ray.length, layerMask, options_);
}

}  // namespace redline
