#pragma once
// Where the game keeps its saved data when the command line names no folder.

#include <filesystem>

namespace redline {

/// File name of the key-value store inside the data folder.
inline constexpr const char* kStoreFileName = "prefs.sqlite3";

/// $REDLINE_DATA_DIR if set and not empty; else $XDG_DATA_HOME/redline if XDG_DATA_HOME is an
/// absolute path; else $HOME/.local/share/redline if HOME is set and not empty; else
/// ./redline-data. The folder may not exist yet.
std::filesystem::path DefaultDataDirectory();

}  // namespace redline
