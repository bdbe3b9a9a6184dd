#include "platform/render/frustum.h"

#include <cmath>

namespace redline {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Inside means -w <= x, y, z <= w in clip space: each bound is row4 +- row i.
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    return {{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2}};
}

bool Frustum::Intersects(const Bounds& box) const {
    const Vector3 c = box.center, e = box.extents;
    for (const Vector4& p : planes) {
        const float distance = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
        const float reach = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
        if (distance + reach < 0) return false;
    }
    return true;
}

}  // namespace redline
