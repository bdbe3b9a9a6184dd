#include "platform/physics/ray_fan.h"

#include <algorithm>
#include <bit>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_callbacks.h"
#include "platform/physics/rigidbody.h"

namespace redline {
namespace {

// The world's ray cast passes over a collider whose bounds lie apart from the ray's own bounds
// padded by this much, and over one whose bounds the ray's segment does not cross.
constexpr float kPad = 1e-3f;

/// A box's bounds against a padded box, four floats at a time as the world's cast compares them
/// (the fourth of each is never apart).
struct Bounds4 {
    explicit Bounds4(const Vector3& lo, const Vector3& hi)
#if defined(__SSE2__)
        : lo4(_mm_setr_ps(lo.x, lo.y, lo.z, -kInfinity)),
          hi4(_mm_setr_ps(hi.x, hi.y, hi.z, kInfinity))
#else
        : lo(lo), hi(hi)
#endif
    {
    }
    /// `min` and `max` hold four floats each.
    bool Apart(const float* min, const float* max) const {
#if defined(__SSE2__)
        return _mm_movemask_ps(_mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(min), hi4),
                                         _mm_cmplt_ps(_mm_loadu_ps(max), lo4))) != 0;
#else
        return (min[0] > hi.x) | (max[0] < lo.x) | (min[1] > hi.y) | (max[1] < lo.y) |
               (min[2] > hi.z) | (max[2] < lo.z);
#endif
    }
#if defined(__SSE2__)
    __m128 lo4, hi4;
#else
    Vector3 lo, hi;
#endif
};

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
    near_.clear();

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

    // A collider apart from the padded box of the fan is apart from every ray's, padded alike.
    const Bounds4 fan(lo - Vector3::One() * kPad, hi + Vector3::One() * kPad);
    const auto keepNear = [&](const BoxBlocks& boxes, unsigned leaveOut,
                              const btCollisionObject* ignore) {
        for (const BoxBlocks::Block& b : boxes.Blocks())
            for (unsigned left = b.used & ~(b.ground & leaveOut); left; left &= left - 1) {
                const int k = std::countr_zero(left);
                if (b.object[k] == ignore) continue;
                const Box box{{b.minX[k], b.minY[k], b.minZ[k], 0},
                              {b.maxX[k], b.maxY[k], b.maxZ[k], 0}};
                if (!fan.Apart(box.min, box.max)) near_.push_back(box);
            }
    };
    keepNear(nearby->statics_, options.skipGround ? ~0u : 0u, nullptr);
    const btCollisionObject* ignore = options.ignore && options.ignore->Runtime()->body
                                          ? options.ignore->Runtime()->body.get()
                                          : nullptr;
    keepNear(world.BodiesBounds(), 0u, ignore);

    // The ray's own padded bounds and segment, as the world's cast makes them. That cast tests
    // the segment cut at the closest hit so far, which crosses no box the whole one misses.
    for (int i = 0; i < count_ && !near_.empty(); ++i) {
        if (!cast_[i]) continue;
        const Bounds4 ray(Vector3::Min(rays_[i].origin, ends[i]) - Vector3::One() * kPad,
                          Vector3::Max(rays_[i].origin, ends[i]) + Vector3::One() * kPad);
        std::optional<SegmentTest> segment;
        for (const Box& box : near_) {
            if (ray.Apart(box.min, box.max)) continue;
            if (!segment) segment.emplace(rays_[i].origin, ends[i]);
            if (segment->Crosses(btVector3(box.min[0], box.min[1], box.min[2]),
                                 btVector3(box.max[0], box.max[1], box.max[2]))) {
                mayMeet_[i] = true;
                break;
            }
        }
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
