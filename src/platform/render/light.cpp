/*
 * Passes a light's fields to a visitor after those of its base, and registers the light with the
 * render system while it is enabled.
 */
#include "platform/render/light.h"

#include "platform/render/render_system.h"

namespace redline {

void Light::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("type", type);
    v("color", color);
    v("intensity", intensity);
    v("range", range);
    v("shadows", shadows);
    v("shadowStrength", shadowStrength);
}

void Light::OnEnable() {
    RenderSystem::Get().Register(this);
}
void Light::OnDisable() {
    RenderSystem::Get().Unregister(this);
}

}  // namespace redline
