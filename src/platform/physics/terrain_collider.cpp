#include "platform/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/field.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/terrain.h"

namespace redline {
namespace {

// Bullet reads the heights where they lie, for as long as the shape lives.
struct HeightData final : ShapeData {
    std::vector<float> heights;
};

}  // namespace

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
    auto shape = std::make_unique<btHeightfieldTerrainShape>(
        n, n, heights->heights.data(), 1.0f, minHeight, maxHeight, 1, PHY_FLOAT, true);
    shape->setLocalScaling(btVector3(size.x / (n - 1), 1, size.z / (n - 1)));
    // Height ranges per block of cells, so a ray skips the blocks it passes over or under
    // (computer drivers cast several rays a frame across the ground).
    shape->buildAccelerator();
    out.floor = true;
    // The shape is centred on its bounds; the collider's origin is the terrain's corner.
    out.offset = {0.5f * size.x, 0.5f * (minHeight + maxHeight), 0.5f * size.z};
    out.shape = std::move(shape);
    out.data = std::move(heights);
    return true;
}

}  // namespace redline
