/*
 * Loads scenes from JSON files and swaps them into the engine at the end of a frame. Load calls by
 * name or index only check the build list and push a Request onto a queue; EndFrame works on the
 * request at its front, at most one per call. A plain request is read, built and activated there
 * in one go. A background one is parsed on another thread, built in a later EndFrame and activated
 * once its caller allows it. LoadSceneNow skips the queue.
 */
#include "platform/app/scene_manager.h"

#include <future>
#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/data/asset.h"
#include "platform/data/scene_loader.h"

namespace redline {

// One queued load. A null progress selects the synchronous path in EndFrame; otherwise the request
// stays at the front of the queue across frames, carrying its state from parsed to built.
struct SceneManager::Request {
    std::string name;
    std::shared_ptr<AsyncSceneLoad> progress;  ///< null for a plain LoadScene
    // Engine frame count when the load was asked for; EndFrame builds a background load only once
    // the count has passed it.
    uint64_t frame = 0;
    /// Background loads read and parse the file off the main thread.
    std::future<std::pair<nlohmann::json, std::string>> parsed;
    // Holds the finished scene while activation is held back; Activate takes it over.
    std::unique_ptr<Scene> built;
    // Set once the parsed future has been consumed, because get() may be called only once on it.
    bool buildDone = false;
};

namespace {

std::filesystem::path SceneFile(const std::string& name) {
    return ResourceDirectory() / "scenes" / (name + ".json");
}

// Runs on another thread for background loads, so it takes its own copy of the path and touches no
// manager state. A failed read comes back as a null document with the reason in the second value,
// and EndFrame does the logging.
std::pair<nlohmann::json, std::string> ReadScene(std::filesystem::path file) {
    std::pair<nlohmann::json, std::string> out;
    if (!ReadJsonFile(file, out.first, out.second)) out.first = nullptr;
    return out;
}

}  // namespace

// With no build.json the list simply stays empty, and requests by name are refused until a list is
// set. The error_code overload keeps a file system error from throwing here.
SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    const std::filesystem::path file = ResourceDirectory() / "scenes" / "build.json";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) LoadBuildList(file);
}

// Names are gathered in a local list and moved into place only after every entry has passed, so a
// malformed file leaves the previous build list as it was.
bool SceneManager::LoadBuildList(const std::filesystem::path& file) {
    nlohmann::json data;
    std::string error;
    if (!ReadJsonFile(file, data, error)) {
        Log::Error(error);
        return false;
    }
    auto scenes = data.find("scenes");
    if (!data.is_object() || scenes == data.end() || !scenes->is_array()) {
        Log::Error(file.string() + ": expected {\"scenes\": [\"Name\", ...]}");
        return false;
    }
    std::vector<std::string> names;
    for (const auto& s : *scenes) {
        if (!s.is_string()) {
            Log::Error(file.string() + ": scenes: every entry is a scene name");
            return false;
        }
        names.push_back(s.get<std::string>());
    }
    buildList_ = std::move(names);
    return true;
}

// The build index is the position in the list. The match is exact, case included; the first of two
// equal names wins, and -1 means not listed.
int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

// Nothing is read from disk yet: true means the request was queued, and a broken file shows up
// only in the log at the end of a frame.
bool SceneManager::LoadScene(std::string_view name) {
    if (BuildIndexOf(name) < 0) {
        Log::Error("Scene '" + std::string(name) + "' is not in the build list");
        return false;
    }
    auto r = std::make_shared<Request>();
    r->name = std::string(name);
    r->frame = engine_.TimeValues().frameCount;
    requests_.push_back(std::move(r));
    return true;
}

// The range is checked before indexing, then the load goes on by name, so an index pointing at a
// repeated name loads with the index of its first entry.
bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " is not in the build list");
        return false;
    }
    return LoadScene(buildList_[buildIndex]);
}

// The returned handle is never null: a refused name gives one with failed already set, so callers
// can poll it without a separate check.
std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    auto progress = std::make_shared<AsyncSceneLoad>();
    if (BuildIndexOf(name) < 0) {
        Log::Error("Scene '" + std::string(name) + "' is not in the build list");
        progress->failed = true;
        return progress;
    }
    auto r = std::make_shared<Request>();
    r->name = std::string(name);
    r->progress = progress;
    r->frame = engine_.TimeValues().frameCount;
    // launch::async forces a real thread; a deferred task would do the reading inside get() on the
    // main thread. A future from std::async also waits in its destructor, so dropping a request
    // blocks until its read has ended.
    r->parsed = std::async(std::launch::async, ReadScene, SceneFile(r->name));
    requests_.push_back(std::move(r));
    return progress;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " is not in the build list");
        auto failed = std::make_shared<AsyncSceneLoad>();
        failed->failed = true;
        return failed;
    }
    return LoadSceneAsync(buildList_[buildIndex]);
}

// Reads and builds on the calling thread. Null means the file could not be read or its content was
// refused, and either case is already logged.
std::unique_ptr<Scene> SceneManager::Build(const std::string& name) {
    nlohmann::json data;
    std::string error;
    if (!ReadJsonFile(SceneFile(name), data, error)) {
        Log::Error("Scene '" + name + "' cannot be loaded: " + error);
        return nullptr;
    }
    std::vector<LoadError> errors;
    auto scene = BuildScene(data, SceneFile(name).string(), name, BuildIndexOf(name), errors);
    if (!scene) Log::Error("Scene '" + name + "' was refused:\n" + JoinErrors(errors));
    return scene;
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
    engine_.ReplaceActiveScene(std::move(scene));
}

// The build list is not consulted, so a scene outside it can be loaded too; it is then built with
// index -1.
bool SceneManager::LoadSceneNow(std::string_view name) {
    auto scene = Build(std::string(name));
    if (!scene) return false;
    Activate(std::move(scene));
    return true;
}

void SceneManager::EndFrame() {
    if (requests_.empty()) return;
    // This copy of the pointer keeps the request alive after it is erased from the queue below.
    std::shared_ptr<Request> r = requests_.front();
    const uint64_t frame = engine_.TimeValues().frameCount;
    if (!r->progress) {
        // Removed before building, so a scene that fails is not tried again next frame.
        requests_.erase(requests_.begin());
        if (auto scene = Build(r->name)) Activate(std::move(scene));
        return;
    }
    // A background load builds at the end of the frame after the request, so headless runs see
    // the same frames every time; the file was read and parsed meanwhile.
    if (!r->buildDone) {
        // Asked for in frame 100, the load is passed over at the end of 100 and built at the end
        // of 101.
        if (frame <= r->frame) return;
        r->progress->progress = 0.5f;
        // Waits here if the read is still going, which keeps the frame of activation independent
        // of disk speed.
        auto [data, error] = r->parsed.get();
        std::vector<LoadError> errors;
        if (data.is_null()) {
            Log::Error("Scene '" + r->name + "' cannot be loaded: " + error);
        } else {
            r->built = BuildScene(data, SceneFile(r->name).string(), r->name,
                                  BuildIndexOf(r->name), errors);
            if (!r->built) Log::Error("Scene '" + r->name + "' was refused:\n" + JoinErrors(errors));
        }
        r->buildDone = true;
        // A failed load must leave the queue, or it would block the requests behind it.
        if (!r->built) {
            r->progress->failed = true;
            requests_.erase(requests_.begin());
            return;
        }
        r->progress->progress = 0.9f;
    }
    // While activation is held back the request keeps its place at the front, so later loads,
    // plain ones included, wait behind it.
    if (!r->progress->allowSceneActivation) return;
    requests_.erase(requests_.begin());
    Activate(std::move(r->built));
    // Reported only after the scene has been handed to the engine, so isDone is not seen before
    // the swap.
    r->progress->progress = 1.0f;
    r->progress->isDone = true;
}

const std::string& SceneManager::ActiveSceneName() const { return engine_.ActiveScene().Name(); }

int SceneManager::ActiveSceneIndex() const { return engine_.ActiveScene().BuildIndex(); }

SceneManager& Scenes() { return Engine::Current().Service<SceneManager>(); }

}  // namespace redline
