#pragma once
// SphereCollider: a ball; scaled by the largest axis of the object's scale.

#include "platform/physics/collider.h"

namespace redline {

class SphereCollider final : public Collider {
    REDLINE_COMPONENT(SphereCollider)

    /// Centre in the object's local axes (metres, before scaling).
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center) { EditShape(center_, center); }
    /// Radius in metres, before scaling.
    float Radius() const { return radius_; }
    void SetRadius(float radius) { EditShape(radius_, radius); }

    void Fields(FieldVisitor& v) override;

protected:
    [[nodiscard]] bool BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const override;
    void ShapeFields(ShapeKey& key) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace redline
