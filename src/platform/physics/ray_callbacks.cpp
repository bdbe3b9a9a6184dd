#include "platform/physics/ray_callbacks.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace redline {

LayerRayCallback::LayerRayCallback(const Vector3& origin_, const Vector3& unitDirection,
                                   float length_, uint32_t layerMask_, bool collectAll_)
    : origin(origin_),
      direction(unitDirection),
      length(length_),
      layerMask(layerMask_),
      collectAll(collectAll_) {
    // Triangle hits on back faces would report normals facing away from the ray.
    m_flags = btTriangleRaycastCallback::kF_UseSubSimplexConvexCastRaytest;
}

bool LayerRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore) return false;
    if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
}

btScalar LayerRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                           bool normalInWorldSpace) {
    const PhysicsActor* actor = ActorOf(result.m_collisionObject);
    if (!actor) return m_closestHitFraction;
    const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = actor->ColliderAt(part);
    if (!collider || !((layerMask >> collider->GetGameObject().Layer()) & 1u))
        return m_closestHitFraction;
    // A ray that starts inside a convex shape reports it at the origin; such a shape is not hit.
    if (result.m_hitFraction <= 0)
        return m_closestHitFraction;
    if (!collectAll && result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;

    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace)
        normal = result.m_collisionObject->getWorldTransform().getBasis() * normal;
    RaycastHit hit;
    hit.distance = static_cast<float>(result.m_hitFraction) * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = FromBt(normal).Normalized();
    if (Vector3::Dot(hit.normal, direction) > 0) hit.normal = -hit.normal;
    hit.collider = collider;
    hit.rigidbody = actor->body;
    hit.transform = actor->body && actor->kind == PhysicsActor::Kind::Body
                        ? &actor->body->GetTransform()
                        : &collider->GetTransform();
    hit.triangleIndex = actor->kind == PhysicsActor::Kind::Static ? part : -1;

    m_collisionObject = result.m_collisionObject;
    if (collectAll) {
        hits.push_back(hit);
        return m_closestHitFraction;
    }
    m_closestHitFraction = result.m_hitFraction;
    hits.assign(1, hit);
    return result.m_hitFraction;
}

}  // namespace redline
