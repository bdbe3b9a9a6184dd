#pragma once
// SurfaceManager: the scene's table of what the wheels roll on. Rows map a terrain layer's texture
// or a collider's physic material to a kind of surface, the particles and skid sound the wheels
// make on it, and whether it takes skid marks or counts as a penalty surface. Surfaces change
// effects and flags only, never grip.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/enum_names.h"

namespace redline {

class GameObject;
class PhysicMaterial;
class Texture;

REDLINE_ENUM(SurfaceType, OnRoad = 0, OffRoad = 1)

/// One row of the terrain table.
struct TerrainSurface {
    /// A label for designers.
    std::string surfaceName;
    SurfaceType surfaceType = SurfaceType::OnRoad;
    /// The terrain layer's diffuse texture that identifies the surface.
    std::shared_ptr<Texture> texture;
    /// Particle template copied under each wheel (optional).
    Ref<GameObject> skidParticle;
    /// Skid loop on this surface (optional).
    std::shared_ptr<AudioClip> skidSound;
    bool allowSkidmark = false;
    bool isPenaltySurface = false;

    void Fields(FieldVisitor& v);
};

/// One row of the material table: a collider's physic material, matched by name.
struct PhysicMaterialSurface {
    std::string surfaceName;
    SurfaceType surfaceType = SurfaceType::OnRoad;
    std::shared_ptr<PhysicMaterial> physicMaterial;
    Ref<GameObject> skidParticle;
    std::shared_ptr<AudioClip> skidSound;
    bool allowSkidmark = false;
    bool isPenaltySurface = false;

    void Fields(FieldVisitor& v);
};

class SurfaceManager : public Behaviour {
    REDLINE_COMPONENT(SurfaceManager)

    std::vector<TerrainSurface> terrainSurfaceTypes;
    std::vector<PhysicMaterialSurface> physicMaterialSurface;

    void Fields(FieldVisitor& v) override;
};

}  // namespace redline
