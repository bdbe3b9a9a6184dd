/*
 * Answers height and layer-weight queries by taking a world point relative to the object's
 * position and dividing by the data's size, so the object's rotation and scale play no part.
 * Enabling registers the terrain with the physics world, which the static lookup asks.
 */
#include "platform/physics/terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field.h"
#include "platform/physics/physics_world.h"

namespace redline {

void Terrain::Fields(FieldVisitor& v) { v("terrainData", terrainData); }

Terrain* Terrain::ActiveTerrain() {
    Engine* engine = Engine::CurrentOrNull();
    PhysicsWorld* world = engine ? engine->FindService<PhysicsWorld>() : nullptr;
    return world ? world->ActiveTerrain() : nullptr;
}

void Terrain::OnEnable() {
    world_ = &Engine::Current().Service<PhysicsWorld>();
    world_->AddTerrain(*this);
}

// Unregisters from the world kept by OnEnable, without looking the service up again.
void Terrain::OnDisable() {
    if (world_) world_->RemoveTerrain(*this);
    world_ = nullptr;
}

Vector3 Terrain::GetPosition() const { return GetTransform().Position(); }

float Terrain::SampleHeight(const Vector3& worldPosition) const {
    if (!terrainData) return 0;
    const Vector3 local = worldPosition - GetPosition();
    const Vector3 size = terrainData->Size();
    // A zero extent samples at fraction 0 instead of dividing by zero.
    return terrainData->GetInterpolatedHeight(size.x != 0 ? local.x / size.x : 0,
                                              size.z != 0 ? local.z / size.z : 0);
}

void Terrain::AlphamapTexel(const Vector3& worldPosition, int& x, int& y) const {
    x = y = 0;
    if (!terrainData || terrainData->AlphamapWidth() == 0) return;
    const Vector3 local = worldPosition - GetPosition();
    const Vector3 size = terrainData->Size();
    const auto texel = [](float offset, float extent, int count) {
        // The negated test also catches a NaN extent; a NaN or infinite offset has no defined
        // conversion to int.
        if (!(extent > 0) || !std::isfinite(offset)) return 0;
        // With 512 texels over 100 m, 25 m gives 128; the far edge gives 512, clamped to 511.
        return std::clamp(static_cast<int>(offset / extent * count), 0, count - 1);
    };
    x = texel(local.x, size.x, terrainData->AlphamapWidth());
    y = texel(local.z, size.z, terrainData->AlphamapHeight());
}

std::vector<float> Terrain::WeightsAt(const Vector3& worldPosition) const {
    // Without data the result is empty, so check its size before indexing.
    if (!terrainData) return {};
    int x = 0, y = 0;
    AlphamapTexel(worldPosition, x, y);
    return terrainData->GetAlphamaps(x, y, 1, 1);
}

}  // namespace redline
