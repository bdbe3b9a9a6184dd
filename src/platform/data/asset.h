#pragma once
// Assets: shared, read-only resources loaded from resources/ by path (clips, textures, materials,
// meshes, texts). Components hold them as std::shared_ptr<T>; the engine caches one copy per path.
//
// An asset type derives from Asset and provides
//   static constexpr std::string_view kAssetType = "AudioClip";
//   static constexpr std::string_view kExtensions = ".wav .ogg";   // tried when a path has none
//   static std::shared_ptr<T> LoadFile(const std::filesystem::path& file, std::string& error);
// and may provide assets made in code under reserved names, tried before any file:
//   static std::shared_ptr<T> FindBuiltin(std::string_view path);   // null when not built in

#include <concepts>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/log.h"

namespace redline {

class Asset {
public:
    virtual ~Asset() = default;
    /// The path it was loaded by, relative to resources/ ("audio/countdown.wav"); empty for
    /// assets made in code.
    const std::string& ResourcePath() const { return resourcePath_; }
    void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }

private:
    std::string resourcePath_;
};

/// The folder resources are read from: <prefix>/share/redline for an installed program, else
/// the source tree's (REDLINE_RESOURCE_DIR), unless changed (--resources, tests).
const std::filesystem::path& ResourceDirectory();
void SetResourceDirectory(std::filesystem::path dir);
/// The file for a resource path: as given when it exists, else with each of `extensions`
/// (space separated) appended. Empty when none exists.
std::filesystem::path ResolveResourceFile(std::string_view path, std::string_view extensions);

/// The current engine's cache of loaded assets, by type and path.
std::shared_ptr<Asset> FindCachedAsset(std::string_view type, std::string_view path);
void CacheAsset(std::string_view type, std::string_view path, std::shared_ptr<Asset> asset);

/// Loads the asset at `path` (relative to resources/), once per engine; null and a log line
/// naming the path when it cannot be loaded.
template <class T>
std::shared_ptr<T> LoadAsset(std::string_view path, std::string* errorOut = nullptr) {
    if (auto found = FindCachedAsset(T::kAssetType, path))
        return std::static_pointer_cast<T>(found);
    if constexpr (requires {
                      { T::FindBuiltin(path) } -> std::convertible_to<std::shared_ptr<T>>;
                  }) {
        if (std::shared_ptr<T> builtin = T::FindBuiltin(path)) {
            CacheAsset(T::kAssetType, path, builtin);
            return builtin;
        }
    }
    std::string error;
    std::shared_ptr<T> asset;
    const std::filesystem::path file = ResolveResourceFile(path, T::kExtensions);
    if (file.empty())
        error = "no such resource: " + std::string(path);
    else
        asset = T::LoadFile(file, error);
    if (!asset) {
        if (error.empty()) error = "cannot load " + file.string();
        if (errorOut)
            *errorOut = error;
        else
            Log::Error(error);
        return nullptr;
    }
    asset->SetResourcePath(std::string(path));
    CacheAsset(T::kAssetType, path, asset);
    return asset;
}

template <class A>
std::shared_ptr<Asset> LoadAssetForField(std::string_view path, std::string& error) {
    return LoadAsset<A>(path, &error);
}

/// A text resource, such as "RacerNames" (resources/RacerNames.txt).
class TextAsset : public Asset {
public:
    static constexpr std::string_view kAssetType = "TextAsset";
    static constexpr std::string_view kExtensions = ".txt .json";
    static std::shared_ptr<TextAsset> LoadFile(const std::filesystem::path& file,
                                               std::string& error);

    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace redline
