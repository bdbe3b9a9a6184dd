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

// Turns the authored fields of three colliders into Bullet shapes with the scale already worked
// in. BuildShape rejects fields that are not finite, then writes a shape and its scaled centre
// offset to the ShapeBuild; on failure it returns false with an error text and leaves the output
// alone. ShapeFields records the same fields, unscaled, in a key, and the box's SameShape compares
// its fields with such a key directly.
constexpr float kMinExtent = 1e-3f;
constexpr float kMargin = 0.04f;

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComponent(const Vector3& v) { return std::max({v.x, v.y, v.z}); }

// Bullet keeps a collision margin inside convex shapes; a small shape needs a smaller one.
void FitMargin(btCollisionShape& shape, float smallestExtent) {
    // Callers pass half extents: 0.05 gives a margin of 0.01, and from 0.2 upwards the full 0.04
    // applies.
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
    v("center", center_);
    v("size", size_);
}

bool BoxCollider::BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const {
    if (!CheckFinite(size_, error) || !CheckFinite(center_, error)) return false;
    // A negative size or scale gives the same box as a positive one: size 2 at scale -3 has half
    // extent 3. A flat axis is raised to kMinExtent.
    const Vector3 half = Vector3::Max(Abs(Vector3::Scale(size_, scale)) * 0.5f,
                                      Vector3{kMinExtent, kMinExtent, kMinExtent});
    out.shape = std::make_unique<btBoxShape>(ToBt(half));
    FitMargin(*out.shape, std::min({half.x, half.y, half.z}));
    // Unlike the extents, the offset keeps the scale's sign, so a mirrored object has its centre
    // mirrored too.
    out.offset = Vector3::Scale(center_, scale);
    return true;
}

void BoxCollider::ShapeFields(ShapeKey& key) const {
    // SameShape reads these slots by index, so the order here and there must agree.
    key.values = {center_.x, center_.y, center_.z, size_.x, size_.y, size_.z, 0, 0};
}

// The rest of a box's key is always empty. A key that holds numbers only is the same when its
// bits are; otherwise (a zero of the other sign, a field that is no number) it is compared as
// numbers, as ShapeKey's comparison does.
bool BoxCollider::SameShape(const ShapeKey& last) const {
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    const auto& k = last.values;
    if (last.numbers && std::memcmp(&center_, &k[0], sizeof center_) == 0 &&
        std::memcmp(&size_, &k[3], sizeof size_) == 0)
        return true;
    return (unsigned{center_.x == k[0]} & unsigned{center_.y == k[1]} & unsigned{center_.z == k[2]} &
            unsigned{size_.x == k[3]} & unsigned{size_.y == k[4]} & unsigned{size_.z == k[5]}) != 0;
}

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", center_);
    v("radius", radius_);
}

bool SphereCollider::BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const {
    if (!CheckFinite(center_, error) || !std::isfinite(radius_)) {
        error = "the radius or centre is not a number";
        return false;
    }
    // A ball cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2, -3)
    // becomes 1.5. Bullet treats a sphere's radius as its margin, hence no FitMargin.
    const float r = std::max(std::fabs(radius_) * MaxComponent(Abs(scale)), kMinExtent);
    out.shape = std::make_unique<btSphereShape>(r);
    out.offset = Vector3::Scale(center_, scale);
    return true;
}

void SphereCollider::ShapeFields(ShapeKey& key) const {
    key.values = {center_.x, center_.y, center_.z, radius_, 0, 0, 0, 0};
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", center_);
    v("radius", radius_);
    v("height", height_);
    v("direction", direction_);
}

bool CapsuleCollider::BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const {
    if (!CheckFinite(center_, error) || !std::isfinite(radius_) || !std::isfinite(height_)) {
        error = "the radius, height or centre is not a number";
        return false;
    }
    // Must precede the indexing of the scale by direction_ below.
    if (direction_ < 0 || direction_ > 2) {
        error = "direction must be 0 (X), 1 (Y) or 2 (Z)";
        return false;
    }
    const Vector3 s = Abs(scale);
    const float along = s[direction_];
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    const float r = std::max(std::fabs(radius_) * across, kMinExtent);
    // Bullet's capsule height leaves out the round caps, while height_ includes them: height 2 and
    // radius 0.5 leave a cylinder of 1. A height below the diameter gives 0, a plain ball.
    const float cylinder = std::max(std::fabs(height_) * along - 2.0f * r, 0.0f);
    if (direction_ == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (direction_ == 1)
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    out.offset = Vector3::Scale(center_, scale);
    return true;
}

void CapsuleCollider::ShapeFields(ShapeKey& key) const {
    // The direction is part of the key, so turning the capsule to another axis changes it even
    // when the sizes stay equal.
    key.values = {center_.x, center_.y, center_.z, radius_, height_, static_cast<float>(direction_),
                  0,         0};
}

}  // namespace redline
