#pragma once
// Renderer: the base of everything that draws into the 3D scene (mesh renderers, particle
// systems, text meshes). It holds the material slots and the shadow switches, and answers its
// world bounds for culling. Only enabled renderers on active objects are drawn.

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/enum_names.h"
#include "platform/core/field.h"
#include "platform/math/bounds.h"
#include "platform/render/draw_list.h"
#include "platform/render/material.h"

namespace redline {

REDLINE_ENUM(ShadowCastingMode, Off, On, TwoSided, ShadowsOnly)
REDLINE_ENUM(LightProbeUsage, Off, BlendProbes)

class Camera;

/// What a renderer needs to add its draws for one camera.
struct DrawContext {
    const Camera& camera;
    Vector3 cameraPosition;
    /// Camera axes in world space (billboards face the camera).
    Vector3 cameraRight;
    Vector3 cameraUp;
    /// False without a device: only what is needed to count the draws is made.
    bool buildGeometry;
};

class Renderer : public Behaviour {
public:
    /// Material slots; slot i draws sub-mesh i. Shared with other renderers unless made own by
    /// GetMaterial()/GetMaterials().
    std::vector<std::shared_ptr<Material>> materials;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    /// Accepted for content; the renderer has no light probes, so it changes nothing.
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    /// Order among transparent draws at the same distance (higher draws later, on top).
    int32_t sortingOrder = 0;

    /// The first slot's material as it is (shared), or null.
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// The first slot's material made this renderer's own: on first use the shared material is
    /// copied and named "<name> (Instance)"; changes to it touch no other renderer.
    std::shared_ptr<Material> GetMaterial();
    /// Every slot made own, as GetMaterial() does for the first.
    std::vector<std::shared_ptr<Material>> GetMaterials();
    /// Replaces the first slot with a material that counts as this renderer's own.
    void SetMaterial(std::shared_ptr<Material> material);

    /// World-space box around what this renderer draws.
    virtual Bounds WorldBounds() const = 0;
    /// True when some camera drew it in the last rendered frame.
    bool IsVisible() const { return visible_; }

    /// Adds this renderer's draws for one camera (called after its OnBeforeRender hooks).
    virtual void CollectDraws(const DrawContext& context, std::vector<DrawItem>& out) = 0;

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Adds one item per material slot for `mesh` with this object's transform.
    void AddMeshDraws(const Mesh& mesh, const Matrix4x4& model, const DrawContext& context,
                      std::vector<DrawItem>& out) const;

private:
    friend class RenderSystem;
    std::shared_ptr<Material> OwnSlot(size_t slot);
    /// Which slots hold this renderer's own copies (not copied with the object).
    std::vector<std::weak_ptr<Material>> own_;
    bool IsOwn(const std::shared_ptr<Material>& m) const;
    bool visible_ = false;
};

/// World box around a local box moved by `m`.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

}  // namespace redline
