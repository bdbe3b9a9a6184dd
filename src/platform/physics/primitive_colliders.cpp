// The convex primitives: box, sphere and capsule.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/field.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/sphere_collider.h"

namespace redline {
namespace {

constexpr float kMinExtent = 1e-3f;
constexpr float kMargin = 0.04f;

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComponent(const Vector3& v) { return std::max({v.x, v.y, v.z}); }

// Bullet keeps a collision margin inside convex shapes; a small shape needs a smaller one.
void FitMargin(btCollisionShape& shape, float smallestExtent) {
    shape.setMargin(std::min(kMargin, 0.2f * smallestExtent));
}

bool CheckFinite(const Vector3& v, std::string& error) {
    if (IsFinite(v)) return true;
    error = "the size or centre is not a number";
    return false;
}

}  // namespace

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", center);
    v("size", size);
}

bool BoxCollider::BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const {
    if (!CheckFinite(size, error) || !CheckFinite(center, error)) return false;
    const Vector3 half = Vector3::Max(Abs(Vector3::Scale(size, scale)) * 0.5f,
                                      Vector3{kMinExtent, kMinExtent, kMinExtent});
    out.shape = std::make_unique<btBoxShape>(ToBt(half));
    FitMargin(*out.shape, std::min({half.x, half.y, half.z}));
    out.offset = Vector3::Scale(center, scale);
    return true;
}

void BoxCollider::ShapeFields(ShapeKey& key) const {
    key.values = {center.x, center.y, center.z, size.x, size.y, size.z, 0, 0};
}

// The rest of a box's key is always empty. A key that holds numbers only is the same when its
// bits are; otherwise (a zero of the other sign, a field that is no number) it is compared as
// numbers, as ShapeKey's comparison does.
bool BoxCollider::SameShape(const ShapeKey& last) const {
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    const auto& k = last.values;
    if (last.numbers && std::memcmp(&center, &k[0], sizeof center) == 0 &&
        std::memcmp(&size, &k[3], sizeof size) == 0)
        return true;
    return (unsigned{center.x == k[0]} & unsigned{center.y == k[1]} & unsigned{center.z == k[2]} &
            unsigned{size.x == k[3]} & unsigned{size.y == k[4]} & unsigned{size.z == k[5]}) != 0;
}

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", center);
    v("radius", radius);
}

bool SphereCollider::BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const {
    if (!CheckFinite(center, error) || !std::isfinite(radius)) {
        error = "the radius or centre is not a number";
        return false;
    }
    const float r = std::max(std::fabs(radius) * MaxComponent(Abs(scale)), kMinExtent);
    out.shape = std::make_unique<btSphereShape>(r);
    out.offset = Vector3::Scale(center, scale);
    return true;
}

void SphereCollider::ShapeFields(ShapeKey& key) const {
    key.values = {center.x, center.y, center.z, radius, 0, 0, 0, 0};
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", center);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
}

bool CapsuleCollider::BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const {
    if (!CheckFinite(center, error) || !std::isfinite(radius) || !std::isfinite(height)) {
        error = "the radius, height or centre is not a number";
        return false;
    }
    if (direction < 0 || direction > 2) {
        error = "direction must be 0 (X), 1 (Y) or 2 (Z)";
        return false;
    }
    const Vector3 s = Abs(scale);
    const float along = s[direction];
    const float across = std::max(s[(direction + 1) % 3], s[(direction + 2) % 3]);
    const float r = std::max(std::fabs(radius) * across, kMinExtent);
    const float cylinder = std::max(std::fabs(height) * along - 2.0f * r, 0.0f);
    if (direction == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (direction == 1)
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    out.offset = Vector3::Scale(center, scale);
    return true;
}

void CapsuleCollider::ShapeFields(ShapeKey& key) const {
    key.values = {center.x, center.y, center.z, radius, height, static_cast<float>(direction), 0, 0};
}

}  // namespace redline
