/*
 * Holds the settings common to all colliders and tells the physics world when they change.
 * Enabling registers the collider with PhysicsWorld; later shape edits only queue it, and
 * SyncColliders takes them over.
 */
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/core/field.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace redline {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshState();
}

void Collider::SetTrigger(bool trigger) {
    EditShape(isTrigger_, trigger);
}

void Collider::ShapeEdited() {
    // Without a world nothing is queued: AddCollider reads every field afresh on the next enable.
    if (runtime_ && runtime_->world) runtime_->world->QueueCollider(*this);
}

PhysicMaterial* Collider::Material() {
    if (!instance_) {
        // Copying keeps edits made through this pointer from reaching other colliders that share
        // the material.
        instance_ = sharedMaterial ? std::make_shared<PhysicMaterial>(*sharedMaterial)
                                   : std::make_shared<PhysicMaterial>();
        instance_->SetResourcePath({});
        instance_->name += " (Instance)";
    }
    return instance_.get();
}

const PhysicMaterial* Collider::MaterialInUse() const {
    static const PhysicMaterial kDefault;
    // Once an instance exists, assigning sharedMaterial no longer changes the values in force.
    if (instance_) return instance_.get();
    return sharedMaterial ? sharedMaterial.get() : &kDefault;
}

bool Collider::SameShape(const ShapeKey& last) const {
    ShapeKey key;
    ShapeFields(key);
    return key == last;
}

Rigidbody* Collider::AttachedRigidbody() const {
    return runtime_ ? runtime_->body : nullptr;
}

void Collider::Fields(FieldVisitor& v) {
    v("enabled", enabled_);
    v("isTrigger", isTrigger_);
    v("sharedMaterial", sharedMaterial);
    // A visitor may write any of them.
    ShapeEdited();
}

void Collider::OnEnable() { Engine::Current().Service<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
    // RemoveCollider clears the world pointer but keeps the runtime, so a repeated call does
    // nothing.
    if (runtime_ && runtime_->world) runtime_->world->RemoveCollider(*this);
}

}  // namespace redline
