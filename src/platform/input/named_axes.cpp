/*
 * Turns held keys, mouse movement and pad axes into one number per axis definition and answers
 * queries by name. Configure must run first: it builds the definitions' value slots and the name
 * index. Update then refreshes the slots, so value queries show the state as of the last Update,
 * while button queries test the keys of the state passed in. Several definitions may share a name;
 * a value query takes the strongest of them and a button query accepts a positive key from any.
 * Scripted overrides replace values but do not touch button queries.
 */
#include "platform/input/named_axes.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/math/mathf.h"

namespace redline {
namespace {

bool AnyHeld(const std::vector<KeyCode>& keys, const InputState& state) {
    return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return state.Key(k); });
}

}  // namespace

// values_ runs parallel to settings_.axes and byName_ holds indices into both, so all three are
// replaced together. Smoothing restarts from 0; overrides and the names already logged carry over.
void NamedAxes::Configure(InputSettings settings) {
    settings_ = std::move(settings);
    values_.assign(settings_.axes.size(), AxisValue{});
    byName_.clear();
    for (size_t i = 0; i < settings_.axes.size(); ++i) byName_[settings_.axes[i].name].push_back(i);
}

void NamedAxes::Update(const InputState& state, float dt) {
    for (size_t i = 0; i < settings_.axes.size(); ++i) {
        const InputAxis& axis = settings_.axes[i];
        AxisValue& out = values_[i];
        switch (axis.type) {
            case InputAxisType::KeyOrButton:
                UpdateKeys(axis, out, state, dt);
                break;
            case InputAxisType::MouseMovement: {
                const float v = axis.mouseAxis == MouseAxis::X   ? state.MouseDelta().x
                                : axis.mouseAxis == MouseAxis::Y ? state.MouseDelta().y
                                                                 : state.ScrollDelta().y;
                // The movement is already an amount per frame, so dt plays no part; sensitivity is
                // a plain factor here, not the rate per second it is for keys.
                out.value = out.raw = (axis.invert ? -v : v) * axis.sensitivity;
                break;
            }
            case InputAxisType::PadAxis:
                out.value = out.raw = Scaled(axis, state.AnyPadAxisValue(axis.padAxis));
                break;
        }
    }
}

void NamedAxes::UpdateKeys(const InputAxis& axis, AxisValue& out, const InputState& state,
                           float dt) {
    float target = 0;
    // Opposite keys held together cancel to 0, and the value then falls back under gravity as if
    // nothing were held.
    if (AnyHeld(axis.positive, state)) target += 1;
    if (AnyHeld(axis.negative, state)) target -= 1;
    if (axis.invert) target = -target;
    out.raw = target;
    if (target == 0) {
        out.value = MoveTowards(out.value, 0, axis.gravity * dt);
    } else {
        // With snap, a reversal starts from 0. From 0.6 towards -1 with sensitivity 3 and dt 0.1,
        // the result is -0.3 with snap and 0.3 without.
        if (axis.snap && out.value * target < 0) out.value = 0;
        out.value = MoveTowards(out.value, target, axis.sensitivity * dt);
    }
    // The dead zone applies only with no direction held; otherwise a ramp whose steps are smaller
    // than it would be reset each frame and never leave 0.
    if (std::fabs(out.value) < axis.dead && target == 0) out.value = 0;
}

float NamedAxes::Scaled(const InputAxis& axis, float v) {
    const float magnitude = std::fabs(v);
    if (magnitude < axis.dead || magnitude == 0) return 0;
    // Rescaled so that the value starts from 0 at the edge of the dead zone.
    const float live = axis.dead < 1 ? (magnitude - axis.dead) / (1 - axis.dead) : 0;
    // With dead 0.2, an input of -0.6 gives live 0.5 and so -0.5 times sensitivity. The cap at 1
    // comes before sensitivity.
    const float signedValue = std::copysign(std::min(live, 1.0f), v) * axis.sensitivity;
    return axis.invert ? -signedValue : signedValue;
}

// Remembers each unknown name so that it is logged once, which is why the queries using it are not
// const.
const std::vector<size_t>* NamedAxes::Find(std::string_view name) {
    if (auto it = byName_.find(name); it != byName_.end()) return &it->second;
    if (!reported_.contains(name)) {
        reported_.emplace(name);
        Log::Error("Input axis or button \"" + std::string(name) +
                   "\" is not set up in the input settings (resources/input.json); it reads 0");
    }
    return nullptr;
}

float NamedAxes::Strongest(const std::vector<size_t>& definitions, bool raw) const {
    float best = 0;
    for (size_t i : definitions) {
        const float v = raw ? values_[i].raw : values_[i].value;
        // The comparison is strict, so between 0.5 and -0.5 the definition listed first wins.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

float NamedAxes::Pick(std::string_view name, bool raw) {
    // Checked before Find, so a scripted name works without a definition and logs nothing.
    if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    const std::vector<size_t>* list = Find(name);
    return list ? Strongest(*list, raw) : 0;
}

float NamedAxes::ValueIfDefined(std::string_view name) const {
    const auto found = byName_.find(name);
    // Unlike Pick, an undefined name reads 0 here even when it has an override, and nothing is
    // logged.
    if (found == byName_.end()) return 0;
    if (!overrides_.empty())
        if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    return Strongest(found->second, false);
}

float NamedAxes::Value(std::string_view name) {
    return Pick(name, false);
}
float NamedAxes::Raw(std::string_view name) {
    return Pick(name, true);
}

// Stops at the first positive key that passes the test, so ButtonDown can be true for one key
// while another key of the same name is already held.
template <class Test>
bool NamedAxes::AnyPositive(std::string_view name, Test test) {
    const std::vector<size_t>* list = Find(name);
    if (!list) return false;
    for (size_t i : *list)
        for (KeyCode k : settings_.axes[i].positive)
            if (test(k)) return true;
    return false;
}

std::vector<KeyCode> NamedAxes::Keys(std::string_view name, bool positive) const {
    std::vector<KeyCode> keys;
    auto found = byName_.find(name);
    if (found == byName_.end()) return keys;
    for (size_t i : found->second) {
        const InputAxis& axis = settings_.axes[i];
        const std::vector<KeyCode>& list = positive ? axis.positive : axis.negative;
        keys.insert(keys.end(), list.begin(), list.end());
    }
    return keys;
}

bool NamedAxes::Button(std::string_view name, const InputState& state) {
    return AnyPositive(name, [&](KeyCode k) { return state.Key(k); });
}
bool NamedAxes::ButtonDown(std::string_view name, const InputState& state) {
    return AnyPositive(name, [&](KeyCode k) { return state.KeyDown(k); });
}
bool NamedAxes::ButtonUp(std::string_view name, const InputState& state) {
    return AnyPositive(name, [&](KeyCode k) { return state.KeyUp(k); });
}

}  // namespace redline
