#pragma once
// The game's access to its saved preferences and progress: one store for the whole process.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/storage/key_value_store.h"

namespace redline {

/// Forwards to the attached KeyValueStore. The app attaches the store it opened at start-up;
/// tests attach their own. Every write is durable when it returns; there is nothing to flush.
class Prefs {
public:
    /// Makes `store` the one the game reads and writes; null detaches. The caller keeps
    /// ownership and must detach (or attach another) before destroying it.
    static void Attach(KeyValueStore* store);
    /// The attached store. With none attached, an in-memory store shared by the whole process is
    /// attached (and a warning logged once), so the game runs on without saving.
    static KeyValueStore& Store();

    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) {
        Store().SetString(key, value);
    }
    static void DeleteAll() { Store().DeleteAll(); }
};

}  // namespace redline
