#include "platform/storage/data_dir.h"

#include <cstdlib>
#include <string_view>

namespace redline {
namespace {

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
    namespace fs = std::filesystem;
    if (auto own = Environment("REDLINE_DATA_DIR"); !own.empty()) return fs::path(own);
    // The XDG base directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (fs::path xdg(Environment("XDG_DATA_HOME")); xdg.is_absolute()) return xdg / "redline";
    if (auto home = Environment("HOME"); !home.empty())
        return fs::path(home) / ".local" / "share" / "redline";
    return fs::path(".") / "redline-data";
}

}  // namespace redline
