#pragma once
// Camera: draws the scene from its object's pose, into the screen or a render texture. Enabled
// cameras draw every frame in order of `depth` (lowest first); a disabled one draws only when
// Render() is called. Before a camera draws, every behaviour on the object of each renderer it
// will draw gets OnBeforeRender(camera).
//
// Conventions: view space has X right, Y up and the camera looking down +Z (left-handed, like the
// world). Clip space is OpenGL's (x, y, z in -w..w). Screen points are pixels with the origin at
// the lower-left corner; viewport points run 0..1 over the camera's rect.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/enum_names.h"
#include "platform/core/field.h"
#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace redline {

REDLINE_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

class Camera : public Behaviour {
    REDLINE_COMPONENT(Camera)

    /// Full vertical field of view in degrees (perspective cameras).
    float fieldOfView = 60.0f;
    /// Distances along the view axis, metres; near > 0 and far > near.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Draw order among cameras: lower draws first, so higher ones draw on top.
    float depth = 0.0f;
    /// Layers drawn: bit i set draws objects on layer i. -1 draws every layer.
    int32_t cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    /// Part of the target drawn, in 0..1 of its width and height from the lower-left corner.
    Rect rect{0, 0, 1, 1};
    bool orthographic = false;
    /// Half the view's height in metres (orthographic cameras).
    float orthographicSize = 5.0f;
    /// Draw into this texture instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    /// Width over height of the view: set by SetAspect, else the pixel rect's.
    float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_.reset(); }

    /// World to view space. Follows the object's pose (scale ignored) unless set explicitly.
    Matrix4x4 WorldToCameraMatrix() const;
    /// Fixes the view matrix until ResetWorldToCameraMatrix(); moving the object then changes
    /// nothing.
    void SetWorldToCameraMatrix(const Matrix4x4& m) { worldToCamera_ = m; }
    void ResetWorldToCameraMatrix() { worldToCamera_.reset(); }
    Matrix4x4 CameraToWorldMatrix() const { return WorldToCameraMatrix().Inverse(); }

    /// View to clip space. Follows the fields above unless set explicitly.
    Matrix4x4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m) { projection_ = m; }
    void ResetProjectionMatrix() { projection_.reset(); }
    /// This camera's projection with its near plane replaced by `clipPlane`, a view-space plane
    /// (a, b, c, d) keeping the points where a x + b y + c z + d >= 0. The far plane is tilted to
    /// keep depth precision; nothing on the other side of the plane is drawn.
    Matrix4x4 CalculateObliqueMatrix(const Vector4& clipPlane) const;

    /// The area drawn in target pixels (the screen's or the target texture's).
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    /// World point to screen pixels (z: metres in front of the camera).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// World point to 0..1 over the camera's rect (z: metres in front of the camera).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// Viewport point (x, y in 0..1, z metres in front) back to the world.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    /// Draws this camera now, enabled or not (reflections, previews).
    void Render();

    /// The first enabled camera on an object tagged "MainCamera", or null.
    static Camera* Main();
    /// The camera drawing right now (inside OnBeforeRender), or null.
    static Camera* Current();
    /// Enabled cameras on active objects, in the order they draw.
    static std::vector<Camera*> AllCameras();

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int TargetWidth() const;
    int TargetHeight() const;

    std::optional<float> aspect_;
    std::optional<Matrix4x4> worldToCamera_;
    std::optional<Matrix4x4> projection_;
};

}  // namespace redline
