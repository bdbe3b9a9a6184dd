/*
 * Keeps a renderer's material slots and turns them into draw items. Slots start out shared;
 * OwnSlot() swaps a slot's material for a private copy and remembers it in own_, so later requests
 * return the same copy. AddMeshDraws() reads the slots as they stand at that moment. Enabling and
 * disabling add the renderer to RenderSystem and take it out again.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/mesh.h"
#include "platform/render/render_system.h"

namespace redline {

std::shared_ptr<Material> Renderer::SharedMaterial() const {
    return materials.empty() ? nullptr : materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials.empty()) materials.resize(1);
    materials[0] = std::move(material);
}

bool Renderer::IsOwn(const std::shared_ptr<Material>& m) const {
    if (!m) return false;
    // Compares owners rather than addresses. An expired entry can't match a live material, because
    // the weak pointer keeps its control block from being reused.
    return std::any_of(own_.begin(), own_.end(), [&m](const std::weak_ptr<Material>& w) {
        return !w.owner_before(m) && !m.owner_before(w);
    });
}

std::shared_ptr<Material> Renderer::OwnSlot(size_t slot) {
    if (materials.size() <= slot) materials.resize(slot + 1);
    std::shared_ptr<Material>& m = materials[slot];
    if (IsOwn(m)) return m;
    const Material& source = m ? *m : *Material::Default();
    auto copy = std::make_shared<Material>(source);
    copy->name = source.name + " (Instance)";
    // The copy is named before this assignment because source may refer to the very material that
    // m lets go of here.
    m = copy;
    std::erase_if(own_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    own_.push_back(m);
    return m;
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    return OwnSlot(0);
}

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
    const size_t n = std::max<size_t>(1, materials.size());
    for (size_t i = 0; i < n; ++i) OwnSlot(i);
    return materials;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // Recorded as own, so a later GetMaterial() hands back this same object instead of a copy.
    if (materials[0]) own_.push_back(materials[0]);
}

void Renderer::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("materials", materials);
    v("shadowCastingMode", shadowCastingMode);
    v("receiveShadows", receiveShadows);
    v("lightProbeUsage", lightProbeUsage);
    v("sortingOrder", sortingOrder);
}

void Renderer::OnEnable() {
    RenderSystem::Get().Register(this);
}
void Renderer::OnDisable() {
    RenderSystem::Get().Unregister(this);
}

void Renderer::AddMeshDraws(const Mesh& mesh, const Matrix4x4& model, const DrawContext& context,
                            std::vector<DrawItem>& out) const {
    const Vector3 centre = model.MultiplyPoint3x4(mesh.GetBounds().center);
    const float distance = Vector3::Distance(centre, context.cameraPosition);
    const size_t slots = std::max<size_t>(1, materials.size());
    // Three slots on a mesh with two sub-meshes draw sub-meshes 0, 1 and 1; no slots at all still
    // draw sub-mesh 0 with the default material. Items point at the mesh and do not copy it, so it
    // must outlive the list.
    for (size_t i = 0; i < slots; ++i) {
        const Material* m =
            i < materials.size() && materials[i] ? materials[i].get() : Material::Default().get();
        DrawItem item;
        item.mesh = &mesh;
        // Slots past the last sub-mesh draw the last one again.
        item.subMesh = std::min<int>(static_cast<int>(i), mesh.SubMeshCount() - 1);
        item.material = m;
        item.shader = &m->ShaderInUse();
        item.model = model;
        item.distance = distance;
        item.queue = m->RenderQueue();
        item.sortingOrder = sortingOrder;
        item.receiveShadows = receiveShadows;
        out.push_back(item);
    }
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    // The box's centre moves with the matrix; its half-size grows by the absolute 3x3 part.
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    Vector3 extents;
    // Absolute values keep opposite signs from cancelling: turned 45 degrees about Z, extents (2,
    // 1, 1) give x = 0.707 * 2 + 0.707 * 1 = 2.12.
    for (int row = 0; row < 3; ++row)
        extents[row] =
            std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
    return {c, extents};
}

}  // namespace redline
