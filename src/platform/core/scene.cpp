/*
 * Holds a scene's root objects in an ordered list that owns them, and finds objects by a path of
 * names. Adding and removing pass ownership in and out, which Transform relies on when it
 * reparents an object.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/transform.h"

namespace redline {

Scene::~Scene() = default;

// Clears the parent link, so the object counts as a root. An index outside the list, such as the
// default -1, appends.
GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object, int index) {
    GameObject* raw = object.get();
    raw->parent_ = nullptr;
    raw->SetSceneRecursive(this);
    if (index < 0 || index >= static_cast<int>(roots_.size()))
        roots_.push_back(std::move(object));
    else
        roots_.insert(roots_.begin() + index, std::move(object));
    return raw;
}

std::unique_ptr<GameObject> Scene::RemoveRoot(GameObject* object) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [object](const auto& r) { return r.get() == object; });
    if (it == roots_.end()) return nullptr;
    // Moving the pointer out first means that erasing the slot does not destroy the object.
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

int Scene::RootIndex(const GameObject* object) const {
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == object) return static_cast<int>(i);
    return -1;
}

GameObject* Scene::FindPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->Name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        // Roots can share a name, so a path that fails under one root is tried under the next.
        if (Transform* t = root->GetTransform().Find(path.substr(slash + 1)))
            return &t->GetGameObject();
    }
    return nullptr;
}

}  // namespace redline
