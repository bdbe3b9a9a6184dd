#pragma once
// Opening the key-value store's SQLite database: checking an existing file, moving a damaged one
// aside, creating the table, and the in-memory fallback.

#include <filesystem>
#include <string>

#include "platform/storage/sqlite_handles.h"

namespace redline {

struct OpenedDatabase {
    SqliteDatabase db;
    /// The file it lives in; empty when it lives in memory.
    std::filesystem::path path;
    /// Why changes will not be kept, for a database in memory; empty otherwise.
    std::string notSaved;
};

/// Opens the database at `file` with its table ready. A damaged one is moved aside and a fresh one
/// started there, holding every key that could still be read from the damaged file. When no
/// database can be written at `file`, the database lives in memory, starting with what an
/// existing file at `file` holds (a read-only folder), and the log says changes will not be kept.
/// Never returns a null database.
OpenedDatabase OpenStoreDatabase(const std::filesystem::path& file);

/// Where a damaged file is moved: `<file>.corrupt-<YYYYMMDD-HHMMSS>` in local time, with a
/// counter if that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& file);
/// When the disk holding `file` has too little room for the store to work, says so: where, how
/// much is free and how much is needed. Empty when there is room (or it cannot be told).
std::string DiskSpaceShortage(const std::filesystem::path& file);

/// A fresh database in memory with its table ready.
SqliteDatabase OpenMemoryDatabase();

}  // namespace redline
