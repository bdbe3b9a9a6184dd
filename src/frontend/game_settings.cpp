/*
 * Reads, checks and applies the player's saved settings. Saved values are not trusted to be valid:
 * resolutions are parsed, keys tested with Suits and control numbers clamped before use. Bind and
 * ResetBindings only write preferences; the running game changes when ApplyControls rebuilds the
 * axis settings from the shipped file and hands them to the named axes.
 */
#include "frontend/game_settings.h"

#include <algorithm>
#include <charconv>

#include "platform/audio/audio_listener.h"
#include "platform/base/log.h"
#include "platform/core/enum_names.h"
#include "platform/data/asset.h"
#include "platform/input/input_system.h"
#include "platform/input/named_axes.h"
#include "platform/render/screen.h"
#include "platform/storage/prefs.h"

namespace redline::game_settings {

namespace {

// A range test, so it depends on the order of KeyCode: every code between these two counts as a
// pad button.
bool IsPadButton(KeyCode key) {
    return key >= KeyCode::JoystickButton0 && key <= KeyCode::Joystick1Button19;
}
bool IsMouseButton(KeyCode key) { return key >= KeyCode::Mouse0 && key <= KeyCode::Mouse6; }

std::string KeyOf(const Binding& binding) { return std::string("Bind") + binding.name; }

}  // namespace

const std::vector<std::string>& Resolutions() {
    static const std::vector<std::string> sizes{"800x480", "1024x576", "1280x720", "1600x900",
                                                "1920x1080"};
    return sizes;
}

std::optional<std::pair<int, int>> ParseResolution(std::string_view text) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    int w = 0, h = 0;
    // from_chars stops at the first character it cannot use, so the pointer checks below require
    // each half to be consumed whole. "1280x720" passes, while "1280x720p" and "1280x" are
    // refused, as are sizes outside 320 to 16384 wide or 240 to 16384 high.
    const auto a = std::from_chars(text.data(), text.data() + x, w);
    const auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() ||
        b.ptr != text.data() + text.size() || w < 320 || h < 240 || w > 16384 || h > 16384)
        return std::nullopt;
    return std::pair(w, h);
}

const std::vector<Binding>& Bindings() {
    static const std::vector<Binding> list{
        {"Throttle", "Throttle", "Vertical", true, false, KeyCode::UpArrow},
        {"Brake", "Brake", "Vertical", false, false, KeyCode::DownArrow},
        {"SteerLeft", "Steer left", "Horizontal", false, false, KeyCode::LeftArrow},
        {"SteerRight", "Steer right", "Horizontal", true, false, KeyCode::RightArrow},
        {"Handbrake", "Handbrake", "Jump", true, false, KeyCode::Space},
        {"PadNitro", "Pad nitro", "A", true, true, KeyCode::JoystickButton0},
        {"PadHandbrake", "Pad handbrake", "B", true, true, KeyCode::JoystickButton1},
        {"PadRespawn", "Pad respawn", "Y", true, true, KeyCode::JoystickButton3},
    };
    return list;
}

bool Suits(const Binding& binding, KeyCode key) {
    if (key == KeyCode::None) return false;
    if (binding.pad) return IsPadButton(key);
    return !IsPadButton(key) && !IsMouseButton(key) && key != KeyCode::Escape;
}

// Unreadable text or a key that does not suit the control falls back to the default; the saved
// value is left as it is.
KeyCode BoundKey(const Binding& binding) {
    if (!Prefs::HasKey(KeyOf(binding))) return binding.defaultKey;
    const std::optional<KeyCode> key = ParseEnum<KeyCode>(Prefs::GetString(KeyOf(binding)));
    return key && Suits(binding, *key) ? *key : binding.defaultKey;
}

bool Bind(const Binding& binding, KeyCode key) {
    if (!Suits(binding, key)) return false;
    // Read before anything is saved, since it is what the other control receives. With the
    // defaults, binding Throttle to DownArrow saves UpArrow for Brake and then DownArrow for
    // Throttle.
    const KeyCode old = BoundKey(binding);
    // A key takes one control: the control that had it gets this one's old key.
    for (const Binding& other : Bindings())
        if (&other != &binding && other.pad == binding.pad && BoundKey(other) == key)
            Prefs::SetString(KeyOf(other), std::string(EnumName(old)));
    Prefs::SetString(KeyOf(binding), std::string(EnumName(key)));
    return true;
}

// The keys exist afterwards, so ControlsSaved stays true and ApplyControls still reloads the
// shipped settings, which is what clears earlier rebindings from the axes.
void ResetBindings() {
    for (const Binding& b : Bindings()) Prefs::SetString(KeyOf(b), std::string(EnumName(b.defaultKey)));
}

bool ControlsSaved() {
    if (Prefs::HasKey(kSteerSensitivity) || Prefs::HasKey(kPadDeadZone)) return true;
    for (const Binding& b : Bindings())
        if (Prefs::HasKey(KeyOf(b))) return true;
    return false;
}

// Each setting is applied only if it is saved, and a resolution that does not parse is skipped.
// For the two switches any integer but 1 means off.
void ApplyDisplay() {
    if (Prefs::HasKey(kResolution))
        if (auto size = ParseResolution(Prefs::GetString(kResolution)))
            Screen::SetResolution(size->first, size->second);
    if (Prefs::HasKey(kFullScreen)) Screen::SetFullScreen(Prefs::GetInt(kFullScreen) == 1);
    if (Prefs::HasKey(kVSync)) Screen::SetVSync(Prefs::GetInt(kVSync) == 1);
}

// Unlike the window settings, a missing volume is actively set to full.
void ApplyVolumes() {
    AudioListener::SetMusicVolume(Prefs::HasKey(kMusicVolume) ? Prefs::GetFloat(kMusicVolume) : 1.0f);
    AudioListener::SetEffectsVolume(Prefs::HasKey(kEffectsVolume) ? Prefs::GetFloat(kEffectsVolume) : 1.0f);
}

void ApplyControls(NamedAxes& axes) {
    if (!ControlsSaved()) return;
    // From the settings as the game ships them, so that each change starts clean.
    InputSettings settings;
    std::string error;
    // On failure the axes keep the configuration they had, because Configure is reached only after
    // a successful load.
    if (!InputSettings::LoadFile(ResourceDirectory() / "input.json", settings, error)) {
        Log::Warning("The control settings cannot be applied: " + error);
        return;
    }
    // A saved value outside the range is pulled to its edge: 5 acts as 2.
    const float sensitivity = std::clamp(
        Prefs::HasKey(kSteerSensitivity) ? Prefs::GetFloat(kSteerSensitivity) : 1.0f, kMinSensitivity,
        kMaxSensitivity);
    const float deadZone = std::clamp(
        Prefs::HasKey(kPadDeadZone) ? Prefs::GetFloat(kPadDeadZone) : kDefaultDeadZone, kMinDeadZone,
        kMaxDeadZone);
    for (InputAxis& axis : settings.axes) {
        const bool steering = axis.name == "Horizontal" || axis.name == "LeftAnalogHorizontal" ||
                              axis.name == "TiltHorizontal";
        // Scales the shipped value, so 2 doubles it. Starting from already scaled axes, a second
        // call would make it four times as large.
        if (steering) axis.sensitivity *= sensitivity;
        // Triggers are pad axes too, but keep their shipped dead zone.
        const bool stick = axis.type == InputAxisType::PadAxis && axis.padAxis != PadAxis::LeftTrigger &&
                           axis.padAxis != PadAxis::RightTrigger && axis.padAxis != PadAxis::Triggers;
        if (stick) axis.dead = deadZone;
        for (const Binding& b : Bindings()) {
            // The type test matters because a binding replaces key lists, so an axis of the same
            // name but another type is left alone.
            if (axis.name != b.axis || axis.type != InputAxisType::KeyOrButton) continue;
            const KeyCode key = BoundKey(b);
            // The default key keeps the shipped list (the arrows' WASD twins stay).
            if (key == b.defaultKey) continue;
            (b.positive ? axis.positive : axis.negative) = {key};
        }
    }
    axes.Configure(std::move(settings));
}

}  // namespace redline::game_settings
