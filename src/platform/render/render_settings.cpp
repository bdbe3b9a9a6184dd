/*
 * Forwards the scene-wide look to the environment held by the running engine's RenderSystem, which
 * is where camera passes read it; no copy is kept here.
 */
#include "platform/render/render_settings.h"

#include "platform/render/render_system.h"

namespace redline {

Color RenderSettings::AmbientLight() {
    return RenderSystem::Get().environment.ambientLight;
}

void RenderSettings::SetAmbientLight(Color color) {
    RenderSystem::Get().environment.ambientLight = color;
}

std::shared_ptr<Material> RenderSettings::Skybox() {
    auto& env = RenderSystem::Get().environment;
    // Made on first use and then kept, so later calls return the same material until SetSkybox
    // replaces it.
    if (!env.skybox) env.skybox = DefaultSkyMaterial();
    return env.skybox;
}

void RenderSettings::SetSkybox(std::shared_ptr<Material> material) {
    RenderSystem::Get().environment.skybox = std::move(material);
}

bool RenderSettings::InvertCulling() {
    return RenderSystem::Get().environment.invertCulling;
}

void RenderSettings::SetInvertCulling(bool invert) {
    RenderSystem::Get().environment.invertCulling = invert;
}

void LightingSettings::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("ambientLight", ambientLight);
    v("skybox", skybox);
}

void LightingSettings::OnDisable() {
    // A fresh Environment supplies the default colour.
    RenderSettings::SetAmbientLight(RenderSystem::Environment{}.ambientLight);
    RenderSettings::SetSkybox(nullptr);
}

void LightingSettings::OnEnable() {
    // Copied only here, so editing the fields of an enabled component shows after it is enabled
    // again.
    RenderSettings::SetAmbientLight(ambientLight);
    RenderSettings::SetSkybox(skybox);
}

}  // namespace redline
