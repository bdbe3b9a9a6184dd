// The world's side of colliders: which Bullet object each one lives in, and taking over edits.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace redline {
namespace {

// True when the object or one of its parents is being destroyed: its colliders are on their way
// out and need no new home.
bool Doomed(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (!o->IsAlive()) return true;
    return false;
}

btTransform ShapePose(const Collider& collider) {
    const ColliderRuntime& rt = *collider.Runtime();
    return ToBt(rt.position, rt.rotation) * rt.build.placement;
}

}  // namespace

void ColliderRuntime::TransformChanged() {
    if (world) world->QueueCollider(*collider);
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (!collider.runtime_) collider.runtime_ = std::make_unique<ColliderRuntime>();
    ColliderRuntime& rt = *collider.runtime_;
    rt.collider = &collider;
    rt.world = this;
    rt.owner = &collider.GetGameObject();
    rt.transform = &collider.GetTransform();
    rt.order = ++colliderOrder_;
    rt.queued = false;
    collider.GetTransform().AddWatch(rt);
    colliders_.push_back(&collider);
    if (!collider.AnnouncesEdits()) polled_.push_back(&collider);
    AttachCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderRuntime& rt = *collider.runtime_;
    DetachCollider(collider);
    std::erase(colliders_, &collider);
    if (rt.queued) std::erase(queued_, &collider);
    rt.queued = false;
    std::erase(polled_, &collider);
    collider.GetTransform().RemoveWatch(rt);
    contacts_->Forget(collider);
    rt.world = nullptr;
}

void PhysicsWorld::QueueCollider(Collider& collider) {
    ColliderRuntime& rt = *collider.runtime_;
    if (rt.queued) return;
    rt.queued = true;
    queued_.push_back(&collider);
}

// Finds the nearest registered body, starting at the collider's own object. A Rigidbody that is
// not in bodies_ is passed over and the search goes on upwards.
Rigidbody* PhysicsWorld::BodyFor(const Collider& collider) const {
    for (const GameObject* o = &collider.GetGameObject(); o; o = o->Parent())
        if (Rigidbody* body = o->GetComponent<Rigidbody>())
            if (std::find(bodies_.begin(), bodies_.end(), body) != bodies_.end()) return body;
    return nullptr;
}

bool PhysicsWorld::BuildColliderShape(Collider& collider) {
    ColliderRuntime& rt = *collider.runtime_;
    rt.build = ShapeBuild{};
    std::string error;
    rt.hasShape = collider.BuildShape(rt.scale, rt.build, error);
    if (!rt.hasShape) {
        // Once per reason, not once per step.
        if (rt.refusal != error)
            Log::Error(std::string(collider.TypeName()) + " on " + collider.GetGameObject().Path() +
                       ": " + error + "; it is left out of the physics");
        rt.refusal = error;
        return false;
    }
    rt.refusal.clear();
    rt.build.placement = ToBt(rt.build.offset, rt.build.rotation);
    rt.build.shape->setUserPointer(&collider);
    return true;
}

void PhysicsWorld::AttachCollider(Collider& collider) {
    ColliderRuntime& rt = *collider.runtime_;
    GameObject& object = collider.GetGameObject();
    rt.trigger = collider.IsTrigger();
    rt.layer = object.Layer();
    rt.layerMask = LayerTable::CollisionMask(rt.layer);
    rt.layerVersion = LayerTable::Version();
    collider.ShapeFields(rt.key);
    rt.key.Seal();
    rt.scale = collider.GetTransform().LossyScale();
    rt.position = collider.GetTransform().Position();
    rt.rotation = collider.GetTransform().Rotation();
    rt.poseChanges = collider.GetTransform().ChangeCount();
    rt.body = collider.CanMove() ? BodyFor(collider) : nullptr;
    if (!collider.CanMove() && rt.refusal.empty() && !rt.warnedStatic && BodyFor(collider)) {
        Log::Warning(std::string(collider.TypeName()) + " on " + object.Path() +
                     ": only convex shapes move with a Rigidbody; this one stays static");
        rt.warnedStatic = true;
    }
    if (!BuildColliderShape(collider)) return;

    if (rt.body && !rt.trigger) {
        BodyRuntime& body = *rt.body->Runtime();
        body.members.push_back(&collider);
        body.children.push_back(&collider);
        RebuildCompound(*rt.body);
        return;
    }
    if (rt.body) rt.body->Runtime()->members.push_back(&collider);
    AddOwnObject(collider);
}

void PhysicsWorld::DetachCollider(Collider& collider) {
    ColliderRuntime& rt = *collider.runtime_;
    // The own object points to the shape, so it must go before rt.build is reset below.
    RemoveOwnObject(collider);
    if (Rigidbody* body = rt.body) {
        BodyRuntime& b = *body->Runtime();
        std::erase(b.members, &collider);
        const auto it = std::find(b.children.begin(), b.children.end(), &collider);
        if (it != b.children.end()) {
            // Erased before the rebuild so the new compound leaves it out. The rebuild in turn
            // must precede the reset of rt.build, as the compound holds a plain pointer to the
            // shape.
            b.children.erase(it);
            RebuildCompound(*body);
        }
    }
    rt.body = nullptr;
    rt.build = ShapeBuild{};
    rt.hasShape = false;
}

void PhysicsWorld::ReattachBelow(GameObject& root) {
    // Detaching and attaching leave colliders_ itself unchanged, so the index stays valid. Each
    // collider looks up its body afresh, which is why AddBody and RemoveBody update bodies_ before
    // calling this.
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = *colliders_[i];
        if (&c.GetGameObject() != &root && !c.GetTransform().IsChildOf(root.GetTransform()))
            continue;
        DetachCollider(c);
        if (!Doomed(c.GetGameObject())) AttachCollider(c);
    }
}

void PhysicsWorld::AddOwnObject(Collider& collider) {
    ColliderRuntime& rt = *collider.runtime_;
    rt.actor.collider = &collider;
    rt.actor.body = rt.body;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rt.trigger) {
        rt.actor.kind = PhysicsActor::Kind::Trigger;
        rt.object = std::make_unique<btGhostObject>();
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
        rt.actor.kind = PhysicsActor::Kind::Static;
        rt.object = std::make_unique<btCollisionObject>();
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    rt.object->setCollisionShape(rt.build.shape.get());
    rt.object->setCollisionFlags(flags);
    rt.object->setUserPointer(&rt.actor);
    // A trigger must see bodies that sleep inside it.
    if (rt.trigger) rt.object->setActivationState(DISABLE_DEACTIVATION);
    const PhysicMaterial* material = collider.MaterialInUse();
    rt.object->setFriction(material->friction);
    rt.object->setRestitution(material->bounciness);
    rt.object->setWorldTransform(ShapePose(collider));
    bullet_->world.addCollisionObject(rt.object.get(), 1 << rt.layer,
                                      static_cast<int>(rt.layerMask));
    rt.inWorld = true;
    // With the margin every moving thing's bounds get (the world no longer renews these).
    bullet_->world.updateSingleAabb(rt.object.get());
    // A floor (a road, the terrain) gets its heights grid now, with the track, rather than when
    // a body first comes near it.
    if (!rt.body && !rt.trigger && rt.build.floor && rt.build.shape->isConcave()) {
        rt.build.reach = ReachGrid::For(static_cast<const btConcaveShape&>(*rt.build.shape));
        rt.build.reachAsked = true;
    }
    if (!rt.body) StaticWorldChanged();
}

void PhysicsWorld::RemoveOwnObject(Collider& collider) {
    ColliderRuntime& rt = *collider.runtime_;
    if (!rt.object) return;
    if (rt.inWorld) bullet_->world.removeCollisionObject(rt.object.get());
    rt.inWorld = false;
    rt.object.reset();
    if (!rt.body) StaticWorldChanged();
}

void PhysicsWorld::SyncColliders() {
    // A track has hundreds of static colliders and nearly all of them are as they were: a
    // collider is looked at when its transform, layer, trigger flag or shape fields told that
    // they changed (a mesh's or a terrain's when its key differs), all of them when the layer
    // table changed. SyncCollider leaves one that is as it was alone, and they go through it in
    // the order they came in, as a walk over every collider would take them.
    const uint64_t layers = LayerTable::Version();
    // Whether the collider is as it was when last taken over, as far as SyncCollider looks.
    const auto Unchanged = [layers](const Collider& collider) {
        const ColliderRuntime& rt = *collider.runtime_;
        return (unsigned{rt.transform->ChangeCount() == rt.poseChanges} &
                unsigned{rt.owner->Layer() == rt.layer} & unsigned{layers == rt.layerVersion} &
                unsigned{collider.IsTrigger() == rt.trigger}) != 0 &&
               collider.SameShape(rt.key);
    };
    if (layers != layersSeen_) {
        layersSeen_ = layers;
        for (Collider* collider : colliders_) QueueCollider(*collider);
    }
    for (Collider* collider : polled_)
        if (!collider->runtime_->queued && !Unchanged(*collider)) QueueCollider(*collider);
    if (queued_.empty()) return;
    std::swap(queued_, syncing_);
    if (syncing_.size() > 1)
        std::sort(syncing_.begin(), syncing_.end(), [](const Collider* a, const Collider* b) {
            return a->runtime_->order < b->runtime_->order;
        });
    for (Collider* collider : syncing_) {
        collider->runtime_->queued = false;
        // SyncCollider reads the transform's pose (so the next change is told again) unless
        // nothing about the collider changed.
        if (!Unchanged(*collider)) SyncCollider(*collider);
    }
    syncing_.clear();
}

void PhysicsWorld::SyncCollider(Collider& collider) {
    ColliderRuntime& rt = *collider.runtime_;
    const GameObject& object = collider.GetGameObject();
    const Transform& transform = collider.GetTransform();
    // A transform that has not changed since its pose was read needs no reading: a track's
    // hundreds of static colliders cost a comparison each.
    const bool moved = transform.ChangeCount() != rt.poseChanges;
    // SameShape answers as comparing a fresh key would, without making one.
    if (!collider.SameShape(rt.key) || (moved && transform.LossyScale() != rt.scale) ||
        collider.IsTrigger() != rt.trigger) {
        DetachCollider(collider);
        AttachCollider(collider);
        return;
    }
    const int layer = object.Layer();
    if (layer == rt.layer && LayerTable::Version() == rt.layerVersion) {
        if (rt.object && moved) SyncOwnObjectPose(collider);
        return;
    }
    rt.layerVersion = LayerTable::Version();
    const uint32_t mask = LayerTable::CollisionMask(layer);
    if (layer != rt.layer || mask != rt.layerMask) {
        rt.layer = layer;
        rt.layerMask = mask;
        if (rt.object && rt.inWorld) {
            // Re-adding drops the pairs the old layer made.
            bullet_->world.removeCollisionObject(rt.object.get());
            bullet_->world.addCollisionObject(rt.object.get(), 1 << layer, static_cast<int>(mask));
            bullet_->world.updateSingleAabb(rt.object.get());
            if (!rt.body) StaticWorldChanged();
        }
    }
    if (rt.object && moved) SyncOwnObjectPose(collider);
}

void PhysicsWorld::SyncOwnObjectPose(Collider& collider) {
    ColliderRuntime& rt = *collider.runtime_;
    const Transform& transform = collider.GetTransform();
    const Vector3 position = transform.Position();
    const Quaternion rotation = transform.Rotation();
    rt.poseChanges = transform.ChangeCount();
    if (position == rt.position && rotation == rt.rotation) return;
    if (!IsFinite(position) || !IsFinite(rotation)) return;
    rt.position = position;
    rt.rotation = rotation;
    rt.object->setWorldTransform(ShapePose(collider));
    bullet_->world.updateSingleAabb(rt.object.get());
    if (!rt.body) StaticWorldChanged();
}

}  // namespace redline
