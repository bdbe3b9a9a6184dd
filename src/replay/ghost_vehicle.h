#pragma once
// GhostVehicle: in a time trial, records the player's lap at every physics step, and on the
// see-through copy that the race manager makes at the end of a lap, plays the best lap back, one
// recorded step per physics step, from the finish line.
//
// The chassis rotations are kept per lap like the vehicle states: cached, restored and emptied
// with them, so the ghost's lean at step k is the lean of the lap it drives at step k.
//
// The best lap of a track also outlives the run: the player's component keeps it in the data
// folder (see ghost_file.h), and the next time trial there starts with it on the road from the
// start crossing. A lap slower than the kept one never replaces it.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"
#include "replay/replay_frames.h"

namespace redline {

class Car_Controller;
class Motorbike_Controller;
class Rigidbody;

class GhostVehicle : public Behaviour {
    REDLINE_COMPONENT(GhostVehicle)

    using VehicleState = redline::VehicleState;
    using MotorbikeChassisState = redline::MotorbikeChassisState;

    /// The lap being recorded (player) or played (ghost).
    VehicleStateList vehicleState;
    /// The best lap so far.
    VehicleStateList vehicleStateCache;
    /// The chassis rotations of `vehicleState`'s lap, one per step when there is a chassis.
    ChassisStateList motorbikeChassisState;
    /// Record the current lap at every physics step.
    bool record = false;
    /// Play at every physics step (this object is a ghost).
    bool play = false;
    Ref<Car_Controller> carController;
    Ref<Motorbike_Controller> motorbikeController;
    Ref<Transform> motorbikeChassis;
    /// Index of the step being played.
    int32_t CurrentFrame = 0;
    /// The chassis rotations of the best lap.
    ChassisStateList motorbikeChassisStateCache;
    /// The best lap's time, seconds; 0 while it is not known.
    float cachedLapTime = 0;

    /// Keeps the lap just driven as the best one, unless the kept lap is faster (a lap kept
    /// from an earlier run); then the kept lap is taken back instead.
    void CacheValues();
    /// Takes the kept lap back as the one to show, when there is one.
    void UseCachedValues();
    /// Empties the lap being recorded.
    void ClearValues();
    /// Turns this object into a ghost: it plays, and stops being a racer.
    void StartGhost();
    /// Gives `source`'s lap to this ghost.
    void TakeLap(const GhostVehicle& source);
    void SetVehicleStateFromReplayFrame(Rigidbody& rigid, Vector3 Pos, Quaternion Rot, Vector3 Vel,
                                        Vector3 aVel, float Throttle, float Brake, float Handbrake,
                                        float Steer);
    void SetMotorbikeChassisRotation(Transform& chassis, Quaternion rot);

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    void RecordStep();
    void PlayStep();
    /// Takes the track's kept lap, when there is one, and sends its ghost off.
    void StartWithSavedLap();
    void SaveBestLap();

    bool savedLapChecked_ = false;
    /// Time of the lap in the track's ghost file; 0 when there is none.
    float savedLapTime_ = 0;
};

}  // namespace redline
