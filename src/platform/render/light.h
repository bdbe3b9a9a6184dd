#pragma once
// Light: a directional light (like the sun: it shines along its object's forward axis) or a point
// light (it shines from its object's position out to `range`). The brightest directional light
// is the main light; it alone casts shadows.

#include "platform/core/behaviour.h"
#include "platform/core/enum_names.h"
#include "platform/core/field.h"
#include "platform/math/color.h"

namespace redline {

REDLINE_ENUM(LightType, Directional, Point)
REDLINE_ENUM(LightShadows, None, Hard, Soft)

class Light : public Behaviour {
    REDLINE_COMPONENT(Light)

    LightType type = LightType::Directional;
    Color color = Color::White();
    /// Multiplies the colour; 1 is the colour as given.
    float intensity = 1.0f;
    /// Reach of a point light in metres; it fades to nothing there.
    float range = 10.0f;
    /// Shadows of the main light (further limited by the quality level).
    LightShadows shadows = LightShadows::None;
    /// How dark a shadow is: 0 (none) to 1 (no direct light at all).
    float shadowStrength = 1.0f;

    /// Colour times intensity.
    Color Radiance() const { return color * intensity; }

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace redline
