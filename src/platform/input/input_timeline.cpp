/*
 * Plays back input events at set frames or times, built in code through chained calls or read from
 * JSON. The builder methods and the parser both append entries through Add. Apply, called once per
 * frame, runs the entries that have come due against the InputState and NamedAxes, as if devices
 * had sent them. Parsing checks the events before playback, so mistakes in a file surface as an
 * error text with the event's index.
 */
#include "platform/input/input_timeline.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/data/json_file.h"

namespace redline {

using nlohmann::json;

// Entries keep the order in which they were added, not the order of their times; Apply relies on
// this when several fall due together. Returning *this lets calls be chained.
InputTimeline& InputTimeline::Add(Entry entry) {
    entries_.push_back(std::move(entry));
    return *this;
}

// The builders name only the fields their action uses; the others keep the defaults of Entry.
InputTimeline& InputTimeline::Press(KeyCode key, At at) {
    return Add({.at = at, .action = Action::Press, .key = key});
}
InputTimeline& InputTimeline::Release(KeyCode key, At at) {
    return Add({.at = at, .action = Action::Release, .key = key});
}
InputTimeline& InputTimeline::SetAxis(std::string name, float value, At at) {
    return Add({.at = at, .action = Action::SetAxis, .axis = std::move(name), .value = value});
}
InputTimeline& InputTimeline::ClearAxis(std::string name, At at) {
    return Add({.at = at, .action = Action::ClearAxis, .axis = std::move(name)});
}
InputTimeline& InputTimeline::SetPadAxis(PadAxis axis, float value, At at) {
    return Add({.at = at, .action = Action::PadAxis, .padAxis = axis, .value = value});
}
// Positions share the three-component vector field with acceleration; z is unused and Run drops
// it.
InputTimeline& InputTimeline::MoveMouse(Vector2 position, At at) {
    return Add({.at = at, .action = Action::Mouse, .vector = {position.x, position.y, 0}});
}
InputTimeline& InputTimeline::Scroll(float notches, At at) {
    return Add({.at = at, .action = Action::Scroll, .value = notches});
}
InputTimeline& InputTimeline::SetAcceleration(Vector3 g, At at) {
    return Add({.at = at, .action = Action::Acceleration, .vector = g});
}
InputTimeline& InputTimeline::BeginTouch(Vector2 position, At at) {
    return Add({.at = at, .action = Action::TouchBegin, .vector = {position.x, position.y, 0}});
}
InputTimeline& InputTimeline::MoveTouch(int finger, Vector2 position, At at) {
    return Add({.at = at,
                .action = Action::TouchMove,
                .vector = {position.x, position.y, 0},
                .finger = finger});
}
InputTimeline& InputTimeline::EndTouch(int finger, At at) {
    return Add({.at = at, .action = Action::TouchEnd, .finger = finger});
}

// Runs each entry at most once. An entry whose frame or time was skipped over still runs on the
// next call, and a press and release due together both happen in list order, so the key shows both
// edges in that frame.
void InputTimeline::Apply(uint64_t frame, double realtime, InputState& state, NamedAxes& axes) {
    for (Entry& e : entries_) {
        if (e.done) continue;
        // A non-negative seconds value selects timing by the clock, otherwise the frame number
        // counts. The small tolerance absorbs rounding: an entry at 0.5 s is due at a realtime of
        // 0.4999999.
        const bool due = e.at.seconds >= 0 ? realtime + 1e-6 >= e.at.seconds : frame >= e.at.frame;
        if (!due) continue;
        e.done = true;
        Run(e, state, axes);
    }
}

void InputTimeline::SetKey(InputState& state, KeyCode key, bool down) {
    const int k = static_cast<int>(key);
    const int mouse0 = static_cast<int>(KeyCode::Mouse0);
    const int pad0 = static_cast<int>(KeyCode::JoystickButton0);
    const int padOne0 = static_cast<int>(KeyCode::Joystick1Button0);
    if (k >= mouse0 && k < mouse0 + kMouseButtonCount)
        state.SetMouseButton(k - mouse0, down);
    else if (k >= pad0 && k < pad0 + kPadButtonCount)
        state.SetPadButton(0, k - pad0, down);
    else if (k >= padOne0 && k < padOne0 + kPadButtonCount)
        state.SetPadButton(0, k - padOne0, down);
    else
        state.SetKey(key, down);
}

void InputTimeline::Run(const Entry& e, InputState& state, NamedAxes& axes) {
    const Vector2 point{e.vector.x, e.vector.y};
    switch (e.action) {
        case Action::Press:
            SetKey(state, e.key, true);
            break;
        case Action::Release:
            SetKey(state, e.key, false);
            break;
        case Action::SetAxis:
            axes.SetOverride(e.axis, e.value);
            break;
        case Action::ClearAxis:
            axes.ClearOverride(e.axis);
            break;
        case Action::PadAxis:
            state.SetPadAxis(0, e.padAxis, e.value);
            break;
        case Action::Mouse:
            state.MoveMouse(point);
            break;
        case Action::Scroll:
            state.Scroll({0, e.value});
            break;
        case Action::Acceleration:
            state.SetAcceleration(e.vector);
            // Stays set after this frame, so PollInput does not overwrite the scripted value with
            // emulated tilt on later frames.
            accelerationScripted_ = true;
            break;
        case Action::TouchBegin:
            // The returned id is not kept. A script must name the finger by the id InputState
            // assigns: the lowest free one, so 0 for the first touch and 1 for a second while the
            // first is down.
            state.BeginTouch(point);
            break;
        case Action::TouchMove:
            state.MoveTouch(e.finger, point);
            break;
        case Action::TouchEnd:
            state.EndTouch(e.finger);
            break;
    }
}

// ---- file -------------------------------------------------------------------------------------

namespace {

// The array length must match exactly. On failure, out may already hold the leading numbers, so
// callers use it only after true.
bool ReadNumbers(const json& v, float* out, size_t count) {
    if (!v.is_array() || v.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        auto n = JsonFloat(v[i]);
        if (!n) return false;
        out[i] = *n;
    }
    return true;
}

// Leaves out unchanged when the value is not a string or names no enumerator.
template <class E>
bool ReadEnum(const json& v, E& out) {
    if (!v.is_string()) return false;
    auto parsed = ParseEnum<E>(v.get<std::string>());
    if (parsed) out = *parsed;
    return parsed.has_value();
}

/// Reads one event into `timeline`; returns an error text, empty when it was good.
std::string ReadEvent(const json& e, InputTimeline& timeline) {
    if (!e.is_object()) return "expected an object";
    InputTimeline::At at;
    // Equal results mean both keys are present or both are missing; either way the moment is
    // ambiguous.
    if (e.contains("frame") == e.contains("time"))
        return "needs exactly one of \"frame\", \"time\"";
    if (e.contains("frame")) {
        // The JSON library stores negative and fractional numbers as other types, so -1 and 2.5
        // are refused here, as is 3.0.
        if (!e["frame"].is_number_unsigned()) return "\"frame\" must be a frame number from 1";
        at = InputTimeline::At::Frame(e["frame"].get<uint64_t>());
    } else {
        if (!e["time"].is_number() || e["time"].get<double>() < 0)
            return "\"time\" must be seconds from 0";
        at = InputTimeline::At::Seconds(e["time"].get<double>());
    }
    float n[3] = {0, 0, 0};
    float value = 0;
    // Read ahead of the actions because axis and padAxis both use it. A malformed value therefore
    // rejects the event whatever its action, and a padAxis event without one sets 0.
    if (auto v = e.find("value"); v != e.end()) {
        auto number = JsonFloat(*v);
        if (!number) return "\"value\" must be a number";
        value = *number;
    }
    // From here the first action key found decides the event and returns, in the order of these
    // checks.
    for (const char* keyAction : {"press", "release"}) {
        if (!e.contains(keyAction)) continue;
        KeyCode key{};
        if (!ReadEnum(e[keyAction], key)) return "unknown key code " + e[keyAction].dump();
        if (keyAction[0] == 'p')
            timeline.Press(key, at);
        else
            timeline.Release(key, at);
        return {};
    }
    if (e.contains("axis")) {
        if (!e["axis"].is_string()) return "\"axis\" must name an input axis";
        const auto clear = e.find("clear");
        if (clear != e.end() && !clear->is_boolean()) return "\"clear\" must be true or false";
        // "clear": true wins over a value given alongside it; "clear": false is the same as
        // leaving it out, so a value is then required.
        if (clear != e.end() && clear->get<bool>())
            timeline.ClearAxis(e["axis"].get<std::string>(), at);
        else if (e.contains("value") && e["value"].is_number())
            timeline.SetAxis(e["axis"].get<std::string>(), value, at);
        else
            return "an axis entry needs a number \"value\" or \"clear\": true";
        return {};
    }
    if (e.contains("padAxis")) {
        PadAxis axis{};
        // Triggers is a valid enum name but is computed from the two triggers, and
        // InputState::SetPadAxis asserts on it, so it is turned away while parsing.
        if (!ReadEnum(e["padAxis"], axis) || axis == PadAxis::Triggers)
            return "unknown pad axis " + e["padAxis"].dump();
        timeline.SetPadAxis(axis, value, at);
        return {};
    }
    if (e.contains("mouse")) {
        if (!ReadNumbers(e["mouse"], n, 2)) return "\"mouse\" must be [x, y] in pixels";
        timeline.MoveMouse({n[0], n[1]}, at);
        return {};
    }
    if (e.contains("scroll")) {
        auto notches = JsonFloat(e["scroll"]);
        if (!notches) return "\"scroll\" must be a number of notches";
        timeline.Scroll(*notches, at);
        return {};
    }
    if (e.contains("acceleration")) {
        if (!ReadNumbers(e["acceleration"], n, 3)) return "\"acceleration\" must be [x, y, z] in g";
        timeline.SetAcceleration({n[0], n[1], n[2]}, at);
        return {};
    }
    if (e.contains("touch")) {
        // A value that is not a string becomes empty text, matches none of the cases below and
        // ends in the shared error message.
        const std::string what = e["touch"].is_string() ? e["touch"].get<std::string>() : "";
        int finger = 0;
        if (auto f = e.find("finger"); f != e.end()) {
            // The upper bound makes the cast to int lossless. Without "finger" the id is 0, which
            // suits a script with a single touch.
            auto number = JsonWholeNumber(*f, 0, INT32_MAX);
            if (!number) return "\"finger\" must be a finger id from 0";
            finger = static_cast<int>(*number);
        }
        // The contains test must come first: operator[] on a const json object requires the key to
        // exist. A missing or malformed position matters only for begin and move.
        const bool hasPosition = e.contains("position") && ReadNumbers(e["position"], n, 2);
        if (what == "begin" && hasPosition)
            timeline.BeginTouch({n[0], n[1]}, at);
        else if (what == "move" && hasPosition)
            timeline.MoveTouch(finger, {n[0], n[1]}, at);
        else if (what == "end")
            timeline.EndTouch(finger, at);
        else
            return "\"touch\" must be \"begin\" or \"move\" with a \"position\" [x, y], or \"end\"";
        return {};
    }
    return "no action: expected one of press, release, axis, padAxis, mouse, scroll, "
           "acceleration, touch";
}

}  // namespace

// Events are collected in a local timeline and moved to out only when all of them were good, so a
// failure leaves out as it was. Reading stops at the first bad event.
bool InputTimeline::Parse(const json& data, InputTimeline& out, std::string& error) {
    if (!data.is_object() || !data.contains("events") || !data["events"].is_array()) {
        error = "expected {\"events\": [...]}";
        return false;
    }
    InputTimeline timeline;
    const json& events = data["events"];
    for (size_t i = 0; i < events.size(); ++i) {
        std::string problem = ReadEvent(events[i], timeline);
        if (!problem.empty()) {
            // The index counts from 0, so a bad third event is reported as events[2].
            error = "events[" + std::to_string(i) + "]: " + problem;
            return false;
        }
    }
    out = std::move(timeline);
    return true;
}

// On failure out is unchanged. Parse knows nothing of the file, so its message gets the path
// prefixed here, while the text from ReadJsonFile is passed on as it is.
bool InputTimeline::LoadFile(const std::filesystem::path& file, InputTimeline& out,
                             std::string& error) {
    json data;
    if (!ReadJsonFile(file, data, error)) return false;
    if (Parse(data, out, error)) return true;
    error = file.string() + ": " + error;
    return false;
}

}  // namespace redline
