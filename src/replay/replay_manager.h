#pragma once
// ReplayManager: records the pose, motion and driver inputs of every racer at every physics step
// of the race and plays them back afterwards, at normal speed, faster, backwards or paused, in a
// loop, seen through the cinematic cameras. It sits on the race manager's object and is reached
// through `instance`. Watching needs a rewarded ad first; each loop asks for an interstitial.
//
// Memory: one VehicleState (68 bytes) per racer per step, plus one MotorbikeChassisState (16
// bytes) per motorbike with a chassis, in blocks reserved as the race goes (see RecordList).
// Playback allocates nothing.

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "replay/replay_frames.h"

namespace redline {

class Car_Controller;
class Motorbike_Controller;
class Statistics;

REDLINE_ENUM(ReplayState, Recording = 0, Playing = 1, NONE = 2)

class ReplayManager : public Behaviour {
    REDLINE_COMPONENT(ReplayManager)

    using VehicleState = redline::VehicleState;
    using MotorbikeChassisState = redline::MotorbikeChassisState;

    /// One recorded racer.
    struct Racer {
        Ref<Transform> racer;
        /// One entry per recorded step.
        VehicleStateList vehicleState;
        Ref<Car_Controller> carController;
        Ref<Motorbike_Controller> motorbikeController;
        Ref<Transform> motorbikeChassis;
        /// One entry per recorded step when there is a chassis.
        ChassisStateList motorbikeChassisState;
        /// The racer's body, found when recording starts.
        Ref<Rigidbody> rigid;

        void Fields(FieldVisitor& v);
    };

    /// The most racers a replay records.
    static constexpr size_t kMaxRacers = 100;

    /// The replay manager of the loaded race scene; empty when the scene has none.
    static inline Ref<ReplayManager> instance;

    ReplayState replayState = ReplayState::NONE;
    /// One record per racer; trimmed to the number of racers when recording starts.
    std::vector<Racer> racers = std::vector<Racer>(kMaxRacers);
    /// Index of the step being shown.
    int32_t CurrentFrame = 0;
    /// Number of recorded steps, set when recording stops.
    int32_t TotalFrames = 0;
    /// CurrentFrame / TotalFrames, 0 .. 1: the replay panel's progress bar.
    float ReplayPercent = 0;
    /// Recorded steps advanced per physics step; negative plays backwards, 0 is paused.
    int32_t PlaybackSpeed = 1;

    /// Takes the racers to record (at most kMaxRacers) and starts recording.
    void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers);
    void StopRecording();
    /// Number of recorded steps so far: the length of the first racer's list.
    int GetTotalFrames() const;

    /// The race-complete panel's replay button: shows a rewarded ad when one is ready (else
    /// nothing happens). The panel stays until the reward arrives, so an ad closed without one
    /// leaves the player at the results.
    void ViewReplay();
    /// The reward for the ad: the race-complete panel makes way and the replay plays from where
    /// it is. Nothing without a recording.
    void ReplayReward();
    /// The replay panel's speed buttons; the same speed twice returns to normal speed.
    void AdjustPlaybackSpeed(int s);
    void PauseReplay();
    /// Back to the first step at the end of the recording; while the replay is watched (not
    /// behind the results) each loop asks for an interstitial that hands over to nothing.
    void RestartReplay();
    /// The replay panel's exit button: back to the results, the replay running on behind them.
    void ExitReplay();
    /// Takes every recorded racer's drivers off.
    void DisableInputs();
    /// Clears the skid marks.
    void ResetRaceValues();
    void SetVehicleStateFromReplayFrame(Rigidbody& rigid, Vector3 Pos, Quaternion Rot, Vector3 Vel,
                                        Vector3 aVel, float Throttle, float Brake, float Handbrake,
                                        float Steer, bool normalSpeed);
    void SetMotorbikeChassisRotation(Transform& chassis, Quaternion rot);

    /// Bytes reserved for the recording so far.
    size_t RecordingBytes() const;

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override {
        instance = this;
        replayState = ReplayState::NONE;
    }
    void OnPhysicsStep() override;

private:
    void RecordStep();
    void PlayStep();
    void ShowStep(int frame, bool normalSpeed);
    void StartPlaying();
};

}  // namespace redline
