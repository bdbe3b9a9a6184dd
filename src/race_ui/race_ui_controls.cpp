// The pause panel's list of the player's controls, read from the scene's live bindings.

#include <cctype>

#include "control/input_manager.h"
#include "platform/input/input_system.h"
#include "platform/ui/text.h"
#include "race/drift_point_controller.h"
#include "race_ui/race_ui.h"
#include "track/statistics.h"

namespace redline {
namespace {

/// "UpArrow" reads "Up Arrow", "LeftShift" "Left Shift".
std::string KeyName(KeyCode key) {
    const std::string_view raw = EnumName(key);
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        // A space goes only between a lower-case letter and a capital, so digits and runs of
        // capitals stay joined: "Keypad1" is unchanged. The casts matter because these functions
        // are undefined for negative char values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(raw[i])) &&
            std::islower(static_cast<unsigned char>(raw[i - 1])))
            out += ' ';
        out += raw[i];
    }
    return out;
}

// The separator is added only once something has been written, so two keys read "W / Up Arrow". An
// empty list gives "-" instead of a gap in the line.
std::string KeyList(const std::vector<KeyCode>& keys) {
    std::string out;
    for (KeyCode k : keys) out += (out.empty() ? "" : " / ") + KeyName(k);
    return out.empty() ? "-" : out;
}

std::string Line(const std::string& action, const std::string& keys, const std::string& pad) {
    return action + ":  " + keys + "   (pad " + pad + ")\n";
}

}  // namespace

// One axis feeds two lines: the positive keys of the vertical axis are the throttle and its
// negative keys the brake, and steering splits the horizontal axis likewise. Without a label or an
// input manager the old text stays.
void RaceUI::WriteControls() {
    Text* label = controlsText.Get();
    const InputManager* bindings = InputManager::instance.Get();
    if (!label || !bindings) return;
    const NamedAxes& axes = Engine::Current().Service<InputSystem>().Axes();
    const InputManager::KeyboardInput& k = bindings->keyboardInput;
    const InputManager::XboxControllerInput& p = bindings->xboxControllerInput;
    std::string text;
    text += Line("Throttle", KeyList(axes.PositiveKeys(k.verticalAxis)), p.verticalAxis);
    text += Line("Brake", KeyList(axes.NegativeKeys(k.verticalAxis)), p.negativeVerticalAxis);
    text += Line("Steer left", KeyList(axes.NegativeKeys(k.horizontalAxis)), "left stick");
    text += Line("Steer right", KeyList(axes.PositiveKeys(k.horizontalAxis)), "left stick");
    text += Line("Nitro", KeyName(k.nitroKey), p.nitroButton);
    text += Line("Handbrake", KeyList(axes.PositiveKeys(k.handbrakeAxis)), p.handbrakeButton);
    text += Line("Respawn", KeyName(k.respawnKey), p.respawnButton);
    text += Line("Camera", KeyName(k.switchCamera), p.switchCamera);
    text += Line("Look left / right / back",
                 KeyName(k.cameraLookLEFT) + " / " + KeyName(k.cameraLookRIGHT) + " / " +
                     KeyName(k.cameraLookBACK),
                 p.cameraLookLEFT + " / " + p.cameraLookRIGHT);
    text += Line("Pause", KeyName(k.pauseKey), p.pauseButton);
    // Line ends its text with a newline, so the last one is dropped to avoid an empty row. The
    // string cannot be empty here, which pop_back requires.
    text.pop_back();
    label->text = text;
}

}  // namespace redline
