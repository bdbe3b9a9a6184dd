#pragma once
// Car_Controller: drives a car's rigid body on four wheel colliders, the four-wheeled counterpart
// of Motorbike_Controller with the same driver contract plus a handbrake. One axle drives
// (`_propulsion`), both front wheels steer, anti-roll bars brace the body, and in a drift race the
// car loosens its rear and drops the steer helper.
//
// Every frame: ShiftGears (with EngineSound), WheelAllignment, WheelSpin, DriftController,
// onPenaltySurface, CalculateSpeed.
// Every physics step: Drive (Brake, SteerHelper, Traction, steering, reverse, push, Slipstream,
// Nitro), SpeedLimiter, ApplyDownforce, StabilizerBars, CalculateVelocityDirection.
//
// Speeds are in the display unit `_speedUnit`; physics values in metres and metres per second.

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/behaviour.h"
#include "platform/physics/ray_neighbourhood.h"
#include "platform/core/ref.h"
#include "platform/core/enum_names.h"
#include "platform/math/vector3.h"
#include "vehicle/speed_unit.h"

namespace redline {

class AudioSource;
class GameObject;
class Rigidbody;
class Transform;
class WheelCollider;
class Wheels;

/// The driven axle: RWD drives the rear wheels, FWD the front ones.
REDLINE_ENUM(Propulsion, RWD = 0, FWD = 1)

class Car_Controller : public Behaviour {
    REDLINE_COMPONENT(Car_Controller)

    Propulsion _propulsion = Propulsion::RWD;
    SpeedUnit _speedUnit = SpeedUnit::MPH;

    // Visual wheels, wheel colliders and their surface components; [FL, FR, RL, RR] after set-up.
    Ref<Transform> FL_Wheel, FR_Wheel, RL_Wheel, RR_Wheel;
    std::vector<Ref<Transform>> wheeltransformList;
    Ref<WheelCollider> FL_WheelCollider, FR_WheelCollider, RL_WheelCollider, RR_WheelCollider;
    std::vector<Ref<WheelCollider>> wheelcolliderList;
    std::vector<Ref<Wheels>> wheelsComponent;

    /// Motor torque per driven wheel at full throttle (N m).
    float engineTorque = 800;
    /// Brake torque per driven wheel at full brake (N m).
    float brakeTorque = 2000;
    /// Rear brake torque at full handbrake (N m).
    float handbrakeTourque = 6000;
    /// Front wheel steer limit at a standstill (degrees).
    float maxSteerAngle = 30;
    /// Current top speed; raised to `nitroTopSpeed` while nitro burns.
    float topSpeed = 150;
    /// Forward push while throttle is applied below the limit (newtons).
    float boost = 100;
    /// Speed in the display unit, a whole non-negative number.
    float currentSpeed = 0;
    /// Speed limit while reversing.
    float maxReverseSpeed = 75;
    /// The speed-reduced steer limit of the last physics step (degrees).
    float currentSteerAngle = 0;
    /// Backward push while braking (newtons).
    float brakeForce = 15000;
    /// Number of gear thresholds, at least 2.
    int numberOfGears = 6;
    int currentGear = 0;
    std::vector<float> gearSpeeds;
    Ref<Rigidbody> rigid;
    /// Centre of mass in local coordinates.
    Vector3 centerOfMass;
    /// Anti-roll bar stiffness (newtons per unit of travel difference).
    float antiRollAmount = 8000;
    /// Downforce per metre per second of speed (newtons).
    float downforce = 50;
    /// Share of each yaw change handed to the velocity's direction (0 in drift races).
    float steerHelper = 0.8f;
    /// The driven wheels' sideways stiffness is `traction` + 1 (0 in drift races).
    float traction = 0.5f;
    float forwardSlipLimit = 0.4f;
    float sidewaySlipLimit = 0.35f;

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
    /// The rear right wheel rolls on a penalty surface (updated every frame).
    bool onPenaltySurface = false;

    /// Optional visuals: brake lights and the steering wheel.
    Ref<GameObject> brakelightGroup;
    Ref<Transform> steeringWheel;

    /// `topSpeed` going forward, `maxReverseSpeed` in reverse.
    float speedLimit = 0;
    /// Body velocity in the car's local axes (m/s); z is the forward speed.
    Vector3 velocityDir;
    /// Body yaw remembered by the steer helper (degrees).
    float currentRotation = 0;
    float topspeedCache = 0;
    float slipstreamRayHeight = 0;
    float slipstreamRayLength = 20;
    float slipstreamStrength = 2.5f;
    /// The static colliders around the vehicle, so that the slipstream ray skips the broadphase
    /// (kept by the slipstream step, not a designer setting).
    RayNeighbourhood slipstreamNearby;
    float nitroStrength = 5;
    float nitroRegenerationRate = 0.1f;
    float nitroDepletionRate = 0.25f;
    float nitroCapacity = 1;
    float nitroAddedSpeed = 20;
    float nitroTopSpeed = 0;
    Ref<GameObject> nitroGroup;

    /// Throttle 0 .. 1, brake 0 .. 1, steer -1 (full left) .. +1 (full right), handbrake 0 .. 1.
    float motorInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    float handbrakeInput = 0;

    void Fields(FieldVisitor& v) override;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(const Collision& collision) override;

    /// The rear right wheel's surface is a penalty surface.
    bool CheckForPenalty() const;

    // Set-up, in this order.
    void SetupRigidbody();
    void SetupWheels();
    void SetupMisc();

    // Every frame.
    void WheelAllignment();
    void WheelSpin();
    void DriftController();
    float CalculateSpeed();

    // Every physics step.
    void Drive();
    void Brake();
    void SteerHelper();
    void Traction();
    void SpeedLimiter();
    void ApplyDownforce();
    void StabilizerBars();
    Vector3 CalculateVelocityDirection();

private:
    /// The wheels the engine turns: [RL, RR] or [FL, FR].
    WheelCollider& DrivenWheel(int index) const;
    void AntiRoll(WheelCollider& left, WheelCollider& right);
};

}  // namespace redline
