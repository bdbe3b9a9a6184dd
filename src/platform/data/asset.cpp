/*
 * Finds resource files on disk and keeps loaded assets for the engine that is current. LoadAsset
 * asks the cache first, then resolves the path to a file, loads it and stores the result. The
 * resource folder is shared by the whole process, while the cache is a service of each engine.
 */
#include "platform/data/asset.h"

#include <fstream>
#include <sstream>

#include "platform/core/engine.h"

namespace redline {
namespace {

/// An installed game keeps its resources beside its program (<prefix>/bin/redline and
/// <prefix>/share/redline); a program in the build tree reads the source tree's.
std::filesystem::path DefaultResourceDir() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed =
            program.parent_path().parent_path() / "share" / "redline";
        // The presence of tracks.json decides whether this counts as an installation; a failed
        // check falls through to the built-in folder.
        if (std::filesystem::is_regular_file(installed / "tracks.json", ec)) return installed;
    }
    return REDLINE_RESOURCE_DIR;
}

std::filesystem::path& ResourceDir() {
    static std::filesystem::path dir = DefaultResourceDir();
    return dir;
}

// The type is part of the key, so one path can be cached as two asset types without a clash.
std::string Key(std::string_view type, std::string_view path) {
    return std::string(type) + ":" + std::string(path);
}

/// One engine's loaded assets; they go with the engine.
class AssetCache : public EngineService {
public:
    explicit AssetCache(Engine&) {}
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
};

}  // namespace

const std::filesystem::path& ResourceDirectory() { return ResourceDir(); }
void SetResourceDirectory(std::filesystem::path dir) { ResourceDir() = std::move(dir); }

std::filesystem::path ResolveResourceFile(std::string_view path, std::string_view extensions) {
    // Resource paths stay inside the resource folder.
    const std::filesystem::path relative = std::filesystem::path(path).lexically_normal();
    // Normalizing first exposes paths that climb out: "audio/../../x" becomes "../x" and is
    // refused.
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return {};
    const std::filesystem::path base = ResourceDirectory() / relative;
    std::error_code ec;
    // A path without an extension is never tried as given. "RacerNames" with ".txt .json" tries
    // RacerNames.txt, then RacerNames.json; a path with one also falls through to the list when
    // its file is missing.
    if (relative.has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
    while (!extensions.empty()) {
        const size_t space = extensions.find(' ');
        std::string_view ext = extensions.substr(0, space);
        extensions = space == std::string_view::npos ? std::string_view{} : extensions.substr(space + 1);
        if (ext.empty()) continue;
        std::filesystem::path candidate = base;
        candidate += std::string(ext);
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::shared_ptr<Asset> FindCachedAsset(std::string_view type, std::string_view path) {
    const auto& assets = Engine::Current().Service<AssetCache>().assets;
    auto it = assets.find(Key(type, path));
    return it == assets.end() ? nullptr : it->second;
}

void CacheAsset(std::string_view type, std::string_view path, std::shared_ptr<Asset> asset) {
    // An entry already stored under this key is replaced; holders of the old asset keep it through
    // their own pointers.
    Engine::Current().Service<AssetCache>().assets[Key(type, path)] = std::move(asset);
}

std::shared_ptr<TextAsset> TextAsset::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return std::make_shared<TextAsset>(text.str());
}

}  // namespace redline
