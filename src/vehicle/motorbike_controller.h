#pragma once
// Motorbike_Controller: rides a motorbike's rigid body on two wheel colliders. The driver on the
// bike (player, computer or replay) writes `motorInput`, `brakeInput`, `steerInput` and
// `usingNitro`; this component turns them into wheel torques, steering and a few extra forces,
// and keeps what the rider and the HUD see: display speed, gear, engine sound, spinning wheels,
// handlebars and a chassis that leans into turns while the physical body stays upright.
//
// Every frame: ShiftGears (with EngineSound), WheelSpin, WheelAllignment, CalculateSpeed.
// Every physics step: Ride (Brake, SteerHelper, Traction, Slipstream, Nitro), SpeedLimiter,
// WheelAllignment, ApplyDownforce, LeanChassis, CalculateVelocityDirection.
//
// Speeds (`topSpeed`, `currentSpeed`, `speedLimit`, `gearSpeeds`, `nitroTopSpeed`) are in the
// display unit `_speedUnit`; physics values are in metres and metres per second.

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/vector3.h"
#include "platform/physics/ray_neighbourhood.h"
#include "vehicle/speed_unit.h"

namespace redline {

class AudioSource;
class GameObject;
class Rigidbody;
class Transform;
class WheelCollider;
class ReplayManager;
class Wheels;

class Motorbike_Controller : public Behaviour {
    REDLINE_COMPONENT(Motorbike_Controller)

    SpeedUnit _speedUnit = SpeedUnit::MPH;

    // Wheels: visuals, colliders and their surface components, [front, rear] after set-up.
    Ref<Transform> frontWheelTransform;
    Ref<Transform> rearWheelTransform;
    std::vector<Ref<Transform>> wheeltransformList;
    Ref<WheelCollider> frontWheelCollider;
    Ref<WheelCollider> rearWheelCollider;
    std::vector<Ref<WheelCollider>> wheelcolliderList;
    std::vector<Ref<Wheels>> wheelsComponent;
    /// Slips at or above which a wheel counts as skidding.
    float forwardSlipLimit = 0.4f;
    float sidewaySlipLimit = 0.35f;

    /// Rear-wheel motor torque at full throttle (N m).
    float engineTorque = 1000;
    /// Rear-wheel brake torque at full brake (N m).
    float brakeTorque = 1000;
    /// Front-wheel steer limit at a standstill (degrees).
    float maxSteerAngle = 30;
    /// Current top speed; raised to `nitroTopSpeed` while nitro burns.
    float topSpeed = 150;
    /// Forward push while throttle is applied below the limit (newtons).
    float boost = 2000;
    /// Speed in the display unit, a whole non-negative number.
    float currentSpeed = 0;
    /// The speed-reduced steer limit of the last physics step (degrees).
    float currentSteerAngle = 0;
    /// Backward push while braking (newtons).
    float brakeForce = 8000;
    /// Number of gear thresholds, at least 2.
    int numberOfGears = 6;
    /// 1 .. numberOfGears - 1 once set up.
    int currentGear = 0;
    /// Upper speed of each gear, built at set-up.
    std::vector<float> gearSpeeds;
    Ref<Rigidbody> rigid;
    /// Centre of mass in local coordinates, before scaling.
    Vector3 centerOfMass;
    /// Downforce per metre per second of speed (newtons).
    float downforce = 100;
    /// Air resistance: newtons against the motion per (metre per second) squared. With it the
    /// throttle decides the speed a bike can hold, not only how soon it reaches `topSpeed`.
    float airResistance = 0;
    /// Lean degrees per radian per second of yaw rate.
    float leanAmount = 60;
    float maxLeanAngle = 40;
    /// How fast the lean follows its target (per second).
    float leanDamping = 2.5f;
    /// Share of each yaw change handed to the velocity's direction.
    float steerHelper = 0.5f;
    /// The rear tyre's sideways stiffness is `traction` + 1.
    float traction = 0.5f;
    /// Current chassis lean (degrees).
    float lean = 0;

    Ref<AudioSource> engineAudioSource;
    Ref<AudioSource> nitroAudioSource;
    std::shared_ptr<AudioClip> engineSound;
    std::shared_ptr<AudioClip> nitroSound;
    std::vector<std::shared_ptr<AudioClip>> crashSounds;

    bool controllable = false;
    bool reversing = false;
    bool enableSlipstream = false;
    bool enableNitro = false;
    bool usingNitro = false;
    /// Penalty surfaces are tracked per wheel; this stays false on a motorbike.
    bool onPenaltySurface = false;

    /// Optional visuals: the body that leans, the handlebars, the brake lights.
    Ref<GameObject> chassis;
    Ref<GameObject> handlebars;
    Ref<GameObject> brakelightGroup;

    /// Speed above which the limiter acts: `topSpeed` going forward, 10 in reverse.
    float speedLimit = 0;
    /// Body velocity in the vehicle's local axes (m/s); z is the forward speed.
    Vector3 velocityDir;
    /// Body yaw remembered by the steer helper (degrees).
    float currentRotation = 0;
    /// The top speed without nitro.
    float topspeedCache = 0;
    float slipstreamRayHeight = 0;
    /// Metres.
    float slipstreamRayLength = 20;
    float slipstreamStrength = 2.5f;
    /// The static colliders around the vehicle, so that the slipstream ray skips the broadphase
    /// (kept by the slipstream step, not a designer setting).
    RayNeighbourhood slipstreamNearby;
    float nitroStrength = 5;
    /// Tank refill and use per second (a full tank is 1).
    float nitroRegenerationRate = 0.1f;
    float nitroDepletionRate = 0.25f;
    /// Tank level, 0 .. 1.
    float nitroCapacity = 1;
    float nitroAddedSpeed = 20;
    float nitroTopSpeed = 0;
    /// Parent of the nitro flame particle systems (optional).
    Ref<GameObject> nitroGroup;

    /// Throttle 0 .. 1, brake 0 .. 1, steer -1 (full left) .. +1 (full right).
    float motorInput = 0;
    float brakeInput = 0;
    float steerInput = 0;

    void Fields(FieldVisitor& v) override;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Set-up, in this order.
    void SetupRigidbody();
    void SetupWheels();
    void SetupGears();
    void SetupAudio();
    void SetupMisc();

    // Every frame.
    void ShiftGears();
    void EngineSound();
    void WheelSpin();
    void WheelAllignment();
    float CalculateSpeed();

    // Every physics step.
    void Ride();
    void Brake();
    void SteerHelper();
    void Traction();
    void Slipstream();
    void Nitro();
    void SpeedLimiter();
    void ApplyDownforce();
    void ApplyAirResistance();
    void LeanChassis();
    Vector3 CalculateVelocityDirection();

private:
    /// The scene's replay manager, found at set-up: while it plays, it moves the chassis.
    Ref<ReplayManager> replayManager_;
};

}  // namespace redline
