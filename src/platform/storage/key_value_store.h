#pragma once
// The persistent key-value store: integers, floats and texts under text keys, kept in an SQLite
// database so that every write survives a crash or a power loss the moment it returns.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/sqlite_handles.h"

namespace redline {

/// A durable map from text keys to one value each: a 32-bit integer, a 32-bit float or a text.
///
/// Every Set and DeleteAll is its own committed transaction (WAL journal, synchronous=FULL), so
/// there is nothing to flush. There is no cache: every read asks the database, so a write that
/// failed (full disk, I/O error) is never reported back as stored. Failed writes are logged as
/// errors, once per kind of failure. Not thread-safe; the game uses it from the frame loop.
class KeyValueStore {
public:
    /// Opens the store at `file`, creating it and its parent folders as needed. Never returns
    /// null: a file that is not a sound store of ours (not SQLite, damaged, or another schema) is
    /// renamed to `<file>.corrupt-<YYYYMMDD-HHMMSS>` (never deleted) and a fresh store is
    /// started with every key that could still be read from the damaged file. If no store can be
    /// written at `file`, the store lives in memory, holding what a readable file there holds (a
    /// read-only folder), and the log says that changes will not be kept.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
    /// A store that lives in memory only, empty at the start (tests, and the last resort).
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// True if `key` holds a value of any kind.
    bool HasKey(std::string_view key) const;
    /// The integer under `key`; `defaultValue` if the key is missing or holds another kind.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    /// The float under `key`, bit for bit as it was set (a NaN reads back as a quiet NaN);
    /// `defaultValue` if the key is missing or holds another kind.
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    /// The text under `key`; `defaultValue` if the key is missing or holds another kind.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    /// Creates or replaces `key`, whatever kind it held before.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    /// Removes every key.
    void DeleteAll();

    /// Every key, in byte order.
    std::vector<std::string> Keys() const;
    /// The database file; empty for a store that lives in memory.
    const std::filesystem::path& Path() const { return path_; }
    /// False when the store lives in memory and nothing written to it outlasts the process.
    bool IsPersistent() const { return !path_.empty(); }
    /// Why something written to the store will not be kept (it lives in memory, or a write
    /// failed); empty while everything written is on disk. A store opened in memory on purpose
    /// says so too.
    const std::string& NotSavedReason() const { return notSaved_; }

    /// What this connection does to make a write last, as SQLite reports it.
    struct Durability {
        /// "wal" for a store on disk.
        std::string journalMode;
        /// SQLite's synchronous level: 2 is FULL (every commit reaches the disk).
        int synchronous = -1;
    };
    Durability ReadDurability() const;

private:
    /// The kind of a row's value, as stored in the table: the numbers never change.
    enum class Kind : int { Int = 0, Float = 1, Text = 2 };

    KeyValueStore(SqliteDatabase db, std::filesystem::path path, std::string notSaved);

    /// Steps `find_` for `key`; true if it now stands on the key's row (kind in column 0, value
    /// in column 1). The caller holds a StatementUse on `find_`.
    bool FindRow(std::string_view key) const;
    bool FindRowOfKind(std::string_view key, Kind kind) const;
    /// Binds `key` and `kind` to `set_`; the caller binds the value and calls RunWrite.
    void BindSet(std::string_view key, Kind kind);
    /// Steps a bound write statement to its end; a failure is logged, naming `action`.
    void RunWrite(sqlite3_stmt* statement, const std::string& action);
    /// Logs the first failure of each kind (by SQLite result code); later ones stay quiet.
    void ReportFailure(int code, const std::string& action) const;
    /// What a failure with SQLite result `code` means, in words: a full disk says where and how
    /// much room is needed.
    std::string FailureText(int code) const;

    // Declared first so it is closed after the statements are finalised.
    SqliteDatabase db_;
    std::filesystem::path path_;
    SqliteStatement find_;
    SqliteStatement set_;
    SqliteStatement deleteAll_;
    SqliteStatement keys_;
    /// Extended SQLite result codes already logged; later failures of the same kind stay quiet.
    mutable std::set<int> reportedFailures_;
    std::string notSaved_;
};

}  // namespace redline
