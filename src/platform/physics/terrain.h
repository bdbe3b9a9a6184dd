#pragma once
// Terrain: a height-field landscape with blended texture layers. Its object's position is the
// terrain's corner; the data says how far it reaches. A TerrainCollider on the same object makes
// it solid. The first enabled terrain is the active one.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/terrain_data.h"

namespace redline {

class PhysicsWorld;

class Terrain final : public Component {
    REDLINE_COMPONENT(Terrain)

    std::shared_ptr<TerrainData> terrainData;

    /// The first enabled terrain of the current engine, or null.
    static Terrain* ActiveTerrain();

    /// The terrain's corner (its object's world position).
    Vector3 GetPosition() const;
    /// Height of the surface under a world point, above the terrain's corner (metres).
    float SampleHeight(const Vector3& worldPosition) const;
    /// The alpha-map texel under a world point (clamped to the map), as column x and row y.
    void AlphamapTexel(const Vector3& worldPosition, int& x, int& y) const;
    /// The layer weights at the texel under a world point, one per layer in layer order.
    std::vector<float> WeightsAt(const Vector3& worldPosition) const;

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PhysicsWorld* world_ = nullptr;
};

}  // namespace redline
