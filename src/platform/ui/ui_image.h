#pragma once
// UiImage: a rectangle of flat colour or of a picture, optionally filled only in part (a bar, a
// gauge, a radial timer).

#include <memory>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/ui/graphic.h"

namespace redline {

class Texture;

/// The largest rectangle of width / height `aspect` that fits `rect`, centred in it.
UiRect FitAspect(const UiRect& rect, float aspect);

class UiImage final : public Graphic {
    REDLINE_COMPONENT(UiImage)

    REDLINE_NESTED_ENUM(Type, Simple, Filled)
    REDLINE_NESTED_ENUM(FillMethod, Horizontal, Vertical, Radial360)

    /// The picture; none draws a flat rectangle of `color`.
    std::shared_ptr<Texture> sprite;
    /// Simple draws the whole rectangle; Filled draws `fillAmount` of it.
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int32_t fillOrigin = 0;
    /// How much is drawn, 0..1; values outside are drawn clamped.
    float fillAmount = 1.0f;
    /// Radial fills turn clockwise (false: counter-clockwise).
    bool fillClockwise = true;
    /// Draws the picture at its own aspect ratio, as large as fits and centred in the rectangle.
    bool preserveAspect = false;

    /// `fillAmount` clamped to 0..1 (NaN reads as 0).
    float FillAmount() const { return ClampUnit(fillAmount); }

    void Draw(OverlayCanvas& canvas, const GraphicDrawContext& context) const override;
    void Fields(FieldVisitor& v) override;

    /// The part of `rect` drawn, as a polygon in the rectangle's own coordinates, each point
    /// with its 0..1 position in the rectangle (its texture coordinate).
    struct FillPoint {
        Vector2 position;
        Vector2 uv;
    };
    std::vector<FillPoint> FillPolygon(const UiRect& rect) const;

private:
    UiRect PictureRect(const UiRect& rect) const;
};

}  // namespace redline
