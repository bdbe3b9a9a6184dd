/*
 * Works out each frame what a wheel is rolling on and drives its skid sound, particles and marks
 * from that. OnStart finds the SurfaceManager, makes the particle copies and caches the terrain's
 * layer textures. OnFrame then reads the ground hit, lets the two Detect methods pass matching
 * table rows to ApplySurface, and ends with Emit, which acts on the flags and particle system
 * those rows selected. Without a SurfaceManager the wheel skips both the setup and the frame work.
 */
#include "vehicle/wheels.h"

#include <cmath>
#include <typeinfo>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/field.h"
#include "platform/physics/collider.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"
#include "vehicle/skidmark.h"
#include "vehicle/surface_manager.h"

namespace redline {

namespace {

constexpr std::string_view kInstanceSuffix = " (Instance)";
constexpr std::string_view kCloneSuffix = "(Clone)";

// Strips every occurrence, so "Ice (Instance) (Instance)" becomes "Ice" and a runtime copy of a
// material still matches its table row by name.
std::string WithoutInstanceSuffix(std::string name) {
    for (size_t at; (at = name.find(kInstanceSuffix)) != std::string::npos;)
        name.erase(at, kInstanceSuffix.size());
    return name;
}

/// Whether `name` is the name of a copy of an object named `original` ("<original>(Clone)").
bool IsCloneOf(std::string_view name, std::string_view original) {
    // The length test makes this an exact match: "Dust2(Clone)" has 12 characters, not the 11
    // needed for a copy of "Dust".
    return name.size() == original.size() + kCloneSuffix.size() && name.starts_with(original) &&
           name.ends_with(kCloneSuffix);
}

}  // namespace

void Wheels::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("wheelCollider", wheelCollider);
    v("lastSkid", lastSkid);
    v("skidAudioSource", skidAudioSource);
    v("shouldEmit", shouldEmit);
    v("wheelOnPenaltySurface", wheelOnPenaltySurface);
    v("useSkidmarks", useSkidmarks);
    v("wheelParticleChildren", wheelParticleChildren);
}

// Fetches the collider itself when none is assigned, so it does not depend on OnStart having run;
// with no collider at all it does nothing.
void Wheels::SetupWheelCollider(float mass, float spring, float damper) {
    if (!wheelCollider) wheelCollider = GetGameObject().GetComponent<WheelCollider>();
    if (!wheelCollider) return;
    wheelCollider->suspensionSpring.spring = spring;
    wheelCollider->suspensionSpring.damper = damper;
    wheelCollider->mass = mass;
    wheelCollider->wheelDampingRate = 1;
}

void Wheels::OnStart() {
    surfaceManager = Find<SurfaceManager>();
    // SetupWheel reads the manager's tables without a check of its own, so it must not run before
    // this test.
    if (!surfaceManager) return;
    SetupWheel();
    GetTerrainInfo();
}

void Wheels::SetupWheel() {
    GameObject& object = GetGameObject();
    if (!wheelCollider) wheelCollider = object.GetComponent<WheelCollider>();
    skidmarks = Find<Skidmark>();
    if (auto* own = object.GetComponent<AudioSource>()) skidAudioSource = own;
    if (skidAudioSource) {
        skidAudioSource->spatialBlend = 1;
        skidAudioSource->loop = true;
    }
    for (const TerrainSurface& row : surfaceManager->terrainSurfaceTypes)
        CreateParticles(row.skidParticle);
    for (const PhysicMaterialSurface& row : surfaceManager->physicMaterialSurface)
        CreateParticles(row.skidParticle);
}

void Wheels::CreateParticles(const Ref<GameObject>& particleTemplate) {
    if (!particleTemplate) return;
    const std::string cloneName = particleTemplate->Name() + std::string(kCloneSuffix);
    // Rows that share a template share one copy. The list holds the names the copies really got,
    // so this test relies on Instantiate adding the "(Clone)" suffix.
    for (const std::string& made : wheelParticleChildren)
        if (made == cloneName) return;
    Transform& wheel = GetTransform();
    GameObject* copy =
        Instantiate(*particleTemplate, wheel.Position(), Quaternion::Identity(), &wheel);
    // Continuous emission is switched off so that particles come from the explicit Emit(1) calls.
    if (auto* particles = copy->GetComponent<ParticleSystem>()) particles->emission.enabled = false;
    wheelParticleChildren.push_back(copy->Name());
}

void Wheels::GetTerrainInfo() {
    Terrain* active = Terrain::ActiveTerrain();
    if (!active) return;
    terrain = active;
    terrainData = active->terrainData;
    terrainLayers = terrainData ? terrainData->terrainLayers : std::vector<TerrainLayer>{};
    // A layer without a texture still gets a null entry, which keeps positions equal to the layer
    // indices that GetTerrainTexture returns.
    layerTextures_.clear();
    for (const TerrainLayer& layer : terrainLayers)
        layerTextures_.push_back(layer.diffuseTexture.empty()
                                     ? nullptr
                                     : LoadAsset<Texture>(layer.diffuseTexture));
}

void Wheels::OnFrame() {
    if (!surfaceManager) return;
    // The loop is kept running all the time; volume alone decides whether it is heard.
    if (AudioSource* audio = skidAudioSource.Get(); audio && !audio->IsPlaying()) audio->Play();
    // Starting from an empty hit keeps the previous frame's contact from being taken for a current
    // one.
    wheelHit = WheelHit{};
    if (WheelCollider* wheel = wheelCollider.Get()) wheel->GetGroundHit(wheelHit);
    DetectPhysicMaterial();
    DetectTerrainTexture();
    Emit();
}

template <class Row>
void Wheels::ApplySurface(const Row& row) {
    AudioSource* audio = skidAudioSource.Get();
    // Comparing clips first matters because this runs every frame: without it the loop would
    // restart each time.
    if (audio && row.skidSound && audio->clip != row.skidSound) {
        // A new loop for a new surface, heard at once.
        const bool playing = audio->IsPlaying();
        audio->clip = row.skidSound;
        if (playing) audio->Play();
    }
    if (const GameObject* source = row.skidParticle.Get()) {
        const std::string& sourceName = source->Name();
        // The first child copied from the row's template wins. A row without a template leaves the
        // earlier particle choice in place.
        for (const auto& child : GetGameObject().Children())
            if (IsCloneOf(child->Name(), sourceName)) {
                if (auto* particles = child->GetComponent<ParticleSystem>())
                    particleToEmit = particles;
                break;
            }
    }
    if (row.surfaceType == SurfaceType::OffRoad && audio) {
        const WheelCollider* wheel = wheelCollider.Get();
        Rigidbody* body = wheel ? wheel->AttachedRigidbody() : nullptr;
        // Off road, speed alone is enough to start the effects, with no slip needed: above 5 m/s,
        // which is 18 km/h.
        if (body && body->Velocity().Magnitude() > 5.0f) {
            shouldEmit = true;
            audio->volume = 0.5f;
        }
    }
    useSkidmarks = row.allowSkidmark;
    wheelOnPenaltySurface = row.isPenaltySurface;
}

void Wheels::DetectPhysicMaterial() {
    if (!wheelHit.collider) return;
    currentPhysicMaterial = wheelHit.collider->Material();
    // A wheel stays on one material for long: its rows are looked up by name only when the
    // material (or its name, or the table) changes.
    const std::vector<PhysicMaterialSurface>& rows = surfaceManager->physicMaterialSurface;
    if (currentPhysicMaterial != matchedMaterial_ || currentPhysicMaterial->name != matchedName_ ||
        rows.size() != matchedTableSize_) {
        matchedMaterial_ = currentPhysicMaterial;
        matchedName_ = currentPhysicMaterial->name;
        matchedTableSize_ = rows.size();
        matchedRows_.clear();
        const std::string name = WithoutInstanceSuffix(matchedName_);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].physicMaterial && rows[i].physicMaterial->name == name)
                matchedRows_.push_back(i);
    }
    // Applied every frame, not just on a change, because terrain rows applied later in the frame
    // can overwrite the same flags.
    for (size_t i : matchedRows_) ApplySurface(rows[i]);
}

void Wheels::DetectTerrainTexture() {
    if (!terrain) return;
    // While the hit has no collider, currentTexture keeps its last value.
    if (wheelHit.collider) {
        // The terrain's collider type is final: its exact type says as much as a cast would.
        if (typeid(*wheelHit.collider) == typeid(TerrainCollider)) {
            const int layer = GetTerrainTexture(GetTransform().Position());
            // The bound also covers an empty layer list, since GetTerrainTexture returns 0 even
            // when it has no weights to compare.
            currentTexture = layer < static_cast<int>(layerTextures_.size())
                                 ? layerTextures_[layer]
                                 : nullptr;
        } else {
            currentTexture = nullptr;
        }
    }
    // Runs after the material rows, so where both tables match, the terrain row decides the flags.
    // Among several matching rows the last one wins.
    for (const TerrainSurface& row : surfaceManager->terrainSurfaceTypes)
        if (row.texture == currentTexture) ApplySurface(row);
}

void Wheels::Emit() {
    const float dt = Time::Delta();
    const WheelCollider* wheel = wheelCollider.Get();
    AudioSource* audio = skidAudioSource.Get();
    if (!shouldEmit || !wheel || !wheel->isGrounded) {
        // Dropping the index ends the strip, so the next skid does not get joined to this one
        // across the gap. The sound fades by 1 per second: from 0.5 it is silent after half a
        // second.
        lastSkid = -1;
        if (audio) audio->volume = std::max(0.0f, audio->volume - dt);
        return;
    }
    if (ParticleSystem* particles = particleToEmit.Get()) particles->Emit(1);
    // Where the contact will be one physics step later.
    Vector3 markPosition = wheelHit.point;
    // At 20 m/s and a step of 0.02 s this moves the mark 0.4 m ahead.
    if (Rigidbody* body = wheel->AttachedRigidbody())
        markPosition += body->Velocity() * Time::FixedDelta();
    if (Skidmark* marks = skidmarks.Get()) {
        // The returned index is the link for the next call. A surface that takes no marks resets
        // it, which breaks the strip there.
        lastSkid = useSkidmarks ? marks->AddSkidMark(markPosition, wheelHit.normal, 0.5f, lastSkid)
                                : -1;
    }
    if (audio)
        audio->volume = std::min(
            1.0f, std::fabs(wheelHit.sidewaysSlip) + std::fabs(wheelHit.forwardSlip) + 0.5f);
}

std::vector<float> Wheels::GetTextureMix(const Vector3& worldPos) {
    Terrain* active = Terrain::ActiveTerrain();
    if (!active || !active->terrainData) return {};
    const TerrainData& data = *active->terrainData;
    const Vector3 corner = active->GetPosition();
    const Vector3 size = data.Size();
    // Scales the offset from the terrain's corner to a map cell: 250 m along a 500 m side with 512
    // cells gives cell 256. World z runs along the map's y.
    const int x = static_cast<int>((worldPos.x - corner.x) / size.x * data.AlphamapWidth());
    const int y = static_cast<int>((worldPos.z - corner.z) / size.z * data.AlphamapHeight());
    return data.GetAlphamaps(x, y, 1, 1);
}

int Wheels::GetTerrainTexture(const Vector3& worldPos) {
    const std::vector<float> mix = GetTextureMix(worldPos);
    int best = 0;
    // The strict comparison lets the lower index win a tie: weights 0.4, 0.4 and 0.2 give layer 0.
    for (int i = 1; i < static_cast<int>(mix.size()); ++i)
        if (mix[i] > mix[best]) best = i;
    return best;
}

}  // namespace redline
