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
#include <utility>
#include <vector>

#include "platform/math/vector3.h"

class btCollisionObject;

namespace redline {

class Rigidbody;

/// Collision objects' bounding boxes kept four to a block, each bound of the four side by side,
/// so that a ray's bounds are compared with four boxes at once. The boxes keep the order they were
/// added in (rays test them in that order, and of two equally close hits the first one counts).
class BoxBlocks {
public:
    struct Block {
        float minX[4], minY[4], minZ[4], maxX[4], maxY[4], maxZ[4];
        const btCollisionObject* object[4];
        /// Bit k of `used`: place k holds a box; of `ground`: that box is the ground (IsGround).
        unsigned used, ground;
    };

    void Clear() {
        blocks_.clear();
        size_ = 0;
    }
    void Add(const float (&min)[3], const float (&max)[3], const btCollisionObject* object,
             bool ground) {
        const size_t k = size_ % 4;
        if (k == 0) blocks_.emplace_back();
        Block& b = blocks_.back();
        b.minX[k] = min[0], b.minY[k] = min[1], b.minZ[k] = min[2];
        b.maxX[k] = max[0], b.maxY[k] = max[1], b.maxZ[k] = max[2];
        b.object[k] = object;
        b.used |= 1u << k;
        if (ground) b.ground |= 1u << k;
        ++size_;
    }
    /// Trades the places of boxes i and j.
    void Swap(size_t i, size_t j) {
        Block &a = blocks_[i / 4], &b = blocks_[j / 4];
        const size_t p = i % 4, q = j % 4;
        std::swap(a.minX[p], b.minX[q]);
        std::swap(a.minY[p], b.minY[q]);
        std::swap(a.minZ[p], b.minZ[q]);
        std::swap(a.maxX[p], b.maxX[q]);
        std::swap(a.maxY[p], b.maxY[q]);
        std::swap(a.maxZ[p], b.maxZ[q]);
        std::swap(a.object[p], b.object[q]);
        const bool groundA = (a.ground >> p) & 1u, groundB = (b.ground >> q) & 1u;
        a.ground = (a.ground & ~(1u << p)) | (unsigned(groundB) << p);
        b.ground = (b.ground & ~(1u << q)) | (unsigned(groundA) << q);
    }
    const btCollisionObject* Object(size_t i) const { return blocks_[i / 4].object[i % 4]; }
    size_t Size() const { return size_; }
    const std::vector<Block>& Blocks() const { return blocks_; }

private:
    /// The places after the last box are zeros, and not marked used.
    std::vector<Block> blocks_;
    size_t size_ = 0;
};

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
    friend class MeshLeafStore;
    Vector3 min_, max_;
    /// The static world's version the list was gathered in; 0 before the first cast.
    uint64_t version_ = 0;
    /// The static colliders and their bounds; the ground among them (IsGround) is marked, and
    /// rays that skip it pass over it.
    BoxBlocks statics_;
    /// A leaf of a mesh's tree: its quantized bounds, the same bounds as Bullet unquantizes them,
    /// and its triangle, as Bullet reads it; with the triangle's plane (its unscaled normal, the
    /// normal's product with the first corner) and edge tolerance, worked out as Bullet's
    /// triangle ray test works them out.
    struct MeshLeaf {
        /// Laid out as a tree node's: the quantized bounds are read sixteen bytes at a time.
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

/// Triangle meshes' leaves as neighbourhoods keep them (RayNeighbourhood::MeshLeaf), each worked
/// out once in a static world's version and then copied by every neighbourhood that gathers it,
/// or tested where it lies by a ray that walks the tree itself.
class MeshLeafStore {
private:
    friend struct LayerRayCallback;
    struct Mesh {
        const btCollisionObject* object = nullptr;
        uint64_t version = 0;
        /// Per node of the mesh's tree: the place of its leaf in `leaves`, or -1.
        std::vector<int> places;
        std::vector<RayNeighbourhood::MeshLeaf> leaves;
    };
    std::vector<Mesh> meshes_;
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
