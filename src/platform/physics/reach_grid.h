#pragma once
// How high a static mesh or terrain reaches, cell by cell over its own x and z: a body's part
// whose box lies above (or below) everything in the cells under it meets none of its triangles,
// and the walk of the triangles can be left out. Physics folder only.

#include <btBulletCollisionCommon.h>

#include <memory>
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
    /// True when no triangle of the shape has bounds that meet the box `lo`..`hi` (its own axes).
    bool Misses(const btVector3& lo, const btVector3& hi) const;

    /// A triangle with these bounds (while the grid is made).
    void Add(const btVector3& lo, const btVector3& hi);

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
    /// How far past a triangle's bounds the shape's walk may still hand it out.
    btVector3 slack_;
    float cellX_ = 1, cellZ_ = 1;  ///< metres a side
    float perCellX_ = 1, perCellZ_ = 1;
    int wide_ = 0, long_ = 0;
    std::vector<Cell> cells_;
    /// The same for blocks of kBlock by kBlock cells.
    static constexpr int kBlock = 8;
    int blocksWide_ = 0;
    std::vector<Cell> blocks_;
};

}  // namespace redline
