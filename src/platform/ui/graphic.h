#pragma once
// Graphic: the base of everything the interface draws (images, labels). A graphic on an object
// also makes that object a target for pointer hits when `raycastTarget` is set.

#include "platform/core/behaviour.h"
#include "platform/core/field.h"
#include "platform/math/color.h"
#include "platform/ui/affine2d.h"
#include "platform/ui/ui_rect.h"

namespace redline {

class OverlayCanvas;
class RectTransform;

/// Where and how a graphic is drawn this frame.
struct GraphicDrawContext {
    UiRect rect;          ///< in the graphic's own space (origin at its pivot)
    Affine2D toScreen;    ///< own space to screen pixels
    float alpha = 1.0f;   ///< from the canvas groups above
};

class Graphic : public Behaviour {
public:
    /// Scene files refer to any image or label as a Graphic.
    static constexpr std::string_view kTypeName = "Graphic";

    /// The colour with its alpha, as the game writes it.
    Color color = Color::White();
    /// Takes pointer hits (and so blocks them from what lies underneath).
    bool raycastTarget = true;
    /// Multiplied into `color` when drawn. Controls (buttons, toggles) set it for their
    /// highlighted, pressed and disabled looks, so the game's own colour stays as it wrote it.
    Color tint = Color::White();

    RectTransform& GetRectTransform();
    /// The colour drawn: `color` times `tint`, alpha times the canvas groups' alpha.
    Color DrawColor(float groupAlpha) const;

    /// Draws this graphic into the overlay (screen pixels).
    virtual void Draw(OverlayCanvas& canvas, const GraphicDrawContext& context) const = 0;
    /// Whether a point of the graphic's own space takes a hit; its whole rectangle by default.
    virtual bool HitTest(Vector2 local, const UiRect& rect) const { return rect.Contains(local); }

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
};

/// Clamped to 0..1; NaN reads as 0.
float ClampUnit(float v);

}  // namespace redline
