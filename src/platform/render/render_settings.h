#pragma once
// The scene-wide look: ambient light, the sky, and the culling switch that mirrored cameras flip.
// Values belong to the running engine and start from the defaults below; a scene sets them with a
// LightingSettings component.

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/field.h"
#include "platform/math/color.h"
#include "platform/render/material.h"

namespace redline {

class RenderSettings {
public:
    /// Light that reaches every surface from all sides (default (0.2, 0.2, 0.25)).
    static Color AmbientLight();
    static void SetAmbientLight(Color color);
    /// The sky cameras draw when they clear to the sky; never null (a default procedural sky).
    static std::shared_ptr<Material> Skybox();
    /// Null restores the default sky.
    static void SetSkybox(std::shared_ptr<Material> material);
    /// While set, front and back faces swap for culling (drawing through a mirror matrix).
    static bool InvertCulling();
    static void SetInvertCulling(bool invert);
};

/// A new procedural sky material ("Skybox/Procedural" with its default colours).
std::shared_ptr<Material> DefaultSkyMaterial();

/// Puts its values into RenderSettings while it is enabled (one per scene); when it goes (its
/// scene unloads) the defaults come back, so the next scene does not inherit its look.
class LightingSettings : public Behaviour {
    REDLINE_COMPONENT(LightingSettings)

    Color ambientLight{0.2f, 0.2f, 0.25f, 1.0f};
    /// Null keeps the default sky.
    std::shared_ptr<Material> skybox;

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace redline
