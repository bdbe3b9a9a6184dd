#pragma once
// A 2D rectangle given by its lower-left corner and its size: viewports (in 0..1 of the target)
// and screen areas (in pixels, origin at the lower-left corner of the screen, y up).

#include "platform/core/field.h"
#include "platform/math/vector2.h"

namespace redline {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True for points inside or on the lower and left edges.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < XMax() && p.y >= y && p.y < YMax();
    }
    /// The overlap of two rectangles; zero-sized when they do not overlap.
    static Rect Intersect(const Rect& a, const Rect& b);

    void Fields(FieldVisitor& v) {
        v("x", x);
        v("y", y);
        v("width", width);
        v("height", height);
    }
};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline Rect Rect::Intersect(const Rect& a, const Rect& b) {
    const float x0 = a.x > b.x ? a.x : b.x;
    const float y0 = a.y > b.y ? a.y : b.y;
    const float x1 = a.XMax() < b.XMax() ? a.XMax() : b.XMax();
    const float y1 = a.YMax() < b.YMax() ? a.YMax() : b.YMax();
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace redline
