#include "vehicle/motorbike_controller.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/data/field.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/particle_system.h"
#include "vehicle/race_scene_hooks.h"
#include "vehicle/wheels.h"

namespace redline {

namespace {

// Suspension of both wheels. The wheel mass gives the wheel's spin inertia: at 150 kg a front
// wheel braked only by the road keeps so much spin that it pushes a stopped bike on at walking
// pace for seconds, so the wheels weigh what a heavy sports wheel with its brake disc does.
constexpr float kWheelMass = 50;
constexpr float kWheelSpring = 60000;
constexpr float kWheelDamper = 4500;

GameObject& RootOf(GameObject& object) {
    GameObject* root = &object;
    while (root->Parent()) root = root->Parent();
    return *root;
}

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
    v("speedLimit", speedLimit);
    v("velocityDir", velocityDir);
    v("currentRotation", currentRotation);
    v("topspeedCache", topspeedCache);
    v("slipstreamRayHeight", slipstreamRayHeight);
    v("slipstreamRayLength", slipstreamRayLength);
    v("slipstreamStrength", slipstreamStrength);
    v("nitroStrength", nitroStrength);
    v("nitroRegenerationRate", nitroRegenerationRate);
    v("nitroDepletionRate", nitroDepletionRate);
    v("nitroCapacity", nitroCapacity);
    v("nitroAddedSpeed", nitroAddedSpeed);
    v("nitroTopSpeed", nitroTopSpeed);
    v("nitroGroup", nitroGroup);
    v("motorInput", motorInput);
    v("brakeInput", brakeInput);
    v("steerInput", steerInput);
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
        missing.pop_back();
        Log::Error(object.Name() + ": the motorbike cannot ride without" + missing);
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
    rigid->constraints = RigidbodyConstraints::FreezeRotationZ;
    rigid->drag = 0.01f;
    rigid->angularDrag = 0;
    rigid->maxAngularVelocity = 2;
}

void Motorbike_Controller::SetupWheels() {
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
    gearSpeeds.assign(numberOfGears, 0.0f);
    for (int i = 0; i < numberOfGears; ++i)
        gearSpeeds[i] = Lerp(0, topSpeed, static_cast<float>(i) / numberOfGears);
    gearSpeeds[numberOfGears - 1] = topSpeed + 60;
    currentGear = 1;
}

void Motorbike_Controller::SetupAudio() {
    if (engineAudioSource) {
        engineAudioSource->clip = engineSound;
        engineAudioSource->loop = true;
        engineAudioSource->spatialBlend = 1;
        engineAudioSource->minDistance = 3;
        engineAudioSource->Play();
    }
    if (nitroAudioSource) {
        nitroAudioSource->clip = nitroSound;
        nitroAudioSource->loop = true;
        nitroAudioSource->spatialBlend = 1;
        nitroAudioSource->minDistance = 3;
        nitroAudioSource->Stop();
    }
}

void Motorbike_Controller::SetupMisc() {
    topspeedCache = speedLimit = topSpeed;
    nitroTopSpeed = topSpeed + nitroAddedSpeed;
    if (brakelightGroup) brakelightGroup->SetActive(false);
    if (nitroGroup) {
        nitroGroup->SetActive(true);
        // The flames come only from bursts while nitro burns.
        for (const auto& child : nitroGroup->Children())
            if (auto* flames = child->GetComponent<ParticleSystem>()) flames->emission.enabled = false;
    }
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
    if (currentGear < numberOfGears - 1 && currentSpeed >= gearSpeeds[currentGear] &&
        rearWheelCollider->rpm > 0)
        currentGear += 1;
    if (currentGear > 1 && currentSpeed < gearSpeeds[currentGear - 1]) currentGear -= 1;
    EngineSound();
}

void Motorbike_Controller::EngineSound() {
    if (!engineAudioSource) return;
    engineAudioSource->pitch = MoveTowards(engineAudioSource->pitch,
                                           currentSpeed / gearSpeeds[currentGear] + 1, 0.05f);
    engineAudioSource->volume =
        MoveTowards(engineAudioSource->volume, std::fabs(motorInput) + 0.75f, 0.05f);
}

void Motorbike_Controller::WheelSpin() {
    for (size_t i = 0; i < wheelcolliderList.size(); ++i) {
        WheelHit hit;
        wheelcolliderList[i]->GetGroundHit(hit);
        const bool skidding = std::fabs(hit.forwardSlip) >= forwardSlipLimit ||
                              std::fabs(hit.sidewaysSlip) >= sidewaySlipLimit;
        if (wheelsComponent[i]) wheelsComponent[i]->shouldEmit = skidding;
        SetDrifting(GetGameObject(), std::fabs(hit.sidewaysSlip) >= 0.2f);
    }
}

void Motorbike_Controller::WheelAllignment() {
    const float dt = Time::Delta();
    for (size_t i = 0; i < wheelcolliderList.size() && i < wheeltransformList.size(); ++i)
        if (Transform* wheel = wheeltransformList[i].Get())
            wheel->Rotate(Vector3::Right(), wheelcolliderList[i]->rpm / 60.0f * 360.0f * dt);
    const float steer = frontWheelCollider->steerAngle;
    if (Transform* front = frontWheelTransform.Get()) {
        const Vector3 e = front->LocalEulerAngles();
        front->SetLocalEulerAngles({e.x, steer - e.z, e.z});
    }
    if (handlebars)
        handlebars->GetTransform().SetRotation(frontWheelCollider->GetTransform().Rotation() *
                                               Quaternion::AngleAxis(steer, Vector3::Up()));
}

float Motorbike_Controller::CalculateSpeed() {
    currentSpeed = DisplaySpeed(rigid->Velocity().Magnitude(), _speedUnit);
    return currentSpeed;
}

// ---- every physics step -------------------------------------------------------------------------

void Motorbike_Controller::OnPhysicsStep() {
    Ride();
    SpeedLimiter();
    WheelAllignment();
    ApplyDownforce();
    LeanChassis();
    velocityDir = CalculateVelocityDirection();
}

void Motorbike_Controller::Ride() {
    if (!controllable) return;
    WheelCollider& rear = *rearWheelCollider;
    WheelCollider& front = *frontWheelCollider;
    if (currentSpeed <= speedLimit)
        rear.motorTorque = reversing ? -engineTorque * brakeInput : engineTorque * motorInput;

    currentSteerAngle = Lerp(maxSteerAngle, maxSteerAngle * 0.5f, currentSpeed / (topSpeed * 3));
    front.steerAngle = Clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);

    Brake();
    SteerHelper();
    Traction();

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
    const Vector3 forward = GetTransform().Forward();
    if (!reversing && brakeInput > 0) {
        // The push stops the bike at most: a brake never drives it backwards within the step
        // in which it comes to rest.
        const float rolling = std::max(0.0f, Vector3::Dot(rigid->Velocity(), forward));
        rigid->AddForce(-forward * std::min(brakeForce, rigid->mass * rolling / Time::Delta()));
        rear.brakeTorque = brakeTorque * brakeInput;
        rear.motorTorque = 0;
    } else {
        rear.brakeTorque = 0;
        frontWheelCollider->brakeTorque = 0;
    }
    if (motorInput == 0 && brakeInput == 0 && rigid->Velocity().Magnitude() > 1)
        rigid->AddForce(forward * (velocityDir.z >= 0.01f ? -250.0f : 250.0f));
    // The lights show while the rider brakes hard enough to be seen (not while reversing).
    if (brakelightGroup) brakelightGroup->SetActive(!reversing && brakeInput > 0.3f);
}

void Motorbike_Controller::SteerHelper() {
    for (const Ref<WheelCollider>& wheel : wheelcolliderList) {
        WheelHit hit;
        wheel->GetGroundHit(hit);
        if (hit.normal == Vector3::Zero()) return;  // a wheel in the air gets no help
    }
    const float yaw = rigid->Rotation().EulerAngles().y;
    if (std::fabs(currentRotation - yaw) < 10) {
        const Quaternion turn =
            Quaternion::AngleAxis((yaw - currentRotation) * steerHelper, Vector3::Up());
        rigid->SetVelocity(turn * rigid->Velocity());
    }
    currentRotation = yaw;
}

void Motorbike_Controller::Traction() {
    rearWheelCollider->sidewaysFriction.stiffness = traction + 1;
}

void Motorbike_Controller::Slipstream() {
    // Without the speed and the throttle there is no slipstream to find.
    if (!(currentSpeed > 40 && motorInput > 0)) return;
    const Vector3 origin = rigid->Position() + Vector3(0, slipstreamRayHeight, 0);
    const Vector3 forward = GetTransform().Forward();
    // The closest thing on the ray must be a racer. The ground is looked at only when there is
    // one, and only before it.
    RaycastHit hit;
    if (!Physics::Raycast(origin, forward, hit, slipstreamRayLength, Physics::kAllLayers,
                          RayOptions{.skipGround = true, .nearby = &slipstreamNearby_}))
        return;
    GameObject& other = hit.collider->GetGameObject();
    if (other.Layer() == LayerTable::kIgnoreCollision) return;
    if (!FindComponentByName(RootOf(other), "Statistics")) return;
    RaycastHit ground;
    if (Physics::Raycast(origin, forward, ground, hit.distance, Physics::kAllLayers,
                         RayOptions{.nearby = &slipstreamNearby_}) &&
        ground.collider != hit.collider)
        return;
    rigid->AddForce(forward * slipstreamStrength, ForceMode::Acceleration);
}

void Motorbike_Controller::Nitro() {
    const float dt = Time::Delta();
    if (usingNitro && nitroCapacity > 0 && motorInput > 0) {
        topSpeed = nitroTopSpeed;
        nitroCapacity = MoveTowards(nitroCapacity, 0, nitroDepletionRate * dt);
        rigid->AddForce(GetTransform().Forward() * nitroStrength, ForceMode::Acceleration);
        if (nitroAudioSource) {
            if (!nitroAudioSource->IsPlaying()) nitroAudioSource->Play();
            nitroAudioSource->volume = Lerp(nitroAudioSource->volume, 1, 2 * dt);
            nitroAudioSource->pitch = Lerp(nitroAudioSource->pitch, 1.5f, 2 * dt);
        }
        if (nitroGroup)
            for (const auto& child : nitroGroup->Children())
                if (auto* flames = child->GetComponent<ParticleSystem>()) flames->Emit(1);
    } else {
        if (nitroAudioSource) {
            nitroAudioSource->volume = Lerp(nitroAudioSource->volume, 0, 2 * dt);
            nitroAudioSource->pitch = Lerp(nitroAudioSource->pitch, 1, 2 * dt);
        }
        topSpeed = topspeedCache;
        if (!usingNitro && nitroRegenerationRate > 0)
            nitroCapacity = MoveTowards(nitroCapacity, 1, nitroRegenerationRate * dt);
    }
}

void Motorbike_Controller::SpeedLimiter() {
    if (currentSpeed <= speedLimit) return;
    const Vector3 velocity = rigid->Velocity();
    rigid->SetVelocity(velocity.Normalized() * (speedLimit / SpeedUnitFactor(_speedUnit)));
    rearWheelCollider->motorTorque = 0;
}

void Motorbike_Controller::ApplyDownforce() {
    rigid->AddForce(-GetTransform().Up() * downforce * rigid->Velocity().Magnitude());
}

void Motorbike_Controller::LeanChassis() {
    if (!chassis || ReplayIsPlaying(replayManager_.Get()) || GhostIsPlaying(GetGameObject()))
        return;
    Transform& body = GetTransform();
    const float f = body.InverseTransformDirection(rigid->Velocity()).z;
    const float w = body.InverseTransformDirection(rigid->AngularVelocity()).y;
    const float target = (f > 0 ? -1.0f : 1.0f) * w * leanAmount;
    lean = Clamp(Lerp(lean, target, Time::Delta() * leanDamping), -maxLeanAngle, maxLeanAngle);

    Transform& chassisTransform = chassis->GetTransform();
    chassisTransform.SetLocalEulerAngles({0, chassisTransform.LocalEulerAngles().y, lean});

    // The physical bike never rolls; only its chassis does.
    const Vector3 e = rigid->Rotation().EulerAngles();
    rigid->SetRotation(Quaternion::Euler(e.x, e.y, 0));
    rigid->SetCenterOfMass(Vector3::Scale(centerOfMass, body.LocalScale()));
}

Vector3 Motorbike_Controller::CalculateVelocityDirection() {
    return GetTransform().InverseTransformDirection(rigid->Velocity());
}

// ---- contacts -----------------------------------------------------------------------------------

void Motorbike_Controller::OnCollisionEnter(const Collision& collision) {
    if (collision.relativeVelocity.Magnitude() < 5) return;
    const float volume = InverseLerp(5, 100, currentSpeed);
    for (const ContactPoint& contact : collision.contacts) {
        if (!SoundManagerExists() || crashSounds.empty()) continue;
        const auto& clip = crashSounds[Random::Range(0, static_cast<int>(crashSounds.size()))];
        PlaySceneClip(clip, contact.point, volume, 1);
    }
}

}  // namespace redline
