/*
 * Drives the camera manager and the player's follow camera in a small scene. SetUp loads that
 * scene, runs a frame and fetches the two components; the tests then call their methods or write
 * their input fields directly, as a menu or a player's controls would. Distances and look angles
 * build up over time, so those tests run simulated seconds before comparing. Tolerances allow for
 * the frame-sized steps in which camera and vehicle move.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "camera_audio/camera_manager.h"
#include "camera_audio/player_camera.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

// Three cameras (each with a listener of its own, as a scene author might leave them), a
// manager, and a player's vehicle with a fixed and a first-person viewpoint.
constexpr const char* kScene = R"({"objects": [
  {"name": "Grid Camera", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
  {"name": "Player Camera", "components": [{"type": "Camera"}, {"type": "PlayerCamera"}, {"type": "AudioListener"}]},
  {"name": "Cinematic Camera", "components": [{"type": "Camera"}]},
  {"name": "Cameras", "components": [{"type": "CameraManager", "fields": {
      "startingGridCamera": {"ref": "Grid Camera"}, "playerCamera": {"ref": "Player Camera"},
      "cinematicCamera": {"ref": "Cinematic Camera"}}}]},
  {"name": "Bike", "tag": "Player", "transform": {"position": [0, 0, 0]},
   "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}],
   "children": [
     {"name": "Bonnet View", "transform": {"position": [0, 1, 0.5]}, "components": [{"type": "ChildCameraPosition"}]},
     {"name": "Rider View", "transform": {"position": [0, 1.4, -0.2]},
      "components": [{"type": "ChildCameraPosition", "fields": {"mode": "FirstPerson"}}]}]}
]})";

class CameraTest : public test::EngineTest {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, which is why the tests use both
    // pointers without checking them for null.
    void SetUp() override {
        ASSERT_TRUE(LoadSceneText(kScene));
        Tick();
        manager = CameraManager::instance.Get();
        ASSERT_NE(manager, nullptr);
        follow = engine->Find<PlayerCamera>();
        ASSERT_NE(follow, nullptr);
    }
    // The name has to exist in the scene, since the object found is dereferenced unchecked.
    Camera* CameraNamed(const char* name) {
        return engine->FindByName(name)->GetComponent<Camera>();
    }

    CameraManager* manager = nullptr;
    PlayerCamera* follow = nullptr;
};

TEST_F(CameraTest, EachActivationLeavesOneCameraOnWithTheOnlyListener) {
    EXPECT_EQ(engine->FindAll<AudioListener>(true).size(), 1u);
    struct Case {
        void (CameraManager::*activate)();
        const char* enabled;
    };
    // The last case returns to a camera that the case before it switched off, so switching one
    // back on is covered as well.
    const Case cases[] = {{&CameraManager::ActivateStartingGridCamera, "Grid Camera"},
                          {&CameraManager::ActivatePlayerCamera, "Player Camera"},
                          {&CameraManager::ActivateCinematicCamera, "Cinematic Camera"},
                          {&CameraManager::ActivatePlayerCamera, "Player Camera"}};
    for (const Case& c : cases) {
        (manager->*c.activate)();
        Tick();
        for (const char* name : {"Grid Camera", "Player Camera", "Cinematic Camera"})
            EXPECT_EQ(CameraNamed(name)->Enabled(), std::string(name) == c.enabled) << c.enabled;
        std::vector<AudioListener*> listeners = engine->FindAll<AudioListener>(true);
        ASSERT_EQ(listeners.size(), 1u);
        // The listener sits on a direct child of the enabled camera with no offset, so sound is
        // heard from exactly where the picture is taken.
        EXPECT_EQ(listeners[0]->GetTransform().Parent(), &CameraNamed(c.enabled)->GetTransform());
        EXPECT_EQ(listeners[0]->GetTransform().LocalPosition(), Vector3::Zero());
    }
}

TEST_F(CameraTest, ViewpointsCycleFixedFirstPersonChase) {
    // The bike carries two viewpoint markers, and the cycle visits both before it falls back to
    // the chase view. The fourth switch shows that it wraps round.
    ASSERT_EQ(follow->fixedCamPosition.size(), 2u);
    const CameraMode expected[] = {CameraMode::Fixed, CameraMode::FirstPerson, CameraMode::Chase,
                                   CameraMode::Fixed};
    for (CameraMode mode : expected) {
        follow->SwitchCameras();
        EXPECT_EQ(follow->cameraMode, mode);
        Tick();
    }
    // In the fixed view the camera sits on the marker.
    EXPECT_NEAR(Vector3::Distance(follow->GetTransform().Position(), {0, 1, 0.5f}), 0, 1e-4f);
}

TEST_F(CameraTest, ChaseSettlesAtSixMetresBehindAtTwentyMetresASecond) {
    // Heading along +Z at 20 m/s; the chase distance grows by 0.05 s per m/s of speed.
    auto* body = engine->FindByName("Bike")->GetComponent<Rigidbody>();
    body->SetVelocity({0, 0, 20});
    Simulate(4.0);
    // 20 m/s times 0.05 s adds 1 m to a distance of 5 m at rest, giving 6 m. Four seconds leave
    // time for the smoothed value to settle.
    EXPECT_NEAR(follow->currentDistance, 6.0f, 0.02f);
    Vector3 offset =
        engine->FindByName("Bike")->GetTransform().Position() - follow->GetTransform().Position();
    // Only the horizontal distance counts here, as the camera also rides higher or lower than the
    // bike. In a frame of 1/60 s the bike covers 20 / 60 = 0.33 m, which fits within the 0.4 m
    // allowed.
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 6.0f, 0.4f);  // the bike moves on within a frame
    EXPECT_NEAR(follow->velocityDir.z, 20.0f, 0.01f);
    // Looking back turns the wanted yaw half way round.
    follow->lookBack = true;
    Tick();
    // The bike heads along +Z, a yaw of 0, so looking back wants 180. DeltaAngle makes 180 and
    // -180 count as the same direction.
    EXPECT_NEAR(DeltaAngle(follow->wantedRotationAngle, 180.0f), 0.0f, 0.5f);
}

TEST_F(CameraTest, FirstPersonLookEasesBackAfterASecondWithoutInput) {
    // Index 1 selects the second marker, the first-person one, without stepping through the fixed
    // view.
    follow->index = 1;
    follow->CycleCameraPositions();
    ASSERT_EQ(follow->cameraMode, CameraMode::FirstPerson);
    follow->orbitX = 1;  // a full-right look for half a second
    Simulate(0.5);
    // Half a second of full input giving 50 means the look turns at about 100 per second.
    EXPECT_NEAR(follow->x, 50.0f, 1.0f);
    follow->orbitX = 0;
    Simulate(0.9);
    EXPECT_NEAR(follow->x, 50.0f, 1.0f) << "no easing before a second has passed";
    // This brings the time without input to 2.9 s, which leaves about 1.9 s for the easing itself.
    Simulate(2.0);
    EXPECT_LT(std::abs(follow->x), 1.0f);
    // Limits hold however long the look lasts.
    follow->orbitX = -1;
    follow->orbitY = -1;
    // At about 100 per second, three seconds ask for a turn of some 300, and the exact comparisons
    // below then expect the limits themselves. Negative vertical input raises y, hence the maximum
    // there.
    Simulate(3.0);
    EXPECT_FLOAT_EQ(follow->x, follow->xMinLimit);
    EXPECT_FLOAT_EQ(follow->y, follow->yMaxLimit);
}

}  // namespace
}  // namespace redline
