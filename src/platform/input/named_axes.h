#pragma once
// NamedAxes: the values of the named axes and buttons of the input settings, updated once per
// frame from the input state. Keyboard axes ramp with sensitivity and gravity in real time, so
// they keep working while the game is paused.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_axis.h"
#include "platform/input/input_state.h"

namespace redline {

class NamedAxes {
public:
    void Configure(InputSettings settings);
    const InputSettings& Settings() const { return settings_; }

    /// Advances every definition by `dt` real seconds.
    void Update(const InputState& state, float dt);

    /// -1..1 after smoothing (keys) or scaling (mouse, pads); 0 and one log line for an unknown
    /// name.
    float Value(std::string_view name);
    /// The same without the keys' smoothing: -1, 0 or 1 for keys.
    float Raw(std::string_view name);
    /// Held while any positive key of the name is held.
    bool Button(std::string_view name, const InputState& state);
    bool ButtonDown(std::string_view name, const InputState& state);
    bool ButtonUp(std::string_view name, const InputState& state);
    bool Defined(std::string_view name) const { return byName_.contains(name); }
    /// Defined(name) ? Value(name) : 0, looking the name up once (the emulated tilt reads two
    /// axes every frame).
    float ValueIfDefined(std::string_view name) const;
    /// The keys that drive the name in the positive (or negative) direction, over all of its
    /// definitions, in the order the settings list them; none for an unknown name.
    std::vector<KeyCode> PositiveKeys(std::string_view name) const { return Keys(name, true); }
    std::vector<KeyCode> NegativeKeys(std::string_view name) const { return Keys(name, false); }

    /// A scripted value that the name reads (raw and smoothed) until cleared.
    void SetOverride(const std::string& name, float value) { overrides_[name] = value; }
    void ClearOverride(const std::string& name) { overrides_.erase(name); }

private:
    struct AxisValue {
        float value = 0;
        float raw = 0;
    };
    const std::vector<size_t>* Find(std::string_view name);
    std::vector<KeyCode> Keys(std::string_view name, bool positive) const;
    template <class Test>
    bool AnyPositive(std::string_view name, Test test);
    float Pick(std::string_view name, bool raw);
    /// The largest value in size among the name's definitions (raw or smoothed).
    float Strongest(const std::vector<size_t>& definitions, bool raw) const;
    void UpdateKeys(const InputAxis& axis, AxisValue& out, const InputState& state, float dt);
    static float Scaled(const InputAxis& axis, float v);

    InputSettings settings_;
    std::vector<AxisValue> values_;
    std::map<std::string, std::vector<size_t>, std::less<>> byName_;
    std::map<std::string, float, std::less<>> overrides_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace redline
