#pragma once
// Templates: object trees in resources/ ("PlayerVehicles/Falcon" is
// resources/PlayerVehicles/Falcon.json), loaded once per engine and copied by Instantiate. A
// template is never alive itself: it sits outside every scene.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace redline {

class TemplateCache : public EngineService {
public:
    explicit TemplateCache(Engine&) {}
    /// The template at `path`, loading it on first use; null with `error` set when it cannot be
    /// loaded (the file, object and field of every problem are in the error text).
    GameObject* Get(std::string_view path, std::string& error);

private:
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;
    std::set<std::string, std::less<>> loading_;
};

/// The template at `path` of the current engine, or null; the error is logged unless `error` is given.
GameObject* LoadTemplate(std::string_view path, std::string* error = nullptr);

}  // namespace redline
