#pragma once
// InputTimeline: scripted input for headless runs and tests. Each entry happens at the start of
// a given frame (Time::FrameCount, the first frame is 1) or at the first frame whose real time
// (Time::Realtime) has reached a given number of seconds; entries due on the same frame happen
// in the order they were added.
//
// As a file (redline --headless --input FILE):
//   {"events": [
//     {"frame": 30, "press": "UpArrow"},            key codes as in key_code.h; a pad button
//                                                   (JoystickButton7) is pad 1's
//     {"time": 2.5, "release": "UpArrow"},
//     {"frame": 40, "axis": "Horizontal", "value": -0.5},   the named axis reads exactly this
//     {"frame": 90, "axis": "Horizontal", "clear": true},    ... until cleared
//     {"frame": 10, "padAxis": "LeftX", "value": 0.8},       a control of pad 1
//     {"frame": 10, "mouse": [320, 200]},                    pointer position in pixels
//     {"frame": 11, "scroll": 1},                            wheel notches
//     {"frame": 12, "acceleration": [0.3, 0, -0.95]},        device acceleration in g
//     {"frame": 13, "touch": "begin", "position": [100, 80]},
//     {"frame": 14, "touch": "move", "finger": 0, "position": [140, 80]},
//     {"frame": 15, "touch": "end", "finger": 0}
//   ]}

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/input/named_axes.h"

namespace redline {

class InputTimeline {
public:
    /// When an entry happens: at a frame number or at a real time in seconds.
    struct At {
        static At Frame(uint64_t frame) { return {frame, -1}; }
        static At Seconds(double seconds) { return {0, seconds}; }
        uint64_t frame = 0;
        double seconds = -1;
    };

    InputTimeline& Press(KeyCode key, At at);
    InputTimeline& Release(KeyCode key, At at);
    InputTimeline& SetAxis(std::string name, float value, At at);
    InputTimeline& ClearAxis(std::string name, At at);
    /// Stick -1..1 or trigger 0..1 of pad 1 (which then counts as connected).
    InputTimeline& SetPadAxis(PadAxis axis, float value, At at);
    InputTimeline& MoveMouse(Vector2 position, At at);
    InputTimeline& Scroll(float notches, At at);
    InputTimeline& SetAcceleration(Vector3 g, At at);
    /// Touches get finger ids as a real screen gives them: the lowest free number from 0.
    InputTimeline& BeginTouch(Vector2 position, At at);
    InputTimeline& MoveTouch(int finger, Vector2 position, At at);
    InputTimeline& EndTouch(int finger, At at);

    /// Reads a timeline file; false with `error` naming the file and the bad entry.
    [[nodiscard]] static bool LoadFile(const std::filesystem::path& file, InputTimeline& out,
                                       std::string& error);
    [[nodiscard]] static bool Parse(const nlohmann::json& data, InputTimeline& out,
                                    std::string& error);

    /// Carries out the entries due at this frame; each entry runs once.
    void Apply(uint64_t frame, double realtime, InputState& state, NamedAxes& axes);
    /// True once an acceleration entry has run: the device tilt is then scripted.
    bool AccelerationScripted() const { return accelerationScripted_; }
    bool Empty() const { return entries_.empty(); }

private:
    enum class Action {
        Press,
        Release,
        SetAxis,
        ClearAxis,
        PadAxis,
        Mouse,
        Scroll,
        Acceleration,
        TouchBegin,
        TouchMove,
        TouchEnd
    };
    struct Entry {
        At at{};
        Action action;
        KeyCode key = KeyCode::None;
        std::string axis{};
        PadAxis padAxis = PadAxis::LeftX;
        float value = 0;
        Vector3 vector{};
        int finger = 0;
        bool done = false;
    };
    InputTimeline& Add(Entry entry);
    void Run(const Entry& e, InputState& state, NamedAxes& axes);
    static void SetKey(InputState& state, KeyCode key, bool down);

    std::vector<Entry> entries_;
    bool accelerationScripted_ = false;
};

}  // namespace redline
