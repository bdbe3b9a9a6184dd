/*
 * Works out which part of a rectangle an image covers and sends it to the canvas as quads. The
 * fill shape is built first as points in the unit square, which double as texture coordinates;
 * those points are then scaled into the picture's rectangle and, when drawn, transformed to the
 * screen. An empty fill or a fully transparent colour draws nothing.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/render/overlay_canvas.h"
#include "platform/render/texture.h"

namespace redline {
namespace {

using FillPoint = UiImage::FillPoint;

// Corners run lower left, upper left, upper right, lower right. Positions stay zero until
// FillPolygon derives them from the texture coordinates.
std::vector<FillPoint> Box(Vector2 uvMin, Vector2 uvMax) {
    return {{{}, uvMin}, {{}, {uvMin.x, uvMax.y}}, {{}, uvMax}, {{}, {uvMax.x, uvMin.y}}};
}

std::vector<FillPoint> LinearFill(bool horizontal, bool fromFar, float amount) {
    Vector2 lo{0, 0};
    Vector2 hi{1, 1};
    // The references pick the axis to shorten. With amount 0.25, a fill from the far side covers
    // 0.75 to 1 and one from the near side covers 0 to 0.25.
    float& start = horizontal ? lo.x : lo.y;
    float& end = horizontal ? hi.x : hi.y;
    if (fromFar) start = 1 - amount;
    else end = amount;
    return Box(lo, hi);
}

/// Where a ray from the centre at `degrees` (counter-clockwise from +x) leaves the unit square.
Vector2 SquareEdge(float degrees) {
    const Vector2 dir{std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)};
    // Stretches the direction until its larger component is 0.5, the distance from centre to side.
    // At 0 degrees this gives (1, 0.5), at 45 degrees the corner (1, 1). The larger component is
    // at least about 0.7, so the division is never by zero.
    const float t = 0.5f / std::max(std::fabs(dir.x), std::fabs(dir.y));
    return Vector2{0.5f, 0.5f} + dir * t;
}

std::vector<FillPoint> RadialFill(int origin, bool clockwise, float amount) {
    static constexpr float kOriginAngle[] = {270, 0, 90, 180};
    const float start = kOriginAngle[std::clamp(origin, 0, 3)];
    const float sweep = amount * 360.0f;
    const float dir = clockwise ? -1.0f : 1.0f;

    std::vector<FillPoint> points;
    points.push_back({{}, {0.5f, 0.5f}});
    points.push_back({{}, SquareEdge(start)});
    // The square's corners passed on the way, in the order the fill reaches them.
    std::vector<float> corners;
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Angle travelled from the start to this corner, in the fill's own direction. Clockwise
        // from the bottom (270) with amount 0.25, the sweep is 90: corner 225 lies 45 along and is
        // kept, corner 315 lies 315 along and is dropped.
        const float along = Repeat((corner - start) * dir, 360.0f);
        if (along > 0 && along < sweep) corners.push_back(along);
    }
    std::sort(corners.begin(), corners.end());
    for (float along : corners) points.push_back({{}, SquareEdge(start + along * dir)});
    points.push_back({{}, SquareEdge(start + sweep * dir)});
    return points;
}

}  // namespace

void UiImage::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("type", type);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillAmount", fillAmount);
    v("fillClockwise", fillClockwise);
    v("sprite", sprite);
    v("preserveAspect", preserveAspect);
}

UiRect UiImage::PictureRect(const UiRect& rect) const {
    if (!preserveAspect || !sprite || sprite->Width() <= 0 || sprite->Height() <= 0) return rect;
    return FitAspect(rect, static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height()));
}

UiRect FitAspect(const UiRect& rect, float aspect) {
    if (aspect <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    // A 200 by 100 rectangle with aspect 1 is too wide: the result is 100 wide and moved right by
    // 50.
    if (rect.width / rect.height > aspect) {
        const float w = rect.height * aspect;
        return {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
    }
    const float h = rect.width / aspect;
    return {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
}

std::vector<UiImage::FillPoint> UiImage::FillPolygon(const UiRect& rect) const {
    std::vector<FillPoint> points;
    const float amount = FillAmount();
    if (type == Type::Simple) {
        points = Box({0, 0}, {1, 1});
    } else if (amount <= 0) {
        return {};
    } else if (fillMethod == FillMethod::Radial360) {
        points = amount >= 1 ? Box({0, 0}, {1, 1}) : RadialFill(fillOrigin, fillClockwise, amount);
    } else {
        // Any origin other than 1 fills from the left or bottom.
        points = LinearFill(fillMethod == FillMethod::Horizontal, fillOrigin == 1, amount);
    }
    const UiRect r = PictureRect(rect);
    // Position and texture coordinate come from the same point, so a partial fill crops the
    // picture instead of squeezing it.
    for (FillPoint& p : points) p.position = r.Min() + p.uv * r.Size();
    return points;
}

void UiImage::Draw(OverlayCanvas& canvas, const GraphicDrawContext& context) const {
    const Color c = DrawColor(context.alpha);
    if (c.a <= 0) return;
    const std::vector<FillPoint> points = FillPolygon(context.rect);
    if (points.size() < 3) return;
    const Color32 c32 = c.ToColor32();
    auto vertex = [&](const FillPoint& p) {
        return OverlayVertex{context.toScreen.Apply(p.position), p.uv, c32};
    };
    // Besides full boxes and bars, this takes radial fills that pass exactly one corner. Their
    // centre, start, corner and end form a convex shape, so one quad covers them.
    if (points.size() == 4) {
        const OverlayVertex quad[4] = {vertex(points[0]), vertex(points[1]), vertex(points[2]),
                                       vertex(points[3])};
        canvas.DrawQuad(quad, sprite);
        return;
    }
    // A radial fill is a fan around the centre; each triangle goes in as a quad with its last
    // corner doubled.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const OverlayVertex tri[4] = {vertex(points[0]), vertex(points[i]), vertex(points[i + 1]),
                                      vertex(points[i + 1])};
        canvas.DrawQuad(tri, sprite);
    }
}

}  // namespace redline
