#pragma once
// MeshRenderer: draws the MeshFilter's mesh on the same object with the renderer's materials.

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace redline {

class MeshFilter;

class MeshRenderer : public Renderer {
    REDLINE_COMPONENT(MeshRenderer)

    Bounds WorldBounds() const override;
    void CollectDraws(const DrawContext& context, std::vector<DrawItem>& out) override;

private:
    const Mesh* CurrentMesh() const;
};

/// A new object named `name` with a MeshFilter holding the primitive's shared mesh and a
/// MeshRenderer with the default material (no collider: physics adds its own).
GameObject* CreatePrimitive(PrimitiveType type, std::string name = {});

}  // namespace redline
