#pragma once
// Opening the key-value store's SQLite database: checking an existing file, moving a damaged one
// aside, creating the table, and the in-memory fallback.

#include <filesystem>

#include "platform/storage/sqlite_handles.h"

namespace redline {

struct OpenedDatabase {
    SqliteDatabase db;
    /// The file it lives in; empty when it lives in memory.
    std::filesystem::path path;
};

/// Opens the database at `file` with its table ready, moving a damaged one aside and starting a
/// fresh one there; falls back to memory (and logs that progress will not be saved) when no
/// database can be written at `file`. Never returns a null database.
OpenedDatabase OpenStoreDatabase(const std::filesystem::path& file);

/// Where a damaged file is moved: `<file>.corrupt-<YYYYMMDD-HHMMSS>` in local time, with a
/// counter if that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& file);

/// A fresh database in memory with its table ready.
SqliteDatabase OpenMemoryDatabase();

}  // namespace redline
