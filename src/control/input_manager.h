#pragma once
// InputManager: the race scene's input bindings, reached through `instance`. The player's
// control reads the keyboard, the game pad and the touch buttons through these records. Axis and
// button names are those of resources/input.json.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/input/key_code.h"

namespace redline {

class UIButton;

class InputManager : public Behaviour {
    REDLINE_COMPONENT(InputManager)

    struct KeyboardInput {
        /// Positive throttles, negative brakes.
        std::string verticalAxis = "Vertical";
        std::string horizontalAxis = "Horizontal";
        std::string handbrakeAxis = "Jump";
        KeyCode nitroKey = KeyCode::LeftShift;
        KeyCode respawnKey = KeyCode::Return;
        KeyCode pauseKey = KeyCode::Escape;
        KeyCode switchCamera = KeyCode::V;
        KeyCode cameraLookLEFT = KeyCode::Q;
        KeyCode cameraLookRIGHT = KeyCode::E;
        KeyCode cameraLookBACK = KeyCode::C;
        std::string orbitYaxis = "Mouse Y";
        std::string orbitXaxis = "Mouse X";

        void Fields(FieldVisitor& v);
    };

    /// Every field names an axis or a button of the input settings.
    struct XboxControllerInput {
        std::string verticalAxis = "RT";
        std::string negativeVerticalAxis = "LT";
        std::string horizontalAxis = "LeftAnalogHorizontal";
        std::string handbrakeButton = "B";
        std::string nitroButton = "A";
        std::string respawnButton = "Y";
        std::string pauseButton = "Start";
        std::string switchCamera = "Back";
        std::string cameraLookLEFT = "LB";
        std::string cameraLookRIGHT = "RB";
        std::string cameraLookBACK = "RightAnalogueClick";
        std::string orbitYaxis = "RightAnalogVertical";
        std::string orbitXaxis = "RightAnalogHorizontal";

        void Fields(FieldVisitor& v);
    };

    /// The touch buttons, bound by the mobile control manager.
    struct MobileInput {
        Ref<UIButton> accelerate;
        Ref<UIButton> brake;
        Ref<UIButton> handBrake;
        Ref<UIButton> nitro;
        Ref<UIButton> steerRight;
        Ref<UIButton> steerLeft;

        void Fields(FieldVisitor& v);
    };

    /// The input manager of the loaded scene; the last one created.
    static inline Ref<InputManager> instance;

    KeyboardInput keyboardInput;
    XboxControllerInput xboxControllerInput;
    MobileInput mobileInput;
    /// The manager's object survives scene loads.
    bool dontDestroyOnLoad = false;

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
};

}  // namespace redline
