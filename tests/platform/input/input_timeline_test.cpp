/*
 * Plays scripted input through a running engine and checks what game code sees on each frame. A
 * test builds an InputTimeline, hands it to the InputSystem service through Script, then steps the
 * engine with Tick and reads the static Input calls or the counters of a KeyWatcher. Frames count
 * from 1, so the first Tick(1) plays the entries for frame 1, and at 60 frames a second frame n
 * begins at n/60 s. The timeline has to be set before the frames it describes are ticked. The last
 * two tests feed the JSON form through InputTimeline::Parse.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/behaviour.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "support/engine_fixture.h"

namespace redline {
namespace {

using At = InputTimeline::At;

/// Counts the frames on which a behaviour sees the key go down, held, and come up.
class KeyWatcher : public Behaviour {
    REDLINE_COMPONENT(KeyWatcher)
public:
    KeyCode key = KeyCode::Space;
    int downFrames = 0, heldFrames = 0, upFrames = 0;
    // Each query gives a bool that adds 0 or 1, so every counter is a number of frames, not of
    // events. Reading the keys inside OnFrame checks them at the moment a behaviour would.
    void OnFrame() override {
        downFrames += Input::GetKeyDown(key);
        heldFrames += Input::GetKey(key);
        upFrames += Input::GetKeyUp(key);
    }
};

class InputTimelineTest : public test::EngineTest {
protected:
    void Script(InputTimeline t) { engine->Service<InputSystem>().SetTimeline(std::move(t)); }
    // The key is set before the caller's first Tick, so no ticked frame is counted against the
    // default Space.
    KeyWatcher& Watch(KeyCode key) {
        auto* w = CreateGameObject("Watcher")->AddComponent<KeyWatcher>();
        w->key = key;
        return *w;
    }
};

// The key is held on frames 5 to 14, which makes 10 held frames. Frame 15 counts as up and no
// longer as held, so the release frame is not part of the hold.
TEST_F(InputTimelineTest, ScriptedPressIsDownOnExactlyOneFrame) {
    KeyWatcher& w = Watch(KeyCode::Space);
    Script(
        InputTimeline().Press(KeyCode::Space, At::Frame(5)).Release(KeyCode::Space, At::Frame(15)));
    Tick(4);
    EXPECT_EQ(w.heldFrames, 0);
    Tick(1);
    EXPECT_EQ(w.downFrames, 1);
    Tick(20);
    EXPECT_EQ(w.downFrames, 1);
    EXPECT_EQ(w.heldFrames, 10);
    EXPECT_EQ(w.upFrames, 1);
}

// Down and up are remembered as events of the frame, while held is the state after both entries
// have been applied. That is why both edges count once and held stays 0.
TEST_F(InputTimelineTest, PressAndReleaseOnOneFrameStillGoesDownAndUp) {
    KeyWatcher& w = Watch(KeyCode::Return);
    Script(InputTimeline()
               .Press(KeyCode::Return, At::Frame(2))
               .Release(KeyCode::Return, At::Frame(2)));
    Tick(3);
    EXPECT_EQ(w.downFrames, 1);
    EXPECT_EQ(w.upFrames, 1);
    EXPECT_EQ(w.heldFrames, 0);
}

// An entry at 0.5 s must still wait on frame 29, which begins at about 0.483 s.
TEST_F(InputTimelineTest, TimedEntriesHappenOnTheFirstFrameAtOrAfterTheirTime) {
    KeyWatcher& w = Watch(KeyCode::E);
    Script(InputTimeline().Press(KeyCode::E, At::Seconds(0.5)));
    Tick(29);
    EXPECT_EQ(w.heldFrames, 0);
    Tick(1);  // frame 30 begins at 0.5 s of real time
    EXPECT_EQ(w.downFrames, 1);
}

// With the scale at 0 game time stands still, so a timeline driven by scaled time would never
// reach 0.1 s. Real time reaches it on frame 6, well within the 10 ticks, and OnFrame still runs
// to count the press.
TEST_F(InputTimelineTest, ScriptedInputWorksWhileTheGameIsPaused) {
    KeyWatcher& w = Watch(KeyCode::Escape);
    Time::SetScale(0);
    Script(InputTimeline().Press(KeyCode::Escape, At::Seconds(0.1)));
    Tick(10);
    EXPECT_EQ(w.downFrames, 1);
}

// The override takes effect in full on its frame, for the smoothed and the raw value alike, with
// no ramp towards -0.4. Clearing it on frame 4 gives 0 on that same frame, again without a ramp
// back.
TEST_F(InputTimelineTest, AxisOverrideHoldsUntilCleared) {
    Script(InputTimeline()
               .SetAxis("Horizontal", -0.4f, At::Frame(2))
               .ClearAxis("Horizontal", At::Frame(4)));
    Tick(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Tick(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.4f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -0.4f);
    Tick(2);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

// The presses fall on frames 2, 4 and 6, with empty frames between them, so each one is counted
// alone and the sum is 3. None is released, which is why AnyKey and the left mouse button still
// read true at the end.
TEST_F(InputTimelineTest, AnyKeyDownCoversKeysMouseAndPadButtons) {
    Script(InputTimeline()
               .Press(KeyCode::Mouse0, At::Frame(2))
               .Press(KeyCode::JoystickButton3, At::Frame(4))
               .Press(KeyCode::Q, At::Frame(6)));
    int downs = 0;
    for (int i = 0; i < 7; ++i) {
        Tick(1);
        downs += Input::AnyKeyDown();
    }
    EXPECT_EQ(downs, 3);
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTimelineTest, TouchesReportPhasesAndMovement) {
    // Mouse simulation is off so that only the scripted touches can show up in the count.
    Input::SetSimulateTouchWithMouse(false);
    Script(InputTimeline()
               .BeginTouch({100, 50}, At::Frame(1))
               .MoveTouch(0, {110, 45}, At::Frame(3))
               .BeginTouch({300, 60}, At::Frame(3))
               .EndTouch(0, At::Frame(4)));
    Tick(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Tick(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Tick(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the movement since the previous frame: 110 - 100 = 10 and 45 - 50 = -5.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, -5}));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Tick(1);
    // An ended touch stays in the list for one more frame so that game code can see the Ended
    // phase.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Tick(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    // GetTouch takes a position in the list, not a finger id. Once finger 0 is gone, finger 1
    // moves down to index 0 and keeps its id.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

// Relies on touch simulation being on without asking for it. Moving the mouse alone makes no
// touch; the press on frame 2 starts one at the pointer's place, and the move from x 40 to 55
// gives a delta of 15. As with a real touch, it is gone one frame after Ended.
TEST_F(InputTimelineTest, LeftMouseButtonStandsInForOneTouch) {
    Script(InputTimeline()
               .MoveMouse({40, 40}, At::Frame(1))
               .Press(KeyCode::Mouse0, At::Frame(2))
               .MoveMouse({55, 40}, At::Frame(3))
               .Release(KeyCode::Mouse0, At::Frame(4)));
    Tick(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    Tick(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{40, 40}));
    Tick(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 15.0f);
    Tick(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Tick(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTimelineTest, FileFormatReadsEveryKindOfEntry) {
    const auto data = nlohmann::json::parse(R"({"events": [
        {"frame": 1, "press": "LeftShift"},
        {"time": 0.05, "release": "LeftShift"},
        {"frame": 1, "axis": "Vertical", "value": 0.75},
        {"frame": 1, "padAxis": "RightTrigger", "value": 0.5},
        {"frame": 1, "mouse": [10, 20]},
        {"frame": 1, "scroll": -1},
        {"frame": 1, "acceleration": [0.5, 0, -0.8]},
        {"frame": 1, "touch": "begin", "position": [5, 5]}
    ]})");
    InputTimeline timeline;
    std::string error;
    ASSERT_TRUE(InputTimeline::Parse(data, timeline, error)) << error;
    Script(std::move(timeline));
    Input::SetSimulateTouchWithMouse(false);
    Tick(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.75f);
    // The trigger's dead zone of 0.05 is cut off and the rest stretched back to 0..1, so a raw 0.5
    // reads as about 0.474.
    EXPECT_NEAR(Input::GetAxis("RT"), (0.5f - 0.05f) / 0.95f, 1e-5);
    EXPECT_EQ(Input::MousePosition(), (Vector2{10, 20}));
    EXPECT_EQ(Input::MouseScrollDelta().y, -1.0f);
    EXPECT_EQ(Input::Acceleration(), (Vector3{0.5f, 0, -0.8f}));
    EXPECT_EQ(Input::TouchCount(), 1);
    // No device was opened, so the scripted pad axis alone is enough for a pad to count as
    // present.
    EXPECT_EQ(Input::PadCount(), 1);
    // The release at 0.05 s falls on frame 3, since 3/60 = 0.05, so two more ticks reach it.
    Tick(2);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
}

// Every case is well-formed JSON, because nlohmann's parse would throw on broken text before
// InputTimeline::Parse was reached. Parse must return false and put the expected part into the
// error text. The last case, 1e39, is a valid JSON number but lies beyond the largest float, about
// 3.4e38, so it is refused like a wrong type.
TEST_F(InputTimelineTest, FileErrorsNameTheEntry) {
    struct Case {
        const char* json;
        const char* part;
    };
    const Case cases[] = {
        {R"({"events": [{"frame": 1, "press": "Shift"}]})", "events[0]: unknown key code"},
        {R"({"events": [{"press": "A"}]})", "exactly one of"},
        {R"({"events": [{"frame": 1, "time": 2, "press": "A"}]})", "exactly one of"},
        {R"({"events": [{"frame": 2, "jump": true}]})", "no action"},
        {R"({"events": [{"frame": 1, "axis": "Horizontal"}]})", "value"},
        {R"({"events": [{"frame": 1, "touch": "move"}]})", "position"},
        {R"({"events": [{"time": -1, "press": "A"}]})", "seconds"},
        {R"([1, 2])", "events"},
        // Wrongly typed values are refused, not taken as exceptions.
        {R"({"events": [{"frame": 1, "press": "UpArrow", "value": "x"}]})", "\"value\" must be a number"},
        {R"({"events": [{"frame": 1, "axis": "Horizontal", "clear": 1}]})", "\"clear\" must be true or false"},
        {R"({"events": [{"frame": 1, "touch": "end", "finger": "0"}]})", "\"finger\""},
        {R"({"events": [{"frame": 1, "axis": "Horizontal", "value": 1e39}]})", "\"value\" must be a number"},
    };
    for (const Case& c : cases) {
        InputTimeline timeline;
        std::string error;
        EXPECT_FALSE(InputTimeline::Parse(nlohmann::json::parse(c.json), timeline, error))
            << c.json;
        EXPECT_NE(error.find(c.part), std::string::npos) << c.json << " -> " << error;
    }
}

}  // namespace
}  // namespace redline
