#include "platform/physics/physics.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace redline {
namespace {

PhysicsWorld& World() { return Engine::Current().Service<PhysicsWorld>(); }

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask) {
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    return World().SphereCast(origin, radius, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask);
}

Vector3 Physics::Gravity() { return World().Gravity(); }
void Physics::SetGravity(const Vector3& gravity) { World().SetGravity(gravity); }

}  // namespace redline
