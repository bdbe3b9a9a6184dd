/*
 * Turns anchors, pivot, position and size into a rectangle around the pivot and a map from there
 * to screen pixels. Resolve climbs the parents until a root canvas supplies the size and scale,
 * and ResolveChild then applies one level at a time on the way back down. Nothing is stored
 * between calls, so a changed field counts at the next query, and each query that resolves costs a
 * walk up.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"

namespace redline {

void RectTransform::Fields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
}

RectTransform* RectTransform::ParentRect() const {
    GameObject* parent = GetGameObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    // The climb goes on after a match, so the outermost canvas wins over nested ones.
    for (GameObject* o = &GetGameObject(); o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

RectTransform::Resolved RectTransform::Resolve() const {
    if (Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return {UiRect{0, 0, canvas->Size().x, canvas->Size().y},
                Affine2D::Scale({canvas->ScaleFactor(), canvas->ScaleFactor()})};
    const RectTransform* parent = ParentRect();
    const Resolved parentResolved = parent ? parent->Resolve() : Resolved{};
    return ResolveChild(parentResolved);
}

RectTransform::Resolved RectTransform::ResolveChild(const Resolved& parent) const {
    const UiRect& p = parent.rect;
    const Vector2 anchorSpan = anchorMax - anchorMin;
    // Anchors 0 to 1 in a parent 200 wide with a sizeDelta of -20 give 180; when the anchors meet,
    // the span is 0 and sizeDelta is the size.
    const Vector2 size = anchorSpan * p.Size() + sizeDelta;
    // The pivot also picks the point within the anchor range: anchors 0.25 and 0.75 with pivot 0.5
    // refer to the parent's middle.
    const Vector2 reference = p.Min() + (anchorMin + anchorSpan * pivot) * p.Size();
    const Vector2 pivotPosition = reference + anchoredPosition;

    // Rotation and scale come from the object's transform, projected onto the screen plane.
    const Transform& t = GetTransform();
    const Vector3 scale = t.LocalScale();
    const Vector3 xAxis = t.LocalRotation() * Vector3{scale.x, 0, 0};
    const Vector3 yAxis = t.LocalRotation() * Vector3{0, scale.y, 0};
    const Affine2D local = Affine2D::FromAxes({xAxis.x, xAxis.y}, {yAxis.x, yAxis.y}, pivotPosition);

    // The rectangle starts at minus the pivot's share of the size, so a width of 100 with pivot
    // 0.5 runs from -50 to 50.
    return {UiRect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, parent.toScreen * local};
}

void RectTransform::SetOffsets(Vector2 offsetMin, Vector2 offsetMax) {
    // sizeDelta comes first because the next line reads it. Offsets of 10 and -10 give a sizeDelta
    // of -20 and, with pivot 0.5, a position of 10 - 10 = 0.
    sizeDelta = offsetMax - offsetMin;
    anchoredPosition = offsetMin + sizeDelta * pivot;
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
    const Resolved r = Resolve();
    const Vector2 lo = r.rect.Min();
    const Vector2 hi = r.rect.Max();
    return {r.toScreen.Apply(lo), r.toScreen.Apply({lo.x, hi.y}), r.toScreen.Apply(hi),
            r.toScreen.Apply({hi.x, lo.y})};
}

UiRect RectTransform::ScreenBounds() const {
    const auto corners = ScreenCorners();
    Vector2 lo = corners[0];
    Vector2 hi = corners[0];
    // Under rotation any of the corners can be the extreme one, so all are compared.
    for (const Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return UiRect::FromMinMax(lo, hi);
}

std::optional<Vector2> RectTransform::ScreenToLocal(Vector2 screen) const {
    const auto inverse = LocalToScreen().Inverse();
    if (!inverse) return std::nullopt;
    return inverse->Apply(screen);
}

// Tests in the object's own space, so a rotated rectangle is hit by its true shape and not by its
// screen bounds. A map with no inverse contains nothing.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    const Resolved r = Resolve();
    const auto inverse = r.toScreen.Inverse();
    return inverse && r.rect.Contains(inverse->Apply(screen));
}

}  // namespace redline
