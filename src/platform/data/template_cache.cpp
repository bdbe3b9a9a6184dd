/*
 * Loads templates on first request and keeps the built trees, which the cache owns while callers
 * get plain pointers. Building a template can call back into Get for the templates nested in it,
 * so paths being built are tracked to stop endless recursion.
 */
#include "platform/data/template_cache.h"

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/data/asset.h"
#include "platform/data/scene_loader.h"

namespace redline {

GameObject* TemplateCache::Get(std::string_view path, std::string& error) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    // If A places B and B places A, the second request for A ends here.
    if (loading_.contains(path)) {
        error = "template \"" + std::string(path) + "\" contains itself";
        return nullptr;
    }
    const std::filesystem::path file = ResolveResourceFile(path, ".json");
    if (file.empty()) {
        error = "no such template: " + std::string(path);
        return nullptr;
    }
    nlohmann::json data;
    if (!ReadJsonFile(file, data, error)) return nullptr;
    loading_.emplace(path);
    std::vector<LoadError> errors;
    auto root = BuildTemplate(data, file.string(), errors);
    // Cleared before the result is checked, so a failed template can be tried again instead of
    // being reported as containing itself.
    loading_.erase(loading_.find(path));
    if (!root) {
        error = JoinErrors(errors);
        return nullptr;
    }
    GameObject* raw = root.get();
    templates_.emplace(std::string(path), std::move(root));
    return raw;
}

GameObject* LoadTemplate(std::string_view path, std::string* error) {
    std::string message;
    GameObject* t = Engine::Current().Service<TemplateCache>().Get(path, message);
    if (!t) {
        if (error) *error = message;
        else Log::Error(message);
    }
    return t;
}

}  // namespace redline
