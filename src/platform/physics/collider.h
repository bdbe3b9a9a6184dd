#pragma once
// Collider: the base of every shape that takes part in physics. A collider on an object with a
// Rigidbody, or below one, is part of that body (all of them form one compound body); any other
// collider is static. A trigger collider reports overlaps (OnTriggerEnter/Stay/Exit) instead of
// colliding. The object's layer decides, through the LayerTable, what it collides with.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/physics/physic_material.h"

namespace redline {

class PhysicsWorld;
class Rigidbody;
struct ColliderRuntime;
struct ShapeBuild;
struct ShapeKey;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsEnabled() const override { return enabled_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    /// Reports overlaps instead of colliding. Takes effect at the next physics step.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// The material shared with other colliders; null means the default (friction 0.6, no bounce).
    std::shared_ptr<PhysicMaterial> sharedMaterial;

    /// This collider's own material, made on first use as a copy of the shared one (or of the
    /// default) named "<name> (Instance)". Edits to it take effect at the next step.
    PhysicMaterial* Material();
    /// The body this collider moves with, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;

    void Fields(FieldVisitor& v) override;

    /// The world's state for this collider (physics internals; null before the first enable).
    ColliderRuntime* Runtime() const { return runtime_.get(); }
    /// The material values in force: the instance's once made, else the shared material's.
    const PhysicMaterial* MaterialInUse() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Makes the Bullet shape from the fields, for an object of world scale `scale`. False, with
    /// `error` saying why, when the fields describe no usable shape.
    [[nodiscard]] virtual bool BuildShape(const Vector3& scale, ShapeBuild& out, std::string& error) const = 0;
    /// The fields BuildShape depends on, so the world notices edits.
    virtual void ShapeFields(ShapeKey& key) const = 0;
    /// Whether ShapeFields would give `last` again: a collider type with plain fields answers
    /// without making a key, as every collider is asked at every step.
    virtual bool SameShape(const ShapeKey& last) const;
    /// Only convex primitives may move with a body; meshes and terrains are static.
    virtual bool CanMove() const { return true; }
    /// Whether every edit of what BuildShape reads goes through a setter that calls ShapeEdited.
    /// A collider whose shape rests on data it does not own (a mesh, a terrain's heights) says
    /// no, and the world compares its ShapeFields at every step instead.
    virtual bool AnnouncesEdits() const { return true; }
    /// Tells the world to look at this collider again at the next step.
    void ShapeEdited();
    /// A shape field's setter: the new value, and the world told.
    template <class T>
    void EditShape(T& field, const T& value) {
        field = value;
        ShapeEdited();
    }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    bool enabled_ = true;
    bool isTrigger_ = false;
    std::shared_ptr<PhysicMaterial> instance_;
    std::unique_ptr<ColliderRuntime> runtime_;
};

}  // namespace redline
