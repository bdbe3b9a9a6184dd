/*
 * Registers a canvas with the UiSystem while it is enabled and works out its scale from the
 * current screen size. ScaleFactor() returns a positive number on each path, falling back to 1 for
 * unusable sizes, which lets Size() divide by it. Nothing is cached, so a resized screen shows up
 * on the next call.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace redline {

void Canvas::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("sortingOrder", sortingOrder);
    v("uiScaleMode", uiScaleMode);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("scaleFactor", scaleFactor);
}

float Canvas::ScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    const Vector2 screen = UiSystem::Current().ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 ||
        screen.y <= 0)
        return 1.0f;
    // Blending in log space keeps 2x wider and 2x taller symmetric about the reference.
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // With a 1920x1080 reference, a 3840x1080 screen and a match of 0.5, the logs are 1 and 0,
    // their blend is 0.5 and the factor is about 1.41.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::Size() const { return UiSystem::Current().ScreenSize() / ScaleFactor(); }

bool Canvas::IsRootCanvas() const {
    for (GameObject* o = GetGameObject().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnCreate() {
    if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { UiSystem::Current().AddCanvas(this); }

void Canvas::OnDisable() { UiSystem::Current().RemoveCanvas(this); }

}  // namespace redline
