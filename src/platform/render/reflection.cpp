/*
 * Draws the mirror from inside another camera's pass. OnBeforeRender fetches the shared texture
 * and the hidden camera from CreateMirrorObjects, copies the source camera's settings, replaces
 * view and projection, renders at once and hands the texture to the surface's materials. Along the
 * way it changes engine-wide state (pixel light count, culling direction, the s_InsideRendering
 * flag), and each change is put back before it returns, because the interrupted camera and later
 * ones read the same values. OnDisable undoes everything the draws built up, and the next draw
 * builds it again.
 */
#include "platform/render/reflection.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/skybox.h"

namespace redline {
namespace {

/// "Water": surfaces on it are themselves mirrors and are never drawn into one.
constexpr int kWaterLayer = 4;

std::string InstanceNumber(const Object& o) {
    return std::to_string(o.Id().index);
}

}  // namespace

void Reflection::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("reflectionQuality", reflectionQuality);
    v("followQualityLevel", followQualityLevel);
    v("m_DisablePixelLights", m_DisablePixelLights);
    v("m_TextureSize", m_TextureSize);
    v("m_ClipPlaneOffset", m_ClipPlaneOffset);
    v("m_ReflectLayers", m_ReflectLayers);
}

// A value outside the three enumerators falls through the switch and gets the Low size.
int Reflection::TextureSizeFor(ReflectionQuality quality) {
    switch (quality) {
        case ReflectionQuality::Low:
            return 256;
        case ReflectionQuality::Medium:
            return 512;
        case ReflectionQuality::High:
            return 1024;
    }
    return 256;
}

// The cast relies on the enumerators being numbered 0, 1 and 2 in order: level 5 clamps to 2
// (High), level -1 to 0 (Low).
ReflectionQuality Reflection::QualityForLevel(int qualityLevel) {
    return static_cast<ReflectionQuality>(std::clamp(qualityLevel, 0, 2));
}

// Each point q becomes q - 2 (n·q + d) n, written out as rows. With the plane (0, 1, 0, -3), which
// is y = 3, a point at y = 5 gives -1 * 5 + 6 = 1, as far below the plane as it was above. A
// normal that is not of unit length would scale the result.
Matrix4x4 Reflection::CalculateReflectionMatrix(const Vector4& p) {
    Matrix4x4 r;
    r(0, 0) = 1 - 2 * p.x * p.x;
    r(0, 1) = -2 * p.x * p.y;
    r(0, 2) = -2 * p.x * p.z;
    r(0, 3) = -2 * p.x * p.w;
    r(1, 0) = -2 * p.y * p.x;
    r(1, 1) = 1 - 2 * p.y * p.y;
    r(1, 2) = -2 * p.y * p.z;
    r(1, 3) = -2 * p.y * p.w;
    r(2, 0) = -2 * p.z * p.x;
    r(2, 1) = -2 * p.z * p.y;
    r(2, 2) = 1 - 2 * p.z * p.z;
    r(2, 3) = -2 * p.z * p.w;
    r(3, 3) = 1;
    return r;
}

// The returned w is chosen so that the plane equation is zero at the offset point: with cp = (0,
// 0, -5) and cn = (0, 0, -1), w is -5 and -1 * -5 - 5 = 0.
Vector4 Reflection::CameraSpacePlane(const Matrix4x4& worldToCamera, Vector3 position,
                                     Vector3 normal, float sideSign) const {
    const Vector3 offsetPosition = position + normal * m_ClipPlaneOffset;
    const Vector3 cp = worldToCamera.MultiplyPoint3x4(offsetPosition);
    const Vector3 cn = worldToCamera.MultiplyVector(normal).Normalized() * sideSign;
    return {cn, -Vector3::Dot(cp, cn)};
}

Camera* Reflection::ReflectionCameraFor(const Camera& source) const {
    for (const auto& [from, mirror] : m_ReflectionCameras)
        if (from.Get() == &source) return mirror.Get();
    return nullptr;
}

void Reflection::OnBeforeRender(Camera& camera) {
    // The nested render calls this hook again for the surfaces it sees. The flag is static, so it
    // stops every Reflection there, not just this one.
    if (!IsActiveAndEnabled() || s_InsideRendering) return;
    Renderer* renderer = GetComponent<Renderer>();
    if (!renderer || !renderer->SharedMaterial() || !renderer->IsActiveAndEnabled()) return;
    if (!Camera::Current()) return;
    // Set only after the last early return. A return added between here and the end would leave
    // the flag set and stop all reflections.
    s_InsideRendering = true;

    Camera& reflectionCamera = CreateMirrorObjects(camera);

    const Vector3 pos = GetTransform().Position();
    const Vector3 normal = GetTransform().Up();

    // The nested pass reads this count in its SetupLights. The interrupted camera sets up its own
    // lights after the hooks, so it needs the old count back by then.
    const int oldPixelLightCount = QualitySettings::PixelLightCount();
    if (m_DisablePixelLights) QualitySettings::SetPixelLightCount(0);

    UpdateCameraModes(camera, reflectionCamera);

    // Mirror the view in the plane, pushed off the surface so it does not reflect itself.
    const float d = -Vector3::Dot(normal, pos) - m_ClipPlaneOffset;
    // For a floor at y = 2 with its normal straight up and an offset of 0.02, d is -2.02, so the
    // mirror plane is y = 2.02.
    const Vector4 reflectionPlane{normal, d};
    const Matrix4x4 reflection = CalculateReflectionMatrix(reflectionPlane);
    const Vector3 oldPosition = camera.GetTransform().Position();
    const Vector3 newPosition = reflection.MultiplyPoint3x4(oldPosition);
    // The reflection is applied to world points first and the source view second, so the image
    // lines up with the source camera's screen.
    reflectionCamera.SetWorldToCameraMatrix(camera.WorldToCameraMatrix() * reflection);

    // Whatever lies behind the mirror stays out of it.
    const Vector4 clipPlane =
        CameraSpacePlane(reflectionCamera.WorldToCameraMatrix(), pos, normal, 1.0f);
    // The clip plane is expressed in the mirrored camera's space, so the view matrix must be set
    // before this. The source camera supplies the projection that gets bent, which keeps both
    // lenses alike.
    reflectionCamera.SetProjectionMatrix(camera.CalculateObliqueMatrix(clipPlane));

    reflectionCamera.cullingMask =
        static_cast<int32_t>(static_cast<uint32_t>(m_ReflectLayers) & ~(1u << kWaterLayer));
    reflectionCamera.targetTexture = m_ReflectionTexture;

    // The mirror matrix flips every triangle's winding: cull the other faces while it draws.
    const bool oldCulling = RenderSettings::InvertCulling();
    // Flipped rather than set to true, so a view that already draws inverted comes out right as
    // well.
    RenderSettings::SetInvertCulling(!oldCulling);
    Transform& mirrorPose = reflectionCamera.GetTransform();
    // BuildPass takes the pass position from the transform, not from the matrix set above, and
    // SetupLights ranks point lights by their distance from it.
    mirrorPose.SetPosition(newPosition);
    const Vector3 euler = camera.GetTransform().EulerAngles();
    mirrorPose.SetEulerAngles({0, euler.y, euler.z});
    reflectionCamera.Render();
    mirrorPose.SetPosition(oldPosition);
    RenderSettings::SetInvertCulling(oldCulling);

    // Assigned on every draw, since a change of size replaces the texture object.
    for (const std::shared_ptr<Material>& material : renderer->materials)
        if (material && material->HasProperty("_ReflectionTex"))
            material->SetTexture("_ReflectionTex", m_ReflectionTexture);

    if (m_DisablePixelLights) QualitySettings::SetPixelLightCount(oldPixelLightCount);
    s_InsideRendering = false;
}

Camera& Reflection::CreateMirrorObjects(Camera& source) {
    if (followQualityLevel) reflectionQuality = QualityForLevel(QualitySettings::GetQualityLevel());
    m_TextureSize = TextureSizeFor(reflectionQuality);
    // A quality change rebuilds the texture on the next draw; while the size stays the same, the
    // existing one is drawn over.
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        if (m_ReflectionTexture) m_ReflectionTexture->Release();
        m_ReflectionTexture = std::make_shared<RenderTexture>(m_TextureSize, m_TextureSize, 16);
        m_ReflectionTexture->name = "__MirrorReflection" + InstanceNumber(*this);
        m_ReflectionTexture->isPowerOfTwo = true;
        // The mirror is sampled at screen positions, never repeated.
        m_ReflectionTexture->wrapMode = TextureWrapMode::Clamp;
        m_OldReflectionTextureSize = m_TextureSize;
    }

    // Cameras that went away leave their mirrors behind: clear those out.
    std::erase_if(m_ReflectionCameras, [](const auto& entry) {
        if (entry.first) return false;
        if (Camera* mirror = entry.second.Get()) Destroy(&mirror->GetGameObject());
        return true;
    });
    if (Camera* found = ReflectionCameraFor(source)) return *found;

    // A child of the surface: it sits at the surface's pose and goes when the surface goes.
    GameObject* go = CreateGameObject("Mirror Refl Camera id" + InstanceNumber(*this) + " for " +
                                          InstanceNumber(source),
                                      &GetTransform());
    go->GetTransform().SetPositionAndRotation(GetTransform().Position(), GetTransform().Rotation());
    auto* mirror = go->AddComponent<Camera>();
    mirror->SetEnabled(false);  // it draws only when asked
    go->AddComponent<Skybox>();
    m_ReflectionCameras.emplace_back(Ref<Camera>(source), Ref<Camera>(mirror));
    return *mirror;
}

// Runs on every draw, so changes to the source camera carry over. Culling mask and target are left
// out because OnBeforeRender sets its own.
void Reflection::UpdateCameraModes(const Camera& source, Camera& destination) const {
    destination.clearFlags = source.clearFlags;
    destination.backgroundColor = source.backgroundColor;
    if (source.clearFlags == CameraClearFlags::Skybox) {
        auto* sourceSky = source.GetComponent<Skybox>();
        auto* destinationSky = destination.GetComponent<Skybox>();
        if (destinationSky) {
            if (!sourceSky || !sourceSky->material) {
                // With its Skybox off, SkyFor falls back to the scene's sky for the mirror.
                destinationSky->SetEnabled(false);
            } else {
                destinationSky->SetEnabled(true);
                destinationSky->material = sourceSky->material;
            }
        }
    }
    // These values still matter beside the explicit projection: ShadowedRegion builds its frustum
    // from them.
    destination.farClipPlane = source.farClipPlane;
    destination.nearClipPlane = source.nearClipPlane;
    destination.orthographic = source.orthographic;
    destination.fieldOfView = source.fieldOfView;
    destination.SetAspect(source.Aspect());
    destination.orthographicSize = source.orthographicSize;
}

void Reflection::OnDisable() {
    // The surface goes back to its plain look rather than showing a frozen mirror.
    if (Renderer* renderer = GetComponent<Renderer>(); renderer && m_ReflectionTexture)
        for (const std::shared_ptr<Material>& material : renderer->materials)
            if (material && material->GetTexture("_ReflectionTex") == m_ReflectionTexture)
                material->SetTexture("_ReflectionTex", nullptr);
    // Freed only after the materials above have let go of it. A material that holds some other
    // texture in the slot keeps it.
    if (m_ReflectionTexture) m_ReflectionTexture->Release();
    m_ReflectionTexture.reset();
    m_OldReflectionTextureSize = 0;
    // The mirrors are children of the surface and may already be gone, hence the null test.
    for (auto& [source, mirror] : m_ReflectionCameras)
        if (Camera* c = mirror.Get()) DestroyNow(&c->GetGameObject());
    m_ReflectionCameras.clear();
}

}  // namespace redline
