/*
 * Connects the on-screen controls of a race to the player's vehicle. Creation publishes the
 * manager and seeds the steering setting; the start step then looks up the player's control,
 * applies the saved steering mode and binds the buttons. Held controls are stored as button
 * references in the input manager, while respawn, camera and pause become click listeners.
 */
#include "control/mobile_control_manager.h"

#include "camera_audio/player_camera.h"
#include "control/input_manager.h"
#include "control/player_control.h"
#include "control/ui_button.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/storage/prefs.h"
#include "platform/ui/button.h"
#include "race/race_manager.h"
#include "race_ui/race_ui.h"

namespace redline {
namespace {

constexpr std::string_view kControlTypeKey = "MobileControlType";

// A null panel is skipped, so one missing reference does not stop the other panel from switching.
void ShowPanel(const Ref<GameObject>& panel, bool show) {
    if (panel) panel->SetActive(show);
}

}  // namespace

void MobileControlManager::OnCreate() {
    instance = this;
    // Written only when the key is missing, so a saved "Tilt" is kept.
    if (!Prefs::HasKey(kControlTypeKey)) Prefs::SetString(kControlTypeKey, "Touch");
}

// The saved steering mode's panel is shown before binding, so the buttons bound are the ones the
// player sees: a throttle on the hidden panel would otherwise win over the visible one.
void MobileControlManager::OnStart() {
    playerControl = Find<PlayerControl>();
    // Desktop input leaves the panels and the steer mode alone, but the buttons below are still
    // bound.
    if (PlayerControl* control = playerControl.Get(); control && control->inputType != InputTypes::Desktop)
        UpdateControls(*control);
    SetMobileUiButtons();
}

void MobileControlManager::UpdateControls(PlayerControl& control) {
    const std::string type = Prefs::GetString(kControlTypeKey);
    // With any other stored text the panels and the steer mode stay as they were.
    if (type != "Touch" && type != "Tilt") return;
    if (!touchPanel || !tiltPanel)
        Log::Warning("MobileControlManager: touchPanel and tiltPanel must both be set");
    const bool touch = type == "Touch";
    // The two flags are opposites, so one panel goes on as the other goes off: "Tilt" hides
    // `touchPanel`, shows `tiltPanel` and selects `TiltToSteer`.
    ShowPanel(touchPanel, touch);
    ShowPanel(tiltPanel, !touch);
    control.mobileSteerType = touch ? MobileSteerType::TouchSteer : MobileSteerType::TiltToSteer;
}

void MobileControlManager::SetMobileUiButtons() {
    InputManager* input = InputManager::instance.Get();
    // Needs both the input manager and the player's control; without either, no button is wired,
    // not even pause.
    if (!input || !playerControl) return;
    InputManager::MobileInput& bindings = input->mobileInput;
    const Ref<PlayerControl> player = playerControl;
    // If two buttons share a held action, the one visited last keeps the binding. Click actions
    // add a listener on each call instead, so repeating this method would stack them.
    for (UIButton* button : GetGameObject().GetComponentsInChildren<UIButton>()) {
        Button* click = button->GetComponent<Button>();
        switch (button->buttonAction) {
            case ButtonAction::Accelerate: bindings.accelerate = button; break;
            case ButtonAction::Brake: bindings.brake = button; break;
            case ButtonAction::Handbrake: bindings.handBrake = button; break;
            case ButtonAction::SteerLeft: bindings.steerLeft = button; break;
            case ButtonAction::SteerRight: bindings.steerRight = button; break;
            case ButtonAction::Nitro: bindings.nitro = button; break;
            case ButtonAction::Respawn:
                if (click)
                    click->onClick.AddListener([player] {
                        // The listener holds its own copy of the reference and tests it at click
                        // time, since the player may be gone by then.
                        if (player) player->Respawn();
                    });
                break;
            case ButtonAction::SwitchCamera: {
                // The player's control may not have looked for its camera yet.
                Ref<PlayerCamera> camera = player->playerCam ? player->playerCam : Find<PlayerCamera>();
                if (click && camera)
                    click->onClick.AddListener([camera] {
                        if (camera) camera->SwitchCameras();
                    });
                break;
            }
            case ButtonAction::Pause:
                // The race interface's pause panel toggles the race's pause.
                if (click && RaceUI::instance)
                    click->onClick.AddListener([] {
                        // Looked up at the click, not at binding, so the current race manager is
                        // the one paused.
                        if (RaceManager* race = RaceManager::instance.Get()) race->PauseRace();
                    });
                break;
        }
    }
}

void MobileControlManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("playerControl", playerControl);
    v("touchPanel", touchPanel);
    v("tiltPanel", tiltPanel);
}

}  // namespace redline
