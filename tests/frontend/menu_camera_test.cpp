// The showroom's orbiting camera: easing towards its targets, the pitch limits, and which
// input orbits it (one touch, or the mouse with the orbit button; never two touches, never with
// the pointer away from the showroom).

#include "frontend/menu_camera.h"

#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input_system.h"
#include "platform/input/input_timeline.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

using At = InputTimeline::At;

// Runs the orbiting camera against a fixed target and checks how its view follows its targets.
// velX and velY hold the yaw and pitch aimed at, while x and y ease towards them, so the tests
// read the first pair to see what input did and the second to see motion. Touches are scripted on
// frames counted from the current one and take effect as the following ticks run.
class MenuCameraTest : public EngineTest {
protected:
    MenuCameraTest() {
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(LoadSceneText(R"({"objects": [
            {"name": "Target", "transform": {"position": [0, 1, 0]}},
            {"name": "Camera", "components": [{"type": "MenuCamera", "fields": {
                "target": {"ref": "Target", "component": "Transform"}}}]}]})"));
        camera = engine->FindByName("Camera")->GetComponent<MenuCamera>();
        Tick();
    }
    void Play(InputTimeline timeline) { engine->Service<InputSystem>().SetTimeline(std::move(timeline)); }
    // The frame last run. Events placed at Now() + 1 land in the next Tick, so a script must be
    // followed by at least as many ticks as its largest offset.
    uint64_t Now() const { return Time::FrameCount(); }

    MenuCamera* camera = nullptr;
};

TEST_F(MenuCameraTest, EasesTowardsItsStartingViewAtItsDistanceFromTheTarget) {
    EXPECT_FLOAT_EQ(camera->velX, -4);
    EXPECT_FLOAT_EQ(camera->velY, 18);
    Simulate(1);
    // From 0, one time constant covers 1 - 1/e, or 63 per cent, of the way: about 11.4 of 18. The
    // bounds of 9.9 and 13.5 leave room for the frame steps.
    EXPECT_GT(camera->y, 18 * 0.55f);  // about a second's time constant
    EXPECT_LT(camera->y, 18 * 0.75f);
    Simulate(8);
    EXPECT_NEAR(camera->y, 18, 0.1f);
    EXPECT_NEAR(camera->x, -4, 0.1f);
    const Vector3 offset = camera->GetTransform().Position() - Vector3(0, 1, 0);
    EXPECT_NEAR(offset.Magnitude(), 5, 1e-3f);
    EXPECT_GT(offset.y, 0) << "a positive pitch looks down from above";
}

TEST_F(MenuCameraTest, PitchTargetsStopAtTheLimitsWhileYawIsFree) {
    camera->SetValues(720, 200);
    Simulate(10);
    // The target itself is held at 80, not just the eased value, so a later drag down responds at
    // once and does not first have to work off the 120 degrees of excess.
    EXPECT_FLOAT_EQ(camera->velY, 80);
    EXPECT_NEAR(camera->y, 80, 0.1f);
    // Yaw keeps its two full turns. Wrapping 720 to 0 would fail here.
    EXPECT_GT(camera->x, 700);
    // A whole turn is taken off before clamping: -370 becomes -10 and 400 becomes 40, both inside
    // the limits. Clamping alone would give -20 and 80.
    EXPECT_FLOAT_EQ(MenuCamera::ClampAngle(-370, -20, 80), -10);
    EXPECT_FLOAT_EQ(MenuCamera::ClampAngle(400, -20, 80), 40);
}

TEST_F(MenuCameraTest, OneTouchOrbitsTwoDoNotAndAPointerAwayFromTheShowroomNeither) {
    // Lets the opening ease finish, so the later changes come from the touches.
    Simulate(10);
    const float start = camera->velX;
    Play(InputTimeline()
             .BeginTouch({600, 300}, At::Frame(Now() + 1))
             .MoveTouch(0, {650, 300}, At::Frame(Now() + 2))
             .MoveTouch(0, {700, 300}, At::Frame(Now() + 3))
             .EndTouch(0, At::Frame(Now() + 4)));
    // One tick more than the last scripted frame, so the finger is up before the next script
    // begins.
    Tick(5);
    EXPECT_GT(camera->velX, start + 50) << "a finger moving right turns the view";

    const float afterOne = camera->velX;
    Play(InputTimeline()
             .BeginTouch({600, 300}, At::Frame(Now() + 1))
             .BeginTouch({900, 300}, At::Frame(Now() + 1))
             .MoveTouch(0, {700, 300}, At::Frame(Now() + 2))
             .EndTouch(0, At::Frame(Now() + 3))
             .EndTouch(1, At::Frame(Now() + 3)));
    Tick(4);
    // The first finger moved 100 pixels, as far as in the single-touch case, so the second finger
    // is what holds the target still.
    EXPECT_FLOAT_EQ(camera->velX, afterOne);

    camera->MouseOverRectTransform(false);
    // Few frames have passed since the drag, so x still lags behind velX. That gap is what the
    // last check needs: x must go on rising while the target stays put.
    const float eased = camera->x;
    Play(InputTimeline()
             .BeginTouch({600, 300}, At::Frame(Now() + 1))
             .MoveTouch(0, {700, 300}, At::Frame(Now() + 2))
             .EndTouch(0, At::Frame(Now() + 3)));
    Tick(4);
    EXPECT_FLOAT_EQ(camera->velX, afterOne);
    EXPECT_GT(camera->x, eased) << "it still finishes easing towards the last target";
}

}  // namespace
}  // namespace redline::test
