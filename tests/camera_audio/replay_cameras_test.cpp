// The replay's cinematic camera, the orbit camera and the frame-rate readout.

#include <gtest/gtest.h>

#include <cmath>

#include "camera_audio/cinematic_camera.h"
#include "camera_audio/framerate_counter.h"
#include "camera_audio/orbit_around_camera.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

// Spots A and B lie 10 m either side of the bike's start; C is far off.
constexpr const char* kScene = R"({"objects": [
  {"name": "Spots", "children": [
    {"name": "A", "transform": {"position": [-10, 0, 0]}},
    {"name": "Group", "transform": {"position": [500, 0, 0]}, "children": [
      {"name": "B", "transform": {"position": [-490, 0, 0]}}]},
    {"name": "C", "transform": {"position": [0, 0, 400]}}]},
  {"name": "Cinematic", "components": [{"type": "Camera", "fields": {"fieldOfView": 45}},
    {"type": "CinematicCamera", "fields": {"CameraPositionsParent": {"ref": "Spots"}}}]},
  {"name": "Orbit", "components": [{"type": "Camera"}, {"type": "OrbitAroundCamera"}]},
  {"name": "Fps", "components": [{"type": "Text"}, {"type": "FramerateCounter"}]},
  {"name": "Bike", "tag": "Player", "transform": {"position": [0, 0, 0]}}
]})";

class ReplayCamerasTest : public test::EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadSceneText(kScene));
        Tick();
        cinematic = engine->Find<CinematicCamera>();
        bike = &engine->FindByName("Bike")->GetTransform();
    }
    Vector3 CinematicPosition() { return cinematic->GetTransform().Position(); }

    CinematicCamera* cinematic = nullptr;
    Transform* bike = nullptr;
};

TEST_F(ReplayCamerasTest, TheCinematicCameraStandsAtTheNearestSpotLookingAtTheBike) {
    // Every spot below the parent counts, in hierarchy order (the group itself too).
    ASSERT_EQ(cinematic->cameraPositions.size(), 4u);
    EXPECT_EQ(cinematic->target.Get(), bike);
    // Equal distances: the spot listed first wins.
    EXPECT_EQ(cinematic->closestPosition->GetGameObject().Name(), "A");
    EXPECT_LT((CinematicPosition() - Vector3(-10, 0, 0)).Magnitude(), 1e-4f);

    const struct {
        Vector3 bike;
        const char* spot;
    } cases[] = {{{3, 0, 0}, "B"}, {{-3, 0, 20}, "A"}, {{0, 0, 300}, "C"}, {{480, 0, 0}, "Group"}};
    for (const auto& c : cases) {
        bike->SetPosition(c.bike);
        Tick();
        EXPECT_EQ(cinematic->closestPosition->GetGameObject().Name(), c.spot);
        const Vector3 toBike = (c.bike - CinematicPosition()).Normalized();
        EXPECT_GT(Vector3::Dot(cinematic->GetTransform().Forward(), toBike), 0.9999f) << c.spot;
    }
}

TEST_F(ReplayCamerasTest, TheCinematicCameraZoomsWithDistanceInRealTime) {
    const struct {
        float distance;
        float fov;
    } cases[] = {{0, 30}, {15, 30}, {30, 30}, {60, 45}, {120, 52.5f}, {3000, 59.7f}};
    for (const auto& c : cases)
        EXPECT_NEAR(CinematicCamera::WantedFieldOfView(c.distance), c.fov, 0.01f) << c.distance;

    // 110 m from spot C: the zoom eases from 45 toward 52.5 degrees, also with game time stopped.
    bike->SetPosition({0, 0, 290});
    Time::SetScale(0);
    Simulate(3);
    EXPECT_NEAR(cinematic->GetComponent<Camera>()->fieldOfView, 30 + 30 * (1 - 30.0f / 110), 0.5f);
}

TEST_F(ReplayCamerasTest, TheOrbitCameraCirclesTheBikeOnceIn72SecondsEvenWhilePaused) {
    auto* orbit = engine->Find<OrbitAroundCamera>();
    bike->SetPosition({5, 0, 5});
    Time::SetScale(0);
    const float start = orbit->x;
    for (int i = 0; i < 4; ++i) {
        Simulate(18);
        const Vector3 offset = orbit->GetTransform().Position() - bike->Position();
        EXPECT_NEAR(offset.y, 1, 1e-3f);
        EXPECT_NEAR(Vector3(offset.x, 0, offset.z).Magnitude(), 7, 1e-2f);
        EXPECT_GT(Vector3::Dot(orbit->GetTransform().Forward(), (-offset).Normalized()), 0.9999f);
    }
    EXPECT_NEAR(orbit->x - start, 360, 0.5f);
}

TEST_F(ReplayCamerasTest, TheFrameRateReadoutShowsWholeFramesPerSecondInTrafficLightColours) {
    auto* counter = engine->Find<FramerateCounter>();
    Text* label = counter->GetComponent<Text>();
    const struct {
        float fps;
        const char* text;
        Color color;
    } cases[] = {{60, "60 FPS", Color::Green()},  {30, "30 FPS", Color::Green()},
                 {25, "25 FPS", Color::Yellow()}, {20, "20 FPS", Color::Yellow()},
                 {12, "12 FPS", Color::Red()}};
    // Exactly 20 or 30 keeps the colour of the readout before.
    for (const auto& c : cases) {
        Simulate(2.0, 1.0f / c.fps);
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->color, c.color) << c.text;
    }
    // Paused, the game time stands still but the frames still come: the readout goes on.
    Time::SetScale(0);
    Simulate(2.0, 1.0f / 50);
    EXPECT_EQ(label->text, "50 FPS");
    EXPECT_TRUE(std::isfinite(counter->accum));
}

}  // namespace
}  // namespace redline
