/*
 * Derives a camera's view and projection matrices and converts points between world, viewport and
 * screen with them. Each matrix is computed afresh from the object's pose and the fields on every
 * call, unless an explicit override is set, which then wins everywhere. The point conversions and
 * the oblique projection build on those same two matrices, so they follow overrides too.
 * Registration, drawing and the camera lists are left to the RenderSystem.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/render_system.h"

namespace redline {
namespace {

/// -1, 0 or +1: a plane parallel to an axis picks no side of it.
float SignOrZero(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

}  // namespace

// The explicit aspect, view and projection overrides are not visited here.
void Camera::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("depth", depth);
    v("cullingMask", cullingMask);
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
    v("rect", rect);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("targetTexture", targetTexture);
}

void Camera::OnEnable() {
    RenderSystem::Get().Register(this);
}
void Camera::OnDisable() {
    RenderSystem::Get().Unregister(this);
}

int Camera::TargetWidth() const {
    return targetTexture ? targetTexture->Width() : RenderSystem::Get().ScreenWidth();
}

int Camera::TargetHeight() const {
    return targetTexture ? targetTexture->Height() : RenderSystem::Get().ScreenHeight();
}

Rect Camera::PixelRect() const {
    // Clipped to the target first: a rect with x = 0.5 and width 1 covers just the right half, 960
    // of 1920 pixels, and Aspect() follows that clipped shape.
    const Rect r = Rect::Intersect(rect, {0, 0, 1, 1});
    const float w = static_cast<float>(TargetWidth()), h = static_cast<float>(TargetHeight());
    return {r.x * w, r.y * h, r.width * w, r.height * h};
}

int Camera::PixelWidth() const {
    return static_cast<int>(std::lround(PixelRect().width));
}
int Camera::PixelHeight() const {
    return static_cast<int>(std::lround(PixelRect().height));
}

float Camera::Aspect() const {
    if (aspect_) return *aspect_;
    const Rect r = PixelRect();
    // An empty rect yields 1, which keeps a zero or a division by zero out of the projection.
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    if (worldToCamera_) return *worldToCamera_;
    // The inverse of the camera's rigid pose: transposed rotation, then the position undone.
    const Transform& t = GetTransform();
    // A rotation's transpose is its inverse. For an unrotated camera at (0, 2, -5) the translation
    // becomes (0, -2, 5), so the world origin lies 5 m in front.
    const Matrix4x4 r = Matrix4x4::Rotate(t.Rotation()).Transpose();
    const Vector3 p = r.MultiplyVector(t.Position());
    Matrix4x4 m = r;
    m.m[12] = -p.x;
    m.m[13] = -p.y;
    m.m[14] = -p.z;
    return m;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (projection_) return *projection_;
    const float aspect = Aspect();
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect;
        return Matrix4x4::Orthographic(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::CalculateObliqueMatrix(const Vector4& clipPlane) const {
    // The near plane in clip space is row3 + row4 >= 0. Replacing row 3 by a*C - row4 turns it
    // into a*C >= 0; `a` is chosen so the new far plane passes through the frustum corner that
    // lies farthest on the plane's kept side, which keeps the whole view volume.
    Matrix4x4 p = ProjectionMatrix();
    Matrix4x4 inverse;
    if (!p.TryInverse(inverse)) return p;
    // Planes transform by the inverse transpose; the signs of the result pick the far corner,
    // which `inverse` carries back to view space.
    const Vector4 clipSpacePlane = inverse.Transpose() * clipPlane;
    const Vector4 corner =
        inverse * Vector4{SignOrZero(clipSpacePlane.x), SignOrZero(clipSpacePlane.y), 1.0f, 1.0f};
    const Vector4 row4 = p.GetRow(3);
    const float along = Vector4::Dot(clipPlane, corner);
    if (std::fabs(along) < 1e-12f) return p;
    // The far plane is row4 - row3 = 2 * row4 - a * C, and this `a` makes it zero at the corner.
    // For a view down +Z with far 1000 and the plane z >= 2, a is about 2.004 and row 3 becomes
    // (0, 0, 1.004, -4.008), an ordinary near plane at 2.
    const float a = 2.0f * Vector4::Dot(row4, corner) / along;
    p.SetRow(2, clipPlane * a - row4);
    return p;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Matrix4x4 view = WorldToCameraMatrix();
    const Vector4 eye = view * Vector4{world, 1.0f};
    const Vector4 clip = ProjectionMatrix() * eye;
    // Keeps the division finite for points level with the camera. Behind a perspective camera w
    // stays negative, so x and y come out mirrored; check that z is positive before using them.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Solve the projection's x and y rows for the view-space point at depth z.
    const Matrix4x4 p = ProjectionMatrix();
    const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f, z = viewport.z;
    // Each equation is clip.x = nx * clip.w (likewise y), with the known z moved to the right-hand
    // side. The depth row is not read, so an oblique projection gives the same answer. With unit x
    // and y scales, viewport (1, 0.5, 10) gives eye (10, 0, 10).
    const float a00 = p(0, 0) - nx * p(3, 0), a01 = p(0, 1) - nx * p(3, 1);
    const float a10 = p(1, 0) - ny * p(3, 0), a11 = p(1, 1) - ny * p(3, 1);
    const float b0 = nx * (p(3, 2) * z + p(3, 3)) - (p(0, 2) * z + p(0, 3));
    const float b1 = ny * (p(3, 2) * z + p(3, 3)) - (p(1, 2) * z + p(1, 3));
    const float det = a00 * a11 - a01 * a10;
    if (std::fabs(det) < 1e-12f) return GetTransform().Position();
    const Vector3 eye{(b0 * a11 - a01 * b1) / det, (a00 * b1 - b0 * a10) / det, z};
    return CameraToWorldMatrix().MultiplyPoint3x4(eye);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Rect r = PixelRect();
    const float x = r.width > 0 ? (screen.x - r.x) / r.width : 0.0f;
    const float y = r.height > 0 ? (screen.y - r.y) / r.height : 0.0f;
    return ViewportToWorldPoint({x, y, screen.z});
}

void Camera::Render() {
    RenderSystem::Get().RenderCamera(*this);
}

Camera* Camera::Main() {
    // The list is in draw order, so among several tagged cameras the one drawn first is returned.
    for (Camera* c : RenderSystem::Get().Cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::Current() {
    return RenderSystem::Get().CurrentCamera();
}

std::vector<Camera*> Camera::AllCameras() {
    return RenderSystem::Get().Cameras();
}

}  // namespace redline
