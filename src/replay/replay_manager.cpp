/*
 * Records every tracked racer once per physics step and later plays the lists back at a whole
 * number of steps per tick, forwards or backwards. GetRacersAndStartRecording fills the racer
 * slots, StopRecording fixes the length, and ViewReplay leads through an optional ad and a panel
 * outro to StartPlaying. From then on PlayStep moves the one shared CurrentFrame and ShowStep
 * poses all racers from it, which keeps them in step with each other. Reaching the end loops back
 * to the start.
 */
#include "replay/replay_manager.h"

#include <algorithm>
#include <functional>

#include "ads/ad_manager.h"
#include "camera_audio/camera_manager.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/ui_actions.h"
#include "race/race_manager.h"
#include "race_ui/race_ui.h"
#include "track/statistics.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"
#include "vehicle/skidmark.h"

namespace redline {

// The race-complete panel's replay button and the replay panel's buttons.
REDLINE_UI_ACTION(ReplayManager, ViewReplay);
REDLINE_UI_ACTION(ReplayManager, AdjustPlaybackSpeed);
REDLINE_UI_ACTION(ReplayManager, PauseReplay);
REDLINE_UI_ACTION(ReplayManager, ExitReplay);
namespace {

/// Steps at or below which rewinding stops and normal speed resumes.
constexpr int kRewindStop = 2;

RecordedVehicle VehicleOf(const ReplayManager::Racer& r) {
    return {r.racer.Get(), r.rigid.Get(), r.carController.Get(), r.motorbikeController.Get(),
            r.motorbikeChassis.Get()};
}

/// Plays the outro of `panel` and then `next`; only `next` when the panel is absent or hidden.
void AfterOutro(const Ref<PanelAnimator>& panel, std::function<void()> next) {
    PanelAnimator* animator = panel.Get();
    if (animator && animator->GetGameObject().ActiveInHierarchy())
        animator->PlayAnimation(AnimSetupType::Outro, std::move(next));
    else
        next();
}

// Takes a pointer to a RaceUI member so that the panel is looked up only if the UI exists. Without
// it the result is empty, and AfterOutro runs its next step at once.
Ref<PanelAnimator> PanelOf(Ref<PanelAnimator> RaceUI::*panel) {
    RaceUI* ui = RaceUI::instance.Get();
    return ui ? ui->*panel : Ref<PanelAnimator>();
}

}  // namespace

void ReplayManager::Racer::Fields(FieldVisitor& v) {
    v("racer", racer);
    v("carController", carController);
    v("motorbikeController", motorbikeController);
    v("motorbikeChassis", motorbikeChassis);
}

void ReplayManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("replayState", replayState);
    v("racers", racers);
    v("CurrentFrame", CurrentFrame);
    v("TotalFrames", TotalFrames);
    v("ReplayPercent", ReplayPercent);
    v("PlaybackSpeed", PlaybackSpeed);
}

void ReplayManager::GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) {
    // The slot list can shrink but never grow: 8 slots and 5 racers leave 5, while 4 slots and 6
    // racers record only the first 4.
    racers.resize(std::min(racers.size(), allRacers.size()));
    for (size_t i = 0; i < racers.size(); ++i) {
        Racer& r = racers[i];
        // Drops the references and lists of an earlier recording. A slot whose racer is null stays
        // empty, and RecordStep passes over it.
        r = Racer{};
        if (!allRacers[i]) continue;
        GameObject& object = allRacers[i]->GetGameObject();
        r.racer = &object.GetTransform();
        r.rigid = object.GetComponent<Rigidbody>();
        r.carController = object.GetComponent<Car_Controller>();
        r.motorbikeController = object.GetComponent<Motorbike_Controller>();
        if (r.motorbikeController && r.motorbikeController->chassis)
            r.motorbikeChassis = &r.motorbikeController->chassis->GetTransform();
    }
    replayState = ReplayState::Recording;
}

void ReplayManager::StopRecording() {
    replayState = ReplayState::NONE;
    // Taken once recording has ended; ReplayReward refuses to play while it is zero, and
    // ReplayPercent is measured against it.
    TotalFrames = GetTotalFrames();
}

// The first racer's list stands for the length of the whole recording.
int ReplayManager::GetTotalFrames() const {
    return racers.empty() ? 0 : static_cast<int>(racers.front().vehicleState.size());
}

size_t ReplayManager::RecordingBytes() const {
    size_t bytes = 0;
    for (const Racer& r : racers)
        bytes += r.vehicleState.ReservedBytes() + r.motorbikeChassisState.ReservedBytes();
    return bytes;
}

void ReplayManager::OnPhysicsStep() {
    if (replayState == ReplayState::Recording)
        RecordStep();
    else if (replayState == ReplayState::Playing)
        PlayStep();
}

// A departed racer repeats its last vehicle state but gets no more chassis rotations, so its
// chassis list can end up shorter than its vehicle list.
void ReplayManager::RecordStep() {
    for (Racer& r : racers) {
        if (r.racer) {
            r.vehicleState.push_back(CaptureVehicleState(VehicleOf(r)));
            if (r.motorbikeChassis)
                r.motorbikeChassisState.push_back(
                    MotorbikeChassisState(r.motorbikeChassis->LocalRotation()));
        } else if (!r.vehicleState.empty()) {
            // A racer that left the scene stays where it was last seen, so every racer's list
            // keeps the replay's length.
            r.vehicleState.push_back(r.vehicleState[r.vehicleState.size() - 1]);
        }
    }
}

void ReplayManager::PlayStep() {
    // The speed is a signed step count: 4 skips ahead four steps per tick, -4 goes back four, and
    // 0 holds the frame.
    CurrentFrame += PlaybackSpeed;
    if (CurrentFrame <= kRewindStop) {
        // Rewinding stops at the first step instead of reading before the recording.
        CurrentFrame = std::max(CurrentFrame, 0);
        // Ends a rewind by returning to normal speed. From frame 3 at speed -8 the sum is -5,
        // which is clamped to 0, and the next tick plays forwards.
        AdjustPlaybackSpeed(1);
    }
    // Checked before showing, so a jump past the end is never read. With 300 steps at speed 4,
    // frame 296 becomes 300, which is over the limit of 299, and frame 0 is shown instead.
    if (CurrentFrame >= GetTotalFrames() - 1) RestartReplay();
    // Only speed 1 lets physics simulate the bodies; at other speeds they are placed directly and
    // made kinematic.
    ShowStep(CurrentFrame, PlaybackSpeed == 1);
    // A fraction, not a percentage: frame 150 of 600 gives 0.25.
    ReplayPercent = TotalFrames > 0 ? static_cast<float>(CurrentFrame) / TotalFrames : 0.0f;
}

void ReplayManager::ShowStep(int frame, bool normalSpeed) {
    // A negative frame would turn into a huge index in the cast below.
    if (frame < 0) return;
    const size_t step = static_cast<size_t>(frame);
    for (Racer& r : racers) {
        if (step >= r.vehicleState.size()) continue;
        const VehicleState& s = r.vehicleState[step];
        if (Rigidbody* rigid = r.rigid.Get()) {
            ApplyVehicleState(*rigid, s, normalSpeed);
        } else if (Transform* t = r.racer.Get()) {
            t->SetPositionAndRotation(s.Position, s.Rotation);
        }
        // Checked apart from the vehicle list, since the chassis list may be shorter; past its end
        // the chassis keeps its last rotation.
        if (Transform* chassis = r.motorbikeChassis.Get();
            chassis && step < r.motorbikeChassisState.size())
            ApplyChassisState(*chassis, r.motorbikeChassisState[step]);
    }
}

void ReplayManager::ViewReplay() {
    AdManager* ads = AdManager::Instance();
    // A run without the ad layer (a track raced straight from the command line) has no ad to
    // watch first: the replay plays at once rather than never.
    if (!ads) {
        ReplayReward();
        return;
    }
    if (!ads->RewardedAdReady()) return;
    // Clears earlier handlers first, so asking for the replay twice does not start it twice from
    // one reward.
    ads->AdEventRewarded.RemoveAll();
    ads->AdEventRewarded.Add(*this, [this] { ReplayReward(); });
    ads->ShowRewardedAd();
}

void ReplayManager::ReplayReward() {
    if (TotalFrames <= 0) return;
    // The outro may finish after this object is gone, so the callback holds a Ref and tests it
    // instead of capturing a bare pointer.
    Ref<ReplayManager> self = this;
    AfterOutro(PanelOf(&RaceUI::uiAnimRaceCompletePanel), [self] {
        if (self) self->StartPlaying();
    });
}

void ReplayManager::ExitReplay() {
    if (AdManager* ads = AdManager::Instance()) ads->ShowBannerAd(false, BannerType::NetworkBBanner);
    Ref<ReplayManager> self = this;
    AfterOutro(PanelOf(&RaceUI::uiAnimReplayPanel), [self] {
        if (!self) return;
        if (RaceManager* race = RaceManager::instance.Get()) race->SwitchRaceState(RaceState::Complete);
        // Also restores the time scale, which would stay at 0 if the player left while paused.
        self->AdjustPlaybackSpeed(1);
    });
}

void ReplayManager::StartPlaying() {
    if (CameraManager* cameras = CameraManager::instance.Get()) cameras->ActivateCinematicCamera();
    DisableInputs();
    if (RaceManager* race = RaceManager::instance.Get()) race->SwitchRaceState(RaceState::Replay);
    replayState = ReplayState::Playing;
    // CurrentFrame is not reset here, so a replay opened again carries on from where it stood.
    // Skid marks are cleared only when it is at the beginning.
    if (CurrentFrame <= kRewindStop) ResetRaceValues();
}

void ReplayManager::AdjustPlaybackSpeed(int s) {
    // Works as a toggle: choosing 4 at normal speed gives 4, and choosing 4 again gives 1. Asking
    // for 1 always gives 1.
    PlaybackSpeed = s == PlaybackSpeed ? 1 : s;
    // Leaves a pause, which had set the scale to 0; a scale of 1 or more is untouched.
    if (Time::Scale() < 1) Time::SetScale(1);
}

// Speed and time scale change together, so the rest of the scene stops with the replay. Resuming
// always goes to speed 1, so a pause during fast-forward does not return to it.
void ReplayManager::PauseReplay() {
    if (PlaybackSpeed != 0) {
        PlaybackSpeed = 0;
        Time::SetScale(0);
    } else {
        PlaybackSpeed = 1;
        Time::SetScale(1);
    }
}

void ReplayManager::RestartReplay() {
    ResetRaceValues();
    CurrentFrame = 0;
    // Behind the results nobody is watching; and the hand-off's step is empty, so no step of an
    // earlier hand-off runs again.
    RaceManager* race = RaceManager::instance.Get();
    AdManager* ads = AdManager::Instance();
    // The frame is already back at 0 by now, so the loop works without ads; only the interstitial
    // depends on this check.
    if (!ads || !race || race->_raceState != RaceState::Replay) return;
    ads->AdEventClosed.RemoveAll();
    ads->AdEventClosed.Add(*this, [] {});
    ads->ShowInterstitialAd();
}

void ReplayManager::DisableInputs() {
    RaceManager* race = RaceManager::instance.Get();
    if (!race) return;
    for (const Racer& r : racers)
        if (r.racer) race->DisableRacerInput(r.racer->GetGameObject());
}

// Marks from the previous pass would otherwise remain under those of the next one.
void ReplayManager::ResetRaceValues() {
    if (Skidmark* marks = Find<Skidmark>()) marks->ClearSkidmarks();
}

// Packs loose values into a VehicleState, so this entry point shares its behaviour with ShowStep.
void ReplayManager::SetVehicleStateFromReplayFrame(Rigidbody& rigid, Vector3 Pos, Quaternion Rot,
                                                   Vector3 Vel, Vector3 aVel, float Throttle,
                                                   float Brake, float Handbrake, float Steer,
                                                   bool normalSpeed) {
    ApplyVehicleState(rigid, VehicleState(Pos, Rot, Vel, aVel, Throttle, Brake, Handbrake, Steer),
                      normalSpeed);
}

void ReplayManager::SetMotorbikeChassisRotation(Transform& chassis, Quaternion rot) {
    ApplyChassisState(chassis, MotorbikeChassisState(rot));
}

}  // namespace redline
