#pragma once
// Slider: a value between `minValue` and `maxValue`, set by pressing or dragging along it. The
// fill rectangle stretches from the left up to the value and the handle sits at it.

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace redline {

class RectTransform;

class Slider : public Selectable, public DragHandler {
    REDLINE_COMPONENT(Slider)

    float minValue = 0;
    float maxValue = 1;
    /// Values are rounded to whole numbers.
    bool wholeNumbers = false;
    /// Stretched from the left edge of its parent to the value.
    Ref<RectTransform> fillRect;
    /// Placed at the value along its parent.
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float Value() const { return value_; }
    /// Sets the value, brought into range; `onValueChanged` runs when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// Where the value lies in the range, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnEnable() override;

private:
    float Constrain(float value) const;
    void UpdateVisuals() const;
    void SetFromPointer(Vector2 screen);
    float value_ = 0;
};

}  // namespace redline
