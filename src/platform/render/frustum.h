#pragma once
// The six planes of a view volume, for culling boxes against a camera or a light.

#include "platform/math/bounds.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector4.h"

namespace redline {

struct Frustum {
    /// Plane (a, b, c, d): points with a x + b y + c z + d >= 0 are inside.
    Vector4 planes[6];

    /// The planes of world -> clip matrix `viewProjection` (OpenGL clip space).
    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    /// False only when the box lies wholly outside some plane.
    bool Intersects(const Bounds& box) const;
};

}  // namespace redline
