#include "platform/physics/reach_grid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace redline {
namespace {

// How many numbers a cell's list of triangles starts with (where its first three groups end).
constexpr uint32_t kGroupEnds = 3;

// A grid of at most this many cells, and cells at least two metres wide.
constexpr double kMostCells = 1 << 16;
constexpr float kLeastCell = 2.0f;

// The millimetre kept in hand for the rounding of a query box worked out otherwise than Bullet's.
btVector3 Rounding() {
    constexpr float kRounding = 1e-3f;
    return btVector3(kRounding, kRounding, kRounding);
}

// The shapes whose walks the grid can stand for: a mesh in a tree and a height field whose up is
// y. Either may hand out triangles beyond the query box (a quantized tree rounds bounds outwards,
// a height field takes a cell more each way), but Bullet's contact step drops every triangle whose
// bounds miss the box before anything else, so only triangles whose bounds meet it count. The
// grid is made from the very corners the walks hand out; its answers keep a millimetre in hand
// for the rounding of the query box, which is worked out here a little differently.
bool Supported(const btConcaveShape& shape) {
    if (shape.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) return true;
    if (shape.getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
        return static_cast<const btHeightfieldTerrainShape&>(shape).getUpAxis() == 1;
    return false;
}

struct FieldAccess : btHeightfieldTerrainShape {
    static int Wide(const btHeightfieldTerrainShape& f) {
        return f.*(&FieldAccess::m_heightStickWidth);
    }
    static int Long(const btHeightfieldTerrainShape& f) {
        return f.*(&FieldAccess::m_heightStickLength);
    }
    // Whether Bullet cuts cell (x, j) from corner (x, j) to corner (x + 1, j + 1), as its walk of
    // the triangles decides it (the other cut runs from (x + 1, j) to (x, j + 1)).
    static bool Flipped(const btHeightfieldTerrainShape& f, int x, int j) {
        return f.*(&FieldAccess::m_flipQuadEdges) ||
               (f.*(&FieldAccess::m_useDiamondSubdivision) && !((j + x) & 1)) ||
               (f.*(&FieldAccess::m_useZigzagSubdivision) && !(j & 1));
    }
};

// Each triangle into the grid.
struct Fill final : btTriangleCallback {
    explicit Fill(ReachGrid& grid) : grid(grid) {}
    void processTriangle(btVector3* corners, int, int) override { grid.Add(corners); }
    ReachGrid& grid;
};

// A probe's box widened by what is kept in hand, and how far beyond a triangle's plane the part
// must lie (worked out once per probe rather than once per triangle: the same sums).
struct Reach {
    btScalar loX, hiX, loY, hiY, loZ, hiZ;
    btScalar beyond;
};

Reach Widened(const ReachGrid::Probe& probe, btScalar inHand) {
    return {probe.lo.x() - inHand, probe.hi.x() + inHand, probe.lo.y() - inHand,
            probe.hi.y() + inHand, probe.lo.z() - inHand, probe.hi.z() + inHand,
            probe.threshold + inHand};
}

// Whether Bullet's contact step drops the triangle at once for this part: its bounds miss the
// part's box (height first: a part over a road lies above the triangles under it), or the part
// lies beyond the threshold on one side of the triangle's plane.
[[gnu::always_inline]] inline bool Dropped(const ReachGrid::Triangle& t, const ReachGrid::Probe& probe,
                                           const Reach& r) {
    if (t.hi.y() < r.loY || t.lo.y() > r.hiY || t.lo.x() > r.hiX || t.hi.x() < r.loX ||
        t.lo.z() > r.hiZ || t.hi.z() < r.loZ)
        return true;
    if (t.normal.isZero()) return false;
    btScalar low, high;
    if (probe.capsule) {
        const btScalar p = t.normal.dot(probe.from), q = t.normal.dot(probe.to);
        low = btMin(p, q) - probe.radius;
        high = btMax(p, q) + probe.radius;
    } else {
        const btScalar middle = t.normal.dot(probe.centre);
        const btScalar reach = probe.half.x() * btFabs(t.normal.dot(probe.axes.getColumn(0))) +
                               probe.half.y() * btFabs(t.normal.dot(probe.axes.getColumn(1))) +
                               probe.half.z() * btFabs(t.normal.dot(probe.axes.getColumn(2)));
        low = middle - reach;
        high = middle + reach;
    }
    return t.plane - high > r.beyond || low - t.plane > r.beyond;
}

}  // namespace

std::unique_ptr<ReachGrid> ReachGrid::For(const btConcaveShape& shape) {
    if (!Supported(shape)) return nullptr;
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    if (!(lo.x() <= hi.x() && lo.z() <= hi.z())) return nullptr;
    auto grid = std::unique_ptr<ReachGrid>(new ReachGrid());
    grid->shape_ = &shape;
    grid->scaling_ = shape.getLocalScaling();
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
    // Each triangle listed in every cell its bounds reach into, in the cell's group for where
    // the triangle's bounds begin; a cell's list starts with where its first three groups end.
    const size_t cellCount = grid->cells_.size();
    const auto eachCell = [&](const Triangle& t, auto&& visit) {
        int x0, x1, z0, z1;
        if (!grid->Span(t.lo, t.hi, x0, x1, z0, z1)) return;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const int group = x > x0 ? (z > z0 ? 3 : 2) : (z > z0 ? 0 : 1);
                visit(4 * (static_cast<size_t>(z) * grid->wide_ + x) + group);
            }
    };
    std::vector<uint32_t> slots(4 * cellCount, 0);  // per cell and group: how many
    for (const Triangle& t : grid->triangles_) eachCell(t, [&](size_t slot) { ++slots[slot]; });
    grid->cellStart_.assign(cellCount + 1, 0);
    for (size_t c = 0; c < cellCount; ++c) {
        const uint32_t n = slots[4 * c] + slots[4 * c + 1] + slots[4 * c + 2] + slots[4 * c + 3];
        grid->cellStart_[c + 1] = grid->cellStart_[c] + (n > 0 ? kGroupEnds + n : 0);
    }
    grid->triangleIndex_.assign(grid->cellStart_.back(), 0);
    for (size_t c = 0; c < cellCount; ++c) {
        if (grid->cellStart_[c] == grid->cellStart_[c + 1]) continue;
        uint32_t* ends = &grid->triangleIndex_[grid->cellStart_[c]];
        ends[0] = slots[4 * c];
        ends[1] = ends[0] + slots[4 * c + 1];
        ends[2] = ends[1] + slots[4 * c + 2];
        // From here on, where each group's next entry goes.
        const uint32_t first = grid->cellStart_[c] + kGroupEnds;
        slots[4 * c + 3] = first + ends[2];
        slots[4 * c + 2] = first + ends[1];
        slots[4 * c + 1] = first + ends[0];
        slots[4 * c] = first;
    }
    for (uint32_t i = 0; i < grid->triangles_.size(); ++i)
        eachCell(grid->triangles_[i], [&](size_t slot) { grid->triangleIndex_[slots[slot]++] = i; });
    return grid;
}

void ReachGrid::Size(int wide, int length) {
    constexpr float kNone = std::numeric_limits<float>::infinity();
    perCellX_ = 1 / cellX_;
    perCellZ_ = 1 / cellZ_;
    wide_ = wide;
    long_ = length;
    cells_.assign(static_cast<size_t>(wide_) * long_, Cell{kNone, -kNone});
}

void ReachGrid::Raise(int x, int z, float low, float high) {
    Cell& c = cells_[static_cast<size_t>(z) * wide_ + x];
    c.low = std::min(c.low, low);
    c.high = std::max(c.high, high);
}

ReachGrid::Triangle ReachGrid::Describe(const btVector3& a, const btVector3& b, const btVector3& c) {
    Triangle t;
    t.lo = t.hi = a;
    t.lo.setMin(b), t.lo.setMin(c), t.hi.setMax(b), t.hi.setMax(c);
    const btVector3 normal = (b - a).cross(c - a);
    const btScalar length = normal.length();
    t.normal = length > btScalar(1e-9) ? normal / length : btVector3(0, 0, 0);
    t.plane = t.normal.dot(a);
    return t;
}

void ReachGrid::Add(const btVector3* corners) {
    const Triangle t = Describe(corners[0], corners[1], corners[2]);
    triangles_.push_back(t);
    int x0, x1, z0, z1;
    if (!Span(t.lo, t.hi, x0, x1, z0, z1)) return;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) Raise(x, z, t.lo.y(), t.hi.y());
}

bool ReachGrid::Span(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0,
                     int& z1) const {
    // In cells; clamped into the grid, a cast is the floor.
    const float fx0 = (lo.x() - origin_.x()) * perCellX_;
    const float fx1 = (hi.x() - origin_.x()) * perCellX_;
    const float fz0 = (lo.z() - origin_.z()) * perCellZ_;
    const float fz1 = (hi.z() - origin_.z()) * perCellZ_;
    if (fx1 < 0 || fz1 < 0 || fx0 >= wide_ || fz0 >= long_) return false;
    const float lastX = static_cast<float>(wide_ - 1), lastZ = static_cast<float>(long_ - 1);
    x0 = static_cast<int>(std::clamp(fx0, 0.0f, lastX));
    x1 = static_cast<int>(std::clamp(fx1, 0.0f, lastX));
    z0 = static_cast<int>(std::clamp(fz0, 0.0f, lastZ));
    z1 = static_cast<int>(std::clamp(fz1, 0.0f, lastZ));
    return true;
}

const ReachGrid::Placed& ReachGrid::At(const btTransform& pose) const {
    if (!placedKept_ || std::memcmp(&pose, &placedPose_, sizeof pose) != 0) {
        shape_->getAabb(pose, placed_.lo, placed_.hi);
        placed_.level = pose.getBasis() == btMatrix3x3::getIdentity();
        placedPose_ = pose;
        placedKept_ = true;
    }
    return placed_;
}

bool ReachGrid::Misses(const btVector3& queryLo, const btVector3& queryHi) const {
    // A box with no extent to speak of (or not a number) gets no answer.
    if (!(queryLo.x() <= queryHi.x() && queryLo.y() <= queryHi.y() && queryLo.z() <= queryHi.z()))
        return false;
    const btVector3 lo = queryLo - Rounding(), hi = queryHi + Rounding();
    int x0, x1, z0, z1;
    // Past the edges there is nothing.
    if (!Span(lo, hi, x0, x1, z0, z1)) return true;
    const float low = lo.y(), high = hi.y();
    for (int z = z0; z <= z1; ++z) {
        const Cell* row = &cells_[static_cast<size_t>(z) * wide_];
        for (int x = x0; x <= x1; ++x)
            if (row[x].low <= high && row[x].high >= low) return false;
    }
    return true;
}

std::optional<ReachGrid::Probe> ReachGrid::ProbeFor(const btCollisionShape& part,
                                                    const btTransform& pose, btScalar margin,
                                                    btScalar threshold) {
    if (!(part.getLocalScaling() == btVector3(1, 1, 1))) return std::nullopt;
    Probe probe;
    if (part.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(part);
        btVector3 tip(0, 0, 0);
        tip[capsule.getUpAxis()] = capsule.getHalfHeight();
        probe.capsule = true;
        probe.from = pose * -tip;
        probe.to = pose * tip;
        probe.radius = capsule.getRadius();
    } else if (part.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        probe.centre = pose.getOrigin();
        probe.axes = pose.getBasis();
        probe.half = static_cast<const btBoxShape&>(part).getHalfExtentsWithMargin();
    } else {
        return std::nullopt;
    }
    // Bullet's query: the part's bounds in the ground's axes, widened by the ground's margin and
    // the breaking distance.
    part.getAabb(pose, probe.lo, probe.hi);
    const btScalar widen = margin + threshold;
    probe.lo -= btVector3(widen, widen, widen);
    probe.hi += btVector3(widen, widen, widen);
    probe.threshold = threshold;
    return probe;
}

ReachGrid::Probe ReachGrid::BoxProbe(const btVector3& lo, const btVector3& hi, btScalar margin,
                                    btScalar threshold) {
    Probe probe;
    probe.centre = (lo + hi) * btScalar(0.5);
    probe.axes = btMatrix3x3::getIdentity();
    probe.half = (hi - lo) * btScalar(0.5);
    const btScalar widen = margin + threshold;
    probe.lo = lo - btVector3(widen, widen, widen);
    probe.hi = hi + btVector3(widen, widen, widen);
    probe.threshold = threshold;
    return probe;
}

bool ReachGrid::DropsAll(const Probe& probe) const {
    constexpr btScalar kInHand = 1e-3f;
    // A box with no extent to speak of (or not a number) gets no answer.
    if (!(probe.lo.x() <= probe.hi.x() && probe.lo.y() <= probe.hi.y() &&
          probe.lo.z() <= probe.hi.z()))
        return false;
    const btVector3 lo = probe.lo - Rounding(), hi = probe.hi + Rounding();
    int x0, x1, z0, z1;
    if (!Span(lo, hi, x0, x1, z0, z1)) return true;
    const Reach reach = Widened(probe, kInHand);
    const auto* heights = shape_->getShapeType() == TERRAIN_SHAPE_PROXYTYPE
                              ? static_cast<const btHeightfieldTerrainShape*>(shape_)
                              : nullptr;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t index = static_cast<size_t>(z) * wide_ + x;
            const Cell& cell = cells_[index];
            if (cell.low > hi.y() || cell.high < lo.y()) continue;
            if (heights) {
                // Both of the cell's triangles, cut the way Bullet cuts it, must be dropped.
                btVector3 c00, c01, c10, c11;
                heights->getVertex(x, z, c00);
                heights->getVertex(x, z + 1, c01);
                heights->getVertex(x + 1, z, c10);
                heights->getVertex(x + 1, z + 1, c11);
                const bool flipped = FieldAccess::Flipped(*heights, x, z);
                if (!Dropped(flipped ? Describe(c00, c01, c11) : Describe(c00, c01, c10), probe,
                             reach) ||
                    !Dropped(flipped ? Describe(c00, c11, c10) : Describe(c10, c01, c11), probe,
                             reach))
                    return false;
                continue;
            }
            // A triangle over several cells is looked at in the first of them the box covers:
            // those that begin in a lower row only in the box's first row, those that begin in a
            // lower column only in its first column.
            const uint32_t start = cellStart_[index], stop = cellStart_[index + 1];
            if (start == stop) continue;
            const uint32_t* ends = &triangleIndex_[start];
            const uint32_t first = start + kGroupEnds;
            const uint32_t begin = z == z0 ? first : first + ends[0];
            const uint32_t end = x == x0 ? (z == z0 ? stop : first + ends[2]) : first + ends[1];
            for (uint32_t k = begin; k < end; ++k)
                if (!Dropped(triangles_[triangleIndex_[k]], probe, reach)) return false;
        }
    return true;
}

}  // namespace redline
