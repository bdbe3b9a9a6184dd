#pragma once
// The steps the motorbike and the car take alike, written once over either controller: both
// carry the same field names for gears, engine and nitro sound, nitro and slipstream.

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/field.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/ray_neighbourhood.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "track/statistics.h"
#include "vehicle/race_scene_hooks.h"
#include "vehicle/speed_unit.h"

namespace redline::vehicle_steps {

/// The fields both vehicles carry under the same names: the speed limit and heading, the
/// slipstream, the nitro and the drivers' inputs.
template <class V>
void SharedFields(V& c, FieldVisitor& v) {
    v("speedLimit", c.speedLimit);
    v("velocityDir", c.velocityDir);
    v("currentRotation", c.currentRotation);
    v("topspeedCache", c.topspeedCache);
    v("slipstreamRayHeight", c.slipstreamRayHeight);
    v("slipstreamRayLength", c.slipstreamRayLength);
    v("slipstreamStrength", c.slipstreamStrength);
    v("nitroStrength", c.nitroStrength);
    v("nitroRegenerationRate", c.nitroRegenerationRate);
    v("nitroDepletionRate", c.nitroDepletionRate);
    v("nitroCapacity", c.nitroCapacity);
    v("nitroAddedSpeed", c.nitroAddedSpeed);
    v("nitroTopSpeed", c.nitroTopSpeed);
    v("nitroGroup", c.nitroGroup);
    v("motorInput", c.motorInput);
    v("brakeInput", c.brakeInput);
    v("steerInput", c.steerInput);
}

/// Gear i tops out at i / n of the top speed; the top gear reaches 60 above it.
template <class V>
void SetupGears(V& v) {
    v.gearSpeeds.assign(v.numberOfGears, 0.0f);
    for (int i = 0; i < v.numberOfGears; ++i)
        v.gearSpeeds[i] = Lerp(0, v.topSpeed, static_cast<float>(i) / v.numberOfGears);
    v.gearSpeeds[v.numberOfGears - 1] = v.topSpeed + 60;
    v.currentGear = 1;
}

/// The engine loop plays from the start; the nitro loop waits for the first burn.
template <class V>
void SetupAudio(V& v) {
    if (v.engineAudioSource) {
        v.engineAudioSource->clip = v.engineSound;
        v.engineAudioSource->loop = true;
        v.engineAudioSource->spatialBlend = 1;
        v.engineAudioSource->minDistance = 3;
        v.engineAudioSource->Play();
    }
    if (v.nitroAudioSource) {
        v.nitroAudioSource->clip = v.nitroSound;
        v.nitroAudioSource->loop = true;
        v.nitroAudioSource->spatialBlend = 1;
        v.nitroAudioSource->minDistance = 3;
        v.nitroAudioSource->Stop();
    }
}

/// The engine's pitch climbs from 1 to 2 through each gear; its volume follows the throttle.
template <class V>
void EngineSound(V& v) {
    if (!v.engineAudioSource) return;
    AudioSource& engine = *v.engineAudioSource;
    engine.pitch = MoveTowards(engine.pitch, v.currentSpeed / v.gearSpeeds[v.currentGear] + 1, 0.05f);
    engine.volume = MoveTowards(engine.volume, std::fabs(v.motorInput) + 0.75f, 0.05f);
}

/// One gear up when the speed reaches the gear's top and the watched wheel rolls forward, then
/// one down when the speed fell below the gear's floor; then the engine sound.
template <class V>
void ShiftGears(V& v, float watchedWheelRpm) {
    if (v.currentGear < v.numberOfGears - 1 && v.currentSpeed >= v.gearSpeeds[v.currentGear] &&
        watchedWheelRpm > 0)
        v.currentGear += 1;
    if (v.currentGear > 1 && v.currentSpeed < v.gearSpeeds[v.currentGear - 1]) v.currentGear -= 1;
    EngineSound(v);
}

/// Nitro burns while asked for with throttle and fuel: a higher top speed, a forward push, the
/// flames and a rising hiss. Otherwise the hiss fades and the tank refills unless still asked.
template <class V>
void Nitro(V& v) {
    const float dt = Time::Delta();
    Transform& body = v.GetTransform();
    if (v.usingNitro && v.nitroCapacity > 0 && v.motorInput > 0) {
        v.topSpeed = v.nitroTopSpeed;
        v.nitroCapacity = MoveTowards(v.nitroCapacity, 0, v.nitroDepletionRate * dt);
        v.rigid->AddForce(body.Forward() * v.nitroStrength, ForceMode::Acceleration);
        if (AudioSource* hiss = v.nitroAudioSource.Get()) {
            if (!hiss->IsPlaying()) hiss->Play();
            hiss->volume = Lerp(hiss->volume, 1, 2 * dt);
            hiss->pitch = Lerp(hiss->pitch, 1.5f, 2 * dt);
        }
        if (v.nitroGroup)
            for (const auto& child : v.nitroGroup->Children())
                if (auto* flames = child->template GetComponent<ParticleSystem>()) flames->Emit(1);
    } else {
        if (AudioSource* hiss = v.nitroAudioSource.Get()) {
            hiss->volume = Lerp(hiss->volume, 0, 2 * dt);
            hiss->pitch = Lerp(hiss->pitch, 1, 2 * dt);
        }
        v.topSpeed = v.topspeedCache;
        if (!v.usingNitro && v.nitroRegenerationRate > 0)
            v.nitroCapacity = MoveTowards(v.nitroCapacity, 1, v.nitroRegenerationRate * dt);
    }
}

/// A pull from the racer right ahead, above 40 with throttle.
template <class V>
void Slipstream(V& v) {
    // Without the speed and the throttle there is no slipstream to find.
    if (!(v.currentSpeed > 40 && v.motorInput > 0)) return;
    const Vector3 origin = v.rigid->Position() + Vector3(0, v.slipstreamRayHeight, 0);
    const Vector3 forward = v.GetTransform().Forward();
    // The closest thing on the ray must be another racer. The ground is looked at only when
    // there is one, and only before it. The ray starts inside the vehicle's own body and passes
    // through it without testing its parts (a bike pitched 45 degrees nose down or more would
    // otherwise meet its own upper box, and pull itself along).
    RaycastHit hit;
    const Rigidbody* own = v.rigid.Get();
    if (!Physics::Raycast(origin, forward, hit, v.slipstreamRayLength, Physics::kAllLayers,
                          RayOptions{.ignore = own, .skipGround = true,
                                     .nearby = &v.slipstreamNearby}))
        return;
    GameObject& other = hit.collider->GetGameObject();
    if (other.Layer() == LayerTable::kIgnoreCollision) return;
    const auto* racer =
        other.GetTransform().Root().GetGameObject().template GetComponent<Statistics>();
    if (!racer || !racer->IsActiveAndEnabled()) return;
    RaycastHit ground;
    if (Physics::Raycast(origin, forward, ground, hit.distance, Physics::kAllLayers,
                         RayOptions{.ignore = own, .nearby = &v.slipstreamNearby}) &&
        ground.collider != hit.collider)
        return;
    v.rigid->AddForce(forward * v.slipstreamStrength, ForceMode::Acceleration);
}

/// A crash clip per contact point of a hit at 5 m/s or more, louder the faster the vehicle goes.
template <class V>
void CrashSounds(V& v, const Collision& collision) {
    if (collision.relativeVelocity.Magnitude() < 5) return;
    const float volume = InverseLerp(5, 100, v.currentSpeed);
    for (const ContactPoint& contact : collision.contacts) {
        if (!SoundManagerExists() || v.crashSounds.empty()) continue;
        const auto& clip = v.crashSounds[Random::Range(0, static_cast<int>(v.crashSounds.size()))];
        PlaySceneClip(clip, contact.point, volume, 1);
    }
}

}  // namespace redline::vehicle_steps
