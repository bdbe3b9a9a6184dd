#include "platform/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/field.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/terrain.h"

namespace redline {
namespace {

// Bullet reads the heights where they lie, for as long as the shape lives.
struct HeightData final : ShapeData {
    std::vector<float> heights;
};

/// Bullet's height field, with the height range of each of its cells kept beside it. Bullet hands
/// a body's bounds every triangle of the cells they cover whose heights overlap the bounds' own;
/// a bike's body over the road (the terrain sunk beneath it) gets none, after a walk that makes
/// every corner of every cell. Here a cell whose corners all lie above or below the bounds is
/// passed over without making them; the rest go as Bullet sends them: the same cells in the same
/// order, the same triangles with the same corners and numbers.
class TerrainShape final : public btHeightfieldTerrainShape {
public:
    TerrainShape(int n, const float* heights, float minHeight, float maxHeight)
        : btHeightfieldTerrainShape(n, n, heights, 1.0f, minHeight, maxHeight, 1, PHY_FLOAT,
                                    true) {}

    /// The cells' height ranges follow the scaling, as the corners Bullet makes do.
    void setLocalScaling(const btVector3& scaling) override {
        btHeightfieldTerrainShape::setLocalScaling(scaling);
        KeepCellRanges();
    }

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

    /// See HeightFieldRayMisses.
    bool RayMisses(const btVector3& from, const btVector3& to) const;

private:
    void KeepCellRanges() {
        toGrid_ = btVector3(1.f / m_localScaling[0], 1.f / m_localScaling[1],
                            1.f / m_localScaling[2]);
        reach_ = std::max({0.5f * m_width * std::fabs(m_localScaling[0]),
                           0.5f * m_length * std::fabs(m_localScaling[2]),
                           std::fabs((m_minHeight - m_localOrigin[1]) * m_localScaling[1]),
                           std::fabs((m_maxHeight - m_localOrigin[1]) * m_localScaling[1])});
        cellsWide_ = m_heightStickWidth - 1;
        const int cellsLong = m_heightStickLength - 1;
        cells_.assign(static_cast<size_t>(std::max(cellsWide_, 0)) * std::max(cellsLong, 0), {});
        for (int j = 0; j < cellsLong; ++j)
            for (int x = 0; x < cellsWide_; ++x) {
                btVector3 corner;
                Range r(kInfinity, -kInfinity);
                for (const auto& [dx, dj] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
                    getVertex(x + dx, j + dj, corner);
                    r.min = std::min(r.min, corner.y());
                    r.max = std::max(r.max, corner.y());
                }
                cells_[static_cast<size_t>(j) * cellsWide_ + x] = r;
            }
    }

    std::vector<Range> cells_;
    int cellsWide_ = 0;
    /// One over the scaling; how far the field's corners and heights lie from its centre.
    btVector3 toGrid_{1, 1, 1};
    float reach_ = 0;
};

void TerrainShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                       const btVector3& aabbMax) const {
    // Only the layout this collider makes (each cell cut from its first corner to the
    // opposite one, up along y, Bullet's winding) is walked here.
    if (cells_.empty() || !m_flipQuadEdges || m_flipTriangleWinding || m_upAxis != 1) {
        btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    // The grid points nearest the bounds, in the field's own units, and one more each side.
    const btVector3 toGrid(1.f / m_localScaling[0], 1.f / m_localScaling[1],
                           1.f / m_localScaling[2]);
    btVector3 low = aabbMin * toGrid;
    btVector3 high = aabbMax * toGrid;
    low += m_localOrigin;
    high += m_localOrigin;
    int from[3], to[3];
    quantizeWithClamp(from, low, 0);
    quantizeWithClamp(to, high, 1);
    const int startX = std::max(from[0] - 1, 0);
    const int endX = std::min(to[0] + 1, m_heightStickWidth - 1);
    const int startJ = std::max(from[2] - 1, 0);
    const int endJ = std::min(to[2] + 1, m_heightStickLength - 1);
    const Range height(aabbMin[1], aabbMax[1]);
    for (int j = startJ; j < endJ; ++j)
        for (int x = startX; x < endX; ++x) {
            if (!cells_[static_cast<size_t>(j) * cellsWide_ + x].overlaps(height)) continue;
            btVector3 corners[3];
            getVertex(x, j, corners[0]);
            getVertex(x, j + 1, corners[1]);
            getVertex(x + 1, j + 1, corners[2]);
            Range r(std::min({corners[0][1], corners[1][1], corners[2][1]}),
                    std::max({corners[0][1], corners[1][1], corners[2][1]}));
            if (r.overlaps(height)) callback->processTriangle(corners, 2 * x, j);
            // The second triangle shares the cut; its range is taken over the whole cell.
            corners[1] = corners[2];
            getVertex(x + 1, j, corners[2]);
            r.min = std::min(r.min, corners[2][1]);
            r.max = std::max(r.max, corners[2][1]);
            if (r.overlaps(height)) callback->processTriangle(corners, 2 * x + 1, j);
        }
}

// Bullet's ray test walks the cells under the ray from end to end (performRaycast) and tries both
// triangles of each; a triangle is passed over at once when both ends of the ray lie on the same
// side of its plane. A wheel's ray over the road, cut short at the road, ends well above the
// terrain sunk beneath it: here the planes of every cell Bullet could visit are bounded over the
// cells' whole rectangle, and the ray is known to miss when both of its ends clear that bound by
// more than the rounding of Bullet's side test could ever make up.
bool TerrainShape::RayMisses(const btVector3& from, const btVector3& to) const {
    if (cells_.empty() || !m_flipQuadEdges || m_flipTriangleWinding || m_upAxis != 1 ||
        m_heightDataType != PHY_FLOAT)
        return false;
    // The ends in grid units, where Bullet places them to within its rounding, and the
    // rectangle of cells between them, widened by far more than that rounding.
    const float ax = from[0] * toGrid_[0] + m_localOrigin[0];
    const float bx = to[0] * toGrid_[0] + m_localOrigin[0];
    const float az = from[2] * toGrid_[2] + m_localOrigin[2];
    const float bz = to[2] * toGrid_[2] + m_localOrigin[2];
    const float slackX = 1e-3f + 1e-6f * std::max(std::fabs(ax), std::fabs(bx));
    const float slackZ = 1e-3f + 1e-6f * std::max(std::fabs(az), std::fabs(bz));
    const float loX = std::min(ax, bx) - slackX, hiX = std::max(ax, bx) + slackX;
    const float loZ = std::min(az, bz) - slackZ, hiZ = std::max(az, bz) + slackZ;
    if (!(loX > -1e6f && hiX < 1e6f && loZ > -1e6f && hiZ < 1e6f)) return false;
    const auto floorOf = [](float v) {  // within +-1e6
        const int i = static_cast<int>(v);
        return i - (v < static_cast<float>(i));
    };
    const int x0 = floorOf(loX), x1 = floorOf(hiX), z0 = floorOf(loZ), z1 = floorOf(hiZ);
    constexpr int kMostCells = 16;
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMostCells) return false;
    const float sy = m_localScaling[1];
    const float perX = std::fabs(toGrid_[0]), perZ = std::fabs(toGrid_[2]);
    float planeLo = kInfinity, planeHi = -kInfinity, steep = 0;
    const auto height = [&](int x, int z) {
        return (m_heightfieldDataFloat[z * m_heightStickWidth + x] - m_localOrigin[1]) * sy;
    };
    for (int z = std::max(z0, 0); z <= std::min(z1, m_heightStickLength - 2); ++z)
        for (int x = std::max(x0, 0); x <= std::min(x1, m_heightStickWidth - 2); ++x) {
            const float h00 = height(x, z), h10 = height(x + 1, z);
            const float h01 = height(x, z + 1), h11 = height(x + 1, z + 1);
            // The cell's two planes, cut along (x, z)-(x + 1, z + 1): height = h00 + a u + b v
            // with u, v the grid offsets from the cell's first corner, bounded over the
            // rectangle by its corners.
            const float u0 = static_cast<float>(x0 - x), u1 = static_cast<float>(x1 + 1 - x);
            const float v0 = static_cast<float>(z0 - z), v1 = static_cast<float>(z1 + 1 - z);
            const float planes[2][2] = {{h10 - h00, h11 - h10}, {h11 - h01, h01 - h00}};
            for (const auto& [a, b] : planes) {
                const float au0 = a * u0, au1 = a * u1, bv0 = b * v0, bv1 = b * v1;
                planeHi = std::max(planeHi, h00 + std::max(au0, au1) + std::max(bv0, bv1));
                planeLo = std::min(planeLo, h00 + std::min(au0, au1) + std::min(bv0, bv1));
                steep = std::max(steep, std::fabs(a) * perX + std::fabs(b) * perZ);
            }
        }
    if (planeLo > planeHi) return true;  // no cell of the field lies under the ray
    // Bullet's side test is a difference of two dot products of float vectors: its error is a
    // few units in the last place of the coordinates' size, times the plane's steepness. The
    // margin is more than ten times that, and at least 0.1 mm.
    const float reach = std::max({reach_, std::fabs(from[0]), std::fabs(from[1]),
                                  std::fabs(from[2]), std::fabs(to[0]), std::fabs(to[1]),
                                  std::fabs(to[2])});
    const float margin = 1e-5f * (reach + 1) * (1 + steep) + 1e-4f;
    const float yLo = std::min(from[1], to[1]), yHi = std::max(from[1], to[1]);
    return yLo > planeHi + margin || yHi < planeLo - margin;
}

}  // namespace

bool HeightFieldRayMisses(const btCollisionShape& shape, const btVector3& from,
                          const btVector3& to) {
    if (shape.getShapeType() != TERRAIN_SHAPE_PROXYTYPE ||
        shape.getUserIndex() != kTerrainShapeMark)
        return false;
    return static_cast<const TerrainShape&>(shape).RayMisses(from, to);
}

void TerrainCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("terrainData", terrainData);
}

TerrainData* TerrainCollider::Data() const {
    if (terrainData) return terrainData.get();
    const Terrain* terrain = GetGameObject().GetComponent<Terrain>();
    return terrain ? terrain->terrainData.get() : nullptr;
}

void TerrainCollider::ShapeFields(ShapeKey& key) const {
    const TerrainData* data = Data();
    key.data = data;
    key.version = data ? data->Version() : 0;
}

bool TerrainCollider::BuildShape(const Vector3&, ShapeBuild& out, std::string& error) const {
    const TerrainData* data = Data();
    if (!data) {
        error = "no terrain data";
        return false;
    }
    const Vector3 size = data->Size();
    const int n = data->HeightmapResolution();
    if (!(size.x > 0) || !(size.z > 0) || !(size.y >= 0)) {
        error = "the terrain's size must be above zero";
        return false;
    }
    auto heights = std::make_unique<HeightData>();
    heights->heights.reserve(data->NormalizedHeights().size());
    for (float h : data->NormalizedHeights()) heights->heights.push_back(h * size.y);
    // Bullet trusts the bounds it is given, so they come from the data itself. Its cells are cut
    // from corner (x, z) to (x + 1, z + 1), as TerrainData samples them ("flipped" in its terms).
    const auto [lo, hi] = std::minmax_element(heights->heights.begin(), heights->heights.end());
    const float minHeight = *lo, maxHeight = std::max(*hi, *lo + 1e-3f);
    auto shape = std::make_unique<TerrainShape>(n, heights->heights.data(), minHeight, maxHeight);
    shape->setLocalScaling(btVector3(size.x / (n - 1), 1, size.z / (n - 1)));
    // Height ranges per block of cells, so a ray skips the blocks it passes over or under
    // (computer drivers cast several rays a frame across the ground).
    shape->buildAccelerator();
    shape->setUserIndex(kTerrainShapeMark);
    out.floor = true;
    // The shape is centred on its bounds; the collider's origin is the terrain's corner.
    out.offset = {0.5f * size.x, 0.5f * (minHeight + maxHeight), 0.5f * size.z};
    out.shape = std::move(shape);
    out.data = std::move(heights);
    return true;
}

}  // namespace redline
