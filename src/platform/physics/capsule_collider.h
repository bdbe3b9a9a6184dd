#pragma once
// CapsuleCollider: a cylinder with round ends along one local axis.

#include "platform/physics/collider.h"

namespace redline {

class CapsuleCollider final : public Collider {
    REDLINE_COMPONENT(CapsuleCollider)

    /// Centre in the object's local axes (metres, before scaling).
    Vector3 center;
    /// Radius of the round ends and the cylinder (metres, before scaling).
    float radius = 0.5f;
    /// End to end length, caps included (metres, before scaling); never less than 2 radius.
    float height = 2.0f;
    /// The long axis: 0 = local X, 1 = local Y, 2 = local Z.
    int32_t direction = 1;

    void Fields(FieldVisitor& v) override;

protected:
    [[nodiscard]] bool BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const override;
    void ShapeFields(ShapeKey& key) const override;
};

}  // namespace redline
