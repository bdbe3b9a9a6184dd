/*
 * Drives a four-wheeled car from its throttle, brake, handbrake and steering inputs. Start-up
 * checks the required parts, then fills the wheel lists and the rigid body reference that the
 * later steps use unchecked. Each frame handles gears, visible wheels, slip flags and the
 * displayed speed, while each physics step applies torque, braking, steering, the speed limit,
 * downforce and anti-roll forces. The two loops meet in currentSpeed, which the frame writes and
 * the physics step reads. Gear, audio, slipstream, nitro and crash sound work is passed to
 * vehicle_steps.
 */
#include "vehicle/car_controller.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/field.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/render_system.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "vehicle/vehicle_steps.h"
#include "vehicle/wheels.h"

namespace redline {

namespace {

constexpr float kWheelMass = 50;
constexpr float kWheelSpring = 25000;
constexpr float kWheelDamper = 2000;

}  // namespace

void Car_Controller::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_propulsion", _propulsion);
    v("_speedUnit", _speedUnit);
    v("FL_Wheel", FL_Wheel);
    v("FR_Wheel", FR_Wheel);
    v("RL_Wheel", RL_Wheel);
    v("RR_Wheel", RR_Wheel);
    v("wheeltransformList", wheeltransformList);
    v("FL_WheelCollider", FL_WheelCollider);
    v("FR_WheelCollider", FR_WheelCollider);
    v("RL_WheelCollider", RL_WheelCollider);
    v("RR_WheelCollider", RR_WheelCollider);
    v("wheelcolliderList", wheelcolliderList);
    v("wheelsComponent", wheelsComponent);
    v("engineTorque", engineTorque);
    v("brakeTorque", brakeTorque);
    v("handbrakeTourque", handbrakeTourque);
    v("maxSteerAngle", maxSteerAngle);
    v("topSpeed", topSpeed);
    v("boost", boost);
    v("currentSpeed", currentSpeed);
    v("maxReverseSpeed", maxReverseSpeed);
    v("currentSteerAngle", currentSteerAngle);
    v("brakeForce", brakeForce);
    v("numberOfGears", numberOfGears);
    v("currentGear", currentGear);
    v("gearSpeeds", gearSpeeds);
    v("rigid", rigid);
    v("centerOfMass", centerOfMass);
    v("antiRollAmount", antiRollAmount);
    v("downforce", downforce);
    v("steerHelper", steerHelper);
    v("traction", traction);
    v("forwardSlipLimit", forwardSlipLimit);
    v("sidewaySlipLimit", sidewaySlipLimit);
    v("engineAudioSource", engineAudioSource);
    v("nitroAudioSource", nitroAudioSource);
    v("engineSound", engineSound);
    v("nitroSound", nitroSound);
    v("crashSounds", crashSounds);
    v("controllable", controllable);
    v("reversing", reversing);
    v("enableSlipstream", enableSlipstream);
    v("enableNitro", enableNitro);
    v("usingNitro", usingNitro);
    v("onPenaltySurface", onPenaltySurface);
    v("brakelightGroup", brakelightGroup);
    v("steeringWheel", steeringWheel);
    vehicle_steps::SharedFields(*this, v);
    v("handbrakeInput", handbrakeInput);
}

// ---- set-up -------------------------------------------------------------------------------------

void Car_Controller::OnStart() {
    // The parts a car cannot drive without: it stays parked rather than failing mid-race.
    std::string missing;
    GameObject& object = GetGameObject();
    if (!object.GetComponent<Rigidbody>()) missing += " a Rigidbody on its object,";
    const std::pair<const char*, WheelCollider*> wheels[] = {
        {"FL_WheelCollider", FL_WheelCollider.Get()},
        {"FR_WheelCollider", FR_WheelCollider.Get()},
        {"RL_WheelCollider", RL_WheelCollider.Get()},
        {"RR_WheelCollider", RR_WheelCollider.Get()}};
    // SetupWheels calls into the Wheels component of each collider's object without a null check,
    // so its absence is caught here.
    for (const auto& [name, wheel] : wheels) {
        if (!wheel) missing += std::string(" ") + name + ",";
        else if (!wheel->GetGameObject().GetComponent<Wheels>())
            missing += std::string(" Wheels on ") + name + ",";
    }
    if (!engineAudioSource) missing += " engineAudioSource,";
    if (numberOfGears < 2) missing += " numberOfGears of at least 2,";
    if (!missing.empty()) {
        // Each entry ends in a comma; dropping the last one lets the message end cleanly.
        missing.pop_back();
        Log::Error(object.Name() + ": the car cannot drive without" + missing);
        // The set-up below is skipped, so the body reference and wheel lists are not filled, and
        // the component is switched off with it.
        SetEnabled(false);
        return;
    }
    SetupRigidbody();
    SetupWheels();
    vehicle_steps::SetupGears(*this);
    vehicle_steps::SetupAudio(*this);
    SetupMisc();
}

void Car_Controller::SetupRigidbody() {
    rigid = GetGameObject().GetComponent<Rigidbody>();
    rigid->SetCenterOfMass(centerOfMass);
    rigid->drag = 0.01f;
    rigid->angularDrag = 0;
    rigid->constraints = RigidbodyConstraints::None;
    // No cap of its own: only the physics engine's limit applies.
    rigid->maxAngularVelocity = 100;
}

void Car_Controller::SetupWheels() {
    // The order front left, front right, rear left, rear right is relied on: the lists are matched
    // by index, and CheckForPenalty takes entry 3 as the rear right wheel.
    wheeltransformList = {FL_Wheel, FR_Wheel, RL_Wheel, RR_Wheel};
    wheelcolliderList = {FL_WheelCollider, FR_WheelCollider, RL_WheelCollider, RR_WheelCollider};
    // Cleared first because the list is also a visited field and may arrive filled;
    // CheckForPenalty expects exactly four entries.
    wheelsComponent.clear();
    for (const Ref<WheelCollider>& wheel : wheelcolliderList)
        wheelsComponent.push_back(wheel->GetGameObject().GetComponent<Wheels>());
    for (const Ref<Wheels>& wheel : wheelsComponent)
        wheel->SetupWheelCollider(kWheelMass, kWheelSpring, kWheelDamper);

    const RaceManager* race = RaceManager::instance.Get();
    // In a drift race the tail has to slide: a steerHelper of 0 makes SteerHelper turn the
    // velocity by nothing, and a traction of 0 leaves the driven tyres' sideways stiffness at 1.
    // Front-wheel drive is replaced so that the torque goes to the rear.
    if (race && race->_raceType == RaceType::Drift) {
        steerHelper = 0;
        traction = 0;
        if (_propulsion == Propulsion::FWD) {
            _propulsion = Propulsion::RWD;
            Log::Info("Setting propulsion to RWD for the drift race");
        }
    }
}

void Car_Controller::SetupMisc() {
    topspeedCache = speedLimit = topSpeed;
    nitroTopSpeed = topSpeed + nitroAddedSpeed;
    if (brakelightGroup) brakelightGroup->SetActive(false);
    if (nitroGroup) {
        // The group is switched on but its flames are kept from emitting, so nothing shows until
        // emission is enabled.
        nitroGroup->SetActive(true);
        for (const auto& child : nitroGroup->Children())
            if (auto* flames = child->GetComponent<ParticleSystem>()) flames->emission.enabled = false;
    }
    // Under a race manager the car starts without control and Drive returns at once until
    // controllable is set again. Without one, the stored setting stands.
    if (controllable && RaceManager::instance) controllable = false;
}

// ---- every frame --------------------------------------------------------------------------------

void Car_Controller::OnFrame() {
    vehicle_steps::ShiftGears(*this, FL_WheelCollider->rpm);
    WheelAllignment();
    WheelSpin();
    DriftController();
    onPenaltySurface = CheckForPenalty();
    // Written last, so physics steps see the speed as of the latest frame rather than of the
    // latest step.
    currentSpeed = CalculateSpeed();
}

void Car_Controller::WheelAllignment() {
    // The wheels as they are seen; nothing rides on them.
    if (!RenderSystem::FramesDrawn()) return;
    for (size_t i = 0; i < wheelcolliderList.size() && i < wheeltransformList.size(); ++i) {
        Transform* visual = wheeltransformList[i].Get();
        if (!visual) continue;
        Vector3 position;
        Quaternion rotation;
        wheelcolliderList[i]->GetWorldPose(position, rotation);
        visual->SetPositionAndRotation(position, rotation);
    }
}

void Car_Controller::WheelSpin() {
    for (size_t i = 0; i < wheelcolliderList.size(); ++i) {
        // A fresh hit for each wheel keeps one wheel's slip from carrying over to the next.
        WheelHit hit;
        wheelcolliderList[i]->GetGroundHit(hit);
        // Slip is signed, so its size is compared: with a limit of 0.4, a forward slip of -0.5
        // emits as 0.5 does.
        if (wheelsComponent[i])
            wheelsComponent[i]->shouldEmit = std::fabs(hit.forwardSlip) >= forwardSlipLimit ||
                                             std::fabs(hit.sidewaysSlip) >= sidewaySlipLimit;
    }
}

// The car decides drifting from the rear left tyre alone: a slide of the tail.
void Car_Controller::DriftController() {
    DriftPointController* drift = GetComponent<DriftPointController>();
    if (!drift) return;
    WheelHit hit;
    RL_WheelCollider->GetGroundHit(hit);
    // Strictly above the limit, unlike WheelSpin: a tyre exactly at the limit emits but does not
    // count as drifting.
    drift->drifting = std::fabs(hit.sidewaysSlip) > sidewaySlipLimit;
}

// The rear right wheel alone decides; the car may have its other wheels on a penalty surface
// without this returning true.
bool Car_Controller::CheckForPenalty() const {
    const Wheels* rearRight = wheelsComponent.size() == 4 ? wheelsComponent[3].Get() : nullptr;
    return rearRight && rearRight->wheelOnPenaltySurface;
}

// The speed is the length of the whole velocity, so reversing and falling also give positive
// values. It is in the display unit, as speedLimit and topSpeed are.
float Car_Controller::CalculateSpeed() {
    currentSpeed = DisplaySpeed(rigid->Velocity().Magnitude(), _speedUnit);
    return currentSpeed;
}

// ---- every physics step -------------------------------------------------------------------------

void Car_Controller::OnPhysicsStep() {
    // Drive comes before SpeedLimiter so that the limiter can cancel the torque just set.
    // velocityDir is refreshed last, so Drive and Brake judge direction by the end of the previous
    // step.
    Drive();
    SpeedLimiter();
    ApplyDownforce();
    StabilizerBars();
    velocityDir = CalculateVelocityDirection();
}

// Index 0 is the left wheel and any other index the right. Every propulsion other than FWD drives
// the rear axle.
WheelCollider& Car_Controller::DrivenWheel(int index) const {
    if (_propulsion == Propulsion::FWD) return index == 0 ? *FL_WheelCollider : *FR_WheelCollider;
    return index == 0 ? *RL_WheelCollider : *RR_WheelCollider;
}

void Car_Controller::Drive() {
    // Without control, the wheels keep the torque, brake and steering values last written, while
    // the other physics steps go on running.
    if (!controllable) return;
    // In reverse the brake input acts as the throttle. Above the limit the torque is not rewritten
    // here; SpeedLimiter sets it to zero later in the same step.
    if (currentSpeed <= speedLimit) {
        const float torque = reversing ? -engineTorque * brakeInput : engineTorque * motorInput;
        DrivenWheel(0).motorTorque = DrivenWheel(1).motorTorque = torque;
    }

    // Brake must follow the torque assignment because it clears the motor torque of the wheels it
    // slows.
    Brake();
    SteerHelper();
    Traction();

    // Steering narrows with speed, but the half angle would need twice the top speed. With a
    // maximum of 40 degrees and a top speed of 200, it allows 35 degrees at 100 and 30 at 200.
    currentSteerAngle = Lerp(maxSteerAngle, maxSteerAngle * 0.5f, currentSpeed / (2 * topSpeed));
    const float steer = Clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);
    FL_WheelCollider->steerAngle = FR_WheelCollider->steerAngle = steer;

    // The same input brakes while the car rolls forward and reverses once it has practically
    // stopped. The switch takes effect in the next step, as torque and brakes are already set for
    // this one. Letting go of the brake ends reversing and restores the forward limit.
    if (brakeInput > 0 && velocityDir.z <= 0.01f) {
        speedLimit = maxReverseSpeed;
        reversing = true;
    } else {
        reversing = false;
        speedLimit = topSpeed;
    }

    if (Transform* wheel = steeringWheel.Get()) {
        // The steering wheel is tilted 10 degrees and turned by twice the road wheels' angle, so
        // 15 degrees of steer gives -30. It covers a share of the way each step, 0.1 at a step of
        // 0.02 s, and the clamp stops long steps from overshooting.
        const Quaternion goal = GetTransform().Rotation() *
                                Quaternion::Euler(10, 0, -2 * FL_WheelCollider->steerAngle);
        wheel->SetRotation(Quaternion::Lerp(wheel->Rotation(), goal, Clamp01(5 * Time::Delta())));
    }

    if (speedLimit > currentSpeed && motorInput > 0)
        rigid->AddForce(GetTransform().Forward() * boost);
    if (enableSlipstream) vehicle_steps::Slipstream(*this);
    if (enableNitro) vehicle_steps::Nitro(*this);
}

void Car_Controller::Brake() {
    const Vector3 forward = GetTransform().Forward();
    // While reversing, brakeInput is the throttle and must not brake. A handbrake input of 0.1 or
    // more also takes the other branch, which releases the foot brake.
    if (!reversing && brakeInput > 0 && handbrakeInput < 0.1f) {
        // As on the motorbike, the push at most stops the car: a brake never drives it backwards.
        const float rolling = std::max(0.0f, Vector3::Dot(rigid->Velocity(), forward));
        // Mass times speed over step time is the force that stops the car within one step. For
        // 1000 kg at 0.1 m/s and 0.02 s that is 5000, which would cap a brakeForce of 8000.
        // Rolling backwards counts as 0 and gets no push.
        rigid->AddForce(-forward * std::min(brakeForce, rigid->mass * rolling / Time::Delta()));
        for (int i = 0; i < 2; ++i) {
            DrivenWheel(i).brakeTorque = brakeTorque * brakeInput;
            DrivenWheel(i).motorTorque = 0;
        }
    } else {
        // All four wheels are released, including the rear pair the handbrake may have held, so
        // the handbrake torque has to be written after this.
        for (const Ref<WheelCollider>& wheel : wheelcolliderList) wheel->brakeTorque = 0;
    }
    if (handbrakeInput > 0)
        RL_WheelCollider->brakeTorque = RR_WheelCollider->brakeTorque =
            handbrakeInput * handbrakeTourque;
    // With no pedal input a constant force opposes the motion, chosen by the sign of
    // velocityDir.z. Below 1 m/s it is left out, so it does not push a nearly still car back and
    // forth.
    if (motorInput == 0 && brakeInput == 0 && rigid->Velocity().Magnitude() > 1)
        rigid->AddForce(forward * (velocityDir.z >= 0.01f ? -250.0f : 250.0f));
    // The lights also come on in reverse, which uses the same input.
    if (brakelightGroup) brakelightGroup->SetActive(brakeInput > 0.3f);
}

void Car_Controller::SteerHelper() {
    for (const Ref<WheelCollider>& wheel : wheelcolliderList) {
        WheelHit hit;
        wheel->GetGroundHit(hit);
        if (hit.normal == Vector3::Zero()) return;  // a wheel in the air gets no help
    }
    const float yaw = rigid->Rotation().EulerAngles().y;
    // Jumps of 10 degrees or more are ignored: yaw wrapping from 359 to 1 reads as 358, and after
    // a flight the stored yaw may be far out of date, because the early return above does not
    // update it.
    if (std::fabs(currentRotation - yaw) < 10) {
        // The velocity follows part of the body's turn: with a steerHelper of 0.8, a 5 degree yaw
        // change swings it by 2 degrees.
        const Quaternion turn =
            Quaternion::AngleAxis((yaw - currentRotation) * steerHelper * 0.5f, Vector3::Up());
        rigid->SetVelocity(turn * rigid->Velocity());
    }
    // Stored even when the turn was skipped, so that help resumes on the next step.
    currentRotation = yaw;
}

void Car_Controller::Traction() {
    WheelFrictionCurve curve = DrivenWheel(0).sidewaysFriction;
    // Set from traction each time rather than added to the old stiffness, so repeated steps do not
    // build it up. The right driven wheel receives the left one's whole curve.
    curve.stiffness = traction + 1;
    DrivenWheel(0).sidewaysFriction = DrivenWheel(1).sidewaysFriction = curve;
}

void Car_Controller::SpeedLimiter() {
    if (currentSpeed <= speedLimit) return;
    const Vector3 velocity = rigid->Velocity();
    // The limit is in the display unit and the body's velocity in metres per second: with a factor
    // of 3.6, a limit of 180 becomes 50. The direction is kept, and any vertical part is scaled
    // along with the rest.
    rigid->SetVelocity(velocity.Normalized() * (speedLimit / SpeedUnitFactor(_speedUnit)));
    DrivenWheel(0).motorTorque = DrivenWheel(1).motorTorque = 0;
}

void Car_Controller::ApplyDownforce() {
    // The push follows the car's own up axis, not the world's, so it holds the car to a banked
    // road; it grows linearly with speed and vanishes at rest.
    rigid->AddForce(-GetTransform().Up() * downforce * rigid->Velocity().Magnitude());
}

void Car_Controller::StabilizerBars() {
    AntiRoll(*FL_WheelCollider, *FR_WheelCollider);
    AntiRoll(*RL_WheelCollider, *RR_WheelCollider);
}

// An axle's bar resists the body's roll: it presses the body down over the wheel that hangs
// further out and lifts it over the other, in proportion to how differently the two travel.
void Car_Controller::AntiRoll(WheelCollider& left, WheelCollider& right) {
    auto travel = [](const WheelCollider& wheel) {
        // A wheel in the air counts as fully extended. On the ground, a contact 0.4 below the
        // centre with a radius of 0.3 and a suspension distance of 0.2 gives a travel of 0.5.
        if (!wheel.isGrounded) return 1.0f;
        return (-wheel.LocalContactPoint().y - wheel.radius) / wheel.suspensionDistance;
    };
    const float force = (travel(left) - travel(right)) * antiRollAmount;
    const Transform& l = left.GetTransform();
    const Transform& r = right.GetTransform();
    // Only a wheel on the ground passes its share to the body, so with one wheel lifted the bar
    // acts on the other side alone.
    if (left.isGrounded) rigid->AddForceAtPosition(l.Up() * -force, l.Position());
    if (right.isGrounded) rigid->AddForceAtPosition(r.Up() * force, r.Position());
}

Vector3 Car_Controller::CalculateVelocityDirection() {
    // In the car's own frame z is positive when moving forwards and negative when rolling back,
    // which is what Drive and Brake test.
    return GetTransform().InverseTransformDirection(rigid->Velocity());
}

// ---- contacts -----------------------------------------------------------------------------------

void Car_Controller::OnCollisionEnter(const Collision& collision) {
    vehicle_steps::CrashSounds(*this, collision);
}

}  // namespace redline
