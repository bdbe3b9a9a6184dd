/*
 * Publishes the scene's input bindings and lists them, by name, for field visitors. On creation
 * the component makes itself reachable through the static reference, then has the player's saved
 * control settings applied to the engine's input axes. Those settings go to the input system, not
 * into the binding records here.
 */
#include "control/input_manager.h"

#include "control/ui_button.h"
#include "frontend/game_settings.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"

namespace redline {

void InputManager::OnCreate() {
    // Assigned without a check, so a second manager replaces the first as the one callers reach.
    instance = this;
    if (dontDestroyOnLoad) DontDestroyOnLoad(&GetGameObject());
    // The player's bindings, sensitivity and dead zone from the menu's settings.
    game_settings::ApplyControls(Engine::Current().Service<InputSystem>().Axes());
}

void InputManager::KeyboardInput::Fields(FieldVisitor& v) {
    v("verticalAxis", verticalAxis);
    v("horizontalAxis", horizontalAxis);
    v("handbrakeAxis", handbrakeAxis);
    v("nitroKey", nitroKey);
    v("respawnKey", respawnKey);
    v("pauseKey", pauseKey);
    v("switchCamera", switchCamera);
    v("cameraLookLEFT", cameraLookLEFT);
    v("cameraLookRIGHT", cameraLookRIGHT);
    v("cameraLookBACK", cameraLookBACK);
    v("orbitYaxis", orbitYaxis);
    v("orbitXaxis", orbitXaxis);
}

void InputManager::XboxControllerInput::Fields(FieldVisitor& v) {
    v("verticalAxis", verticalAxis);
    // The pad takes two axes, RT and LT by default, where the keyboard has one signed axis.
    v("negativeVerticalAxis", negativeVerticalAxis);
    v("horizontalAxis", horizontalAxis);
    v("handbrakeButton", handbrakeButton);
    v("nitroButton", nitroButton);
    v("respawnButton", respawnButton);
    v("pauseButton", pauseButton);
    v("switchCamera", switchCamera);
    v("cameraLookLEFT", cameraLookLEFT);
    v("cameraLookRIGHT", cameraLookRIGHT);
    v("cameraLookBACK", cameraLookBACK);
    v("orbitYaxis", orbitYaxis);
    v("orbitXaxis", orbitXaxis);
}

void InputManager::MobileInput::Fields(FieldVisitor& v) {
    // These references start empty, unlike the keyboard and pad bindings, which have usable
    // defaults.
    v("accelerate", accelerate);
    v("brake", brake);
    v("handBrake", handBrake);
    v("nitro", nitro);
    v("steerRight", steerRight);
    v("steerLeft", steerLeft);
}

void InputManager::Fields(FieldVisitor& v) {
    // The base class's fields are visited first, ahead of the three binding records.
    Behaviour::Fields(v);
    v("keyboardInput", keyboardInput);
    v("xboxControllerInput", xboxControllerInput);
    v("mobileInput", mobileInput);
    v("dontDestroyOnLoad", dontDestroyOnLoad);
}

}  // namespace redline
