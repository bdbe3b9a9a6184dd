#pragma once
// MeshCollider: a triangle mesh, static (a road), or its convex hull, which may move with a body.
// Bumps where neighbouring triangles meet are smoothed away.

#include <memory>

#include "platform/physics/collider.h"
#include "platform/physics/triangle_mesh.h"

namespace redline {

class MeshCollider final : public Collider {
    REDLINE_COMPONENT(MeshCollider)

    std::shared_ptr<TriangleMesh> sharedMesh;
    /// Collide with the mesh's convex hull instead of its triangles.
    bool convex = false;

    void Fields(FieldVisitor& v) override;

protected:
    [[nodiscard]] bool BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const override;
    void ShapeFields(ShapeKey& key) const override;
    bool CanMove() const override { return convex; }
    bool AnnouncesEdits() const override { return false; }
};

}  // namespace redline
