// The lights and shadows of a camera pass.

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/light.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"

namespace redline {
namespace {

// Applies to pixel and vertex lights separately, so a pass carries at most eight lights.
constexpr size_t kMaxLightsPerKind = 4;
/// How far behind the shadowed region casters are still caught, metres.
constexpr float kCasterReach = 100.0f;

// Takes the strongest channel, not an average: a pure blue light of (0, 0, 2) outranks a white one
// of (1, 1, 1).
float Brightness(const Light& l) {
    const Color c = l.Radiance();
    return std::max({c.r, c.g, c.b});
}

// The w of the position tells the two kinds apart: 0 with the direction towards a directional
// light, 1 with the place of any other.
LightData ToData(const Light& l) {
    const Transform& t = l.GetTransform();
    LightData d;
    d.color = l.Radiance();
    d.range = std::max(1e-3f, l.range);
    if (l.type == LightType::Directional)
        d.position = {-t.Forward(), 0.0f};
    else
        d.position = {t.Position(), 1.0f};
    return d;
}

/// The sphere around the part of the camera's view that shadows cover.
void ShadowedRegion(const Camera& camera, float distance, Vector3& centre, float& radius) {
    // With a far plane at 1000 and a shadow distance of 50, only the first 50 metres of the view
    // are covered, which spends the map's texels close to the camera.
    const float nearZ = camera.nearClipPlane, farZ = std::min(camera.farClipPlane, distance);
    Matrix4x4 projection =
        camera.orthographic
            ? Matrix4x4::Orthographic(-camera.orthographicSize * camera.Aspect(),
                                      camera.orthographicSize * camera.Aspect(),
                                      -camera.orthographicSize, camera.orthographicSize, nearZ,
                                      farZ)
            : Matrix4x4::Perspective(camera.fieldOfView, camera.Aspect(), nearZ, farZ);
    const Matrix4x4 toWorld = (projection * camera.WorldToCameraMatrix()).Inverse();
    Vector3 corners[8];
    Vector3 sum;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner of the clip cube: i = 5 (binary 101) gives (1, -1, 1).
        const Vector3 ndc{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
        corners[i] = toWorld.MultiplyPoint(ndc);
        sum += corners[i];
    }
    // A sphere keeps its size when the camera turns, so the texel size derived from the radius
    // stays steady too.
    centre = sum / 8.0f;
    radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
}

}  // namespace

// Directional lights come first, brightest first, then the others by importance. The front of that
// list is lit per pixel, the next few per vertex, and the rest are dropped. With one directional
// light, six point lights and a count of 2, the directional and one point light go per pixel, four
// go per vertex and one is left out.
void RenderSystem::SetupLights(CameraPass& pass, const Camera& camera) {
    pass.ambient = environment.ambientLight;
    std::vector<const Light*> directional, point;
    for (const Light* l : lights_) {
        if (!l->IsActiveAndEnabled() || l->intensity <= 0) continue;
        (l->type == LightType::Directional ? directional : point).push_back(l);
    }
    // A stable sort keeps equally bright lights in registration order, so they do not swap places
    // between frames.
    std::stable_sort(directional.begin(), directional.end(), [](const Light* a, const Light* b) {
        return Brightness(*a) > Brightness(*b);
    });
    const Vector3 eye = pass.position;
    auto importance = [&eye](const Light* l) {
        const float d = Vector3::Distance(l->GetTransform().Position(), eye);
        // A light of brightness 2 and range 10 that is 10 metres away scores 2 / (1 + 1) = 1.
        return Brightness(*l) / (1.0f + d / std::max(1e-3f, l->range));
    };
    std::stable_sort(point.begin(), point.end(),
                     [&](const Light* a, const Light* b) { return importance(a) > importance(b); });
    std::vector<const Light*> ordered = directional;
    ordered.insert(ordered.end(), point.begin(), point.end());

    const size_t pixelCount =
        std::min(static_cast<size_t>(QualitySettings::PixelLightCount()), kMaxLightsPerKind);
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (i < pixelCount)
            pass.pixelLights.push_back(ToData(*ordered[i]));
        else if (pass.vertexLights.size() < kMaxLightsPerKind)
            pass.vertexLights.push_back(ToData(*ordered[i]));
    }
    const QualityLevel& q = QualitySettings::Current();
    // When this holds, directional[0] is also the first entry of pixelLights. It is the one light
    // that can cast shadows in the pass.
    const bool mainIsPixelLight = !directional.empty() && pixelCount > 0;
    if (mainIsPixelLight && directional[0]->shadows != LightShadows::None &&
        q.shadows != ShadowQuality::Off && q.shadowDistance > 0)
        SetupShadows(pass, camera, *directional[0]);
}

void RenderSystem::SetupShadows(CameraPass& pass, const Camera& camera, const Light& light) {
    const QualityLevel& q = QualitySettings::Current();
    Vector3 centre;
    float radius = 0;
    ShadowedRegion(camera, q.shadowDistance, centre, radius);
    if (radius <= 0 || !std::isfinite(radius)) return;

    // Snap the region's centre to whole shadow texels so shadows do not crawl as the camera moves.
    const Vector3 towardLight = -light.GetTransform().Forward();
    // LookAt needs an up axis that is not parallel to the view direction, so a light within about
    // 8 degrees of vertical uses another one.
    const Vector3 up = std::fabs(towardLight.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    // Built at the world origin and from the light's direction alone, so the texel grid does not
    // move with the camera.
    const Matrix4x4 axes = Matrix4x4::LookAt(Vector3::Zero(), -towardLight, up);
    const float texel = 2.0f * radius / static_cast<float>(q.shadowResolution);
    Vector3 local = axes.MultiplyPoint3x4(centre);
    // With a radius of 32 and a 1024 map a texel is 0.0625 metres, and 10.03 snaps down to 10.0.
    // Depth along the light is not snapped, since it does not shift texels sideways.
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = axes.Inverse().MultiplyPoint3x4(local);

    // For a radius of 32 the eye stands 132 metres back. The region then spans depths 100 to 164,
    // and the far plane of 2 * 32 + 100 = 164 just encloses it.
    const Vector3 eye = centre + towardLight * (radius + kCasterReach);
    const Matrix4x4 view = Matrix4x4::LookAt(eye, centre, up);
    const Matrix4x4 projection = Matrix4x4::Orthographic(-radius, radius, -radius, radius, 0.1f,
                                                         2.0f * radius + kCasterReach);
    pass.shadows = true;
    pass.softShadows = light.shadows == LightShadows::Soft && q.shadows == ShadowQuality::Soft;
    pass.shadowStrength = std::clamp(light.shadowStrength, 0.0f, 1.0f);
    pass.shadowResolution = q.shadowResolution;
    pass.shadowNormalOffset = 1.5f * texel;
    pass.shadowViewProjection = projection * view;

    const Frustum box = Frustum::FromMatrix(pass.shadowViewProjection);
    const DrawContext context{camera, pass.position, Vector3::Right(), Vector3::Up(), false};
    // Walks all renderers rather than the visible ones, because something outside the view can
    // still throw a shadow into it. ShadowsOnly renderers pass this test too.
    for (Renderer* r : renderers_) {
        if (!r->IsActiveAndEnabled() || r->shadowCastingMode == ShadowCastingMode::Off) continue;
        if (!((static_cast<uint32_t>(camera.cullingMask) >> r->GetGameObject().Layer()) & 1u))
            continue;
        if (!box.Intersects(r->WorldBounds())) continue;
        // An index, not an iterator, because appending may reallocate the vector. It limits the
        // filter below to the items this renderer added.
        const size_t before = pass.shadowCasters.size();
        r->CollectDraws(context, pass.shadowCasters);
        // Only shaders that cast shadows stay.
        auto first = pass.shadowCasters.begin() + static_cast<std::ptrdiff_t>(before);
        pass.shadowCasters.erase(
            std::remove_if(first, pass.shadowCasters.end(),
                           [](const DrawItem& d) { return !d.shader->Desc().castsShadows; }),
            pass.shadowCasters.end());
    }
    SortIntoMeshBatches(pass.shadowCasters, pass.shadowBatches);
}

}  // namespace redline
