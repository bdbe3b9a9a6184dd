#include "platform/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/ui/ui_draw_list.h"

namespace redline {
namespace {

using FillPoint = UiImage::FillPoint;

std::vector<FillPoint> Box(Vector2 uvMin, Vector2 uvMax) {
    return {{{}, uvMin}, {{}, {uvMin.x, uvMax.y}}, {{}, uvMax}, {{}, {uvMax.x, uvMin.y}}};
}

std::vector<FillPoint> LinearFill(bool horizontal, bool fromFar, float amount) {
    Vector2 lo{0, 0};
    Vector2 hi{1, 1};
    float& start = horizontal ? lo.x : lo.y;
    float& end = horizontal ? hi.x : hi.y;
    if (fromFar) start = 1 - amount;
    else end = amount;
    return Box(lo, hi);
}

/// Where a ray from the centre at `degrees` (counter-clockwise from +x) leaves the unit square.
Vector2 SquareEdge(float degrees) {
    const Vector2 dir{std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)};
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
    v("preserveAspect", preserveAspect);
}

UiRect UiImage::PictureRect(const UiRect& rect) const { return rect; }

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
        points = LinearFill(fillMethod == FillMethod::Horizontal, fillOrigin == 1, amount);
    }
    const UiRect r = PictureRect(rect);
    for (FillPoint& p : points) p.position = r.Min() + p.uv * r.Size();
    return points;
}

void UiImage::Draw(UiDrawList& list, const GraphicDrawContext& context) const {
    const Color c = DrawColor(context.alpha);
    if (c.a <= 0) return;
    const std::vector<FillPoint> points = FillPolygon(context.rect);
    if (points.size() < 3) return;
    std::vector<UiVertex> polygon;
    polygon.reserve(points.size());
    for (const FillPoint& p : points) polygon.push_back({context.toScreen.Apply(p.position), p.uv, c});
    list.AddFan(polygon, nullptr);
}

}  // namespace redline
