/*
 * Looks up the mesh through the MeshFilter on the same object at each call instead of keeping a
 * pointer, so a filter that is added, removed or given another mesh takes effect at the next
 * query. Culling bounds and draw items both start from that lookup.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_filter.h"

namespace redline {

const Mesh* MeshRenderer::CurrentMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->mesh.get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* mesh = CurrentMesh();
    // With no filter or no mesh, the bounds collapse to the object's position with zero extent.
    if (!mesh) return {GetTransform().Position(), {}};
    return TransformBounds(mesh->GetBounds(), GetTransform().LocalToWorldMatrix());
}

void MeshRenderer::CollectDraws(const DrawContext& context, std::vector<DrawItem>& out) {
    const Mesh* mesh = CurrentMesh();
    if (!mesh || mesh->IndexCount() == 0) return;
    AddMeshDraws(*mesh, GetTransform().LocalToWorldMatrix(), context, out);
}

GameObject* CreatePrimitive(PrimitiveType type, std::string name) {
    if (name.empty()) name = std::string(EnumName(type));
    GameObject* object = CreateGameObject(std::move(name));
    object->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(type);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Default());
    return object;
}

}  // namespace redline
