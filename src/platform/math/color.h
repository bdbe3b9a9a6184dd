/*
 * Provides two colour types, one in floats for arithmetic and one in bytes for compact storage.
 * Calculations work on Color and do not clamp, so sums and products may leave 0..1 on the way; the
 * range is enforced when ToColor32 makes the byte form. Going from bytes to floats and back
 * returns the same bytes, while the other direction loses precision.
 */
#pragma once
// Linear RGBA colours with float channels (nominally 0..1) and their 8-bit form.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/math/mathf.h"

namespace redline {

// Declared ahead because Color names it as a return type, while Color32 in turn needs the complete
// Color for its inline ToColor.
struct Color32;

// Alpha defaults to 1, so a default Color is opaque black; the fully transparent one is Clear().
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    /// (1, 0.92, 0.016): a warmer yellow than pure (1, 1, 0).
    static constexpr Color Yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color Grey() { return Gray(); }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    /// Channel-wise blend, t clamped to [0, 1].
    static constexpr Color Lerp(Color x, Color y, float t) {
        // Clamping keeps the blend between x and y. A NaN t passes through Clamp01 and makes the
        // channels NaN.
        t = Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }

    /// Parses "#RRGGBB" or "#RRGGBBAA" (hex digits in either case); nullopt otherwise.
    static std::optional<Color> FromHex(std::string_view text);
    /// 8-bit form: each channel clamped to [0, 1], scaled by 255 and rounded.
    Color32 ToColor32() const;
};

// Alpha takes part like the other channels and nothing is clamped: adding two opaque colours gives
// alpha 2.
constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Scales alpha too, so halving an opaque colour's brightness this way also leaves it with alpha
// 0.5.
constexpr Color operator*(Color x, float s) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
}
constexpr Color operator*(float s, Color x) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
}
// A zero divisor follows float rules and gives infinity or NaN channels.
constexpr Color operator/(Color x, float s) {
    return {x.r / s, x.g / s, x.b / s, x.a / s};
}
/// Channel-wise product (tinting).
constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
/// Exact comparison.
constexpr bool operator==(Color x, Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// One byte per channel in the order r, g, b, a; the default is opaque black, as for Color.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}

    /// Each channel divided by 255.
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

constexpr bool operator==(Color32 x, Color32 y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

}  // namespace redline
