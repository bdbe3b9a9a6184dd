/*
 * Turns throttle, brake and steer inputs into wheel torques, forces and direct velocity
 * corrections on a motorbike's rigid body, and drives the visible parts from the result. OnStart
 * checks the required parts and fills the references that the later steps use without null checks.
 * The frame side measures `currentSpeed`, which the physics side compares with `speedLimit`; Ride
 * chooses that limit and SpeedLimiter then enforces it. `velocityDir` is stored at the end of a
 * physics step, so braking and reversing decide on the previous step's direction. Gears, audio,
 * slipstream, nitro and crash sounds are delegated to `vehicle_steps`.
 */
#include "vehicle/motorbike_controller.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/field.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "race/drift_point_controller.h"
#include "replay/replay_manager.h"
#include "vehicle/race_scene_hooks.h"
#include "vehicle/vehicle_steps.h"
#include "vehicle/wheels.h"

namespace redline {

namespace {

// Suspension of both wheels. The wheel mass gives the wheel's spin inertia: at 150 kg a front
// wheel braked only by the road keeps so much spin that it pushes a stopped bike on at walking
// pace for seconds, so the wheels weigh what a heavy sports wheel with its brake disc does.
constexpr float kWheelMass = 50;
constexpr float kWheelSpring = 60000;
constexpr float kWheelDamper = 4500;

}  // namespace

void Motorbike_Controller::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_speedUnit", _speedUnit);
    v("frontWheelTransform", frontWheelTransform);
    v("rearWheelTransform", rearWheelTransform);
    v("wheeltransformList", wheeltransformList);
    v("frontWheelCollider", frontWheelCollider);
    v("rearWheelCollider", rearWheelCollider);
    v("wheelcolliderList", wheelcolliderList);
    v("wheelsComponent", wheelsComponent);
    v("forwardSlipLimit", forwardSlipLimit);
    v("sidewaySlipLimit", sidewaySlipLimit);
    v("engineTorque", engineTorque);
    v("brakeTorque", brakeTorque);
    v("maxSteerAngle", maxSteerAngle);
    v("topSpeed", topSpeed);
    v("boost", boost);
    v("airResistance", airResistance);
    v("currentSpeed", currentSpeed);
    v("currentSteerAngle", currentSteerAngle);
    v("brakeForce", brakeForce);
    v("numberOfGears", numberOfGears);
    v("currentGear", currentGear);
    v("gearSpeeds", gearSpeeds);
    v("rigid", rigid);
    v("centerOfMass", centerOfMass);
    v("downforce", downforce);
    v("leanAmount", leanAmount);
    v("maxLeanAngle", maxLeanAngle);
    v("leanDamping", leanDamping);
    v("steerHelper", steerHelper);
    v("traction", traction);
    v("lean", lean);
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
    v("chassis", chassis);
    v("handlebars", handlebars);
    v("brakelightGroup", brakelightGroup);
    vehicle_steps::SharedFields(*this, v);
}

// ---- set-up -------------------------------------------------------------------------------------

void Motorbike_Controller::OnStart() {
    // The parts a motorbike cannot ride without: refuse to drive rather than fail mid-race.
    std::string missing;
    GameObject& object = GetGameObject();
    if (!object.GetComponent<Rigidbody>()) missing += " a Rigidbody on its object,";
    if (!frontWheelCollider) missing += " frontWheelCollider,";
    else if (!frontWheelCollider->GetGameObject().GetComponent<Wheels>())
        missing += " Wheels on the front wheel collider,";
    if (!rearWheelCollider) missing += " rearWheelCollider,";
    else if (!rearWheelCollider->GetGameObject().GetComponent<Wheels>())
        missing += " Wheels on the rear wheel collider,";
    if (!engineAudioSource) missing += " engineAudioSource,";
    if (numberOfGears < 2) missing += " numberOfGears of at least 2,";
    if (!missing.empty()) {
        // Each entry ends in a comma, so dropping the last character leaves a clean list however
        // many parts were added.
        missing.pop_back();
        Log::Error(object.Name() + ": the motorbike cannot ride without" + missing);
        // Returning here leaves `rigid` and the wheel lists unfilled, so the component has to be
        // disabled before any update dereferences them.
        SetEnabled(false);
        return;
    }
    SetupRigidbody();
    SetupWheels();
    SetupGears();
    SetupAudio();
    SetupMisc();
}

void Motorbike_Controller::SetupRigidbody() {
    rigid = GetGameObject().GetComponent<Rigidbody>();
    rigid->SetCenterOfMass(centerOfMass);
    // Physics may pitch and yaw the body but not roll it; the visible roll is made by LeanChassis
    // on the chassis alone.
    rigid->constraints = RigidbodyConstraints::FreezeRotationZ;
    rigid->drag = 0.01f;
    rigid->angularDrag = 0;
    // Radians per second, so the body turns at most about 115 degrees a second.
    rigid->maxAngularVelocity = 2;
}

void Motorbike_Controller::SetupWheels() {
    // Emptied first because the lists are also visited as fields and may already hold entries. The
    // three lists run in parallel, front at index 0 and rear at 1, and the loops below pair them
    // by index.
    wheeltransformList.clear();
    wheelcolliderList.clear();
    wheelsComponent.clear();
    wheeltransformList.push_back(frontWheelTransform);
    wheelcolliderList.push_back(frontWheelCollider);
    wheelsComponent.push_back(frontWheelCollider->GetGameObject().GetComponent<Wheels>());
    wheeltransformList.push_back(rearWheelTransform);
    wheelcolliderList.push_back(rearWheelCollider);
    wheelsComponent.push_back(rearWheelCollider->GetGameObject().GetComponent<Wheels>());
    for (const Ref<Wheels>& wheel : wheelsComponent)
        wheel->SetupWheelCollider(kWheelMass, kWheelSpring, kWheelDamper);
}

void Motorbike_Controller::SetupGears() {
    vehicle_steps::SetupGears(*this);
}

void Motorbike_Controller::SetupAudio() {
    vehicle_steps::SetupAudio(*this);
}

void Motorbike_Controller::SetupMisc() {
    topspeedCache = speedLimit = topSpeed;
    // With the defaults this is 150 + 20 = 170, while `topspeedCache` keeps the plain 150.
    nitroTopSpeed = topSpeed + nitroAddedSpeed;
    if (brakelightGroup) brakelightGroup->SetActive(false);
    if (nitroGroup) {
        nitroGroup->SetActive(true);
        // The flames come only from bursts while nitro burns.
        for (const auto& child : nitroGroup->Children())
            if (auto* flames = child->GetComponent<ParticleSystem>()) flames->emission.enabled = false;
    }
    // In a scene with a race manager the bike starts without control whatever was set beforehand,
    // and Ride does nothing until the flag is set again.
    if (controllable && RaceManagerExists()) controllable = false;
    replayManager_ = FindReplayManager();
}

// ---- every frame --------------------------------------------------------------------------------

void Motorbike_Controller::OnFrame() {
    ShiftGears();
    WheelSpin();
    WheelAllignment();
    currentSpeed = CalculateSpeed();
}

void Motorbike_Controller::ShiftGears() {
    vehicle_steps::ShiftGears(*this, rearWheelCollider->rpm);
}

void Motorbike_Controller::EngineSound() {
    vehicle_steps::EngineSound(*this);
}

void Motorbike_Controller::WheelSpin() {
    DriftPointController* drift = GetComponent<DriftPointController>();
    for (size_t i = 0; i < wheelcolliderList.size(); ++i) {
        WheelHit hit;
        wheelcolliderList[i]->GetGroundHit(hit);
        const bool skidding = std::fabs(hit.forwardSlip) >= forwardSlipLimit ||
                              std::fabs(hit.sidewaysSlip) >= sidewaySlipLimit;
        if (Wheels* wheel = wheelsComponent[i].Get()) wheel->shouldEmit = skidding;
        // Every wheel writes the same flag, so the value left after the loop is the rear wheel's.
        // The threshold is lower than the default skid limit: a sideways slip of 0.25 counts as
        // drifting but does not make the wheel emit.
        if (drift) drift->drifting = std::fabs(hit.sidewaysSlip) >= 0.2f;
    }
}

void Motorbike_Controller::WheelAllignment() {
    // The wheels, the steering and the bars as they are seen; nothing rides on them.
    if (!RenderSystem::FramesDrawn()) return;
    const float dt = Time::Delta();
    // Revolutions per minute become degrees for this time slice: 600 rpm is 10 turns a second, so
    // 0.02 s gives 72 degrees.
    for (size_t i = 0; i < wheelcolliderList.size() && i < wheeltransformList.size(); ++i)
        if (Transform* wheel = wheeltransformList[i].Get())
            wheel->Rotate(Vector3::Right(), wheelcolliderList[i]->rpm / 60.0f * 360.0f * dt);
    const float steer = frontWheelCollider->steerAngle;
    if (Transform* front = frontWheelTransform.Get()) {
        const Vector3 e = front->LocalEulerAngles();
        front->SetLocalEulerAngles({e.x, steer - e.z, e.z});
    }
    // The bars turn with the steering about the leaning chassis's up axis, so the rider's hands
    // stay on the grips however far the bike leans.
    if (handlebars) {
        // Without a chassis the front collider's rotation serves as the frame. The steer turn is
        // multiplied on the right so that it acts about the frame's own up axis, not the world's.
        const Quaternion frame = chassis ? chassis->GetTransform().Rotation()
                                         : frontWheelCollider->GetTransform().Rotation();
        handlebars->GetTransform().SetRotation(frame * Quaternion::AngleAxis(steer, Vector3::Up()));
    }
}

float Motorbike_Controller::CalculateSpeed() {
    // The magnitude has no sign, so rolling backwards also gives a positive speed and the reverse
    // limit can be compared with it directly.
    currentSpeed = DisplaySpeed(rigid->Velocity().Magnitude(), _speedUnit);
    return currentSpeed;
}

// ---- every physics step -------------------------------------------------------------------------

void Motorbike_Controller::OnPhysicsStep() {
    // Ride goes before SpeedLimiter because it sets both the limit and the motor torque that the
    // limiter may cancel. The steps after Ride also run while the bike is not controllable.
    Ride();
    SpeedLimiter();
    WheelAllignment();
    ApplyDownforce();
    ApplyAirResistance();
    LeanChassis();
    velocityDir = CalculateVelocityDirection();
}

void Motorbike_Controller::Ride() {
    if (!controllable) return;
    WheelCollider& rear = *rearWheelCollider;
    WheelCollider& front = *frontWheelCollider;
    // In reverse the brake input acts as the throttle: half brake with a torque of 1000 gives
    // -500. `reversing` still holds the previous step's decision here. Above the limit nothing is
    // written, and SpeedLimiter zeroes the torque later in the step.
    if (currentSpeed <= speedLimit)
        rear.motorTorque = reversing ? -engineTorque * brakeInput : engineTorque * motorInput;

    // Steering narrows with speed: at 150 with a top speed of 150 the factor is 1/3, so a limit of
    // 30 degrees becomes 25.
    currentSteerAngle = Lerp(maxSteerAngle, maxSteerAngle * 0.5f, currentSpeed / (topSpeed * 3));
    front.steerAngle = Clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);

    // Has to follow the torque assignment above, since braking while moving forward overrides the
    // throttle by zeroing it.
    Brake();
    SteerHelper();
    Traction();

    // Holding the brake slows the bike first and becomes reverse once forward speed is down to
    // 0.01 m/s. Letting go of the brake ends reverse on the next pass and restores the limit from
    // the current `topSpeed`.
    if (brakeInput > 0 && velocityDir.z <= 0.01f) {
        speedLimit = 10;
        reversing = true;
    } else {
        reversing = false;
        speedLimit = topSpeed;
    }

    if (speedLimit > currentSpeed && motorInput > 0)
        rigid->AddForce(GetTransform().Forward() * boost);

    if (enableSlipstream) Slipstream();
    if (enableNitro) Nitro();
}

void Motorbike_Controller::Brake() {
    WheelCollider& rear = *rearWheelCollider;
    Rigidbody& body = *rigid;
    const Vector3 forward = GetTransform().Forward();
    if (!reversing && brakeInput > 0) {
        // The push stops the bike at most: a brake never drives it backwards within the step
        // in which it comes to rest.
        const float rolling = std::max(0.0f, Vector3::Dot(body.Velocity(), forward));
        // Mass times speed over step time is the force that would stop the bike in one step. For
        // 200 kg and 0.02 s, 0.5 m/s needs 5000 N and gets just that, while 10 m/s would need
        // 100000 N and is held to `brakeForce`. Rolling backwards gives zero.
        body.AddForce(-forward * std::min(brakeForce, body.mass * rolling / Time::Delta()));
        rear.brakeTorque = brakeTorque * brakeInput;
        rear.motorTorque = 0;
    } else {
        rear.brakeTorque = 0;
        frontWheelCollider->brakeTorque = 0;
    }
    // Coasting without throttle or brake meets a constant 250 N against the direction of travel.
    // It stops at 1 m/s, so the force cannot rock a nearly still bike back and forth.
    if (motorInput == 0 && brakeInput == 0 && body.Velocity().Magnitude() > 1)
        body.AddForce(forward * (velocityDir.z >= 0.01f ? -250.0f : 250.0f));
    // The lights show while the rider brakes hard enough to be seen (not while reversing).
    if (GameObject* lights = brakelightGroup.Get()) lights->SetActive(!reversing && brakeInput > 0.3f);
}

void Motorbike_Controller::SteerHelper() {
    for (const Ref<WheelCollider>& wheel : wheelcolliderList) {
        WheelHit hit;
        wheel->GetGroundHit(hit);
        // Leaving here also skips the update of `currentRotation`, so the first step with both
        // wheels down compares against the heading from before the wheel lifted.
        if (hit.normal == Vector3::Zero()) return;  // a wheel in the air gets no help
    }
    // The body's transform remembers its heading: the lean below and the race's wrong-way watch
    // read the same one.
    Rigidbody& body = *rigid;
    const float yaw = body.GetTransform().Yaw();
    // A change of 10 degrees or more, such as a reset to another place or the angle wrapping
    // round, is not treated as steering: the velocity is left alone and only the remembered
    // heading is updated.
    if (std::fabs(currentRotation - yaw) < 10) {
        // Turns the direction of travel after the body without changing its speed: a yaw change of
        // 4 degrees with a helper of 0.5 turns the velocity by 2.
        const Quaternion turn =
            Quaternion::AngleAxis((yaw - currentRotation) * steerHelper, Vector3::Up());
        body.SetVelocity(turn * body.Velocity());
    }
    currentRotation = yaw;
}

void Motorbike_Controller::Traction() {
    rearWheelCollider->sidewaysFriction.stiffness = traction + 1;
}

void Motorbike_Controller::Slipstream() {
    vehicle_steps::Slipstream(*this);
}

void Motorbike_Controller::Nitro() {
    vehicle_steps::Nitro(*this);
}

void Motorbike_Controller::SpeedLimiter() {
    if (currentSpeed <= speedLimit) return;
    const Vector3 velocity = rigid->Velocity();
    // The limit is converted from the display unit to metres per second, 150 mph being about 67
    // m/s. The whole vector is rescaled at once, vertical part included, so direction is kept and
    // the excess speed vanishes in a single step.
    rigid->SetVelocity(velocity.Normalized() * (speedLimit / SpeedUnitFactor(_speedUnit)));
    rearWheelCollider->motorTorque = 0;
}

void Motorbike_Controller::ApplyDownforce() {
    Rigidbody& body = *rigid;
    // Pushes along the bike's own down axis, not the world's, so it presses into a slope too. At
    // 30 m/s the default gives 3000 N.
    body.AddForce(-GetTransform().Up() * downforce * body.Velocity().Magnitude());
}

void Motorbike_Controller::ApplyAirResistance() {
    if (airResistance <= 0) return;
    Rigidbody& body = *rigid;
    const Vector3 velocity = body.Velocity();
    // Velocity times its magnitude grows with the square of speed and points against the motion:
    // at 40 m/s a value of 0.5 gives 800 N, at 20 m/s only 200 N.
    body.AddForce(-velocity * velocity.Magnitude() * airResistance);
}

void Motorbike_Controller::LeanChassis() {
    GameObject* chassisObject = chassis.Get();
    if (!chassisObject || ReplayIsPlaying(replayManager_.Get()) || GhostIsPlaying(GetGameObject()))
        return;
    Rigidbody& body = *rigid;
    Transform& own = GetTransform();
    const float f = own.InverseTransformDirection(body.Velocity()).z;
    const float w = own.InverseTransformDirection(body.AngularVelocity()).y;
    // The sign flips when the bike is not moving forward, so backing up leans it the other way.
    // Moving forward with a yaw rate of 0.5 and an amount of 60, the target is -30 degrees.
    const float target = (f > 0 ? -1.0f : 1.0f) * w * leanAmount;
    // Eases towards the target: 0.02 s at a damping of 2.5 covers 5 percent of the gap, so the
    // first step from 0 to -30 gives -1.5.
    lean = Clamp(Lerp(lean, target, Time::Delta() * leanDamping), -maxLeanAngle, maxLeanAngle);

    Transform& chassisTransform = chassisObject->GetTransform();
    chassisTransform.SetLocalEulerAngles({0, chassisTransform.LocalRotation().Yaw(), lean});

    // The physical bike never rolls; only its chassis does.
    const Quaternion rotation = body.Rotation();
    // Pitch and yaw are kept and roll is written as 0. Because of the early return above, this
    // happens only for a bike with a chassis and outside playback.
    body.SetRotation(Quaternion::Euler(rotation.Pitch(), body.GetTransform().Yaw(), 0));
    // Replaces the unscaled value from set-up, so a scaled bike keeps its balance point in
    // proportion: at a scale of 2, a height of -0.5 becomes -1.
    body.SetCenterOfMass(Vector3::Scale(centerOfMass, own.LocalScale()));
}

Vector3 Motorbike_Controller::CalculateVelocityDirection() {
    return GetTransform().InverseTransformDirection(rigid->Velocity());
}

// ---- contacts -----------------------------------------------------------------------------------

void Motorbike_Controller::OnCollisionEnter(const Collision& collision) {
    vehicle_steps::CrashSounds(*this, collision);
}

}  // namespace redline
