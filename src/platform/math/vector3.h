#pragma once
// 3D vector. World axes: X right, Y up, Z forward (left-handed).

#include <cmath>

#include "platform/base/assert.h"
#include "platform/math/mathf.h"

namespace redline {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }

    /// Component 0 (x), 1 (y) or 2 (z).
    float& operator[](int i) {
        REDLINE_ASSERT(i >= 0 && i < 3, "Vector3 index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    float operator[](int i) const {
        REDLINE_ASSERT(i >= 0 && i < 3, "Vector3 index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction; the zero vector when the magnitude is below 1e-5.
    Vector3 Normalized() const {
        const float squared = x * x + y * y + z * z;
        if (squared == 1.0f) return *this;  // unit already: dividing by 1 changes nothing
        float m = std::sqrt(squared);
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Zero();
    }
    void Normalize() { *this = Normalized(); }

    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// The usual cross product formula; in our left-handed axes Cross(Right, Up) == Forward.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.Magnitude();
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    /// t clamped to [0, 1].
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return LerpUnclamped(a, b, Clamp01(t));
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }

    /// Moves current towards target by at most maxDistance, never past it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
    /// The part of v along onNormal (need not be unit); zero when onNormal is (nearly) zero.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    /// v with its part along planeNormal removed.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    /// Unsigned angle between the directions in degrees, [0, 180]; 0 if either is zero.
    static float Angle(Vector3 from, Vector3 to);
    /// Angle in degrees, [-180, 180], positive when turning clockwise looking along `axis`
    /// (SignedAngle(Forward, Right, Up) == +90).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    /// v shortened to at most maxLength.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    /// Mirrors direction off the plane with the given unit normal.
    static Vector3 Reflect(Vector3 direction, Vector3 normal);
    /// Vector form of the scalar SmoothDamp (critically damped spring); velocity in units/s.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vector3 operator*(Vector3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator*(float s, Vector3 a) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator/(Vector3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}
/// Exact comparison.
constexpr bool operator==(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 d = target - current;
    float sqr = d.SqrMagnitude();
    if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) return target;
    return current + d * (maxDistance / std::sqrt(sqr));
}

inline Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sqr = onNormal.SqrMagnitude();
    if (sqr < 1e-15f) return Zero();
    return onNormal * (Dot(v, onNormal) / sqr);
}

inline Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
}

inline float Vector3::Angle(Vector3 from, Vector3 to) {
    if (from.SqrMagnitude() < 1e-15f || to.SqrMagnitude() < 1e-15f) return 0.0f;
    // atan2 keeps precision for small and near-straight angles, unlike acos.
    return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * kRad2Deg;
}

inline float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

inline Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sqr = v.SqrMagnitude();
    if (sqr <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqr));
}

inline Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
    return direction - normal * (2.0f * Dot(normal, direction));
}

inline Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity,
                                   float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 originalTarget = target;
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = target + (change + temp) * decay;
    // Never overshoot the real target.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Zero();
    }
    return output;
}

}  // namespace redline
