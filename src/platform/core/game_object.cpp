/*
 * Builds and tears down nodes of the object tree and keeps each node's cached active flag in step
 * with its parent or scene. SetActive and AddChild both end in RefreshActivation, which recomputes
 * the flag from the top down and lets components react. Components added after the constructor's
 * transform pass through Attach.
 */
#include "platform/core/game_object.h"

#include "platform/base/assert.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"

namespace redline {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->owner_ = this;
    t->transform_ = transform_;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition; the transform goes last.
    children_.clear();
    // Set before any component dies, so a GetComponent call from a component's destructor still
    // searches but remembers nothing.
    tearingDown_ = true;
    ForgetLookups();
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetLayer(int layer) {
    REDLINE_ASSERT(layer >= 0 && layer < 32, "layer out of range");
    if (layer_ == layer) return;
    layer_ = layer;
    GetTransform().TellWatches();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivation();
}

void GameObject::RefreshActivation() {
    // A root takes the scene's loaded state in place of a parent's flag, so an object with neither
    // is inactive even while activeSelf_ is true.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->IsLoaded());
    activeInHierarchy_ = activeSelf_ && parentActive;
    // Hooks may add components or children; index loops see them.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshState();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivation();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    REDLINE_ASSERT(dynamic_cast<Transform*>(component.get()) == nullptr,
                   "an object has exactly one transform");
    Component* raw = component.get();
    raw->owner_ = this;
    raw->transform_ = transform_;
    components_.push_back(std::move(component));
    // A remembered miss for this type would otherwise keep GetComponent returning null, even to
    // the hooks RefreshState runs next.
    ForgetLookups();
    raw->RefreshState();
}

Component* GameObject::AddComponent(std::string_view typeName) {
    auto c = TypeRegistry::Create(typeName);
    if (!c) {
        Log::Error("unknown component type \"" + std::string(typeName) + "\" on " + Path());
        return nullptr;
    }
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    // Parent, scene and child list are all settled before RefreshActivation, which reads the first
    // two and may run hooks that walk the tree.
    raw->SetSceneRecursive(scene_);
    children_.push_back(std::move(child));
    raw->GetTransform().MarkDirtyFromParent();
    raw->RefreshActivation();
    return raw;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetSceneRecursive(scene);
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

}  // namespace redline
