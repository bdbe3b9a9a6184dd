/*
 * Keeps the consent answer in memory and, when there is a path, in a JSON settings file. Load
 * reads the file afresh on each call and falls back to memory_ when it finds no usable answer.
 * Save sets memory_ first, then reads the settings, changes the one key and replaces the file.
 */
#include "ads/ad_consent.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/storage/prefs.h"

namespace redline {
namespace {

// A file that cannot be opened counts as empty, not damaged. Text that does not parse, or a root
// that is not an object such as [1], sets `damaged`. The false argument makes parse return a
// discarded value instead of throwing.
nlohmann::json ReadSettings(const std::filesystem::path& file, bool& damaged) {
    damaged = false;
    std::ifstream in(file);
    if (!in) return nlohmann::json::object();
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        damaged = true;
        return nlohmann::json::object();
    }
    return j;
}

/// Writes `text` to `file` so that a crash leaves either the old file or the new one: a
/// temporary file beside it, flushed to disk, renamed over it, and the folder flushed.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A short write counts as a failure. Below, `ok` stands last in each test so that fsync and
    // close still run after an earlier error.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Flushing the folder makes the rename itself durable. The new file is already in place, so a
    // failure here does not change the result.
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

AdConsent AdConsent::ForSavedData() {
    const KeyValueStore& store = Prefs::Store();
    if (!store.IsPersistent()) return AdConsent();
    return AdConsent(store.Path().parent_path() / kFileName);
}

std::optional<bool> AdConsent::Load() const {
    if (file_.empty()) return memory_;
    bool damaged = false;
    const nlohmann::json j = ReadSettings(file_, damaged);
    if (damaged) Log::Warning(file_.string() + " cannot be read; the ad consent question is asked again");
    const auto it = j.find(kKey);
    if (it == j.end() || !it->is_string()) return memory_;
    if (*it == "accepted") return true;
    if (*it == "declined") return false;
    return memory_;
}

bool AdConsent::Save(bool consented) {
    memory_ = consented;
    if (file_.empty()) return true;
    bool damaged = false;
    nlohmann::json j = ReadSettings(file_, damaged);
    j[kKey] = consented ? "accepted" : "declined";
    if (WriteAtomically(file_, j.dump(2) + "\n")) return true;
    Log::Error("Cannot write " + file_.string() + "; the ad consent answer holds for this run only");
    return false;
}

}  // namespace redline
