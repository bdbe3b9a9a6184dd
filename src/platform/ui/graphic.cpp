/*
 * Works out the colour a graphic is drawn with and makes sure its object has a RectTransform.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace redline {

float ClampUnit(float v) {
    if (std::isnan(v)) return 0.0f;
    return v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}

void Graphic::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("color", color);
    v("raycastTarget", raycastTarget);
}

void Graphic::OnCreate() { GetRectTransform(); }

RectTransform& Graphic::GetRectTransform() {
    if (RectTransform* r = GetComponent<RectTransform>()) return *r;
    return *GetGameObject().AddComponent<RectTransform>();
}

// Each alpha is limited before the product: a colour alpha of 1.5 under a group at 0.5 gives 0.5,
// not 0.75.
Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * tint;
    c.a = ClampUnit(c.a) * ClampUnit(groupAlpha);
    return c;
}

}  // namespace redline
