/*
 * Drives one vehicle component in two roles: on the player it appends a state per physics step,
 * and on a ghost it plays such a list back. A finished lap goes through CacheValues, which either
 * makes it the best lap and tries to save it, or puts the earlier best back into vehicleState. A
 * ghost gets its lap from that working list through TakeLap, and StartGhost strips it of racing,
 * sound and effects. The working list and the cache are separate copies, so emptying one for the
 * next lap leaves the other whole.
 */
#include "replay/ghost_vehicle.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "race/race_manager.h"
#include "race/time_trial_config.h"
#include "replay/ghost_file.h"
#include "track/progress_tracker.h"
#include "track/statistics.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"
#include "vehicle/wheels.h"

namespace redline {
namespace {

/// Switches a component off for good: no more hooks this frame, gone at its end.
template <class T>
void Remove(T* component) {
    component->SetEnabled(false);
    Destroy(component);
}

// The scene name is the key of the ghost file, so loading and saving must both take it from here
// to meet at the same file.
std::string TrackName() {
    return Engine::Current().ActiveScene().Name();
}

}  // namespace

// The lap lists are not visited, so a lap reaches another component through TakeLap rather than
// through these fields.
void GhostVehicle::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("record", record);
    v("play", play);
    v("carController", carController);
    v("motorbikeController", motorbikeController);
    v("motorbikeChassis", motorbikeChassis);
    v("CurrentFrame", CurrentFrame);
    v("cachedLapTime", cachedLapTime);
}

void GhostVehicle::OnStart() {
    carController = GetComponent<Car_Controller>();
    motorbikeController = GetComponent<Motorbike_Controller>();
    motorbikeChassis = nullptr;
    // Stays null for a car or a bike without a chassis. RecordStep then adds no chassis rotations
    // and PlayStep applies none.
    if (motorbikeController && motorbikeController->chassis)
        motorbikeChassis = &motorbikeController->chassis->GetTransform();
    CurrentFrame = 0;
}

void GhostVehicle::OnPhysicsStep() {
    if (record) {
        // Must come before the first RecordStep: it borrows vehicleState for the saved lap and
        // then empties it, which would drop any step already recorded.
        if (!savedLapChecked_) StartWithSavedLap();
        RecordStep();
    }
    if (play) PlayStep();
}

void GhostVehicle::RecordStep() {
    const RecordedVehicle vehicle{&GetTransform(), GetComponent<Rigidbody>(), carController.Get(),
                                  motorbikeController.Get(), motorbikeChassis.Get()};
    vehicleState.push_back(CaptureVehicleState(vehicle));
    // Pushed in the same step as the vehicle state, so both lists share one index.
    if (vehicle.chassis)
        motorbikeChassisState.push_back(MotorbikeChassisState(vehicle.chassis->LocalRotation()));
}

void GhostVehicle::PlayStep() {
    // Advances before reading, so playback begins at step 1. With 100 states it shows steps 1 to
    // 98, and on reaching 99 the ghost is destroyed.
    ++CurrentFrame;
    // The size is cast to int before subtracting: for an empty list the limit is -1 and the ghost
    // ends at once, where an unsigned size would wrap to a huge number.
    if (CurrentFrame >= static_cast<int>(vehicleState.size()) - 1) {
        play = false;
        Destroy(&GetGameObject());
        return;
    }
    const size_t step = static_cast<size_t>(CurrentFrame);
    const VehicleState& s = vehicleState[step];
    if (Rigidbody* rigid = GetComponent<Rigidbody>())
        SetVehicleStateFromReplayFrame(*rigid, s.Position, s.Rotation, s.Velocity,
                                       s.AngularVelocity, s.Throttle, s.Brake, s.Handbrake,
                                       s.Steer);
    else
        GetTransform().SetPositionAndRotation(s.Position, s.Rotation);
    // The chassis list may be empty while the vehicle list is not, so it needs its own bounds
    // check.
    if (Transform* chassis = motorbikeChassis.Get(); chassis && step < motorbikeChassisState.size())
        ApplyChassisState(*chassis, motorbikeChassisState[step]);
}

void GhostVehicle::CacheValues() {
    const Statistics* stats = GetComponent<Statistics>();
    const float lapTime = stats ? stats->prevLapCounter : 0;
    // Both times must be known for the kept lap to win, and a tie goes to the new lap. With 61.2 s
    // kept, a lap of 63.0 s is discarded and one of 61.2 s or 60.0 s replaces it.
    if (cachedLapTime > 0 && lapTime > 0 && cachedLapTime < lapTime) {
        UseCachedValues();
        return;
    }
    vehicleStateCache = vehicleState;
    motorbikeChassisStateCache = motorbikeChassisState;
    cachedLapTime = lapTime;
    SaveBestLap();
}

// Copies rather than moves, so the cache survives the ClearValues that may follow.
void GhostVehicle::UseCachedValues() {
    if (vehicleStateCache.empty()) return;
    vehicleState = vehicleStateCache;
    motorbikeChassisState = motorbikeChassisStateCache;
}

void GhostVehicle::ClearValues() {
    vehicleState.clear();
    motorbikeChassisState.clear();
}

void GhostVehicle::TakeLap(const GhostVehicle& source) {
    vehicleState = source.vehicleState;
    motorbikeChassisState = source.motorbikeChassisState;
    // Playback position belongs to the lap, so a new lap has to start again from the beginning.
    CurrentFrame = 0;
}

void GhostVehicle::StartGhost() {
    record = false;
    play = true;
    GameObject& root = GetGameObject();
    // Not a racer: no laps, rank or look-ahead target, and no time-trial start of its own.
    for (auto* stats : root.GetComponentsInChildren<Statistics>(true)) Remove(stats);
    for (auto* tracker : root.GetComponentsInChildren<ProgressTracker>(true)) Remove(tracker);
    for (auto* config : root.GetComponentsInChildren<TimeTrialConfig>(true)) Remove(config);
    // Seen, never heard: no engine, skid or crash sounds, no dust, smoke or flames.
    for (auto* source : root.GetComponentsInChildren<AudioSource>(true)) source->SetEnabled(false);
    // Switches off the whole object that holds the particle system, not just the component.
    for (auto* particles : root.GetComponentsInChildren<ParticleSystem>(true))
        particles->GetGameObject().SetActive(false);
    for (auto* wheel : root.GetComponentsInChildren<Wheels>(true)) wheel->SetEnabled(false);
    for (auto* bike : root.GetComponentsInChildren<Motorbike_Controller>(true)) {
        bike->crashSounds.clear();
        if (GameObject* lights = bike->brakelightGroup.Get()) Destroy(lights);
        // The group was just handed to Destroy, so the reference is dropped to keep the controller
        // from using it.
        bike->brakelightGroup = nullptr;
    }
}

void GhostVehicle::SetVehicleStateFromReplayFrame(Rigidbody& rigid, Vector3 Pos, Quaternion Rot,
                                                  Vector3 Vel, Vector3 aVel, float Throttle,
                                                  float Brake, float Handbrake, float Steer) {
    // Passing true selects normal speed: the body is moved through the physics engine and stays
    // non-kinematic.
    ApplyVehicleState(rigid, VehicleState(Pos, Rot, Vel, aVel, Throttle, Brake, Handbrake, Steer),
                      true);
    if (Car_Controller* car = carController.Get()) car->controllable = true;
    if (Motorbike_Controller* bike = motorbikeController.Get()) bike->controllable = true;
}

void GhostVehicle::SetMotorbikeChassisRotation(Transform& chassis, Quaternion rot) {
    ApplyChassisState(chassis, MotorbikeChassisState(rot));
}

void GhostVehicle::StartWithSavedLap() {
    // Set before any early return, so the file is looked for at most once per component, even when
    // there is no ghost to show.
    savedLapChecked_ = true;
    RaceManager* race = RaceManager::instance.Get();
    if (!race || !race->enableGhostVehicle || !CompareTag("Player")) return;
    const std::filesystem::path file = GhostFilePath(TrackName());
    std::optional<GhostLap> lap = LoadGhostLap(file);
    // PlayStep would end a lap of fewer than two states on its first step, and SaveBestLap refuses
    // such a lap too.
    if (!lap || lap->vehicleState.size() < 2) return;
    savedLapTime_ = lap->lapTime;
    cachedLapTime = lap->lapTime;
    vehicleStateCache = std::move(lap->vehicleState);
    motorbikeChassisStateCache = std::move(lap->chassisState);
    Log::Info("Ghost of the best lap on " + TrackName() + " (" +
              RaceManager::FormatTime(savedLapTime_) + ") is on the road.");
    // The saved lap is put in the working list while the ghost is created, then cleared so the
    // player's own recording starts empty. The cache still holds it for comparison in CacheValues.
    UseCachedValues();
    race->CreateGhostVehicle(GetTransform());
    ClearValues();
}

void GhostVehicle::SaveBestLap() {
    if (!CompareTag("Player") || cachedLapTime <= 0 || vehicleStateCache.size() < 2) return;
    // The file is rewritten only for a strictly faster lap: with 60.0 s on disk, another 60.0 s
    // leaves it alone.
    if (savedLapTime_ > 0 && savedLapTime_ <= cachedLapTime) return;
    const std::filesystem::path file = GhostFilePath(TrackName());
    if (file.empty()) return;
    GhostLap lap{cachedLapTime, vehicleStateCache, motorbikeChassisStateCache};
    // The saved time moves on only after a successful write, so a failed save does not block a
    // later attempt.
    if (SaveGhostLap(file, lap)) savedLapTime_ = cachedLapTime;
}

}  // namespace redline
