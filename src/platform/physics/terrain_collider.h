#pragma once
// TerrainCollider: makes a terrain solid through a height field. It uses its own terrainData
// when set, else that of the Terrain on the same object. Always static; a terrain is sized by its
// data, so the object's scale is not applied (nor should the object be rotated).

#include <memory>

#include "platform/physics/collider.h"
#include "platform/physics/terrain_data.h"

namespace redline {

class TerrainCollider final : public Collider {
    REDLINE_COMPONENT(TerrainCollider)

    std::shared_ptr<TerrainData> terrainData;

    /// The data in use: this collider's, else its Terrain's.
    TerrainData* Data() const;

    void Fields(FieldVisitor& v) override;

protected:
    [[nodiscard]] bool BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const override;
    void ShapeFields(ShapeKey& key) const override;
    bool CanMove() const override { return false; }
    bool AnnouncesEdits() const override { return false; }
};

}  // namespace redline
