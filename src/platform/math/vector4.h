/*
 * Holds four floats as a plain value type with component-wise sums and scaling; the dot product
 * and both lengths count w like the other components. Building one from a Vector3 makes the caller
 * choose w, by the usual homogeneous convention 1 for a point and 0 for a direction, and Xyz()
 * drops w again without dividing by it.
 */
#pragma once
// 4D vector: homogeneous coordinates and matrix columns.

#include <cmath>

#include "platform/base/assert.h"
#include "platform/math/vector3.h"

namespace redline {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    /// The first three components.
    constexpr Vector3 Xyz() const { return {x, y, z}; }

    // Returns a reference, so v[3] = 1.0f writes w; comparing the index avoids pointer arithmetic
    // across separate members.
    float& operator[](int i) {
        REDLINE_ASSERT(i >= 0 && i < 4, "Vector4 index out of range");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    float operator[](int i) const {
        REDLINE_ASSERT(i >= 0 && i < 4, "Vector4 index out of range");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    // w adds to the length: (1, 2, 2, 4) gives sqrt(25) = 5, while its Xyz() has length 3.
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }

    static constexpr float Dot(Vector4 a, Vector4 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 a) {
    return {-a.x, -a.y, -a.z, -a.w};
}
constexpr Vector4 operator*(Vector4 a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vector4 operator*(float s, Vector4 a) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
// Divides w too, so a point divided by its own non-zero w ends with w == 1.
constexpr Vector4 operator/(Vector4 a, float s) {
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}
/// Exact comparison.
constexpr bool operator==(Vector4 a, Vector4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace redline
