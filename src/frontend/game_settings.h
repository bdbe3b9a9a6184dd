#pragma once
// The settings the menu offers beside the five of the settings panel's table: the window (full
// screen, size, vertical sync), the music and effects volumes under the master volume, steering
// sensitivity, the pads' dead zone and the rebinding of the driving keys and pad buttons. Each
// is its own saved key, written when the player changes it; a missing key leaves the game's
// default (or the command line's choice, for the window) in place. Nothing here deletes a key:
// "reset to defaults" writes the default values.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_code.h"

namespace redline {

class NamedAxes;

namespace game_settings {

inline constexpr const char* kFullScreen = "FullScreen";          // integer 1 / 0
inline constexpr const char* kResolution = "Resolution";          // text "1280x720"
inline constexpr const char* kVSync = "VSync";                    // integer 1 / 0
inline constexpr const char* kMusicVolume = "MusicVolume";        // float 0..1, missing: 1
inline constexpr const char* kEffectsVolume = "EffectsVolume";    // float 0..1, missing: 1
inline constexpr const char* kSteerSensitivity = "SteerSensitivity";  // float 0.5..2, missing: 1
inline constexpr const char* kPadDeadZone = "PadDeadZone";        // float 0.05..0.5

/// The window sizes offered, smallest first.
const std::vector<std::string>& Resolutions();
/// "1280x720" as a width and height; nothing for anything else.
std::optional<std::pair<int, int>> ParseResolution(std::string_view text);

inline constexpr float kMinSensitivity = 0.5f, kMaxSensitivity = 2.0f;
inline constexpr float kMinDeadZone = 0.05f, kMaxDeadZone = 0.5f;
/// The sticks' dead zone when the player has not chosen one (as the input settings ship).
inline constexpr float kDefaultDeadZone = 0.19f;

/// A control the player can rebind: one direction of a named axis or a named button of the
/// input settings. The saved key is "Bind" + name, a key name ("UpArrow", "JoystickButton0").
struct Binding {
    const char* name;     // "Throttle"
    const char* caption;  // "Throttle"
    const char* axis;     // "Vertical"
    bool positive;        // which of the axis' key lists
    bool pad;             // a pad button (only pad buttons are taken), else a keyboard key
    KeyCode defaultKey;
};
const std::vector<Binding>& Bindings();
/// The key a control is bound to now: the saved one, else its default.
KeyCode BoundKey(const Binding& binding);
/// Saves `key` for the control; false (nothing saved) when the key does not suit it.
bool Bind(const Binding& binding, KeyCode key);
/// Writes every control's default key (the keys are never deleted).
void ResetBindings();
/// Whether `key` may be bound to a control of this kind: pad buttons for pad controls; for
/// keys, any keyboard key but Escape (the back key) and the pad buttons and mouse buttons.
bool Suits(const Binding& binding, KeyCode key);

/// The saved window settings, for those that exist (to a window: none without one).
void ApplyDisplay();
/// The saved music and effects volumes, to the audio system.
void ApplyVolumes();
/// Applies the saved sensitivity, dead zone and bindings to the named axes when any of them
/// is saved (otherwise the input settings stay as they are).
void ApplyControls(NamedAxes& axes);
/// Whether any of the control keys is saved.
bool ControlsSaved();

}  // namespace game_settings
}  // namespace redline
