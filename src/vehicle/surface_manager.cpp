/*
 * Passes the settings of the two surface tables to a field visitor under fixed string names.
 * SurfaceManager visits its base class's fields first, then its two row lists.
 */
#include "vehicle/surface_manager.h"

#include "platform/core/field.h"
#include "platform/physics/physic_material.h"
#include "platform/render/texture.h"

namespace redline {

void TerrainSurface::Fields(FieldVisitor& v) {
    v("surfaceName", surfaceName);
    v("surfaceType", surfaceType);
    v("texture", texture);
    v("skidParticle", skidParticle);
    v("skidSound", skidSound);
    v("allowSkidmark", allowSkidmark);
    v("isPenaltySurface", isPenaltySurface);
}

// Differs from the terrain row only in its key: a physic material takes the place of the texture.
void PhysicMaterialSurface::Fields(FieldVisitor& v) {
    v("surfaceName", surfaceName);
    v("surfaceType", surfaceType);
    v("physicMaterial", physicMaterial);
    v("skidParticle", skidParticle);
    v("skidSound", skidSound);
    v("allowSkidmark", allowSkidmark);
    v("isPenaltySurface", isPenaltySurface);
}

void SurfaceManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("terrainSurfaceTypes", terrainSurfaceTypes);
    v("physicMaterialSurface", physicMaterialSurface);
}

}  // namespace redline
