#pragma once
// RectTransform: the rectangle a user-interface object occupies inside its parent's rectangle.
//
// Anchors are fractions of the parent's rectangle (0,0 its lower-left corner, 1,1 its upper
// right). When both anchors sit at one point the object keeps its size (`sizeDelta`) and sits at
// `anchoredPosition` from that point; when they span a range the object stretches with the
// parent, `sizeDelta` then being how much larger than the anchor range it is. `pivot` (fractions
// of the object's own rectangle) is the point that `anchoredPosition` places and that rotation
// and scale turn about. Units are canvas units (see Canvas); y is up.
//
// The object's Transform supplies rotation (about its z axis) and scale (x, y); its position is
// not used by the interface.

#include <array>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/field.h"
#include "platform/math/vector2.h"
#include "platform/ui/affine2d.h"
#include "platform/ui/ui_rect.h"

namespace redline {

class Canvas;

class RectTransform final : public Component {
    REDLINE_COMPONENT(RectTransform)

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    /// Position of the pivot relative to the anchors' reference point (canvas units).
    Vector2 anchoredPosition;
    /// Size beyond the anchor range (canvas units); the size itself when the anchors meet.
    Vector2 sizeDelta{100.0f, 100.0f};

    /// The rectangle in the object's own space, whose origin is the pivot.
    UiRect Rect() const { return Resolve().rect; }
    /// Width and height in canvas units.
    Vector2 Size() const { return Resolve().rect.Size(); }
    /// From the object's own space to screen pixels.
    Affine2D LocalToScreen() const { return Resolve().toScreen; }
    /// Screen corners: lower left, upper left, upper right, lower right.
    std::array<Vector2, 4> ScreenCorners() const;
    /// The smallest screen rectangle holding the corners.
    UiRect ScreenBounds() const;
    /// A screen point in the object's own space; nothing when the object is scaled to zero.
    std::optional<Vector2> ScreenToLocal(Vector2 screen) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    /// Sets both anchors, keeping nothing else.
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    /// Stretches over the anchor range with the edges inset by `offsetMin` (lower left) and
    /// `offsetMax` (upper right, usually negative or zero).
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);

    /// The RectTransform of the parent object, or null.
    RectTransform* ParentRect() const;
    /// The root canvas this object draws in, or null when it is under none.
    Canvas* RootCanvas() const;

    void Fields(FieldVisitor& v) override;

    struct Resolved {
        UiRect rect;
        Affine2D toScreen;
    };
    /// The rectangle and the map to the screen, walking up to the canvas. Outside any canvas the
    /// parent counts as an empty rectangle at the screen's origin.
    Resolved Resolve() const;
    /// The same for a child, given this object's resolved values (saves walking up again).
    Resolved ResolveChild(const Resolved& parent) const;
};

}  // namespace redline
