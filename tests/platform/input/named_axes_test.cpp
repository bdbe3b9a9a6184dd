/*
 * Checks how raw keys, pad controls and mouse movement become the named axes and buttons that game
 * code reads. Most tests go the whole way: Use may install a single axis definition, Script sets a
 * timeline, Tick advances the engine and Input is asked by name. One test drives NamedAxes
 * directly, with its own InputState and time step, to compare two ways of looking a value up.
 * Tests that call neither Use nor LoadSettings work on the axes a fresh engine starts with.
 * Expected values rest on 60 frames a second.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

using At = InputTimeline::At;

class NamedAxesTest : public test::EngineTest {
protected:
    InputSystem& Inputs() { return engine->Service<InputSystem>(); }
    void Script(InputTimeline t) { Inputs().SetTimeline(std::move(t)); }
    // The settings object holds just this one axis, so a test that calls Use should read only the
    // name it passed in.
    void Use(InputAxis axis) { Inputs().SetSettings(InputSettings{{std::move(axis)}}); }
};

// Builds a digital axis on the right and left arrow keys. Sensitivity is the speed towards the
// held direction and gravity the speed back to zero, both in units per second.
InputAxis KeyAxis(float sensitivity, float gravity, bool snap = false) {
    InputAxis a;
    a.name = "Steer";
    a.positive = {KeyCode::RightArrow};
    a.negative = {KeyCode::LeftArrow};
    a.sensitivity = sensitivity;
    a.gravity = gravity;
    a.snap = snap;
    return a;
}

TEST_F(NamedAxesTest, KeyboardAxisRampsUpWithSensitivityAndBackWithGravity) {
    Use(KeyAxis(3, 6));
    Script(InputTimeline()
               .Press(KeyCode::RightArrow, At::Frame(1))
               .Release(KeyCode::RightArrow, At::Frame(31)));
    // 3 units per second at 60 frames per second: 0.05 a frame, full after 20 frames.
    Tick(1);
    // The ramp starts on the frame of the press itself, so the first frame already reads 3/60 =
    // 0.05, while the raw value jumps straight to 1.
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.05f, 1e-4);
    EXPECT_EQ(Input::GetAxisRaw("Steer"), 1.0f);
    Tick(9);
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.5f, 1e-4);
    Tick(10);
    EXPECT_NEAR(Input::GetAxis("Steer"), 1.0f, 1e-5);
    Tick(10);
    EXPECT_EQ(Input::GetAxis("Steer"), 1.0f) << "never past full";
    // Released at frame 31: gravity 6 brings it back at 0.1 a frame.
    Tick(1);
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.9f, 1e-4);
    EXPECT_EQ(Input::GetAxisRaw("Steer"), 0.0f);
    Tick(9);
    // Ten frames at 0.1 bring the value from 1 to 0. The comparison is exact because the fall has
    // to stop at zero itself, without a rounding remainder or a swing to the other side.
    EXPECT_EQ(Input::GetAxis("Steer"), 0.0f);
}

TEST_F(NamedAxesTest, OppositeKeySnapsThroughZeroOnlyWhenAsked) {
    for (bool snap : {false, true}) {
        SCOPED_TRACE(snap ? "snap" : "no snap");
        // The old engine is destroyed first. Assigning the new one directly would construct it
        // while the old one still existed, and run the old destructor afterwards.
        engine = nullptr;
        engine = std::make_unique<Engine>();
        Use(KeyAxis(3, 3, snap));
        Script(InputTimeline()
                   .Press(KeyCode::RightArrow, At::Frame(1))
                   .Release(KeyCode::RightArrow, At::Frame(11))
                   .Press(KeyCode::LeftArrow, At::Frame(11)));
        Tick(10);
        EXPECT_NEAR(Input::GetAxis("Steer"), 0.5f, 1e-4);
        Tick(1);
        // Ten frames of right give 0.5. On frame 11 the direction flips: with snap the value drops
        // to 0 and then moves one step to -0.05, without it the value only steps down from 0.5 to
        // 0.45.
        EXPECT_NEAR(Input::GetAxis("Steer"), snap ? -0.05f : 0.45f, 1e-4);
    }
}

// The two directions add up to zero for the axis, yet the button of the same name still counts as
// pressed because a key of it is held. A zero axis therefore does not mean that the button is up.
TEST_F(NamedAxesTest, BothDirectionsHeldCancelOut) {
    Use(KeyAxis(3, 3));
    Script(InputTimeline()
               .Press(KeyCode::RightArrow, At::Frame(1))
               .Press(KeyCode::LeftArrow, At::Frame(1)));
    Tick(5);
    EXPECT_EQ(Input::GetAxis("Steer"), 0.0f);
    EXPECT_TRUE(Input::GetButton("Steer"));
}

// Values inside the dead zone of 0.2 read 0, its edge included, and the rest is stretched so that
// full deflection still gives 1. For example 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and negative
// values mirror this.
TEST_F(NamedAxesTest, PadAxisPassesThroughItsDeadZone) {
    InputAxis stick;
    stick.name = "Stick";
    stick.type = InputAxisType::PadAxis;
    stick.padAxis = PadAxis::LeftX;
    stick.dead = 0.2f;
    stick.sensitivity = 1;
    Use(stick);
    struct Case {
        float raw, expected;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.1f, 0.0f},   {-0.19f, 0.0f}, {0.2f, 0.0f},
                          {0.6f, 0.5f}, {-0.6f, -0.5f}, {1.0f, 1.0f},   {-1.0f, -1.0f}};
    InputTimeline script;
    // Case i is set on frame i + 1, so each Tick(1) in the loop below plays exactly the case it is
    // checking. The two loops must keep the same order.
    for (size_t i = 0; i < std::size(cases); ++i)
        script.SetPadAxis(PadAxis::LeftX, cases[i].raw, At::Frame(i + 1));
    Script(std::move(script));
    for (const Case& c : cases) {
        Tick(1);
        EXPECT_NEAR(Input::GetAxis("Stick"), c.expected, 1e-5) << "raw " << c.raw;
        // A pad axis is not smoothed: raw and smoothed agree.
        EXPECT_EQ(Input::GetAxis("Stick"), Input::GetAxisRaw("Stick"));
    }
}

TEST_F(NamedAxesTest, TriggersAxisIsRightMinusLeft) {
    Script(InputTimeline()
               .SetPadAxis(PadAxis::RightTrigger, 1.0f, At::Frame(1))
               .SetPadAxis(PadAxis::LeftTrigger, 0.25f, At::Frame(2)));
    Tick(1);
    EXPECT_NEAR(Input::GetAxis("Triggers"), 1.0f, 1e-5);
    EXPECT_NEAR(Input::GetAxis("RT"), 1.0f, 1e-5);
    EXPECT_EQ(Input::GetAxis("LT"), 0.0f);
    Tick(1);
    EXPECT_GT(Input::GetAxis("LT"), 0.0f);
    EXPECT_LT(Input::GetAxis("Triggers"), 1.0f);
}

// Four reads through three different calls, spread over two frames, must leave a single log line.
// The report is thus once per name, not once per call or frame, which keeps a bad name read every
// frame from flooding the log.
TEST_F(NamedAxesTest, UndefinedNameLogsOnceAndReadsZero) {
    LogCapture log;
    Tick(1);
    EXPECT_EQ(Input::GetAxis("Nitro Boost"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Nitro Boost"));
    EXPECT_FALSE(Input::GetButtonDown("Nitro Boost"));
    Tick(1);
    EXPECT_EQ(Input::GetAxisRaw("Nitro Boost"), 0.0f);
    int lines = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("\"Nitro Boost\"") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(NamedAxesTest, ValueIfDefinedReadsAsDefinedThenValue) {
    // Two definitions of one name (the larger value wins), an override of a defined and of an
    // undefined name: the single lookup must answer as Defined() ? Value() : 0, and log nothing.
    InputAxis keys = KeyAxis(2, 2);
    InputAxis pad;
    pad.name = "Steer";
    pad.type = InputAxisType::PadAxis;
    NamedAxes axes;
    axes.Configure(InputSettings{{keys, pad, KeyAxis(1, 1)}});
    InputState state;
    state.SetKey(KeyCode::RightArrow, true);
    // After a quarter of a second the first definition stands at 2 * 0.25 = 0.5 and the third at
    // 0.25, while the pad axis is at rest. The name must therefore read 0.5.
    axes.Update(state, 0.25f);
    LogCapture log;
    auto expectSame = [&](std::string_view name) {
        // Value is asked only for a defined name, since the log has to be empty at the end.
        const float reference = axes.Defined(name) ? axes.Value(name) : 0.0f;
        EXPECT_EQ(axes.ValueIfDefined(name), reference) << name;
    };
    for (const char* name : {"Steer", "Nitro Boost"}) expectSame(name);
    EXPECT_EQ(axes.ValueIfDefined("Steer"), 0.5f);
    axes.SetOverride("Steer", -0.75f);
    axes.SetOverride("Nitro Boost", 1.0f);
    for (const char* name : {"Steer", "Nitro Boost"}) expectSame(name);
    EXPECT_EQ(axes.ValueIfDefined("Steer"), -0.75f);
    // An override does not define a name: this one was set to 1 and still reads 0.
    EXPECT_EQ(axes.ValueIfDefined("Nitro Boost"), 0.0f);
    EXPECT_TRUE(log.Lines().empty());
}

// Uses the settings the engine starts with. A name missing there would not stop the game; it would
// quietly read as zero after one log line, so the list is checked here name by name.
TEST_F(NamedAxesTest, SettingsDefineEveryNameTheGameReads) {
    for (const char* name : {"Horizontal",
                             "Vertical",
                             "Jump",
                             "Mouse X",
                             "Mouse Y",
                             "Mouse ScrollWheel",
                             "Fire1",
                             "Fire2",
                             "Cancel",
                             "RT",
                             "LT",
                             "Triggers",
                             "LeftAnalogHorizontal",
                             "LeftAnalogVertical",
                             "RightAnalogHorizontal",
                             "RightAnalogVertical",
                             "A",
                             "B",
                             "X",
                             "Y",
                             "LB",
                             "RB",
                             "Back",
                             "Start",
                             "RightAnalogueClick",
                             "TiltHorizontal",
                             "TiltVertical"})
        EXPECT_TRUE(Inputs().Axes().Defined(name)) << name;
}

// The same press is visible under the named button and under the key code of the first pad,
// Joystick1Button7, although the script used the code without a pad number.
TEST_F(NamedAxesTest, PadButtonsDriveTheirNamedButtons) {
    Script(InputTimeline()
               .Press(KeyCode::JoystickButton7, At::Frame(2))
               .Release(KeyCode::JoystickButton7, At::Frame(3)));
    Tick(1);
    EXPECT_FALSE(Input::GetButton("Start"));
    Tick(1);
    EXPECT_TRUE(Input::GetButtonDown("Start"));
    EXPECT_TRUE(Input::GetButton("Start"));
    EXPECT_TRUE(Input::GetKey(KeyCode::Joystick1Button7));
    Tick(1);
    EXPECT_TRUE(Input::GetButtonUp("Start"));
    EXPECT_FALSE(Input::GetButton("Start"));
}

// Frame 1 only places the pointer, so that frame 2 has a known start. The move of (30, -20) reads
// as 3 and -2, and a scroll of 2 as 0.2, a factor of 0.1 in each case.
TEST_F(NamedAxesTest, MouseAxesFollowMovementAndWheel) {
    Script(InputTimeline()
               .MoveMouse({100, 100}, At::Frame(1))
               .MoveMouse({130, 80}, At::Frame(2))
               .Scroll(2, At::Frame(2)));
    Tick(2);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-5);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -2.0f, 1e-5);
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.2f, 1e-5);
    Tick(1);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "movement lasts one frame";
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(NamedAxesTest, BadSettingsFileIsRefusedAndNamesTheProblem) {
    test::TempDir dir;
    const auto file = dir.Path() / "input.json";
    FILE* f = fopen(file.c_str(), "w");
    fputs(R"({"axes": [{"name": "Go", "positive": ["NoSuchKey"]}]})", f);
    // Closing the file flushes the buffered text to disk, so it has to happen before LoadSettings
    // reads it.
    fclose(f);
    LogCapture log;
    EXPECT_FALSE(Inputs().LoadSettings(file));
    EXPECT_TRUE(log.ContainsPart("positive"));
    // The JSON itself is valid and only the key name is unknown, so the refusal comes while the
    // axis is being read. Even then the axes in use must not have been replaced.
    EXPECT_TRUE(Inputs().Axes().Defined("Horizontal")) << "the old settings stay";
}

}  // namespace
}  // namespace redline
