#pragma once
// BoxCollider: an oriented box, the workhorse for bodies, barriers and trigger volumes.

#include "platform/physics/collider.h"

namespace redline {

class BoxCollider final : public Collider {
    REDLINE_COMPONENT(BoxCollider)

    /// Centre of the box in the object's local axes (metres, before scaling).
    Vector3 center;
    /// Edge lengths in the object's local axes (metres, before scaling).
    Vector3 size = Vector3::One();

    void Fields(FieldVisitor& v) override;

protected:
    [[nodiscard]] bool BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const override;
    void ShapeFields(ShapeKey& key) const override;
    bool SameShape(const ShapeKey& last) const override;
};

}  // namespace redline
