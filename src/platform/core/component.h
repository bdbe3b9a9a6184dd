#pragma once
// Component: a piece of state or behaviour attached to a game object. Plain components (a
// transform, a collider, a mesh) get the life-cycle hooks only; Behaviour adds per-frame hooks.

#include <string_view>

#include "platform/core/object.h"
#include "platform/core/type_registry.h"

namespace redline {

class Behaviour;
class FieldVisitor;
class GameObject;
class Transform;

class Component : public Object {
public:
    /// The type name used in scene files and the type registry ("RaceManager").
    virtual std::string_view TypeName() const = 0;
    /// Lists the designer-visible fields in declaration order. Scene loading, copying and the
    /// inspector all go through it.
    virtual void Fields(FieldVisitor&) {}

    GameObject& GetGameObject() const { return *owner_; }
    Transform& GetTransform() const { return *transform_; }
    const std::string& Name() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// Behaviours answer their `enabled` flag; plain components are always enabled.
    virtual bool IsEnabled() const { return true; }
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return enabledActive_; }
    /// This component as a Behaviour, or null when it is a plain one (no cast needed to ask).
    Behaviour* AsBehaviour();

protected:
    /// Life-cycle hooks, shared by every component. See behaviour.h for when each runs.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Re-evaluates created/enabled state after the object's activation or the component's
    /// enabled flag changed, running OnCreate, OnEnable or OnDisable as needed.
    void RefreshState();

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;

    GameObject* owner_ = nullptr;
    /// The owner's transform, kept beside the owner: components ask for it all the time, and
    /// it never changes.
    Transform* transform_ = nullptr;
    bool created_ = false;
    bool enabledActive_ = false;
    bool destroyed_ = false;
    bool behaviour_ = false;
};

}  // namespace redline

/// Put inside a component's class body: gives it its scene-file type name and registers its
/// factory, so scene files and Instantiate can create it by name.
#define REDLINE_COMPONENT(Type)                                                        \
public:                                                                                \
    static constexpr std::string_view kTypeName = #Type;                               \
    std::string_view TypeName() const override { return kTypeName; }                   \
                                                                                       \
private:                                                                               \
    inline static const bool registered_ = ::redline::TypeRegistry::Add<Type>(#Type); \
                                                                                       \
public:
