// The particle effects a motorbike makes (dust and tyre smoke under its wheels, nitro flames)
// draw soft round sprites that fade out over their life, never hard-edged squares.

#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "vehicle_fixture.h"

namespace redline::test {
namespace {

class EffectSpritesTest : public VehicleTest {};

TEST_F(EffectSpritesTest, EveryEffectOfABikeIsASoftRoundSpriteThatFadesOut) {
    ASSERT_TRUE(LoadTestTrack({Vehicle("PlayerVehicles/Falcon")}));
    Tick();
    std::vector<ParticleSystem*> effects;
    for (ParticleSystem* p : Bike()->GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
        effects.push_back(p);
    // Dust and smoke per wheel, and the flames.
    ASSERT_GE(effects.size(), 5u);
    for (ParticleSystem* effect : effects) {
        const std::string name = effect->GetGameObject().Path();
        const std::shared_ptr<Material> material = effect->SharedMaterial();
        ASSERT_TRUE(material) << name;
        const auto* sprite = dynamic_cast<const Texture2D*>(material->mainTexture.get());
        ASSERT_NE(sprite, nullptr) << name << ": no texture, so it draws a square";
        const int w = sprite->Width(), h = sprite->Height();
        // Clear at the corners and along the edges, dense in the middle.
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0},
                            {0, h / 2}})
            EXPECT_LT(sprite->GetPixel(x, y).a, 0.05f) << name << " at " << x << ", " << y;
        EXPECT_GT(sprite->GetPixel(w / 2, h / 2).a, 0.6f) << name;
        EXPECT_TRUE(effect->colorOverLifetime.enabled) << name;
        EXPECT_LT(effect->colorOverLifetime.end.a, 0.05f) << name << " does not fade out";
        // Flames add light; smoke and dust cover what is behind them.
        const bool flame = name.find("Nitro") != std::string::npos;
        EXPECT_EQ(material->shader->Name(), flame ? "Particles/Additive" : "Particles/Alpha Blended")
            << name;
    }
}

}  // namespace
}  // namespace redline::test
