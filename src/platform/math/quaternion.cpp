#include "platform/math/quaternion.h"

#include <algorithm>

namespace redline {

namespace {

// Wraps degrees into [0, 360), folding values that round up to 360 back to 0.
float WrapDegrees(double degrees) {
    // Below a whole turn fmod gives its argument back exactly (an angle from atan2 always is).
    double wrapped = std::fabs(degrees) < 360.0 ? degrees : std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

// Quaternion from an orthonormal basis given as the images of Right, Up and Forward.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    float m00 = right.x, m01 = up.x, m02 = forward.x;
    float m10 = right.y, m11 = up.y, m12 = forward.y;
    float m20 = right.z, m21 = up.z, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch computes s as four times one component and divides by it, so the choice keeps s
    // well away from zero. A half turn about Up has trace -1 and m11 = 1: the third branch gets s
    // = 4 and q = (0, 1, 0, 0).
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// AngleAxis about an axis that is already unit length: the same turn, without normalising the
// axis (which leaves a unit axis as it is).
Quaternion TurnAboutUnit(float degrees, Vector3 unit) {
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    return TurnAboutUnit(y, Vector3::Up()) * TurnAboutUnit(x, Vector3::Right()) *
           TurnAboutUnit(z, Vector3::Forward());
}

namespace {

/// Entries of the rotation matrix R = Ry(yaw) * Rx(pitch) * Rz(roll) that the Euler angles come
/// from, of the normalised rotation.
struct EulerTerms {
    explicit EulerTerms(const Quaternion& q) {
        const Quaternion n = q.Normalized();
        qx = n.x, qy = n.y, qz = n.z, qw = n.w;
        r10 = 2.0 * (qx * qy + qw * qz);        // cos(pitch) * sin(roll)
        r11 = 1.0 - 2.0 * (qx * qx + qz * qz);  // cos(pitch) * cos(roll)
        cosPitch = std::sqrt(r10 * r10 + r11 * r11);
    }
    double Pitch() const {
        const double r12 = 2.0 * (qy * qz - qw * qx);  // -sin(pitch)
        return std::atan2(-r12, cosPitch);
    }
    double Yaw() const {
        if (!AtPole()) return std::atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy));
        // Gimbal pole: yaw and roll turn about the same axis; put it all in yaw.
        const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        const double r20 = 2.0 * (qx * qz - qw * qy);
        return std::atan2(-r20, r00);
    }
    double Roll() const { return AtPole() ? 0.0 : std::atan2(r10, r11); }
    bool AtPole() const { return !(cosPitch > 1e-6); }

    double qx, qy, qz, qw, r10, r11, cosPitch;
};

constexpr double kToDeg = 180.0 / 3.14159265358979323846;

}  // namespace

Vector3 Quaternion::EulerAngles() const {
    const EulerTerms t(*this);
    return {WrapDegrees(t.Pitch() * kToDeg), WrapDegrees(t.Yaw() * kToDeg),
            WrapDegrees(t.Roll() * kToDeg)};
}

float Quaternion::Yaw() const { return WrapDegrees(EulerTerms(*this).Yaw() * kToDeg); }
float Quaternion::Pitch() const { return WrapDegrees(EulerTerms(*this).Pitch() * kToDeg); }
float Quaternion::Roll() const { return WrapDegrees(EulerTerms(*this).Roll() * kToDeg); }

// The two tests below read the matrix terms that Yaw() and Roll() take their atan2 of, each
// multiplied by the squared length n (that keeps the angle and spares normalising). They answer
// only where the terms' horizontal part is at least a tenth of n (cos pitch over 0.1): far from
// the poles, where the angles read otherwise, and far above the terms' rounding, so a margin of
// a few degrees covers every error.

bool Quaternion::RollSurelyWithin(float tangent) const {
    const float n = x * x + y * y + z * z + w * w;
    const float r10 = 2.0f * (x * y + w * z);    // n cos(pitch) sin(roll)
    const float r11 = w * w + y * y - x * x - z * z;  // n cos(pitch) cos(roll)
    if (!(r10 * r10 + r11 * r11 > 0.01f * n * n)) return false;
    return r11 > 0.0f && std::fabs(r10) < tangent * r11;
}

bool Quaternion::HeadingsSurelyWithinQuarterTurn(Quaternion a, Quaternion b) {
    // The forward axis' x and z: n cos(pitch) sin(yaw) and n cos(pitch) cos(yaw).
    const auto clear = [](const Quaternion& q, float& hx, float& hz) {
        const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        hx = 2.0f * (q.x * q.z + q.w * q.y);
        hz = q.w * q.w + q.z * q.z - q.x * q.x - q.y * q.y;
        return hx * hx + hz * hz > 0.01f * n * n;
    };
    float ax, az, bx, bz;
    if (!clear(a, ax, az) || !clear(b, bx, bz)) return false;
    return ax * bx + az * bz > 0.0f;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 unit = axis.Normalized();
    if (unit == Vector3::Zero()) return Identity();
    // A quaternion stores the half angle: 90 degrees about Up gives y = w = 0.7071.
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion n = Normalized();
    // Rounding can push w just past 1, where acos returns NaN.
    float w = Clamp(n.w, -1.0f, 1.0f);
    degrees = 2.0f * std::acos(w) * kRad2Deg;
    float s = std::sqrt(1.0f - w * w);
    // s is the sine of the half angle; when it vanishes the axis is undefined. This also covers w
    // = -1, which reports 360 degrees about Right.
    axis = s < 1e-6f ? Vector3::Right() : Vector3{n.x / s, n.y / s, n.z / s};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    Vector3 right = Vector3::Cross(up, f);
    // Catches a zero up vector as well as one parallel or opposite to forward.
    if (right.SqrMagnitude() < 1e-12f) return FromToRotation(Vector3::Forward(), f);
    right.Normalize();
    // The up vector is recomputed from f and right, so the basis is orthonormal even when the
    // given up leans towards forward.
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    float d = Vector3::Dot(a, b);
    // Here the cross product and 1 + d both approach zero, leaving nothing reliable to normalise.
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        // Right is no use when `from` itself lies along X, so Up takes its place.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Normalising this halves the angle without trigonometry: at 90 degrees the cross product has
    // length 1 and w is 1, which scale to 0.7071 each.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q alike, and the cap keeps acos in its domain.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    // Flipping b when the dot product is negative selects the shorter path.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Quaternion{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                      a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

// A t outside [0, 1] continues the turn beyond either end. The angle theta is half the rotation
// between a and b.
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = a.Normalized();
    b = b.Normalized();
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly equal rotations: sin(theta) is too small to divide by, and a straight blend is exact
    // enough.
    if (d < 0.9995f) {
        float theta = std::acos(d);
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                      wa * a.w + wb * b.w}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Equal rotations would otherwise divide by zero below.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3. Only the upper end is capped, so a
    // negative maxDegrees turns away from `to`.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace redline
