#pragma once
// BoxCollider: an oriented box, the workhorse for bodies, barriers and trigger volumes.

#include "platform/physics/collider.h"

namespace redline {

class BoxCollider final : public Collider {
    REDLINE_COMPONENT(BoxCollider)

    /// Centre of the box in the object's local axes (metres, before scaling).
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center) { EditShape(center_, center); }
    /// Edge lengths in the object's local axes (metres, before scaling).
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& size) { EditShape(size_, size); }

    void Fields(FieldVisitor& v) override;

protected:
    [[nodiscard]] bool BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const override;
    void ShapeFields(ShapeKey& key) const override;
    bool SameShape(const ShapeKey& last) const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::One();
};

}  // namespace redline
