#pragma once
// Scene: a loaded set of root objects. The engine keeps the active scene and a scene of objects
// that survive scene loads.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace redline {

class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1)
        : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    /// Position in the build list, or -1 for a scene made in code.
    int BuildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
    /// True while the scene is the active or the surviving scene of an engine.
    bool IsLoaded() const { return loaded_; }

    /// Takes ownership of a root object (at the end of the roots, or at `index`).
    GameObject* AddRoot(std::unique_ptr<GameObject> object, int index = -1);
    std::unique_ptr<GameObject> RemoveRoot(GameObject* object);
    int RootIndex(const GameObject* object) const;
    /// A root object by name, or an object by a path of names ("Track/Route").
    GameObject* FindPath(std::string_view path) const;

private:
    friend class Engine;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace redline
