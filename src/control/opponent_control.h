#pragma once
// OpponentControl: the computer driver of a racer. It chases the look-ahead target that the
// racer's progress tracker keeps on the route ahead, shifted sideways by a slow wander or an
// overtaking offset; it picks a target speed from the vehicle's top speed, lowered for sharp
// bends, spins and brake zones, and turns the speed error into throttle or brake. Seven rays and
// collisions tell it about other racers, which it steers away from and tries to overtake. It
// backs out when stuck behind something, asks for a respawn when stuck for long, and fires nitro
// at nitro triggers.
//
// Every frame: the sensors, then the stuck check. Every physics step: the navigation, which feeds
// the vehicle. Speeds are in the vehicle's display unit, distances in metres, angles in degrees.

#include "control/ai_difficulty.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "platform/physics/ray_fan.h"
#include "platform/physics/ray_neighbourhood.h"

namespace redline {

class Car_Controller;
class Motorbike_Controller;
struct RaycastHit;
class Rigidbody;
class Statistics;

class OpponentControl : public Behaviour {
    REDLINE_COMPONENT(OpponentControl)

    /// Preset applied before the first frame.
    AiDifficulty difficulty = AiDifficulty::Meduim;
    AiState aiState = AiState::FollowingPath;
    Ref<Statistics> stats;
    Ref<Car_Controller> car_controller;
    Ref<Motorbike_Controller> bike_controller;
    /// Throttle per unit of speed shortfall.
    float accelerationSensitivity = 1;
    /// Depth of the random throttle fluctuation, 0..1.
    float accelerationWander = 0.1f;
    /// Speed of the throttle fluctuation noise.
    float accelerationFluctationRate = 0.5f;
    /// Brake per unit of speed excess.
    float brakeSensitivity = 1;
    /// Steer per degree of target bearing.
    float steerSensitivity = 0.01f;
    /// Strength of the side-ray avoidance steer.
    float avoidanceSensitivity = 0.1f;
    /// Largest sideways wander of the target point, metres.
    float maxWanderDistance = 3;
    float wanderRate = 0.1f;
    /// Share of the top speed kept at full caution.
    float cautionSpeed = 0.3f;
    /// Sideways offset of the target point while overtaking, metres.
    float overtakeStrength = 1.5f;
    /// Chance of firing nitro at a nitro trigger, 0..1.
    float nitroProbability = 0.5f;
    /// Bend angle (degrees) at which caution is full.
    float cautionAngle = 45;
    /// Degrees of caution per radian per second of spin.
    float cautionAmount = 30;
    /// Seconds an overtake may last.
    float maxOvertakeTime = 5;
    /// Randomise the wander and fluctuation rates before the first frame.
    bool randomBehaviour = true;
    /// Length of the three forward rays and sideways spacing of the outer two.
    float forwardDistance = 18;
    float forwardLateralDistance = 1.5f;
    /// Length of the two 90-degree rays and of the two 30-degree rays.
    float sidewayDistance = 2.5f;
    float angleDistance = 8;
    /// Height of the ray origins above the vehicle's origin.
    float sensorHeight = 0;
    /// Seconds of standing still before a respawn request.
    float respawnTime = 10;

    /// The route target point, copied from the statistics each physics step.
    Ref<Transform> target;
    /// The racer being overtaken.
    Ref<Transform> overtakeTarget;
    /// The target point after the sideways offset.
    Vector3 offsetTargetPos;
    /// The offset target point in the vehicle's local axes.
    Vector3 steerVector;
    /// Steer before reversing and avoidance.
    float newSteer = 0;
    /// Avoidance steer of this frame.
    float avoidanceSteer = 0;
    /// Sideways offset used while overtaking, metres.
    float avoidOffset = 0;
    /// 0..100, drawn on creation: second coordinate of both noise lookups.
    float randomValue = 0;
    /// Target speed of this physics step.
    float requiredSpeed = 0;
    /// Angle between the vehicle's and the target's forward axes.
    float aproachingAngle = 0;
    /// Spin rate times `cautionAmount`.
    float spinningAngle = 0;
    /// 0..1.
    float cautionRequired = 0;
    /// The sensitivity chosen this step.
    float throttleSensitvity = 0;
    /// -1..1: positive drives, negative brakes.
    float throttle = 0;
    /// Bearing of the offset target point, degrees, positive to the right.
    float targetAngle = 0;
    float stuckTimer = 0;
    float reverseTimer = 0;
    /// The vehicle's top speed, or `brakeSpeed` in a brake zone or when knocked out.
    float topSpeed = 0;
    float currentSpeed = 0;
    /// Speed cap taken from the current brake zone.
    float brakeSpeed = 50;
    /// Seconds into the current overtake.
    float overtakeCounter = 0;
    /// The overtake routine is running.
    bool overtakeNow = false;
    /// The reverse routine is running.
    bool reverse = false;
    bool somethingFront = false;
    bool somethingLeft = false;
    bool somethingRight = false;
    /// Inside a brake zone.
    bool brakezone = false;
    /// A racer seen on the centre ray closer than this (metres) caps the target speed at its
    /// speed; 0 switches the following off. On the test circuit (20 races of 7 bikes each way)
    /// 12 m gave 18 rear-end crashes against 23 without, at the same lap and finishing times.
    float followDistance = 12;

    /// Applies a difficulty preset; `Custom` changes nothing, not even the stored difficulty.
    void SetDifficulty(AiDifficulty _difficulty);

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void Navigate();
    /// Writes (motor, brake, steer) into the vehicle; a negative throttle brakes.
    void FeedVehicle(float motor, float brake, float steer);
    void Sensors();
    /// Sensor ray `ray` of this frame: the closest thing along it, as a ray against every
    /// collider finds it, except that the ground counts only in front of a racer (at sensor
    /// height a level ray meets the road or the terrain only where they rise into it).
    bool Sense(int ray, RaycastHit& hit);
    void StuckCheck();
    bool IsRacer(const RaycastHit& hit) const;
    void StartOvertake();
    void EndOvertake();
    Routine Overtake(uint64_t run);
    Routine Reverse(uint64_t run);
    Routine Nitro(float duration);

    /// Speed of the racer closest ahead on the centre ray within `followDistance`; < 0 if none.
    float followSpeed_ = -1;
    /// This driver has written the vehicle since it was last switched on.
    bool driving_ = false;
    /// Each start of an overtake or a reverse gets a new number; a routine whose number is no
    /// longer the latest stops at its next step, so only one of each runs at a time.
    uint64_t overtakeRun_ = 0;
    uint64_t reverseRun_ = 0;
    /// The static colliders around the racer, so that the sensor rays skip the broadphase.
    RayNeighbourhood nearby_;
    /// The same for the look for ground before a racer seen; it also keeps the road meshes'
    /// leaves around those rays (they run along the road), so that the look does not walk each
    /// mesh's tree from its root.
    RayNeighbourhood groundNearby_;
    /// This frame's sensor rays, and what lies near them.
    static constexpr int kRays = 7;
    RayFan::Ray rays_[kRays];
    RayFan fan_;
    Ref<Rigidbody> body_;
};

}  // namespace redline
