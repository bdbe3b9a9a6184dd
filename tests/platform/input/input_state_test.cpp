/*
 * Drives the input state by hand, without an engine, through sequences of pad, mouse and touch
 * changes, and then checks the tilt emulation inside a running engine. In the direct tests
 * BeginFrame marks the frame boundary: a change made after it can be read as an edge or a touch
 * phase straight away.
 */
#include "platform/input/input_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

using At = InputTimeline::At;

TEST(InputStateTest, PadPulledOutLetsGoOfItsButtons) {
    InputState s;
    s.SetPadButton(1, 0, true);
    s.BeginFrame();
    EXPECT_TRUE(s.Key(KeyCode::JoystickButton0));
    EXPECT_FALSE(s.Key(KeyCode::Joystick1Button0)) << "slot 1 is pad 2";
    s.SetPadAxis(1, PadAxis::LeftX, 0.7f);
    EXPECT_EQ(s.AnyPadAxisValue(PadAxis::LeftX), 0.7f);
    s.SetPadConnected(1, false);
    // The release is reported at once, without waiting for another BeginFrame, and the pad's axis
    // falls back to zero with it.
    EXPECT_TRUE(s.KeyUp(KeyCode::JoystickButton0));
    EXPECT_FALSE(s.AnyKey());
    EXPECT_EQ(s.AnyPadAxisValue(PadAxis::LeftX), 0.0f);
    EXPECT_EQ(s.PadCount(), 0);
}

TEST(InputStateTest, AnyPadButtonStaysHeldWhileOnePadStillHoldsIt) {
    InputState s;
    s.SetPadButton(0, 4, true);
    s.SetPadButton(1, 4, true);
    s.BeginFrame();
    s.SetPadButton(0, 4, false);
    EXPECT_TRUE(s.Key(KeyCode::JoystickButton4));
    // The shared key stays down because the second pad still holds button 4; only the first pad's
    // own key comes up.
    EXPECT_FALSE(s.KeyUp(KeyCode::JoystickButton4));
    EXPECT_TRUE(s.KeyUp(KeyCode::Joystick1Button4));
}

TEST(InputStateTest, RealFingerTakesOverFromTheMouseTouch) {
    InputState s;
    s.SetMouseButton(0, true);
    ASSERT_EQ(s.Touches().size(), 1u);
    s.BeginFrame();
    const int finger = s.BeginTouch({5, 5});
    // The mouse's touch stays listed as cancelled for the rest of this frame and is gone after the
    // next BeginFrame.
    EXPECT_EQ(s.Touches()[0].phase, TouchPhase::Canceled);
    s.BeginFrame();
    ASSERT_EQ(s.Touches().size(), 1u);
    EXPECT_EQ(s.Touches()[0].fingerId, finger);
    s.SetMouseButton(0, false);
    EXPECT_EQ(s.Touches()[0].phase, TouchPhase::Stationary) << "the finger's touch stays";
}

class TiltTest : public test::EngineTest {};

TEST_F(TiltTest, DesktopTiltIsEmulatedFromKeys) {
    Tick(1);
    EXPECT_EQ(Input::Acceleration(), (Vector3{0, 0, -1})) << "a device at rest, face up";
    engine->Service<InputSystem>().SetTimeline(
        InputTimeline().Press(KeyCode::RightArrow, At::Frame(2)));
    Simulate(2);
    const Vector3 a = Input::Acceleration();
    EXPECT_NEAR(a.x, 1.0f, 1e-5);
    // The length stays 1 while x grows to 1, so the emulation turns the gravity vector instead of
    // adding to x.
    EXPECT_NEAR(std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), 1.0f, 1e-5);
}

TEST_F(TiltTest, ScriptedAccelerationIsNotOverwrittenByTheEmulation) {
    engine->Service<InputSystem>().SetTimeline(
        InputTimeline().SetAcceleration({1.4f, 0, -0.3f}, At::Frame(1)));
    Tick(3);
    // The value was set on frame 1 and must still be there two frames later, with no key held.
    EXPECT_EQ(Input::Acceleration().x, 1.4f) << "values past 1 g pass unclamped";
}

}  // namespace
}  // namespace redline
