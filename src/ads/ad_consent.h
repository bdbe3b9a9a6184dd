#pragma once
// AdConsent: the player's answer to "may ad networks use your data", kept in a small settings
// file in the data folder beside the saved store (not in the store, so the first-run reset,
// which deletes every key, neither forgets a refusal nor makes the game ask again). The file is
// replaced atomically (written beside it, flushed, renamed over it).

#include <filesystem>
#include <optional>

namespace redline {

class AdConsent {
public:
    /// The settings file's name inside the data folder.
    static constexpr const char* kFileName = "settings.json";
    /// The key of the answer inside the settings file.
    static constexpr const char* kKey = "adConsent";

    /// The file beside the attached saved store; none (answers kept in memory only) when the
    /// store lives in memory.
    static AdConsent ForSavedData();
    explicit AdConsent(std::filesystem::path file) : file_(std::move(file)) {}

    /// The stored answer: true accepted, false declined, nothing when never answered (or the file
    /// cannot be read; a damaged file is logged and counts as never answered).
    std::optional<bool> Load() const;
    /// Stores the answer, keeping the file's other settings. False (and a log line) when it could
    /// not be written; the answer then still holds for this run.
    bool Save(bool consented);
    const std::filesystem::path& File() const { return file_; }

private:
    AdConsent() = default;
    std::filesystem::path file_;
    std::optional<bool> memory_;
};

}  // namespace redline
