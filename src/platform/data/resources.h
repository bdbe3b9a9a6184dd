#pragma once
// Resources::Load<T>(path): templates, text resources, clips, textures and materials from
// resources/, by path without the extension ("PlayerVehicles/Falcon", "RacerNames").

#include <memory>
#include <string_view>

#include "platform/data/asset.h"
#include "platform/data/template_cache.h"

namespace redline {

class Resources {
public:
    /// A template's root object (never alive itself: copy it with Instantiate), or null with a
    /// log line naming the path and the problem.
    template <class T>
        requires std::is_same_v<T, GameObject>
    static GameObject* Load(std::string_view path) {
        return LoadTemplate(path);
    }
    /// A shared asset of type T, or null with a log line.
    template <class T>
        requires std::derived_from<T, Asset>
    static std::shared_ptr<T> Load(std::string_view path) {
        return LoadAsset<T>(path);
    }
};

}  // namespace redline
