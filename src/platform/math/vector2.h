/*
 * Provides a pair of floats as a small value type with arithmetic, length and blending helpers,
 * all defined inline. Operations return new values, apart from the compound assignments and
 * Normalize, which change the object in place. Those that need a square root are not constexpr;
 * the rest can be evaluated at compile time.
 */
#pragma once
// 2D vector for screen positions, UV coordinates and planar maths.

#include <cmath>

#include "platform/math/mathf.h"

namespace redline {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root; compare it with a squared limit, so a length of 5 means 25 here.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    /// Unit vector in the same direction; the zero vector when the magnitude is below 1e-5.
    Vector2 Normalized() const {
        float m = Magnitude();
        // The threshold avoids dividing by a tiny length. A NaN magnitude fails the comparison too
        // and yields zero.
        return m > 1e-5f ? Vector2{x / m, y / m} : Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) {
        return Vector2{a.x - b.x, a.y - b.y}.Magnitude();
    }
    /// t clamped to [0, 1].
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Clamp01(t);
        // At t = 1 rounding in a + (b - a) can leave the result slightly off b, so don't test for
        // arrival with ==.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // No check for zero: floating-point division then gives infinities or NaN, as in the other
    // division operators.
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 a) {
    return {-a.x, -a.y};
}
constexpr Vector2 operator*(Vector2 a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator*(float s, Vector2 a) {
    return {a.x * s, a.y * s};
}
/// Component-wise product.
constexpr Vector2 operator*(Vector2 a, Vector2 b) {
    // Not a dot product: (2, 3) * (4, 5) is (8, 15), while Dot gives 23.
    return {a.x * b.x, a.y * b.y};
}
constexpr Vector2 operator/(Vector2 a, float s) {
    return {a.x / s, a.y / s};
}
/// Component-wise quotient.
constexpr Vector2 operator/(Vector2 a, Vector2 b) {
    return {a.x / b.x, a.y / b.y};
}
/// Exact comparison.
constexpr bool operator==(Vector2 a, Vector2 b) {
    // 0.0 and -0.0 compare equal, and a vector holding NaN is unequal even to itself.
    return a.x == b.x && a.y == b.y;
}

}  // namespace redline
