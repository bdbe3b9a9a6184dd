#pragma once
// The ray callback behind every ray cast of ours (world ray casts and wheels). Unlike Bullet's
// stock callbacks it skips triggers and checks each compound child's own layer, so a trigger
// volume over the road never hides the road and a racer's parts answer for their own layers.

#include <algorithm>
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "platform/math/mathf.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/ray_neighbourhood.h"
#include "platform/physics/raycast_hit.h"

namespace redline {

/// A ray's segment, ready for quick tests against bounding boxes.
struct SegmentTest {
    // Made from our vectors, float by float: a btVector3 made just before is read back in one
    // wide load, which has to wait for the narrower stores that made it.
    SegmentTest(const Vector3& from, const Vector3& to)
        : start(from.x, from.y, from.z),
          end(to.x, to.y, to.z),
          delta(to.x - from.x, to.y - from.y, to.z - from.z) {
#if defined(__SSE2__)
        // The three quotients at once (each rounded as the scalar one is); none for a zero
        // length.
        const __m128 d = _mm_setr_ps(delta[0], delta[1], delta[2], 1);
        const __m128 size = _mm_andnot_ps(_mm_set1_ps(-0.0f), d);
        const __m128 q = _mm_andnot_ps(_mm_cmplt_ps(size, _mm_set1_ps(1e-12f)),
                                       _mm_div_ps(_mm_set1_ps(1), d));
        alignas(16) float out[4];
        _mm_store_ps(out, q);
        inverse.setValue(out[0], out[1], out[2]);
#else
        btScalar q[3];
        for (int i = 0; i < 3; ++i)
            q[i] = std::fabs(delta[i]) < 1e-12f ? 0 : btScalar(1) / delta[i];
        inverse.setValue(q[0], q[1], q[2]);
#endif
    }
    /// True when the segment's first `reach` (0..1) passes through (or starts in) the box.
    bool Crosses(const btVector3& min, const btVector3& max, btScalar reach = 1) const {
        return Crosses(min.x(), min.y(), min.z(), max.x(), max.y(), max.z(), reach);
    }
    bool Crosses(float minX, float minY, float minZ, float maxX, float maxY, float maxZ,
                 btScalar reach) const {
#if defined(__SSE2__)
        return CrossesFour(minX, minY, minZ, maxX, maxY, maxZ, reach);
#else
        const float min[3] = {minX, minY, minZ}, max[3] = {maxX, maxY, maxZ};
        return CrossesAxisByAxis(min, max, reach);
#endif
    }

    /// Crosses, one axis after the other.
    bool CrossesAxisByAxis(const float (&min)[3], const float (&max)[3], btScalar reach) const {
        btScalar enter = 0, leave = reach;
        for (int i = 0; i < 3; ++i) {
            if (inverse[i] == 0) {
                if (start[i] < min[i] || start[i] > max[i]) return false;
                continue;
            }
            btScalar t0 = (min[i] - start[i]) * inverse[i], t1 = (max[i] - start[i]) * inverse[i];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) return false;
        }
        return true;
    }
#if defined(__SSE2__)
    /// Crosses, the three axes at once: the same products, and the same answer whatever the
    /// values (a quotient that is not a number is passed over as std::max and std::min do).
    bool CrossesFour(float minX, float minY, float minZ, float maxX, float maxY, float maxZ,
                     btScalar reach) const {
        const __m128 s = _mm_loadu_ps(start.m_floats), inv = _mm_loadu_ps(inverse.m_floats);
        const __m128 lo = _mm_setr_ps(minX, minY, minZ, 0), hi = _mm_setr_ps(maxX, maxY, maxZ, 0);
        // Along an axis the segment does not move (the fourth place among them), its start
        // must lie between the bounds.
        const __m128 still = _mm_cmpeq_ps(inv, _mm_setzero_ps());
        const __m128 outside = _mm_or_ps(_mm_cmplt_ps(s, lo), _mm_cmpgt_ps(s, hi));
        if (_mm_movemask_ps(_mm_and_ps(still, outside)) != 0) return false;
        const __m128 t0 = _mm_mul_ps(_mm_sub_ps(lo, s), inv);
        const __m128 t1 = _mm_mul_ps(_mm_sub_ps(hi, s), inv);
        const __m128 swap = _mm_cmpgt_ps(t0, t1);
        const __m128 near = _mm_or_ps(_mm_and_ps(swap, t1), _mm_andnot_ps(swap, t0));
        const __m128 far = _mm_or_ps(_mm_and_ps(swap, t0), _mm_andnot_ps(swap, t1));
        // max(x, 0) and min(x, reach) give 0 and reach for a NaN x; still axes count as 0 and
        // reach too.
        __m128 enter = _mm_max_ps(_mm_andnot_ps(still, near), _mm_setzero_ps());
        __m128 leave = _mm_min_ps(
            _mm_or_ps(_mm_andnot_ps(still, far), _mm_and_ps(still, _mm_set1_ps(kInfinity))),
            _mm_set1_ps(reach));
        enter = _mm_max_ps(enter, _mm_movehl_ps(enter, enter));
        enter = _mm_max_ss(enter, _mm_shuffle_ps(enter, enter, 1));
        leave = _mm_min_ps(leave, _mm_movehl_ps(leave, leave));
        leave = _mm_min_ss(leave, _mm_shuffle_ps(leave, leave, 1));
        return !(_mm_cvtss_f32(enter) > _mm_cvtss_f32(leave));
    }
#endif

    /// The fourth of each is zero.
    btVector3 start, end, delta, inverse;
};

/// A ray's own bounds, padded by a millimetre: a collider whose bounds lie apart from them is
/// passed over with a few comparisons before the exact segment test. Compared with blocks of
/// four boxes at once.
class PaddedRayBounds {
public:
    static constexpr float kPad = 1e-3f;

    /// The bounds of the segment (or segments) from `lo` to `hi`, padded.
    PaddedRayBounds(const Vector3& lo, const Vector3& hi)
        : lo_(lo - Vector3::One() * kPad), hi_(hi + Vector3::One() * kPad) {
#if defined(__SSE2__)
        loX_ = _mm_set1_ps(lo_.x), loY_ = _mm_set1_ps(lo_.y), loZ_ = _mm_set1_ps(lo_.z);
        hiX_ = _mm_set1_ps(hi_.x), hiY_ = _mm_set1_ps(hi_.y), hiZ_ = _mm_set1_ps(hi_.z);
#endif
    }
    static PaddedRayBounds Of(const Vector3& from, const Vector3& to) {
        return {Vector3::Min(from, to), Vector3::Max(from, to)};
    }

    /// Bit k: box k of the block is there and not apart from these bounds.
    unsigned Near(const BoxBlocks::Block& b) const {
#if defined(__SSE2__)
        const __m128 x = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(b.minX), hiX_),
                                   _mm_cmplt_ps(_mm_loadu_ps(b.maxX), loX_));
        const __m128 y = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(b.minY), hiY_),
                                   _mm_cmplt_ps(_mm_loadu_ps(b.maxY), loY_));
        const __m128 z = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(b.minZ), hiZ_),
                                   _mm_cmplt_ps(_mm_loadu_ps(b.maxZ), loZ_));
        return ~static_cast<unsigned>(_mm_movemask_ps(_mm_or_ps(x, _mm_or_ps(y, z)))) & b.used;
#else
        unsigned out = 0;
        for (int k = 0; k < 4; ++k)
            out |= unsigned(!((b.minX[k] > hi_.x) | (b.maxX[k] < lo_.x) | (b.minY[k] > hi_.y) |
                              (b.maxY[k] < lo_.y) | (b.minZ[k] > hi_.z) | (b.maxZ[k] < lo_.z)))
                   << k;
        return out & b.used;
#endif
    }

private:
    Vector3 lo_, hi_;
#if defined(__SSE2__)
    __m128 loX_, loY_, loZ_, hiX_, hiY_, hiZ_;
#endif
};

/// True for the ground a wheel rides on: a terrain, or a static mesh collider that is a floor
/// (every triangle within 60 degrees of level) lying level.
bool IsGround(const btCollisionObject& object);

struct LayerRayCallback final : btCollisionWorld::RayResultCallback {
    LayerRayCallback(const Vector3& origin_, const Vector3& unitDirection, float length_,
                     uint32_t layerMask_, bool collectAll_)
        : origin(origin_),
          direction(unitDirection),
          length(length_),
          layerMask(layerMask_),
          collectAll(collectAll_) {
        // Bullet's GJK cast is the exact one for convex shapes (the sub-simplex cast is off by
        // millimetres on boxes, which a wheel's spring turns into jitter).
        m_flags = 0;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override;

    /// Keeps a hit on `part` of `object` (a compound child or triangle; -1 for none) if it is the
    /// closest so far (or always, collecting all); answers the fraction Bullet may cut the ray to.
    btScalar Record(const btCollisionObject& object, int part, btScalar fraction,
                    const btVector3& normal);
    /// Tests one collision object as the world's ray cast would, when the broadphase has it on
    /// the ray: its bounds first, then the filters, then its shape. `crossesBounds`: the caller
    /// has just found the segment (cut at the closest hit so far) crossing the object's bounds.
    void TestObject(const btCollisionObject& object, const SegmentTest& segment,
                    bool crossesBounds = false);

    Vector3 origin;
    Vector3 direction;
    float length;
    uint32_t layerMask;
    bool collectAll;
    /// A body whose colliders the ray passes through (a wheel's own body).
    const btCollisionObject* ignore = nullptr;
    /// Leaves out the ground (IsGround).
    bool skipGround = false;
    /// Where triangle meshes' leaves are kept for this ray (RayNeighbourhood::meshMargin), and the
    /// static world's version they must be of.
    RayNeighbourhood* nearby = nullptr;
    uint64_t staticVersion = 0;
    /// Where the leaves the neighbourhood copies are worked out once (none: each time).
    MeshLeafStore* leafStore = nullptr;

    /// Every hit, when collecting all.
    std::vector<RaycastHit> hits;
    /// The closest hit so far, when not collecting all (`found` says whether there is one).
    RaycastHit closest;
    bool found = false;

private:
    /// Bullet's single-object ray test, or for a triangle mesh with kept leaves the same test run
    /// down those leaves.
    void CastAt(const btVector3& from, const btVector3& to, const btCollisionObject& object);
    /// The leaves kept for a triangle mesh (its pose's inverse renewed with the static world).
    RayNeighbourhood::MeshLeaves& KeptLeaves(const btCollisionObject& object);
    /// Hands `visit` every leaf of the mesh's tree whose quantized bounds meet the box from `qmin`
    /// to `qmax`, in the tree's order (from the leaf store when it is there).
    template <class Visit>
    void EachLeaf(const btCollisionObject& object, const btOptimizedBvh& tree,
                  const unsigned short (&qmin)[3], const unsigned short (&qmax)[3], Visit&& visit);
    /// Makes `kept` hold the mesh's leaves around the ray from `a` to `b` (in the mesh's axes).
    void LeavesAround(RayNeighbourhood::MeshLeaves& kept, const btCollisionObject& object,
                      const btOptimizedBvh& tree, const btVector3& a, const btVector3& b);

    /// Bullet's triangle ray test on a kept leaf's triangle (ray_callbacks.cpp).
    static bool TriangleHit(const RayNeighbourhood::MeshLeaf& leaf, const btVector3& a,
                            const btVector3& b, btScalar reach, btScalar& fraction,
                            btVector3& normal);

    /// While TestObject casts a ray cut short at the closest hit so far: the share of the whole
    /// ray that Bullet sees. Fractions Bullet reports are of its ray; the hits keep the whole's.
    btScalar scale_ = 1;
};

}  // namespace redline
