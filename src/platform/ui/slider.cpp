/*
 * Keeps a number within a range, moves the fill and handle to match, and sets it from the pointer.
 * A press or drag becomes a fraction of the track and goes through SetNormalizedValue to SetValue,
 * which constrains it, updates the visuals and then notifies listeners.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/ui/rect_transform.h"

namespace redline {

void Slider::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("wholeNumbers", wholeNumbers);
    v("value", value_);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("onValueChanged", onValueChanged);
}

float Slider::Constrain(float value) const {
    // std::clamp would let NaN through, since every comparison with it is false.
    if (std::isnan(value)) value = minValue;
    // minValue may be the larger one, and std::clamp needs its bounds in order.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    value = std::clamp(value, lo, hi);
    return wholeNumbers ? std::round(value) : value;
}

float Slider::NormalizedValue() const { return InverseLerp(minValue, maxValue, value_); }

// With a range of 10 to 20, 0.25 gives 12.5, or 13 when wholeNumbers is set.
void Slider::SetNormalizedValue(float t) { SetValue(LerpUnclamped(minValue, maxValue, ClampUnit(t))); }

void Slider::SetValueWithoutNotify(float value) {
    value_ = Constrain(value);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    const float before = value_;
    SetValueWithoutNotify(value);
    // Compares the constrained values, so dragging on past an end or within one whole step
    // notifies nobody.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::OnEnable() {
    // Fields writes value_ directly, so it is constrained here, without notifying.
    value_ = Constrain(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() const {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = {0, fill->anchorMin.y};
        fill->anchorMax = {t, fill->anchorMax.y};
    }
    if (RectTransform* handle = handleRect.Get()) {
        // Both x anchors meet at the value, so the handle keeps its own width; the y anchors stay
        // as they were.
        handle->anchorMin = {t, handle->anchorMin.y};
        handle->anchorMax = {t, handle->anchorMax.y};
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    // The track is the area the handle (or else the fill) moves in.
    const RectTransform* track = nullptr;
    if (const RectTransform* h = handleRect.Get()) track = h->ParentRect();
    if (!track)
        if (const RectTransform* f = fillRect.Get()) track = f->ParentRect();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    const auto local = track->ScreenToLocal(screen);
    const UiRect r = track->Rect();
    if (!local || r.width <= 0) return;
    // Local x is measured from the track's pivot, so r.x is subtracted: on a track from -100 to
    // 100, a press at 50 gives 150 / 200 = 0.75.
    SetNormalizedValue((local->x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& event) {
    Selectable::OnPointerDown(event);
    if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
    if (IsInteractable()) SetFromPointer(event.position);
}

}  // namespace redline
