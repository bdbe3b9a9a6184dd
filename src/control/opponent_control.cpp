/*
 * Drives a computer racer by turning what it senses and its place on the route into motor, brake
 * and steer inputs. The frame step refreshes the sensor flags, the avoidance steer and the follow
 * speed, and the physics step reads whatever the latest frame left there. Overtaking and reversing
 * are routines that span frames and reach the navigation only through shared fields: the state and
 * sideways offset for one, the `reverse` flag for the other. Run numbers retire a routine that has
 * been replaced or switched off.
 */
#include "control/opponent_control.h"

#include <cmath>

#include "control/brakezone.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/ray_fan.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "race/race_manager.h"
#include "race/racer_vehicle.h"
#include "track/statistics.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"

namespace redline {
namespace {

// Seconds the reverse routine backs up, and the speed at or below which a racer counts as
// standing.
constexpr float kReverseTime = 3.0f;
constexpr float kStuckSpeed = 3.0f;
// Seconds of standing before the racer may back up; something must also be in front of it.
constexpr float kStuckBeforeReverse = 3.0f;
constexpr float kNitroDuration = 5.0f;
// An overtaken racer this far behind, or this far away at all, ends the overtake (metres).
constexpr float kOvertakeBehindDistance = 5.0f;
constexpr float kOvertakeLostDistance = 20.0f;
constexpr float kSideRayAngle = 30.0f;
// Scaled by `avoidanceSensitivity` and doubled in FeedVehicle: with the default 0.1, a racer
// alongside adds 0.5 * 0.1 * 2 = 0.1 of steer.
constexpr float kAvoidanceSteer = 0.5f;

// A turn about an axis as Quaternion::AngleAxis makes it, with the sine and cosine of the half
// angle taken from the same turn about the world's up axis, made once: the side rays turn by
// the same angle every frame.
struct HalfAngle {
    // The up axis is (0, 1, 0), so y holds the whole sine and w the cosine. For 30 degrees these
    // are sin 15 = 0.259 and cos 15 = 0.966.
    explicit HalfAngle(float degrees) {
        const Quaternion about = Quaternion::AngleAxis(degrees, Vector3::Up());
        sine = about.y;
        cosine = about.w;
    }
    Quaternion About(const Vector3& axis) const {
        const Vector3 unit = axis.Normalized();
        // A zero axis has no direction to turn about, so the result is no turn at all.
        if (unit == Vector3::Zero()) return Quaternion::Identity();
        return {unit.x * sine, unit.y * sine, unit.z * sine, cosine};
    }
    float sine, cosine;
};

// True in the half space in front; a point exactly at 90 degrees does not count as ahead.
bool IsAhead(const Transform& self, const Vector3& point) {
    return Vector3::Angle(self.Forward(), point - self.Position()) < 90.0f;
}

}  // namespace

void OpponentControl::SetDifficulty(AiDifficulty _difficulty) {
    // Returning before anything is written keeps the sensitivities set on the component. Every
    // other preset overwrites four of them.
    if (_difficulty == AiDifficulty::Custom) return;
    difficulty = _difficulty;
    switch (_difficulty) {
        case AiDifficulty::Easy:
            brakeSensitivity = 0.5f;
            accelerationSensitivity = 0.5f;
            // Drawn per racer, so opponents on the same preset still drive differently.
            accelerationWander = Random::Range(0.5f, 0.75f);
            nitroProbability = Random::Range(0.0f, 0.25f);
            break;
        case AiDifficulty::Meduim:
            brakeSensitivity = 0.8f;
            accelerationSensitivity = 0.8f;
            accelerationWander = Random::Range(0.1f, 0.25f);
            nitroProbability = Random::Range(0.25f, 0.75f);
            break;
        case AiDifficulty::Hard:
            brakeSensitivity = 1;
            accelerationSensitivity = 1;
            accelerationWander = 0;
            nitroProbability = Random::Range(0.5f, 1.0f);
            break;
        case AiDifficulty::Custom:
            break;
    }
}

void OpponentControl::OnCreate() {
    stats = GetComponent<Statistics>();
    car_controller = GetComponent<Car_Controller>();
    bike_controller = GetComponent<Motorbike_Controller>();
    // Gives each racer its own line through the noise, so that the field does not wander and
    // fluctuate in step.
    randomValue = Random::Value() * 100;
    // 3 m cost the fewest instructions of 1, 3 and 6.
    groundNearby_.meshMargin = 3;
}

void OpponentControl::OnStart() {
    SetDifficulty(difficulty);
    // Only the two noise rates are redrawn here, so the preset applied just before stays intact.
    if (randomBehaviour) {
        wanderRate = Random::Range(0.01f, 0.25f);
        accelerationFluctationRate = Random::Range(0.1f, 1.0f);
    }
}

void OpponentControl::OnFrame() {
    // Runs before the stuck check, which decides on reversing from this frame's `somethingFront`.
    Sensors();
    StuckCheck();
}

void OpponentControl::OnPhysicsStep() {
    // Navigate uses `stats` without testing it, so this guard has to stay in front.
    if (!stats) return;
    Navigate();
}

// A switched-off driver lets go of the controls, so that a racer taken out of the race rolls to
// a stop instead of driving on at the last throttle it was given, and forgets any overtake or
// reverse it was in the middle of: switched on again it starts afresh on the racing line.
void OpponentControl::OnDisable() {
    EndOvertake();
    // EndOvertake leaves the offset as it was, so it is cleared separately.
    avoidOffset = 0;
    // Clearing the flag alone would not be enough: a new overtake could set it again before the
    // suspended routine wakes. With run 4 suspended and the number moved to 5, its loop test fails
    // whatever the flag says.
    ++overtakeRun_;
    reverse = false;
    reverseTimer = 0;
    stuckTimer = 0;
    ++reverseRun_;
    // A driver that has not fed the vehicle since it was switched on leaves the inputs alone, so
    // values written by something else are not wiped.
    if (!driving_) return;
    driving_ = false;
    if (Car_Controller* car = car_controller.Get()) {
        car->motorInput = 0;
        car->brakeInput = 0;
        car->steerInput = 0;
        car->handbrakeInput = 0;
    }
    if (Motorbike_Controller* bike = bike_controller.Get()) {
        bike->motorInput = 0;
        bike->brakeInput = 0;
        bike->steerInput = 0;
    }
}

// ---- navigation ------------------------------------------------------------------------------

void OpponentControl::Navigate() {
    const bool knockedOut = stats->knockedOut;
    // A car is read first, then a motorbike: the last present wins.
    if (Car_Controller* car = car_controller.Get()) {
        currentSpeed = car->currentSpeed;
        topSpeed = car->topSpeed;
    }
    if (Motorbike_Controller* bike = bike_controller.Get()) {
        currentSpeed = bike->currentSpeed;
        topSpeed = bike->topSpeed;
    }
    // Has to follow the reads above, which bring back the vehicle's own top speed each step.
    // `brakeSpeed` outlasts its zone, so a knocked-out racer uses the value of the last zone it
    // met.
    if (brakezone || knockedOut) topSpeed = brakeSpeed;

    target = stats->target;
    // The speeds are already updated at this point, so the stuck check keeps working without a
    // target; the vehicle is simply not fed in this step.
    if (!target) return;
    const Transform& self = GetTransform();
    aproachingAngle = Vector3::Angle(target->Forward(), self.Forward());
    const Rigidbody* body = GetComponent<Rigidbody>();
    spinningAngle = body ? body->AngularVelocity().Magnitude() * cautionAmount : 0;
    // The larger of bend and spin decides, not their sum. With the defaults, a spin of 0.5 rad/s
    // gives 15 degrees; against a bend of 22.5 the bend wins and caution is 22.5 / 45 = 0.5. A top
    // speed of 200 then becomes halfway between 200 and 60, which is 130.
    cautionRequired = InverseLerp(0, cautionAngle, std::fmax(spinningAngle, aproachingAngle));
    requiredSpeed = Lerp(topSpeed, topSpeed * cautionSpeed, cautionRequired);
    // A negative follow speed means nobody is followed. Zero is a real value: behind a standing
    // racer the target speed drops to zero.
    if (followSpeed_ >= 0) requiredSpeed = std::fmin(requiredSpeed, followSpeed_);

    const float now = static_cast<float>(Time::Now());
    float offset = avoidOffset;
    // Following the path, the noise is stretched from 0..1 to -1..1: a sample of 0.75 with a 3 m
    // limit shifts the point 1.5 m to the right. In an overtake `avoidOffset` replaces the wander
    // entirely.
    if (aiState == AiState::FollowingPath)
        offset = maxWanderDistance * (2 * PerlinNoise(now * wanderRate, randomValue) - 1);
    offsetTargetPos = target->Position() + target->Right() * offset;

    throttleSensitvity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
    const float fluctuation = PerlinNoise(now * accelerationFluctationRate, randomValue);
    // The clamped speed error is scaled by a factor between 1 - `accelerationWander` and 1. Being
    // 1 too slow at sensitivity 0.5 gives 0.5; with a wander of 0.6 and noise at 0.5 the factor is
    // 0.4 + 0.3 = 0.7, so the throttle is 0.35. Braking is scaled by the same factor.
    throttle = Clamp((requiredSpeed - currentSpeed) * throttleSensitvity, -1.0f, 1.0f) *
               ((1 - accelerationWander) + fluctuation * accelerationWander);

    steerVector = self.InverseTransformPoint(offsetTargetPos);
    // In local axes x points right and z ahead, so a point 5 m right and 5 m ahead bears 45
    // degrees and steers 0.45 at the default sensitivity. A point straight behind gives 180
    // degrees, which the clamp turns into full lock. A negative speed mirrors the result.
    targetAngle = std::atan2(steerVector.x, steerVector.z) * kRad2Deg;
    newSteer = Clamp(targetAngle * steerSensitivity, -1.0f, 1.0f) * Sign(currentSpeed);

    FeedVehicle(throttle, throttle, newSteer);
}

void OpponentControl::FeedVehicle(float motor, float brake, float steer) {
    // Both arguments carry the same signed throttle, and each line keeps one half of it: -0.4
    // gives motor 0 and brake 0.4. Outside reversing the two are therefore not applied together.
    float motorInput = Clamp01(motor);
    float brakeInput = -Clamp(brake, -1.0f, 0.0f);
    // Backing up overrides the throttle with full brake and no motor. The steer is mirrored before
    // the avoidance is added, so the avoidance keeps its direction.
    if (reverse) {
        motorInput = 0;
        brakeInput = 1;
        steer = -steer;
    }
    if (Car_Controller* car = car_controller.Get()) {
        // Tells OnDisable that there are inputs to release.
        driving_ = true;
        car->motorInput = motorInput;
        car->brakeInput = brakeInput;
        car->steerInput = steer + 2 * avoidanceSteer;
        car->handbrakeInput = 0;
    }
    if (Motorbike_Controller* bike = bike_controller.Get()) {
        driving_ = true;
        bike->motorInput = motorInput;
        bike->brakeInput = brakeInput;
        bike->steerInput = steer + 2 * avoidanceSteer;
    }
}

// ---- sensors ---------------------------------------------------------------------------------

bool OpponentControl::IsRacer(const RaycastHit& hit) const {
    if (!hit.collider) return false;
    const GameObject& object = hit.collider->GetGameObject();
    if (object.Layer() == LayerTable::kIgnoreCollision) return false;
    // Compares roots because a collider may sit deep inside a vehicle. The racer's own parts are
    // rejected, and `Statistics` must be on the root itself to count.
    Transform& root = hit.collider->GetTransform().Root();
    if (&root == &GetTransform().Root()) return false;
    return root.GetComponent<Statistics>() != nullptr;
}

bool OpponentControl::Sense(int ray, RaycastHit& hit) {
    // Relies on Sensors having filled `rays_` and opened the fan for this frame. The fan skips
    // ground, which is why a second cast is needed below.
    if (!fan_.Raycast(ray, hit, Physics::kDefaultRaycastLayers)) return false;
    // A racer counts only where no ground lies before it (over a crest, say). Anything else
    // before it was found already: what this ray finds is the ground, or the racer again.
    RaycastHit ground;
    // The second cast is only as long as the first hit, so only something nearer can replace it.
    // With a racer at 12 m and a crest at 7 m, the caller gets the crest: the way counts as
    // blocked, but no overtake starts.
    const RayFan::Ray& along = rays_[ray];
    if (IsRacer(hit) &&
        Physics::Raycast(along.origin, along.direction, ground, hit.distance,
                         Physics::kDefaultRaycastLayers,
                         RayOptions{.ignore = body_.Get(), .nearby = &groundNearby_}) &&
        ground.collider != hit.collider)
        hit = ground;
    return true;
}

void OpponentControl::Sensors() {
    // Retried until found, because the rays use it to ignore the racer's own colliders.
    if (!body_) body_ = GetComponent<Rigidbody>();
    // All results start afresh, otherwise a racer that has moved away would go on steering this
    // one or capping its speed.
    avoidanceSteer = 0;
    somethingFront = somethingLeft = somethingRight = false;
    followSpeed_ = -1;

    const Transform& self = GetTransform();
    const Vector3 origin = self.Position() + Vector3::Up() * sensorHeight;
    const Vector3 forward = self.Forward();
    const Vector3 right = self.Right();
    const Vector3 up = self.Up();
    // The centre forward ray, the forward rays either side of it, then the side rays: right and
    // left at 30 degrees, right and left at 90 degrees.
    rays_[0] = {origin, forward, forwardDistance};
    rays_[1] = {origin + right * forwardLateralDistance, forward, forwardDistance};
    rays_[2] = {origin + right * -forwardLateralDistance, forward, forwardDistance};
    // Built on the first call and shared by all drivers; only the up axis differs between them.
    static const HalfAngle toRight(kSideRayAngle), toLeft(-kSideRayAngle);
    rays_[3] = {origin, toRight.About(up) * forward, angleDistance};
    rays_[4] = {origin, toLeft.About(up) * forward, angleDistance};
    rays_[5] = {origin, right, sidewayDistance};
    rays_[6] = {origin, -right, sidewayDistance};
    // What could be met around them all is looked up once; most rays surely meet nothing and
    // are not cast. The rays start inside the racer's own body and never meet it.
    fan_.Open(rays_, kRays,
              RayOptions{.ignore = body_.Get(), .skipGround = true, .nearby = &nearby_});
    RaycastHit hit;

    if (Sense(0, hit)) {
        somethingFront = true;
        if (IsRacer(hit)) {
            // Set even during an overtake: the running routine reads this field on every pass, so
            // it moves on to the new racer without restarting its clock.
            overtakeTarget = hit.collider->GetTransform().Root();
            if (followDistance > 0 && hit.distance < followDistance) {
                // The speed is asked for only when the root carries one of the two vehicle
                // controllers; otherwise the follow speed stays at -1.
                const GameObject& other = overtakeTarget->GetGameObject();
                if (other.GetComponent<Car_Controller>() || other.GetComponent<Motorbike_Controller>())
                    followSpeed_ = VehicleCurrentSpeed(other);
            }
            if (aiState != AiState::Overtaking) StartOvertake();
        }
    }
    // The rays either side of it only tell whether something is ahead.
    for (const int ray : {1, 2})
        if (!somethingFront && Sense(ray, hit)) somethingFront = true;

    for (int ray = 3; ray < kRays; ++ray) {
        if (!Sense(ray, hit)) continue;
        // Depends on the order in which the rays were filled: 3 and 5 look right, 4 and 6 look
        // left.
        const bool rightSide = ray % 2 == 1;
        (rightSide ? somethingRight : somethingLeft) = true;
        // Steers away from the side of the hit, negative being left. The value is assigned, not
        // summed, so with racers on both sides the last ray to meet one decides.
        if (IsRacer(hit))
            avoidanceSteer = (rightSide ? -kAvoidanceSteer : kAvoidanceSteer) * avoidanceSensitivity;
    }
}

// ---- overtaking ------------------------------------------------------------------------------

void OpponentControl::StartOvertake() {
    // Taking the next number makes this run the current one and retires an earlier run still
    // waiting for its frame.
    StartRoutine(Overtake(++overtakeRun_));
}

void OpponentControl::EndOvertake() {
    // Ends the loop at its next test. The counter goes back to zero here, not at the start of an
    // overtake, so each ending has to pass through this method. Calling it twice in one pass
    // changes nothing more.
    overtakeNow = false;
    overtakeCounter = 0;
    aiState = AiState::FollowingPath;
}

Routine OpponentControl::Overtake(uint64_t run) {
    aiState = AiState::Overtaking;
    overtakeNow = true;
    while (overtakeNow && run == overtakeRun_) {
        const Transform& self = GetTransform();
        overtakeCounter += Time::Delta();
        // Checked before the target, so an overtake whose target has vanished still ends after
        // `maxOvertakeTime`, holding its last offset until then.
        if (overtakeCounter > maxOvertakeTime) {
            EndOvertake();
        } else if (overtakeTarget) {
            const Vector3 local = self.InverseTransformPoint(overtakeTarget->Position());
            // Passes on the opposite side: a racer bearing right has a positive angle, so the
            // offset is -1.5 m by default and the target point moves left.
            avoidOffset = -overtakeStrength * Sign(std::atan2(local.x, local.z));
        }
        if (overtakeTarget) {
            const Vector3 toTarget = overtakeTarget->Position() - self.Position();
            const float distance = toTarget.Magnitude();
            // Being ahead is not enough; a gap is needed before returning to the line. A racer 8 m
            // behind ends the overtake, one 3 m behind or 8 m ahead does not, and one beyond 20 m
            // ends it in any direction.
            if (!IsAhead(self, overtakeTarget->Position()) && distance > kOvertakeBehindDistance)
                EndOvertake();
            if (distance > kOvertakeLostDistance) EndOvertake();
        }
        co_await NextFrame();
    }
}

// ---- stuck, reverse, respawn -----------------------------------------------------------------

void OpponentControl::StuckCheck() {
    RaceManager* race = RaceManager::instance.Get();
    // Standing on the grid before the start must not count as being stuck.
    if (!race || !race->raceStarted) return;
    if (stats && (stats->finishedRace || stats->knockedOut)) return;
    if (currentSpeed <= kStuckSpeed) {
        stuckTimer += Time::Delta();
        // Starting to reverse does not clear the timer. If the speed stays low and the front stays
        // blocked, the racer backs up from 3 s to about 6 s, tries again, and is respawned at the
        // default 10 s.
        if (stuckTimer >= kStuckBeforeReverse && !reverse && somethingFront)
            StartRoutine(Reverse(++reverseRun_));
    } else {
        stuckTimer = 0;
    }
    if (stuckTimer >= respawnTime) {
        // Cleared before the request, so that it is not repeated on the next frame.
        stuckTimer = 0;
        race->RespawnRacer(&GetTransform(), stats ? stats->lastPassedNode.Get() : nullptr,
                           RaceManager::kRespawnIgnoreCollisionTime);
    }
}

Routine OpponentControl::Reverse(uint64_t run) {
    reverse = true;
    while (reverse && run == reverseRun_) {
        // Counts frame time up to the limit; the pass after that clears both flag and timer,
        // leaving them ready for another attempt. FeedVehicle reads the flag in the meantime.
        if (reverseTimer < kReverseTime) {
            reverseTimer += Time::Delta();
        } else {
            reverse = false;
            reverseTimer = 0;
        }
        co_await NextFrame();
    }
}

// ---- triggers and contacts -------------------------------------------------------------------

void OpponentControl::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("NitroTrigger")) return;
    // One draw for each trigger entered, so `nitroProbability` applies per trigger and not per
    // frame.
    if (Random::Value() <= nitroProbability) StartRoutine(Nitro(kNitroDuration));
}

Routine OpponentControl::Nitro(float duration) {
    if (!Enabled() || (stats && stats->knockedOut)) co_return;
    if (Ref<Car_Controller> car = car_controller) {
        // A burst already running is left to finish, so a second trigger neither extends it nor
        // cuts it short.
        if (car->usingNitro) co_return;
        // A car gets the boost only if nothing was in front when the trigger was met.
        car->usingNitro = !somethingFront;
        co_await WaitSeconds(duration);
        // Tested again because the vehicle may have gone during the wait.
        if (car) car->usingNitro = false;
    }
    Ref<Motorbike_Controller> bike = bike_controller;
    if (!bike || bike->usingNitro) co_return;
    bike->usingNitro = true;
    co_await WaitSeconds(duration);
    if (bike) bike->usingNitro = false;
}

void OpponentControl::OnTriggerStay(Collider& other) {
    if (const Brakezone* zone = other.GetComponent<Brakezone>()) {
        // Repeated for as long as contact lasts. Where two zones overlap, leaving one clears the
        // flag and the next report from the other sets it again, along with that zone's speed.
        brakezone = true;
        brakeSpeed = zone->targetSpeed;
    }
}

void OpponentControl::OnTriggerExit(Collider& other) {
    if (other.GetComponent<Brakezone>()) brakezone = false;
}

void OpponentControl::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    Transform& root = collision.gameObject->GetTransform().Root();
    if (&root == &GetTransform().Root() || !root.GetComponent<Statistics>()) return;
    // Only a racer struck in front is worth overtaking; a knock from behind is ignored.
    if (!IsAhead(GetTransform(), collision.gameObject->GetTransform().Position())) return;
    // This is the struck object itself, whereas the centre ray stores the root. The contact covers
    // racers that ray missed.
    overtakeTarget = &collision.gameObject->GetTransform();
    if (aiState != AiState::Overtaking) StartOvertake();
}

// ---- fields ----------------------------------------------------------------------------------

void OpponentControl::Fields(FieldVisitor& v) {
    // Settings and component references are visited, but working values such as timers, sensor
    // flags and the target are not. A new setting needs its own line here to reach the visitor.
    Behaviour::Fields(v);
    v("difficulty", difficulty);
    v("aiState", aiState);
    v("stats", stats);
    v("car_controller", car_controller);
    v("bike_controller", bike_controller);
    v("accelerationSensitivity", accelerationSensitivity);
    v("accelerationWander", accelerationWander);
    v("accelerationFluctationRate", accelerationFluctationRate);
    v("brakeSensitivity", brakeSensitivity);
    v("steerSensitivity", steerSensitivity);
    v("avoidanceSensitivity", avoidanceSensitivity);
    v("maxWanderDistance", maxWanderDistance);
    v("wanderRate", wanderRate);
    v("cautionSpeed", cautionSpeed);
    v("overtakeStrength", overtakeStrength);
    v("nitroProbability", nitroProbability);
    v("cautionAngle", cautionAngle);
    v("cautionAmount", cautionAmount);
    v("maxOvertakeTime", maxOvertakeTime);
    v("randomBehaviour", randomBehaviour);
    v("forwardDistance", forwardDistance);
    v("forwardLateralDistance", forwardLateralDistance);
    v("sidewayDistance", sidewayDistance);
    v("angleDistance", angleDistance);
    v("sensorHeight", sensorHeight);
    v("respawnTime", respawnTime);
    v("brakeSpeed", brakeSpeed);
    v("followDistance", followDistance);
}

}  // namespace redline
