// Touch controls: the buttons' ramp, their binding under the manager, the saved steering mode,
// and driving by touch buttons, by tilt, by mouse and by fingers through the interface.

#include "control/mobile_control_manager.h"

#include <gtest/gtest.h>

#include "control/control_fixture.h"
#include "control/input_manager.h"
#include "control/ui_button.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace redline::test {
namespace {

using nlohmann::json;

// A touch button 200 px square at `x`, `y` from the lower-left corner of a 1920 x 1080 screen.
json ButtonAt(const std::string& name, const std::string& action, float x, float y,
              bool active = true) {
    // Both anchors sit on the parent's lower-left corner, so the position is an offset from that
    // corner and sizeDelta is the full size. UIButton carries the held state and the ramp, while
    // Button carries the click that the respawn test raises.
    return {{"name", name},
            {"active", active},
            {"components",
             {{{"type", "RectTransform"},
               {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}},
                           {"anchoredPosition", {x, y}}, {"sizeDelta", {200, 200}}}}},
              {{"type", "UiImage"}},
              {{"type", "Button"}},
              {{"type", "UIButton"}, {"fields", {{"buttonAction", action}}}}}}};
}

// A panel over the whole screen.
json Stretched() {
    // With the anchors on opposite corners sizeDelta is added to the parent's size, so zero fills
    // the parent exactly.
    return {{"type", "RectTransform"},
            {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}};
}

// Adds touch controls to the rig. Most tests press buttons through their handlers to check values,
// and one goes through scripted fingers and the mouse to check the whole path from the screen.
class MobileControlsTest : public ControlTest {
protected:
    /// A canvas with the manager, a touch panel (steer, throttle, brake, nitro, respawn) and a
    /// tilt panel (throttle, brake).
    bool LoadTouch(json control = {{"inputType", "Mobile"}}) {
        // Two details here serve the binding test: a second brake button, listed after the first,
        // and an inactive handbrake button that must stay unbound.
        json touch = {{"name", "Touch"},
                      {"components", {Stretched()}},
                      {"children",
                       {ButtonAt("Left", "SteerLeft", 150, 150), ButtonAt("Right", "SteerRight", 400, 150),
                        ButtonAt("Gas", "Accelerate", 1100, 150), ButtonAt("Brake", "Brake", 850, 150), ButtonAt("Brake2", "Brake", 850, 400),
                        ButtonAt("Nitro", "Nitro", 1100, 400), ButtonAt("Respawn", "Respawn", 640, 600),
                        ButtonAt("Unused", "Handbrake", 640, 400, false)}}};
        // TiltGas has the same action and place as Gas on the touch panel, so the accelerate
        // binding tells which of the two panels was searched.
        json tilt = {{"name", "Tilt"},
                     {"components", {Stretched()}},
                     {"children", {ButtonAt("TiltGas", "Accelerate", 1100, 150)}}};
        json canvas = {{"name", "Controls"},
                       {"components",
                        {{{"type", "Canvas"}},
                         {{"type", "MobileControlManager"},
                          {"fields", {{"touchPanel", {{"ref", "Controls/Touch"}}},
                                      {"tiltPanel", {{"ref", "Controls/Tilt"}}}}}}}},
                       {"children", {touch, tilt}}};
        // The canvas goes in as an extra object, ahead of the player in the scene's list.
        if (!LoadRig(control, json::array({canvas}))) return false;
        // The tests look at panels, bindings and steering mode right after loading, so one frame
        // has to run first.
        Frame();
        return true;
    }
    // The path is relative to Controls, such as "Touch/Left". It must name an existing object with
    // a UIButton, because the results are dereferenced unchecked.
    UIButton& Ui(const std::string& path) {
        return *FindByName("Controls")->GetTransform().Find(path)->GetComponent<UIButton>();
    }
    // Reaches the panel through its parent's transform, which also finds a panel that is switched
    // off.
    GameObject& Panel(const std::string& name) {
        return FindByName("Controls")->GetTransform().Find(name)->GetGameObject();
    }
    InputManager::MobileInput& Bindings() { return InputManager::instance->mobileInput; }
    // Calls the handler directly, without any hit test. The button then counts as held until
    // Release, so a test can hold several at once.
    static void Press(UIButton& b) { b.OnPointerDown({}); }
    static void Release(UIButton& b) { b.OnPointerUp({}); }
};

// The ramp runs at 1.5 units a second both ways: ten ticks of 0.02 s give 0.2 * 1.5 = 0.3, and
// five ticks after the release take 0.15 off again.
TEST_F(MobileControlsTest, ATappedButtonRampsUpAndBackDown) {
    ASSERT_TRUE(LoadTouch());
    UIButton& left = Ui("Touch/Left");
    Press(left);
    Tick(10, 0.02f);
    EXPECT_TRUE(left.buttonPressed);
    EXPECT_NEAR(left.inputValue, 0.3f, 1e-4f);
    Release(left);
    Tick(5, 0.02f);
    EXPECT_NEAR(left.inputValue, 0.15f, 1e-4f);
    Tick(5, 0.02f);
    EXPECT_FLOAT_EQ(left.inputValue, 0);
    Tick(5, 0.02f);
    EXPECT_FLOAT_EQ(left.inputValue, 0);  // never below 0
    Press(left);
    // 1.2 s at 1.5 a second would reach 1.8, so this shows the upper clamp.
    Tick(60, 0.02f);
    EXPECT_FLOAT_EQ(left.inputValue, 1);  // nor above 1
}

TEST_F(MobileControlsTest, ButtonsBindByActionOnlyOnActiveObjects) {
    ASSERT_TRUE(LoadTouch());
    EXPECT_EQ(Bindings().steerLeft.Get(), &Ui("Touch/Left"));
    EXPECT_EQ(Bindings().steerRight.Get(), &Ui("Touch/Right"));
    EXPECT_EQ(Bindings().nitro.Get(), &Ui("Touch/Nitro"));
    // Two brakes: the later one in child order wins. Inactive buttons are never bound, the
    // hidden panel's neither.
    EXPECT_EQ(Bindings().brake.Get(), &Ui("Touch/Brake2"));
    // Gas, not TiltGas: with nothing saved the touch panel is the one shown.
    EXPECT_EQ(Bindings().accelerate.Get(), &Ui("Touch/Gas"));
    EXPECT_FALSE(Bindings().handBrake);
    // The respawn button's click asks for a respawn.
    RaceManager::instance->raceStarted = true;
    // Takes the bike well off the route, so that standing at z = -40, where node A is, can only
    // come from a respawn.
    player->GetTransform().SetPosition({30, 0, 30});
    FindByName("Controls/Touch/Respawn")->GetComponent<Button>()->Press();
    EXPECT_NEAR(player->GetTransform().Position().z, -40, 0.2f);
}

TEST_F(MobileControlsTest, TouchSteeringTakesRightMinusLeftAndBothCancel) {
    ASSERT_TRUE(LoadTouch());
    ASSERT_EQ(player->mobileSteerType, MobileSteerType::TouchSteer);
    Press(Ui("Touch/Right"));
    Tick(10, 0.02f);
    // The tolerance is one tick of ramp, 0.02 * 1.5 = 0.03, plus a little. The control may
    // therefore read the button before or after its update in the same tick.
    EXPECT_NEAR(bike->steerInput, 0.3f, 0.031f);
    Press(Ui("Touch/Left"));
    // Long enough for both buttons to reach 1, whatever head start the right one had, so the
    // difference is exactly 0.
    Tick(60, 0.02f);
    EXPECT_FLOAT_EQ(bike->steerInput, 0);
    // Throttle and brake: brake wins.
    Press(Ui("Touch/Gas"));
    Press(Ui("Touch/Nitro"));
    Tick(60, 0.02f);
    EXPECT_FLOAT_EQ(bike->motorInput, 1);
    EXPECT_TRUE(bike->usingNitro);
    // Brake2 is the bound brake button; pressing the first one would not reach the bike. Gas stays
    // held at full value, so the throttle drops only because the brake is on.
    Press(Ui("Touch/Brake2"));
    // Two ticks ramp the brake to a few hundredths at most, which is already enough to cut the
    // throttle completely.
    Tick(2, 0.02f);
    EXPECT_FLOAT_EQ(bike->motorInput, 0);
    EXPECT_GT(bike->brakeInput, 0);
}

// The saved text is matched exactly. "touch" in lower case counts as neither type: both panels
// stay shown and the steering is by tilt.
TEST_F(MobileControlsTest, TheSavedControlTypeChoosesThePanelAndTheSteering) {
    struct Case {
        const char* saved;  // nullptr: nothing saved yet
        bool touchShown, tiltShown;
        MobileSteerType steer;
    } cases[] = {{nullptr, true, false, MobileSteerType::TouchSteer},
                 {"Touch", true, false, MobileSteerType::TouchSteer},
                 {"Tilt", false, true, MobileSteerType::TiltToSteer},
                 {"touch", true, true, MobileSteerType::TiltToSteer},
                 {"", true, true, MobileSteerType::TiltToSteer}};
    for (const Case& c : cases) {
        // Each case gets its own engine and cleared prefs, so a type saved by an earlier case
        // cannot decide a later one.
        engine.reset();
        Prefs::DeleteAll();
        engine = std::make_unique<Engine>();
        // Must come before LoadTouch, since the saved type is applied while the scene starts up.
        if (c.saved) Prefs::SetString("MobileControlType", c.saved);
        ASSERT_TRUE(LoadTouch());
        const char* label = c.saved ? c.saved : "(none)";
        EXPECT_EQ(Panel("Touch").ActiveSelf(), c.touchShown) << label;
        EXPECT_EQ(Panel("Tilt").ActiveSelf(), c.tiltShown) << label;
        EXPECT_EQ(player->mobileSteerType, c.steer) << label;
        // With nothing saved, "Touch" is written as the default. Any text already there is kept,
        // even one that matches no type.
        EXPECT_EQ(Prefs::GetString("MobileControlType"), c.saved ? c.saved : "Touch") << label;
    }
}

// Only x steers. The z values differ between the two samples and leave no trace in the result, and
// each new x arrives within one frame, without a ramp.
TEST_F(MobileControlsTest, TiltSteeringPassesTheSidewaysAccelerationUnclamped) {
    Prefs::SetString("MobileControlType", "Tilt");
    ASSERT_TRUE(LoadTouch({{"inputType", "Automatic"}}));
    // A value above 1 is what tells an unclamped input from a clamped one.
    Next([](InputTimeline& t, At at) { t.SetAcceleration({1.3f, 0, -0.2f}, at); });
    Frame();
    EXPECT_FLOAT_EQ(bike->steerInput, 1.3f);
    Next([](InputTimeline& t, At at) { t.SetAcceleration({-0.25f, 0, -0.97f}, at); });
    Frame();
    EXPECT_FLOAT_EQ(bike->steerInput, -0.25f);
}

TEST_F(MobileControlsTest, FingersAndTheMouseWorkTheButtonsThroughTheInterface) {
    ASSERT_TRUE(LoadTouch());
    // At the reference size one screen pixel is one canvas unit, so the touch positions below are
    // the same numbers as in ButtonAt.
    UiSystem::Current().SetScreenSize({1920, 1080});  // the canvases' reference size
    // Two fingers: right steer and brake, the way a thumb on each side holds them.
    Next([](InputTimeline& t, At at) { t.BeginTouch({400, 150}, at).BeginTouch({850, 150}, at); });
    Frame();
    EXPECT_TRUE(Ui("Touch/Right").buttonPressed);
    EXPECT_TRUE(Ui("Touch/Brake").buttonPressed);
    EXPECT_FALSE(Ui("Touch/Left").buttonPressed);
    EXPECT_FALSE(Ui("Touch/Brake2").buttonPressed);
    // Touches are numbered in the order they began: 0 is the finger on Right, 1 the one on Brake.
    // Lifting one must leave the other button held.
    Next([](InputTimeline& t, At at) { t.EndTouch(0, at); });
    Frame();
    EXPECT_FALSE(Ui("Touch/Right").buttonPressed);
    EXPECT_TRUE(Ui("Touch/Brake").buttonPressed);
    Next([](InputTimeline& t, At at) { t.EndTouch(1, at); });
    Frame();
    // A mouse press works a button as a finger does.
    Next([](InputTimeline& t, At at) { t.MoveMouse({150, 150}, at).Press(KeyCode::Mouse0, at); });
    Frame();
    EXPECT_TRUE(Ui("Touch/Left").buttonPressed);
    Next([](InputTimeline& t, At at) { t.Release(KeyCode::Mouse0, at); });
    Frame();
    EXPECT_FALSE(Ui("Touch/Left").buttonPressed);
}

// Loads its own small scene, because LoadRig always adds a player. The Gas button is active and
// would otherwise qualify, so the empty binding is due to the absent PlayerControl.
TEST_F(MobileControlsTest, WithoutAPlayerControlNothingIsBound) {
    json canvas = {{"name", "Controls"},
                   {"components", {{{"type", "Canvas"}}, {{"type", "MobileControlManager"}}}},
                   {"children", {ButtonAt("Gas", "Accelerate", 100, 100)}}};
    ASSERT_TRUE(LoadSceneText(json{{"objects", {{{"name", "Input"}, {"components", {{{"type", "InputManager"}}}}},
                                                canvas}}}.dump()));
    Frame();
    EXPECT_FALSE(InputManager::instance->mobileInput.accelerate);
}

}  // namespace
}  // namespace redline::test
