#pragma once
// Wheels: sits on every wheel collider of a vehicle. It sets up the wheel's suspension when the
// vehicle asks, finds out every frame what the wheel rolls on (through the scene's
// SurfaceManager: a physic material or the terrain's dominant layer) and makes the wheel's
// effects while the vehicle reports it skidding (or while it rolls over an off-road surface):
// a particle per frame, a looping skid sound that follows the slip, and skid marks. A scene
// without a SurfaceManager gets no effects; the suspension set-up still works.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/physics/terrain_data.h"
#include "platform/physics/wheel_collider.h"
#include "platform/math/vector3.h"

namespace redline {

class AudioSource;
class ParticleSystem;
class PhysicMaterial;
class Skidmark;
class SurfaceManager;
class Terrain;
class Texture;

class Wheels : public Behaviour {
    REDLINE_COMPONENT(Wheels)

    Ref<SurfaceManager> surfaceManager;
    /// Dominant terrain texture under the wheel, or none.
    std::shared_ptr<Texture> currentTexture;
    /// Material of the collider under the wheel (owned by that collider).
    const PhysicMaterial* currentPhysicMaterial = nullptr;
    Ref<WheelCollider> wheelCollider;
    /// This frame's ground contact; all zero in the air.
    WheelHit wheelHit;
    Ref<Skidmark> skidmarks;
    /// Index of this wheel's last skid-mark section; -1 starts a new strip.
    int lastSkid = -1;
    Ref<Terrain> terrain;
    std::shared_ptr<TerrainData> terrainData;
    std::vector<TerrainLayer> terrainLayers;
    /// Looping skid sound of this wheel.
    Ref<AudioSource> skidAudioSource;
    /// The wheel makes effects this frame (written by the vehicle every frame).
    bool shouldEmit = false;
    /// The last matched surface is a penalty surface.
    bool wheelOnPenaltySurface = false;
    /// The particle system under this wheel of the last matched surface.
    Ref<ParticleSystem> particleToEmit;
    /// The last matched surface takes skid marks.
    bool useSkidmarks = false;
    /// Names of the particle objects already made under this wheel.
    std::vector<std::string> wheelParticleChildren;

    /// Sets the suspension spring and damper (keeping its target position), the wheel's mass
    /// and a damping rate of 1.
    void SetupWheelCollider(float mass, float spring, float damper);
    /// The terrain layer weights at a world point, one per layer in layer order.
    std::vector<float> GetTextureMix(const Vector3& worldPos);
    /// The index of the terrain layer that weighs most at a world point (the lower on a tie).
    int GetTerrainTexture(const Vector3& worldPos);

    void Fields(FieldVisitor& v) override;
    void OnStart() override;
    void OnFrame() override;

private:
    void SetupWheel();
    void GetTerrainInfo();
    void CreateParticles(const Ref<GameObject>& particleTemplate);
    template <class Row>
    void ApplySurface(const Row& row);
    void DetectPhysicMaterial();
    void DetectTerrainTexture();
    void Emit();

    // The surface rows last matched by material name, and what they were matched for.
    const PhysicMaterial* matchedMaterial_ = nullptr;
    std::string matchedName_;
    size_t matchedTableSize_ = 0;
    std::vector<size_t> matchedRows_;

    /// Each terrain layer's texture, loaded once.
    std::vector<std::shared_ptr<Texture>> layerTextures_;
};

}  // namespace redline
