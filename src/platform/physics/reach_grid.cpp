#include "platform/physics/reach_grid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace redline {
namespace {

// A grid of at most this many cells, and cells at least a metre wide.
constexpr double kMostCells = 1 << 18;
constexpr float kLeastCell = 1.0f;

// The shapes whose walks the grid can stand for: a mesh in a tree and a height field whose up is
// y. Either may hand out triangles beyond the query box (a quantized tree rounds bounds outwards,
// a height field takes a cell more each way), but Bullet's contact step drops every triangle whose
// bounds miss the box before anything else, so only triangles whose bounds meet it count. The
// grid is made from the very corners the walks hand out; its answers keep a millimetre in hand
// for the rounding of the query box, which is worked out here a little differently.
bool Supported(const btConcaveShape& shape, btVector3& slack) {
    constexpr float kRounding = 1e-3f;
    slack = btVector3(kRounding, kRounding, kRounding);
    if (shape.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) return true;
    if (shape.getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
        return static_cast<const btHeightfieldTerrainShape&>(shape).getUpAxis() == 1;
    return false;
}

}  // namespace

namespace {

struct FieldAccess : btHeightfieldTerrainShape {
    static int Wide(const btHeightfieldTerrainShape& f) {
        return f.*(&FieldAccess::m_heightStickWidth);
    }
    static int Long(const btHeightfieldTerrainShape& f) {
        return f.*(&FieldAccess::m_heightStickLength);
    }
};

// Each triangle's bounds into the cells they cover.
struct Fill final : btTriangleCallback {
    explicit Fill(ReachGrid& grid) : grid(grid) {}
    void processTriangle(btVector3* corners, int, int) override {
        btVector3 lo = corners[0], hi = corners[0];
        for (int i = 1; i < 3; ++i) {
            lo.setMin(corners[i]);
            hi.setMax(corners[i]);
        }
        grid.Add(lo, hi);
    }
    ReachGrid& grid;
};

}  // namespace

std::unique_ptr<ReachGrid> ReachGrid::For(const btConcaveShape& shape) {
    btVector3 slack;
    if (!Supported(shape, slack)) return nullptr;
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    if (!(lo.x() <= hi.x() && lo.z() <= hi.z())) return nullptr;
    auto grid = std::unique_ptr<ReachGrid>(new ReachGrid());
    grid->shape_ = &shape;
    grid->scaling_ = shape.getLocalScaling();
    grid->slack_ = slack;
    if (shape.getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
        // A height field's own cells, each holding the bounds of its two triangles.
        const auto& field = static_cast<const btHeightfieldTerrainShape&>(shape);
        const int wide = FieldAccess::Wide(field), length = FieldAccess::Long(field);
        if (wide < 2 || length < 2) return nullptr;
        btVector3 corner;
        field.getVertex(0, 0, corner);
        grid->origin_ = corner;
        grid->cellX_ = std::fabs(shape.getLocalScaling().x());
        grid->cellZ_ = std::fabs(shape.getLocalScaling().z());
        if (!(grid->cellX_ > 0 && grid->cellZ_ > 0)) return nullptr;
        grid->Size(wide - 1, length - 1);
        for (int j = 0; j + 1 < length; ++j)
            for (int x = 0; x + 1 < wide; ++x) {
                field.getVertex(x, j, corner);
                float low = corner.y(), high = corner.y();
                for (const auto& [dx, dj] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
                    field.getVertex(x + dx, j + dj, corner);
                    low = std::min(low, corner.y());
                    high = std::max(high, corner.y());
                }
                grid->Raise(x, j, low, high);
            }
        return grid;
    }
    const double area =
        std::max(double(hi.x() - lo.x()), 1.0) * std::max(double(hi.z() - lo.z()), 1.0);
    grid->cellX_ = grid->cellZ_ =
        std::max(kLeastCell, static_cast<float>(std::sqrt(area / kMostCells)));
    grid->origin_ = lo;
    grid->Size(static_cast<int>(std::floor((hi.x() - lo.x()) / grid->cellX_)) + 1,
               static_cast<int>(std::floor((hi.z() - lo.z()) / grid->cellZ_)) + 1);
    Fill fill(*grid);
    const btVector3 beyond(1, 1, 1);
    shape.processAllTriangles(&fill, lo - beyond, hi + beyond);
    return grid;
}

void ReachGrid::Size(int wide, int length) {
    constexpr float kNone = std::numeric_limits<float>::infinity();
    perCellX_ = 1 / cellX_;
    perCellZ_ = 1 / cellZ_;
    wide_ = wide;
    long_ = length;
    cells_.assign(static_cast<size_t>(wide_) * long_, Cell{kNone, -kNone});
    blocksWide_ = (wide_ + kBlock - 1) / kBlock;
    const int blocksLong = (long_ + kBlock - 1) / kBlock;
    blocks_.assign(static_cast<size_t>(blocksWide_) * blocksLong, Cell{kNone, -kNone});
}

void ReachGrid::Raise(int x, int z, float low, float high) {
    Cell& c = cells_[static_cast<size_t>(z) * wide_ + x];
    c.low = std::min(c.low, low);
    c.high = std::max(c.high, high);
    Cell& b = blocks_[static_cast<size_t>(z / kBlock) * blocksWide_ + x / kBlock];
    b.low = std::min(b.low, low);
    b.high = std::max(b.high, high);
}

void ReachGrid::Add(const btVector3& lo, const btVector3& hi) {
    int x0, x1, z0, z1;
    if (!Span(lo, hi, x0, x1, z0, z1)) return;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) Raise(x, z, lo.y(), hi.y());
}

bool ReachGrid::Span(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0,
                     int& z1) const {
    const float fx0 = std::floor((lo.x() - origin_.x()) * perCellX_);
    const float fx1 = std::floor((hi.x() - origin_.x()) * perCellX_);
    const float fz0 = std::floor((lo.z() - origin_.z()) * perCellZ_);
    const float fz1 = std::floor((hi.z() - origin_.z()) * perCellZ_);
    if (fx1 < 0 || fz1 < 0 || fx0 >= wide_ || fz0 >= long_) return false;
    const float lastX = static_cast<float>(wide_ - 1), lastZ = static_cast<float>(long_ - 1);
    x0 = static_cast<int>(std::clamp(fx0, 0.0f, lastX));
    x1 = static_cast<int>(std::clamp(fx1, 0.0f, lastX));
    z0 = static_cast<int>(std::clamp(fz0, 0.0f, lastZ));
    z1 = static_cast<int>(std::clamp(fz1, 0.0f, lastZ));
    return true;
}

bool ReachGrid::Misses(const btVector3& queryLo, const btVector3& queryHi) const {
    // A box with no extent to speak of (or not a number) gets no answer.
    if (!(queryLo.x() <= queryHi.x() && queryLo.y() <= queryHi.y() && queryLo.z() <= queryHi.z()))
        return false;
    const btVector3 lo = queryLo - slack_, hi = queryHi + slack_;
    int x0, x1, z0, z1;
    // Past the edges there is nothing.
    if (!Span(lo, hi, x0, x1, z0, z1)) return true;
    const float low = lo.y(), high = hi.y();
    // Blocks first: most of the time the box is above everything in them.
    for (int bz = z0 / kBlock; bz <= z1 / kBlock; ++bz)
        for (int bx = x0 / kBlock; bx <= x1 / kBlock; ++bx) {
            const Cell& block = blocks_[static_cast<size_t>(bz) * blocksWide_ + bx];
            if (block.low > high || block.high < low) continue;
            for (int z = std::max(z0, bz * kBlock); z <= std::min(z1, bz * kBlock + kBlock - 1); ++z) {
                const Cell* row = &cells_[static_cast<size_t>(z) * wide_];
                for (int x = std::max(x0, bx * kBlock); x <= std::min(x1, bx * kBlock + kBlock - 1); ++x)
                    if (row[x].low <= high && row[x].high >= low) return false;
            }
        }
    return true;
}

}  // namespace redline
