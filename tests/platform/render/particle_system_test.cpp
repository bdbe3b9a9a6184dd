// Particle systems without a window: continuous emission, bursts while emission is off, the
// lifetime, gravity, the quality level's particle budget, scene-file set-up, and none at all
// where nobody draws the frames.

#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

// Drives a particle system through simulated time and checks how many particles are alive at each
// point. Tests that build their own system start from MakeSystem, change a few fields, then let
// Simulate or Tick advance time. Emission over time and direct Emit calls feed the same count, so
// tests that need exact numbers switch the first off and use bursts. Emit acts at once, while the
// render statistics wait for a frame.
class ParticleSystemTest : public EngineTest {
protected:
    ParticleSystem* MakeSystem() {
        GameObject* o = CreateGameObject("Dust");
        o->GetTransform().SetPosition({0, 1, 0});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->startLifetime = 1.0f;
        ps->emission.rateOverTime = 30;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsContinuouslyAtItsRate) {
    ParticleSystem* ps = MakeSystem();
    Simulate(0.5);
    // 30 per second for 0.5 s makes 15; one either way is allowed for a birth that falls on the
    // edge of a step.
    EXPECT_NEAR(ps->ParticleCount(), 15, 1);
    // Lifetime 1 s: after two seconds births and deaths balance at rate x lifetime.
    Simulate(1.5);
    EXPECT_NEAR(ps->ParticleCount(), 30, 1);
    // Stop ends the births but leaves the living alone, so the test waits a little longer than the
    // 1 s lifetime for the last ones to go.
    ps->Stop();
    Simulate(1.1);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, WithEmissionOffOnlyBurstsEmit) {
    ParticleSystem* ps = MakeSystem();
    ps->emission.enabled = false;
    Simulate(1.0);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Emit(1);
    ps->Emit(4);
    EXPECT_EQ(ps->ParticleCount(), 5);
    EXPECT_EQ(RenderSystem::Get().Stats().particles, 0) << "counted at the next frame";
    GameObject* cam = CreateGameObject("Cam");
    // Ten units back at the height of the system, so that the burst is in view when the frame is
    // counted.
    cam->GetTransform().SetPosition({0, 1, -10});
    cam->AddComponent<Camera>();
    Tick();
    EXPECT_EQ(RenderSystem::Get().Stats().particles, 5);
    EXPECT_EQ(RenderSystem::Get().Stats().triangles, 10) << "two per billboard, headless too";
    Simulate(0.5);
    EXPECT_EQ(ps->ParticleCount(), 5);
    Simulate(0.55);
    EXPECT_EQ(ps->ParticleCount(), 0) << "a burst lives out its lifetime and no more";
    // Zero and negative counts are accepted and add nothing.
    ps->Emit(0);
    ps->Emit(-3);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

// A headless game draws nothing: its effects make no particles, continuous or burst, and start
// again as soon as frames are drawn.
TEST_F(ParticleSystemTest, FramesNobodyDrawsMakeNoParticles) {
    ParticleSystem* ps = MakeSystem();
    RenderSystem::Get().SetPassesWithoutWindow(false);
    EXPECT_FALSE(RenderSystem::FramesDrawn());
    Simulate(0.5);
    ps->Emit(5);
    EXPECT_EQ(ps->ParticleCount(), 0);
    RenderSystem::Get().SetPassesWithoutWindow(true);
    ps->Emit(5);
    Simulate(0.5);
    // 5 from the burst and 30 x 0.5 = 15 from the rate. The half second that nobody drew is not
    // made up for; that would give about 35.
    EXPECT_NEAR(ps->ParticleCount(), 20, 1);
}

TEST_F(ParticleSystemTest, ParticlesFlyAndFall) {
    ParticleSystem* ps = MakeSystem();
    ps->emission.enabled = false;
    ps->shapeAngle = 0;  // straight up
    ps->startSpeed = 4;
    ps->gravityModifier = 1;
    ps->Emit(1);
    Simulate(0.25);
    const auto& p = ps->Particles().at(0);
    // 4 - 9.81 x 0.25 is about 1.55, so the particle is still rising and must be above its start
    // at height 1.
    EXPECT_NEAR(p.velocity.y, 4 - 9.81f * 0.25f, 1e-3f);
    EXPECT_GT(p.position.y, 1.0f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, QualityBudgetCapsLiveParticles) {
    ParticleSystem* ps = MakeSystem();
    ps->emission.enabled = false;
    ps->maxParticles = 100;
    QualitySettings::SetQualityLevel(QualitySettings::Levels().size() - 1);
    ps->Emit(500);
    EXPECT_EQ(ps->ParticleCount(), 100);
    // Without this the 100 particles from the first burst would still be alive and hide the
    // smaller cap.
    ps->Clear();
    QualitySettings::SetQualityLevel(0);
    ps->Emit(500);
    // The cap is maxParticles times the level's share, with the fraction cut off.
    EXPECT_EQ(ps->ParticleCount(),
              static_cast<int>(100 * QualitySettings::Levels()[0].particleBudget));
}

TEST_F(ParticleSystemTest, AHugeRateFillsTheCapAndNoMore) {
    ParticleSystem* ps = MakeSystem();
    ps->maxParticles = 50;
    // In 0.1 s this asks for about 1e29 particles, far more than an int can hold, so the number
    // has to be limited before it is used as a count.
    ps->emission.rateOverTime = 1e30f;
    Simulate(0.1);
    // Compared with ParticleCap and not with 50, because the quality level has a say in the cap.
    EXPECT_EQ(ps->ParticleCount(), ps->ParticleCap());
    ps->emission.rateOverTime = 10;
    ps->Clear();
    Simulate(0.5);
    // 10 x 0.5 = 5; births still owed from the huge rate would fill the cap again instead.
    EXPECT_NEAR(ps->ParticleCount(), 5, 1) << "nothing of the huge rate is left over";
}

TEST_F(ParticleSystemTest, SceneFileSwitchesEmissionOff) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Sparks", "components": [
        {"type": "ParticleSystem", "fields": {"startLifetime": 0.5, "startColor": [1, 0.5, 0, 1],
         "emission": {"enabled": false, "rateOverTime": 50},
         "colorOverLifetime": {"enabled": true, "end": [1, 1, 1, 0]}}}]}]})"));
    auto* ps = FindByName("Sparks")->GetComponent<ParticleSystem>();
    EXPECT_FALSE(ps->emission.enabled);
    // Playing and emitting are separate switches: the system runs, yet makes nothing by itself.
    EXPECT_TRUE(ps->IsPlaying());
    Simulate(0.3);
    EXPECT_EQ(ps->ParticleCount(), 0);
    // A copy of the template keeps the switch (wheels copy their effect templates).
    auto* copy = Instantiate(ps->GetGameObject())->GetComponent<ParticleSystem>();
    EXPECT_FALSE(copy->emission.enabled);
}

}  // namespace
}  // namespace redline::test
