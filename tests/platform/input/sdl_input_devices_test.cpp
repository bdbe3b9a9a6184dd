// The SDL path of a windowed run, driven without hardware: a virtual game pad that SDL treats
// as a real one, and key events pushed into SDL's own queue.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_events.h"
#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

class SdlInputDevicesTest : public test::EngineTest {
protected:
    // Opening the devices connects the input system to the event pump, so hot-plugging and SDL key
    // events reach Input during Tick.
    void SetUp() override {
        SdlEventPump& pump = engine->Service<SdlEventPump>();
        engine->Service<InputSystem>().OpenDevices(pump);
    }
    // Also runs after a skipped or failed test. The handle is closed before its device is
    // detached, and the checks pass over whatever the test has already unplugged itself.
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
    }
    /// Plugs in a virtual pad with the game-controller layout; false when SDL has no
    /// virtual joysticks.
    bool PlugInPad() {
        // The axis and button counts are those of SDL's controller enums, so the SDL_CONTROLLER
        // constants can be used directly as raw joystick indices below.
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        if (device < 0) return false;
        joystick = SDL_JoystickOpen(device);
        return joystick != nullptr;
    }
    // SDL copies the event into its queue, so the local may go out of scope. Its keyboard state
    // table is not changed, so only code that reads events sees these keys.
    void PushKey(SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }

    // A negative index and a null handle both mean that nothing is plugged in.
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlInputDevicesTest, PadPluggedInMidRunWorksAtOnce) {
    Tick(3);
    EXPECT_EQ(Input::PadCount(), 0);
    LogCapture log;
    if (!PlugInPad()) GTEST_SKIP() << "SDL has no virtual joysticks: " << SDL_GetError();
    Tick(1);
    ASSERT_EQ(Input::PadCount(), 1);
    EXPECT_TRUE(log.ContainsPart("Game pad 1 connected"));

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Tick(1);
    EXPECT_TRUE(Input::GetButtonDown("Start"));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickButton7));
    EXPECT_NEAR(Input::GetAxis("LeftAnalogHorizontal"), 1.0f, 1e-4);
    // SDL counts the stick's y axis downwards, so the lowest raw value is fully up, and the named
    // axis turns it into +1.
    EXPECT_NEAR(Input::GetAxis("LeftAnalogVertical"), 1.0f, 1e-4) << "stick pushed up";

    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    Tick(1);
    EXPECT_EQ(Input::PadCount(), 0);
    EXPECT_TRUE(Input::GetButtonUp("Start")) << "a pulled-out pad lets go of its buttons";
    EXPECT_EQ(Input::GetAxis("LeftAnalogHorizontal"), 0.0f);
}

// Both V events are waiting when the frame begins, so a check of the final state alone would miss
// the tap. Down and up are both reported while held is false. Shift gets no release, so a frame
// later it is still held but no longer newly down.
TEST_F(SdlInputDevicesTest, KeyPressedAndReleasedBetweenFramesIsStillSeen) {
    Tick(1);
    PushKey(SDLK_v, true);
    PushKey(SDLK_v, false);
    PushKey(SDLK_LSHIFT, true);
    Tick(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::V));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::V));
    EXPECT_FALSE(Input::GetKey(KeyCode::V));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    Tick(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
}

}  // namespace
}  // namespace redline
