#pragma once
// RayOptions: what a ray cast may leave out, and where it may look first.
//
// RayNeighbourhood: the static colliders around a place that rays are cast from again and again
// (a racer's sensors, a wheel). They are gathered once from the broadphase and then reused, with
// no walk of the broadphase, for every ray that stays inside the box they were gathered for, until
// the static world changes (a static collider comes, goes or moves). Moving bodies are not kept:
// every cast tests each of them afresh. A cast through a neighbourhood hits exactly what a plain
// world ray cast hits.

#include <cstdint>
#include <vector>

#include "platform/math/vector3.h"

class btCollisionObject;

namespace redline {

class Rigidbody;

class RayNeighbourhood {
public:
    /// How far (metres) the gathered box reaches beyond the ray that made it, in every direction:
    /// a larger box is gathered less often and holds more colliders.
    float margin = 10;
    /// For short rays (a wheel's): the leaves of each triangle mesh's tree around the ray are kept
    /// too, reaching `meshMargin` metres beyond it, so that a cast tests them in the tree's own
    /// order instead of walking the tree from its root. Zero leaves the meshes to Bullet.
    float meshMargin = 0;

private:
    friend class PhysicsWorld;
    friend class RayFan;
    friend struct LayerRayCallback;
    Vector3 min_, max_;
    /// The static world's version the list was gathered in; 0 before the first cast.
    uint64_t version_ = 0;
    /// A static collider and its bounds, kept side by side so that a ray runs down them quickly.
    struct Candidate {
        /// The bounds in x, y, z; the fourth of each is zero (four at a time for a quick test).
        float min[4], max[4];
        const btCollisionObject* object;
        /// The ground (IsGround), which rays that skip it pass over.
        bool ground;
    };
    std::vector<Candidate> statics_;
    /// A leaf of a mesh's tree: its quantized bounds, the same bounds as Bullet unquantizes them,
    /// and its triangle, as Bullet reads it; with the triangle's plane (its unscaled normal, the
    /// normal's product with the first corner) and edge tolerance, worked out as Bullet's
    /// triangle ray test works them out.
    struct MeshLeaf {
        unsigned short qmin[3], qmax[3];
        int part, triangle;
        float lo[3], hi[3];
        float corners[3][3];
        float normal[3], plane, tolerance;
    };
    /// The leaves of one mesh around the rays, in the tree's order, and the box (in the mesh's
    /// axes) they were gathered for; `toMesh` is the inverse of the mesh's pose (basis rows, then
    /// origin), as of `version`.
    struct MeshLeaves {
        const btCollisionObject* object = nullptr;
        uint64_t version = 0;
        bool gathered = false;
        float toMesh[12] = {};
        float min[3], max[3];
        std::vector<MeshLeaf> leaves;
    };
    std::vector<MeshLeaves> meshes_;
};

/// What a ray cast may leave out, and where it may look first.
struct RayOptions {
    /// A body whose colliders the ray passes through (a wheel's own body).
    const Rigidbody* ignore = nullptr;
    /// Leaves out the ground: terrains, and static meshes that are floors (every triangle within
    /// 60 degrees of level) lying level. A ray that runs along the ground at some height meets the
    /// ground only where it rises into the ray.
    bool skipGround = false;
    /// Static colliders gathered around earlier rays, reused (and renewed) by this one.
    RayNeighbourhood* nearby = nullptr;
};

}  // namespace redline
