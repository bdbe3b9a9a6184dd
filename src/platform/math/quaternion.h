#pragma once
// Unit quaternion rotations in the left-handed world (X right, Y up, Z forward).
// A positive angle turns clockwise when looking along the axis: yaw +90 (about Up) turns
// Forward into Right, pitch +90 (about Right) turns Forward into Down.

#include <cmath>

#include "platform/math/vector3.h"

namespace redline {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// Rotation from Euler angles in degrees: roll z about Forward first, then pitch x about
    /// Right, then yaw y about Up (q = AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z,
    /// Forward)).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// The Euler angles (pitch x, yaw y, roll z) in degrees, each in [0, 360). At the poles
    /// (pitch 90 or 270) roll reads back as 0 and the whole turn about Up is put in yaw.
    Vector3 EulerAngles() const;
    /// One of the Euler angles alone, the same value as EulerAngles().y (.x, .z) for less work.
    float Yaw() const;
    float Pitch() const;
    float Roll() const;
    /// True when Roll() surely reads within atan(tangent) of 0 either way (tangent > 0), told
    /// from the rotation's terms without an angle; false when that is not sure (near the poles,
    /// among others).
    bool RollSurelyWithin(float tangent) const;
    /// True when the headings of a and b (their forward axes seen from above, what Yaw() reads)
    /// are surely less than a quarter turn apart, told without an angle; false when that is not
    /// sure (a forward axis near the vertical, among others).
    static bool HeadingsSurelyWithinQuarterTurn(Quaternion a, Quaternion b);

    /// Rotation of `degrees` about `axis` (need not be unit); identity for a zero axis.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    /// Angle in degrees [0, 360] and unit axis; axis is Right for the identity.
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    /// Rotation whose Forward is `forward` and whose Up is as close to `up` as possible.
    /// Identity for a zero forward; if forward is parallel to up, the shortest turn from
    /// Forward onto `forward`.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    /// Shortest rotation turning direction `from` onto direction `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Angle in degrees [0, 180] of the rotation between a and b.
    static float Angle(Quaternion a, Quaternion b);
    /// Inverse of a unit quaternion (the conjugate).
    static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    /// Unit length copy; identity if the length is (nearly) zero.
    Quaternion Normalized() const {
        const float squared = x * x + y * y + z * z + w * w;
        // Most rotations handed round are unit already: dividing by a length of exactly 1
        // changes nothing.
        if (squared == 1.0f) return *this;
        const float len = std::sqrt(squared);
        if (len < 1e-12f) return Identity();
        return {x / len, y / len, z / len, w / len};
    }
    void Normalize() { *this = Normalized(); }

    /// Normalised linear interpolation along the shorter path; t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    /// Spherical interpolation along the shorter path; t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Turns from towards to by at most maxDegrees, never past it.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
};

/// Hamilton product: (a * b) * v == a * (b * v), i.e. b is applied first.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// Rotates v by the unit quaternion q.
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

/// Exact comparison of the components (q and -q compare unequal); use Angle() for tolerance.
constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace redline
