// The player's control: keyboard and pad paths, camera requests, respawn and pause requests,
// and the automatic switch between keyboard and pad.

#include "control/player_control.h"

#include <gtest/gtest.h>

#include "camera_audio/player_camera.h"
#include "control/control_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "support/race_recorders.h"

namespace redline::test {
namespace {

// Drives a loaded rig with scripted key, pad and mouse events and checks what the control hands to
// the vehicle, the camera and the race. Next scripts the input, Frame or Tick lets it take effect,
// and the checks then read the public fields of the bike, car or camera. Tests that expect pad
// behaviour first run enough frames for a physics step, because that is where the control changes
// device. The fixture loads a bike rig with keyboard input, while tests that need another rig
// derive from ControlTest directly and load their own.
class PlayerControlTest : public ControlTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadRig({{"inputType", "Desktop"}}));
        cam = Find<PlayerCamera>();
    }
    // Found once, in the rig that SetUp loads. A test that replaces the engine, as the
    // auto-acceleration one does, must look the camera up again before using it.
    PlayerCamera* cam = nullptr;
    // Being a member, it exists before SetUp runs, so it is in place before the rig loads.
    LogCapture log;
};

TEST_F(PlayerControlTest, TheKeyboardDrivesThroughTheRampingNamedAxes) {
    Next([](InputTimeline& t, At at) { t.Press(KeyCode::UpArrow, at).Press(KeyCode::RightArrow, at); });
    Frame();
    // "Vertical" and "Horizontal" ramp at 3 units a second.
    EXPECT_NEAR(bike->motorInput, 3.0f / 60, 0.01f);
    // One frame at 60 a second adds 3/60 = 0.05. A jump straight to 1 would fail here, which is
    // what tells a ramp from a raw key state.
    EXPECT_NEAR(bike->steerInput, 3.0f / 60, 0.01f);
    EXPECT_FLOAT_EQ(bike->brakeInput, 0);
    // Full deflection takes 20 frames at 0.05 each, so 30 more leave a margin and also show that
    // the value stops at 1.
    Frame(30);
    EXPECT_FLOAT_EQ(bike->motorInput, 1);
    EXPECT_FLOAT_EQ(bike->steerInput, 1);
    // The other direction of "Vertical" brakes; both can never be active together.
    Next([](InputTimeline& t, At at) {
        t.Release(KeyCode::UpArrow, at).Press(KeyCode::DownArrow, at).Press(KeyCode::LeftShift, at);
    });
    // Sweeping from 1 to -1 at 0.05 a frame would take 40 frames. Full brake after 30 therefore
    // depends on the axis dropping its old value faster than it ramps.
    Frame(30);
    EXPECT_FLOAT_EQ(bike->motorInput, 0);
    EXPECT_FLOAT_EQ(bike->brakeInput, 1);
    EXPECT_TRUE(bike->usingNitro);
}

// Derives from ControlTest and not from PlayerControlTest, whose SetUp would load the bike rig
// first.
class PlayerControlCarTest : public ControlTest {};

TEST_F(PlayerControlCarTest, TheKeyboardDrivesACarWithItsHandbrakeAndLetsGoWhenSwitchedOff) {
    ASSERT_TRUE(LoadRig({{"inputType", "Desktop"}}, nlohmann::json::array(), true, "Car_Controller"));
    ASSERT_NE(car, nullptr);
    Next([](InputTimeline& t, At at) {
        t.Press(KeyCode::UpArrow, at).Press(KeyCode::LeftArrow, at).Press(KeyCode::Space, at);
    });
    Frame(30);
    EXPECT_FLOAT_EQ(car->motorInput, 1);
    EXPECT_FLOAT_EQ(car->steerInput, -1);
    EXPECT_FLOAT_EQ(car->handbrakeInput, 1);
    // The keys are still held and no frame runs before the checks, so the zeros have to be written
    // by the disabling itself. A vehicle left with its last input would keep driving.
    player->SetEnabled(false);
    EXPECT_FLOAT_EQ(car->motorInput, 0);
    EXPECT_FLOAT_EQ(car->steerInput, 0);
    EXPECT_FLOAT_EQ(car->handbrakeInput, 0);
}

TEST_F(PlayerControlTest, BrakeWinsOverThrottleAlsoUnderAutoAcceleration) {
    struct Case {
        const char* saved;  // "AutoAcceleration"
        KeyCode key;
        float motor, brake;
    } cases[] = {{"True", KeyCode::None, 1, 0},  {"True", KeyCode::DownArrow, 0, 1},
                 {"False", KeyCode::None, 0, 0}, {"true", KeyCode::None, 0, 0},
                 {"False", KeyCode::UpArrow, 1, 0}};
    // The lower-case "true" row pins the exact comparison: that text leaves auto acceleration off.
    // The "True" row with DownArrow shows the brake taking the automatic throttle from 1 to 0.
    for (const Case& c : cases) {
        // The old engine has to go first. Assigning the new one directly would construct it while
        // the old one was still alive.
        engine.reset();
        engine = std::make_unique<Engine>();
        // Stored before the rig loads, so the control finds the setting when it starts.
        Prefs::SetString("AutoAcceleration", c.saved);
        ASSERT_TRUE(LoadRig({{"inputType", "Desktop"}}));
        Frame();
        EXPECT_EQ(Find<PlayerControl>()->autoAcceleration, std::string(c.saved) == "True");
        if (c.key != KeyCode::None) Next([&](InputTimeline& t, At at) { t.Press(c.key, at); });
        Frame(30);
        EXPECT_FLOAT_EQ(bike->motorInput, c.motor) << c.saved << " " << static_cast<int>(c.key);
        EXPECT_FLOAT_EQ(bike->brakeInput, c.brake) << c.saved;
    }
}

TEST_F(PlayerControlTest, ThePadDrivesOnItsTriggersStickAndButtons) {
    Next([](InputTimeline& t, At at) {
        t.SetPadAxis(PadAxis::RightTrigger, 0.7f, at)
            .SetPadAxis(PadAxis::LeftX, -0.6f, at)
            .Press(KeyCode::JoystickButton0, at);
    });
    // The rig starts on the keyboard, so the pad has to be noticed in a physics step before its
    // axes drive anything.
    Frame(2);
    ASSERT_EQ(player->inputController, InputController::XboxController);
    // Compared with the named axis and not with the raw 0.7, since the axis may reshape the raw
    // value, for example with a dead zone. The bounds below keep two zeros from passing as equal.
    EXPECT_FLOAT_EQ(bike->motorInput, Input::GetAxis("RT"));
    EXPECT_GT(bike->motorInput, 0.6f);
    EXPECT_FLOAT_EQ(bike->steerInput, Input::GetAxis("LeftAnalogHorizontal"));
    EXPECT_LT(bike->steerInput, -0.4f);
    EXPECT_TRUE(bike->usingNitro);
    // The left trigger brakes, and takes the throttle away.
    Next([](InputTimeline& t, At at) { t.SetPadAxis(PadAxis::LeftTrigger, 1, at); });
    // The right trigger is still held at 0.7 here, so the zero throttle comes from the brake and
    // not from a release.
    Frame();
    EXPECT_FLOAT_EQ(bike->brakeInput, 1);
    EXPECT_FLOAT_EQ(bike->motorInput, 0);
}

TEST_F(PlayerControlTest, PadRespawnAsksEveryFrameItIsHeldReturnOncePerPress) {
    RaceManager::instance->raceStarted = true;
    Rigidbody& body = *player->GetComponent<Rigidbody>();
    // Counts the frames after which the bike stood on its respawn node again.
    auto countRespawns = [&](int frames) {
        int respawns = 0;
        for (int i = 0; i < frames; ++i) {
            // Moved away before each frame, so a z below -39 afterwards can only mean that this
            // frame put the bike back. Without the move, one respawn would be counted again on
            // later frames.
            body.SetPosition({50, 0, 50});
            Frame();
            if (body.Position().z < -39) ++respawns;
        }
        return respawns;
    };
    Next([](InputTimeline& t, At at) { t.Press(KeyCode::Return, at); });
    // Return stays down for all five frames, yet only the frame of the press respawns.
    EXPECT_EQ(countRespawns(5), 1);
    Next([](InputTimeline& t, At at) {
        t.Release(KeyCode::Return, at).Press(KeyCode::JoystickButton3, at);  // "Y"
    });
    // Lets the device change to the pad before counting starts, otherwise the first frames would
    // still run the keyboard path.
    Frame(2);
    ASSERT_EQ(player->inputController, InputController::XboxController);
    EXPECT_EQ(countRespawns(5), 5);
}

TEST_F(PlayerControlTest, EscapePausesAndResumesTheRace) {
    RaceManager& race = *RaceManager::instance;
    race.SwitchRaceState(RaceState::Racing);
    Next([](InputTimeline& t, At at) { t.Press(KeyCode::Escape, at); });
    Frame(3);  // held: one pause, not a toggle every frame
    EXPECT_EQ(race._raceState, RaceState::Paused);
    EXPECT_FLOAT_EQ(Time::Scale(), 0);
    Next([](InputTimeline& t, At at) { t.Release(KeyCode::Escape, at); });
    // The release gets a frame of its own, so the next Escape counts as a new press. It is read
    // while the time scale is 0, so pausing must not stop the control from seeing keys.
    Frame();
    Next([](InputTimeline& t, At at) { t.Press(KeyCode::Escape, at); });
    Frame();
    EXPECT_EQ(race._raceState, RaceState::Racing);
    EXPECT_FLOAT_EQ(Time::Scale(), 1);
}

TEST_F(PlayerControlTest, LookRequestsReachTheCameraAndLeftPlusRightLooksBack) {
    struct Case {
        std::vector<KeyCode> keys;
        bool left, right, back;
    } cases[] = {{{KeyCode::Q}, true, false, false},
                 {{KeyCode::E}, false, true, false},
                 {{KeyCode::Q, KeyCode::E}, true, true, true},
                 {{KeyCode::C}, false, false, true},
                 {{}, false, false, false}};
    for (const Case& c : cases) {
        Next([&](InputTimeline& t, At at) {
            // Releases the three keys before pressing this case's own, so nothing is carried over
            // from the case before. The last case, with no keys, shows that the requests also fall
            // back to false.
            for (KeyCode k : {KeyCode::Q, KeyCode::E, KeyCode::C}) t.Release(k, at);
            for (KeyCode k : c.keys) t.Press(k, at);
        });
        Frame();
        EXPECT_EQ(cam->lookLeft, c.left);
        EXPECT_EQ(cam->lookRight, c.right);
        EXPECT_EQ(cam->lookBack, c.back);
    }
    // Rolling backwards faster than 2 m/s looks back too.
    cam->velocityDir = {0, 0, -2.5f};
    // The last case left no look key down, so the speed of -2.5 is the sole cause of looking back
    // here.
    Frame();
    EXPECT_TRUE(cam->lookBack);
    // Switched off, the control clears the requests and lets go of the vehicle.
    Next([](InputTimeline& t, At at) { t.Press(KeyCode::Q, at).Press(KeyCode::UpArrow, at); });
    // Ten frames at 0.05 bring the throttle to about 0.5, so the zero after switching off is a
    // real change.
    Frame(10);
    ASSERT_TRUE(cam->lookLeft);
    player->SetEnabled(false);
    EXPECT_FALSE(cam->lookLeft);
    EXPECT_FALSE(cam->lookBack);
    EXPECT_FLOAT_EQ(bike->motorInput, 0);
}

TEST_F(PlayerControlTest, TheDeviceSwitchesItselfBothWays) {
    Next([](InputTimeline& t, At at) { t.SetPadAxis(PadAxis::RightX, 0.9f, at); });
    Frame(2);  // a physics step
    EXPECT_EQ(player->inputController, InputController::XboxController);
    EXPECT_TRUE(log.Contains("Switched to Controller input"));
    // A key going down while the pad still reports activity changes nothing.
    Next([](InputTimeline& t, At at) { t.Press(KeyCode::W, at); });
    Frame(2);  // a physics step
    EXPECT_EQ(player->inputController, InputController::XboxController);
    // With the pad at rest, a mouse click switches back.
    Next([](InputTimeline& t, At at) {
        t.SetPadAxis(PadAxis::RightX, 0, at).Press(KeyCode::Mouse0, at);
    });
    Frame(2);  // a physics step
    EXPECT_EQ(player->inputController, InputController::Keyboard);
    EXPECT_TRUE(log.Contains("Switched to Keyboard input"));
}

// At a high frame rate most frames have no physics step; a key tapped in one of them still
// switches the device at the next step.
TEST_F(PlayerControlTest, AKeyTappedInAFrameWithoutAPhysicsStepStillSwitchesToTheKeyboard) {
    // Set by hand, with the pad idle. The two frames that follow show that an idle pad alone does
    // not hand control back to the keyboard.
    player->inputController = InputController::XboxController;
    Frame(2);
    ASSERT_EQ(player->inputController, InputController::XboxController);
    Next([](InputTimeline& t, At at) { t.Press(KeyCode::A, at); });
    Tick(1, 0.001f);  // far shorter than a physics step
    Next([](InputTimeline& t, At at) { t.Release(KeyCode::A, at); });
    // The key is already up again before any physics step has run. The press has to be remembered
    // until that step, because reading the key's state there would miss it.
    Tick(1, 0.001f);
    EXPECT_EQ(player->inputController, InputController::XboxController);
    Frame(2);  // a physics step
    EXPECT_EQ(player->inputController, InputController::Keyboard);
    EXPECT_TRUE(log.Contains("Switched to Keyboard input"));
}

TEST_F(PlayerControlTest, NoSwitchingWithAutoDetectOff) {
    player->autoDetect = false;
    Next([](InputTimeline& t, At at) {
        t.SetPadAxis(PadAxis::LeftX, 1, at).Press(KeyCode::JoystickButton7, at);
    });
    Frame(5);
    EXPECT_EQ(player->inputController, InputController::Keyboard);
    // Also set by hand, since nothing switches by itself now. The second half then tries the
    // opposite direction, a key press with the pad at rest.
    player->inputController = InputController::XboxController;
    Next([](InputTimeline& t, At at) {
        t.SetPadAxis(PadAxis::LeftX, 0, at).Release(KeyCode::JoystickButton7, at).Press(KeyCode::A, at);
    });
    Frame(5);
    EXPECT_EQ(player->inputController, InputController::XboxController);
    // Both switch messages start with these words, so one check covers both directions.
    EXPECT_FALSE(log.Contains("Switched to"));
}

using PlayerControlSetUpTest = ControlTest;

TEST_F(PlayerControlSetUpTest, WithoutAnInputManagerTheControlSwitchesItselfOff) {
    // Created before the rig loads, so the message is caught even if it is written during loading.
    LogCapture log;
    ASSERT_TRUE(LoadRig(nlohmann::json::object(), nlohmann::json::array(), false));
    Frame(3);
    EXPECT_TRUE(log.Contains("No Input Manager Found! Please Create an Input Manager by going to "
                             "Window/Zentor/RaceComponents"));
    EXPECT_FALSE(player->Enabled());
}

}  // namespace
}  // namespace redline::test
