/*
 * Takes the racer from roll-up to running clock. OnStart sets the race state, chooses who drives
 * and unlocks the vehicle; a volume with a finish tag then launches StartTimeTrial, which starts
 * the race and the ghost recording and gives the player control.
 */
#include "race/time_trial_config.h"

#include "camera_audio/camera_manager.h"
#include "camera_audio/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "race/race_manager.h"
#include "race/racer_vehicle.h"
#include "race_ui/race_ui.h"
#include "replay/ghost_vehicle.h"
#include "track/statistics.h"

namespace redline {
namespace {

constexpr float kAutoDriveMessageTime = 5.0f;

}  // namespace

void TimeTrialConfig::OnStart() {
    RaceManager* race = RaceManager::instance.Get();
    // Without a race manager the vehicle is not made controllable here either.
    if (!race) return;
    race->SwitchRaceState(RaceState::Racing);
    if (CameraManager* cameras = CameraManager::instance.Get()) cameras->ActivatePlayerCamera();
    if (Statistics* stats = GetComponent<Statistics>()) {
        if (race->timeTrialAutoDrive) {
            stats->AIMode();
            if (RaceUI* ui = RaceUI::instance.Get())
                ui->ShowRaceInfo("Auto Drive...", kAutoDriveMessageTime, Color::White());
        } else {
            stats->PlayerMode();
        }
    }
    SetVehicleControllable(GetGameObject(), true);
}

void TimeTrialConfig::OnTriggerEnter(Collider& other) { EnterTriggerVolume(other.GetGameObject()); }

void TimeTrialConfig::EnterTriggerVolume(GameObject& volume) {
    // The flag stays set through the one-second wait, so touching the line again before this
    // component is destroyed cannot start the race twice.
    if (runningRoutine) return;
    if (volume.CompareTag("FinishLine") || volume.CompareTag("Finish")) StartRoutine(StartTimeTrial());
}

Routine TimeTrialConfig::StartTimeTrial() {
    runningRoutine = true;
    if (RaceUI* ui = RaceUI::instance.Get()) ui->SetCountDownText("GO!");
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlayDefaultSound(sound->defaultSounds.startRaceSound);
    if (RaceManager* race = RaceManager::instance.Get()) race->StartRace();
    if (GhostVehicle* ghost = GetComponent<GhostVehicle>()) ghost->record = true;
    // Ends auto drive; a racer without an opponent control is left as it is.
    if (Statistics* stats = GetComponent<Statistics>()) stats->PlayerMode();
    co_await WaitSeconds(1);
    if (RaceUI* ui = RaceUI::instance.Get()) ui->SetCountDownText("");
    Destroy(this);
}

}  // namespace redline
