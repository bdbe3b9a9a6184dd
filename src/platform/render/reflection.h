#pragma once
// Reflection: a planar mirror for a flat surface (a polished floor, a wet road, a lake). Whenever
// a camera is about to draw the surface, a hidden camera draws the scene mirrored in the surface's
// plane into a square render texture, and every material of the surface that has a
// "_ReflectionTex" slot samples it ("Reflective/Surface" blends it over the lit surface).
//
// The plane passes through the object's position with the object's up axis as its normal. The
// mirrored view is clipped by an oblique near plane so nothing below the surface shows in it, and
// it is drawn with front and back faces swapped, since the mirror matrix turns every triangle's
// winding around. Each camera that looks at the surface gets its own hidden camera; they share
// the one texture, which is redrawn for each camera just before that camera draws the surface.
//
// One extra scene pass per camera per frame: the texture size (by quality) and drawing the pass
// without per-pixel lights are what it costs. Headless runs of the game skip the hooks, so
// nothing is drawn there.

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/enum_names.h"
#include "platform/core/field.h"
#include "platform/core/ref.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"
#include "platform/render/texture.h"

namespace redline {

class Camera;

/// Reflection texture sizes: 256, 512 and 1024 pixels square.
REDLINE_ENUM(ReflectionQuality, Low = 0, Medium = 1, High = 2)

class Reflection : public Behaviour {
    REDLINE_COMPONENT(Reflection)

    /// Picks the texture size; read on every draw.
    ReflectionQuality reflectionQuality = ReflectionQuality::Low;
    /// When set, reflectionQuality follows the engine's quality level on every draw (see
    /// QualityForLevel), so a change in the settings shows at once.
    bool followQualityLevel = false;
    /// Draw the mirrored view with every light per vertex (cheaper, no shadows).
    bool m_DisablePixelLights = true;
    /// The texture size in force, overwritten from the quality on every draw.
    int m_TextureSize = 256;
    /// Metres the mirror plane is pushed along its normal, so the surface itself stays out of the
    /// mirrored view.
    float m_ClipPlaneOffset = 0.02f;
    /// Layers drawn in the mirror (bit i: layer i); -1 is every layer. Layer 4 ("Water") never
    /// shows in a reflection.
    int32_t m_ReflectLayers = -1;

    /// One hidden camera per camera that has looked at the surface: (source, mirror).
    std::vector<std::pair<Ref<Camera>, Ref<Camera>>> m_ReflectionCameras;
    /// The shared mirror image, or null before the first draw.
    std::shared_ptr<RenderTexture> m_ReflectionTexture;
    /// The size the texture was made with; 0 before the first.
    int m_OldReflectionTextureSize = 0;
    /// Set while any reflection is drawing, so surfaces do not reflect each other endlessly.
    static inline bool s_InsideRendering = false;

    /// Edge of the texture for a quality: 256, 512 or 1024.
    static int TextureSizeFor(ReflectionQuality quality);
    /// The reflection quality of an engine quality level: "Low" and "Medium" keep their names,
    /// "High" and above draw High.
    static ReflectionQuality QualityForLevel(int qualityLevel);
    /// The matrix that mirrors points in the plane (a, b, c, d): a x + b y + c z + d = 0 with
    /// (a, b, c) of unit length.
    static Matrix4x4 CalculateReflectionMatrix(const Vector4& plane);
    /// The plane through `position` with `normal`, pushed m_ClipPlaneOffset along the normal, in
    /// `worldToCamera`'s space; `sideSign` +1 keeps the side the normal points to.
    Vector4 CameraSpacePlane(const Matrix4x4& worldToCamera, Vector3 position, Vector3 normal,
                             float sideSign) const;

    /// The hidden camera drawing the mirror for `source`, or null before its first draw.
    Camera* ReflectionCameraFor(const Camera& source) const;

    void Fields(FieldVisitor& v) override;

protected:
    void OnBeforeRender(Camera& camera) override;
    void OnDisable() override;

private:
    Camera& CreateMirrorObjects(Camera& source);
    void UpdateCameraModes(const Camera& source, Camera& destination) const;
};

}  // namespace redline
