#pragma once
// SphereCollider: a ball; scaled by the largest axis of the object's scale.

#include "platform/physics/collider.h"

namespace redline {

class SphereCollider final : public Collider {
    REDLINE_COMPONENT(SphereCollider)

    /// Centre in the object's local axes (metres, before scaling).
    Vector3 center;
    /// Radius in metres, before scaling.
    float radius = 0.5f;

    void Fields(FieldVisitor& v) override;

protected:
    [[nodiscard]] bool BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const override;
    void ShapeFields(ShapeKey& key) const override;
};

}  // namespace redline
