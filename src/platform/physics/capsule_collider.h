#pragma once
// CapsuleCollider: a cylinder with round ends along one local axis.

#include "platform/physics/collider.h"

namespace redline {

class CapsuleCollider final : public Collider {
    REDLINE_COMPONENT(CapsuleCollider)

    /// Centre in the object's local axes (metres, before scaling).
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center) { EditShape(center_, center); }
    /// Radius of the round ends and the cylinder (metres, before scaling).
    float Radius() const { return radius_; }
    void SetRadius(float radius) { EditShape(radius_, radius); }
    /// End to end length, caps included (metres, before scaling); never less than 2 radius.
    float Height() const { return height_; }
    void SetHeight(float height) { EditShape(height_, height); }
    /// The long axis: 0 = local X, 1 = local Y, 2 = local Z.
    int32_t Direction() const { return direction_; }
    void SetDirection(int32_t direction) { EditShape(direction_, direction); }

    void Fields(FieldVisitor& v) override;

protected:
    [[nodiscard]] bool BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const override;
    void ShapeFields(ShapeKey& key) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int32_t direction_ = 1;
};

}  // namespace redline
