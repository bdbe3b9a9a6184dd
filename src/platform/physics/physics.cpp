/*
 * Forwards static physics calls to the world of the current engine, looked up once per thread and
 * then kept. The kept pointer is raw, so a world has to report its own end through Forget before
 * it is gone.
 */
#include "platform/physics/physics.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace redline {
namespace {

// The world of the engine that last asked, so that a ray cast does not search the engine's
// services; the world forgets itself here when it goes (see ~PhysicsWorld).
thread_local Engine* cachedEngine = nullptr;
thread_local PhysicsWorld* cachedWorld = nullptr;

// Asks for the service again when the current engine differs from the cached one or the cache was
// cleared; otherwise a call costs two comparisons.
PhysicsWorld& World() {
    Engine& engine = Engine::Current();
    if (&engine != cachedEngine || !cachedWorld) {
        cachedWorld = &engine.Service<PhysicsWorld>();
        cachedEngine = &engine;
    }
    return *cachedWorld;
}

}  // namespace

// Another world's end leaves the cache alone. Without the reset, a new engine at the old one's
// address would pass the check in World and get a dangling pointer.
void Physics::Forget(const PhysicsWorld& world) {
    if (cachedWorld == &world) {
        cachedWorld = nullptr;
        cachedEngine = nullptr;
    }
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask, const RayOptions& options) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, options);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask) {
    // The world's ray cast needs somewhere to write its hit; here only the yes or no is passed on.
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask);
}

Vector3 Physics::Gravity() { return World().Gravity(); }
void Physics::SetGravity(const Vector3& gravity) { World().SetGravity(gravity); }

}  // namespace redline
