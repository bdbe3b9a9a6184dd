#pragma once
// GameObject: a named node of the object tree that carries components. It owns its components and
// its child objects; everything else refers to it through Ref<GameObject>.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace redline {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    static constexpr std::string_view kTypeName = "GameObject";

    /// Objects are made by the engine (CreateGameObject, Instantiate, scene loading).
    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer index 0..31; names live in the LayerTable.
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself, under active parents, and in a loaded scene.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() const { return *transform_; }
    /// The scene this object belongs to; null for a template held by the resources.
    Scene* GetScene() const { return scene_; }
    GameObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds a component by its registered type name; null (and a log line) when unknown.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const {
        // Answers are remembered per type until the components change: a racer's components are
        // asked for many times a frame, and a search by dynamic_cast costs a walk of each one's
        // class tree (a miss walks them all).
        const void* type = &LookupKey<T>::id;
        for (const Lookup& l : lookups_)
            if (l.type == type) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                found = t;
                break;
            }
        if (!tearingDown_) lookups_.push_back({type, found});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    /// This object's component of type T, else the first in its descendants (depth first).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    /// This object's component of type T, else the nearest ancestor's.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    /// Takes ownership of a detached object (a copy, a freshly built node) as the last child, and
    /// brings it to life if this object is alive.
    GameObject* AddChild(std::unique_ptr<GameObject> child);

    /// The path of names from the scene root ("Track/Route/Node3"), for messages.
    std::string Path() const;

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);
    /// Drops the remembered GetComponent answers (a component came, went or was destroyed).
    void ForgetLookups() const { lookups_.clear(); }

    template <class T>
    struct LookupKey {
        static constexpr char id = 0;
    };
    struct Lookup {
        const void* type;
        void* found;
    };
    /// Recomputes activeInHierarchy for this subtree and runs the components' state hooks.
    void RefreshActivation();
    void SetSceneRecursive(Scene* scene);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform* transform_ = nullptr;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    mutable std::vector<Lookup> lookups_;
    bool tearingDown_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace redline
