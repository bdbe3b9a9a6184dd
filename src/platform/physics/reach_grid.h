#pragma once
// How high a static mesh or terrain reaches, cell by cell over its own x and z: a body's part
// whose box lies above (or below) everything in the cells under it meets none of its triangles,
// and the walk of the triangles can be left out. Physics folder only.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace redline {

class ReachGrid {
public:
    /// The grid of a mesh with a quantized tree or of a height field; null for other shapes.
    static std::unique_ptr<ReachGrid> For(const btConcaveShape& shape);

    /// Whether the grid was made for this shape as it is now (its scaling unchanged).
    bool Describes(const btConcaveShape& shape) const {
        return &shape == shape_ && shape.getLocalScaling() == scaling_;
    }
    /// The shape at a pose: its bounds there, and whether the pose turns it at all (its basis
    /// is the identity's to the bit). Kept for the last pose asked for.
    struct Placed {
        btVector3 lo, hi;
        bool level = false;
    };
    const Placed& At(const btTransform& pose) const;

    /// True when no triangle of the shape has bounds that meet the box `lo`..`hi` (its own axes).
    bool Misses(const btVector3& lo, const btVector3& hi) const;

    /// A convex part of a body near the ground, in the ground's axes, as Bullet's contact step
    /// first looks at it: the box it queries the ground with, and how far the part reaches
    /// along a direction (a capsule's segment and radius, a box's centre, axes and half sizes,
    /// margins included).
    struct Probe {
        btVector3 lo, hi;
        bool capsule = false;
        btVector3 from, to;  ///< a capsule's segment
        btScalar radius = 0;
        btVector3 centre;    ///< a box's
        btMatrix3x3 axes;
        btVector3 half;
        /// Bullet drops a triangle whose plane the part clears by more than this.
        btScalar threshold = 0;
    };
    /// The probe of a capsule or box (at its own scale) at `pose` in the ground's axes, for a
    /// ground of this margin and a pair of this breaking distance; nullopt for other shapes.
    static std::optional<Probe> ProbeFor(const btCollisionShape& part, const btTransform& pose,
                                         btScalar margin, btScalar threshold);
    /// The probe of a box `lo`..`hi` in the ground's axes (a whole body's bounds there, which
    /// hold every part: a triangle each part's probe would keep is kept for this one too).
    static Probe BoxProbe(const btVector3& lo, const btVector3& hi, btScalar margin,
                          btScalar threshold);
    /// True when Bullet's contact step would drop every triangle the probe can meet before any
    /// test of its own: each one whose bounds meet the probe's box lies beyond the threshold on
    /// one side of its plane from the part (with a millimetre in hand).
    bool DropsAll(const Probe& probe) const;

    /// A triangle's bounds and plane as the drop test reads them.
    struct Triangle {
        btVector3 lo, hi;      ///< bounds
        btVector3 normal;      ///< unit; zero for a sliver without a plane
        btScalar plane = 0;    ///< normal . corner
    };
    /// A triangle (while the grid is made).
    void Add(const btVector3* corners);
    static Triangle Describe(const btVector3& a, const btVector3& b, const btVector3& c);

private:
    void Size(int wide, int length);
    void Raise(int x, int z, float low, float high);
    /// The cells under a box, clamped to the grid; false when it lies off the grid.
    bool Span(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0, int& z1) const;

    struct Cell {
        float low, high;
    };
    const btConcaveShape* shape_ = nullptr;
    btVector3 scaling_;
    btVector3 origin_;  ///< the grid's corner (x, z)
    float cellX_ = 1, cellZ_ = 1;  ///< metres a side
    float perCellX_ = 1, perCellZ_ = 1;
    int wide_ = 0, long_ = 0;
    std::vector<Cell> cells_;
    /// A mesh's triangles as its walk hands them out, and per cell the ones reaching into it; a
    /// height field's come from its corners. A box over several cells looks at a triangle in the
    /// first of them that the triangle reaches into, so each cell's list comes in four groups:
    /// those that begin in a cell with a lower z only, those that begin in this cell, those that
    /// begin in a cell with a lower x only, and those that begin lower in both (by the first cell
    /// of the triangle's bounds, clamped to the grid). Cell i's list is
    /// triangleIndex_[cellStart_[i] .. cellStart_[i + 1]]: unless empty, three numbers (where the
    /// first three groups end, counted from the list's fourth entry), then the groups in turn.
    std::vector<Triangle> triangles_;
    std::vector<uint32_t> cellStart_, triangleIndex_;
    mutable bool placedKept_ = false;
    mutable btTransform placedPose_;
    mutable Placed placed_;
};

}  // namespace redline
