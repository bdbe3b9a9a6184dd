#pragma once
// The scene manager: the build list (resources/scenes/build.json), loading by name or index, and
// background loading with progress and held-back activation. A scene change takes effect at the
// end of the frame that asked for it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace redline {

/// A background scene load. `progress` climbs to 0.9 while the scene is read and built, holds
/// there while `allowSceneActivation` is false, and reaches 1 with `isDone` once it is active.
struct AsyncSceneLoad {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    /// Set when the scene could not be loaded; the current scene stays.
    bool failed = false;
};

class SceneManager : public EngineService {
public:
    explicit SceneManager(Engine& engine);

    /// Reads the build list; false (with a log line) when the file is missing or malformed.
    bool LoadBuildList(const std::filesystem::path& file);
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& BuildList() const { return buildList_; }
    int BuildIndexOf(std::string_view name) const;

    /// Asks for the scene by name or build index; false (and a log line) when there is no such
    /// scene. The load happens at the end of this frame; a scene that fails to load is refused and
    /// the current scene runs on.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int buildIndex);

    /// Loads and activates a scene at once (start-up, tools and tests); false when refused.
    bool LoadSceneNow(std::string_view name);

    const std::string& ActiveSceneName() const;
    int ActiveSceneIndex() const;

    void EndFrame() override;

private:
    struct Request;
    std::unique_ptr<Scene> Build(const std::string& name);
    void Activate(std::unique_ptr<Scene> scene);

    Engine& engine_;
    std::vector<std::string> buildList_;
    std::vector<std::shared_ptr<Request>> requests_;
};

/// The engine's scene manager (made on first use, reading the build list from resources/).
SceneManager& Scenes();

}  // namespace redline
