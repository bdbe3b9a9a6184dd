#pragma once
// A 2D affine map (rotation, scale, shear and translation): p' = (a x + c y + tx, b x + d y + ty).
// The user interface resolves every widget into one of these, from its own space to the screen.

#include <cmath>
#include <optional>

#include "platform/math/vector2.h"

namespace redline {

struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine2D Identity() { return {}; }
    static constexpr Affine2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Maps the x and y unit vectors to `xAxis` and `yAxis`.
    static constexpr Affine2D FromAxes(Vector2 xAxis, Vector2 yAxis, Vector2 origin = {}) {
        return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, origin.x, origin.y};
    }

    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Maps a direction (no translation).
    constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }
    /// Length of the image of the x axis: how many target units one unit along x becomes.
    float XScale() const { return std::sqrt(a * a + b * b); }
    float YScale() const { return std::sqrt(c * c + d * d); }

    /// Nothing for a map that flattens the plane (a widget scaled to zero).
    std::optional<Affine2D> Inverse() const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) return std::nullopt;
        const float inv = 1.0f / det;
        Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

/// `outer * inner` applies inner first.
constexpr Affine2D operator*(const Affine2D& m, const Affine2D& n) {
    return {m.a * n.a + m.c * n.b,         m.b * n.a + m.d * n.b,
            m.a * n.c + m.c * n.d,         m.b * n.c + m.d * n.d,
            m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
}

}  // namespace redline
