#pragma once
// Canvas: the root of a user interface drawn over the 3D view. Its object's rectangle covers the
// whole screen; everything below it with a RectTransform is laid out in that rectangle.
//
// Canvas units: with ScaleWithScreenSize the canvas keeps roughly its reference resolution
// whatever the screen's size: one canvas unit is ScaleFactor() pixels, where the factor blends
// the width ratio and the height ratio (geometrically) by `matchWidthOrHeight`. With the
// default 0.5 a layout made for 16:9 also fits 4:3 and a phone's 19.5:9: the canvas grows in
// the longer direction and anchored widgets follow their anchors. With ConstantPixelSize one
// canvas unit is `scaleFactor` pixels.

#include "platform/core/behaviour.h"
#include "platform/core/enum_names.h"
#include "platform/math/vector2.h"

namespace redline {

class Canvas final : public Behaviour {
    REDLINE_COMPONENT(Canvas)

    REDLINE_NESTED_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)

    /// Canvases with a higher order draw later (on top) and take pointer hits first.
    int32_t sortingOrder = 0;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    /// The screen size (pixels) the layout was made for.
    Vector2 referenceResolution{1920.0f, 1080.0f};
    /// 0: scale by the width ratio, 1: by the height ratio, between: blended.
    float matchWidthOrHeight = 0.5f;
    /// Pixels per canvas unit with ConstantPixelSize.
    float scaleFactor = 1.0f;

    /// Screen pixels per canvas unit.
    float ScaleFactor() const;
    /// The canvas's size in canvas units (the screen's size divided by ScaleFactor()).
    Vector2 Size() const;
    /// False for a canvas below another canvas (it is then laid out as part of that one).
    bool IsRootCanvas() const;

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace redline
