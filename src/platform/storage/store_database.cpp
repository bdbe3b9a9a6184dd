#include "platform/storage/store_database.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/assert.h"
#include "platform/base/log.h"
#include "platform/storage/store_salvage.h"

namespace redline {
namespace {

namespace fs = std::filesystem;

/// Marks a database file as a store of this game ("RDLN").
constexpr int64_t kApplicationId = 0x52444C4E;
constexpr int64_t kSchemaVersion = 1;
/// Long enough to ride out another connection's checkpoint, short enough not to look hung.
constexpr int kBusyTimeoutMs = 2000;

/// The store's one table: a row per key, `kind` saying which kind of value `value` holds. `value`
/// has no declared type, so SQLite keeps each value exactly as bound (no affinity conversions).
constexpr const char* kStoreTableSql =
    "CREATE TABLE IF NOT EXISTS entries ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL, "
    "value"
    ") WITHOUT ROWID";

enum class Verdict { Ready, Damaged, Unavailable };

struct Attempt {
    SqliteDatabase db;
    Verdict verdict = Verdict::Unavailable;
    std::string reason;
    /// Damaged by corruption (not a file of some other program), so rows may still be read.
    bool salvageable = false;
};

// Only positive evidence of damage moves a file aside. A file that is locked, unreadable or
// read-only may hold good progress, so it stays exactly where it is.
Verdict Classify(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Verdict::Damaged
                                                                 : Verdict::Unavailable;
}

bool Fail(Attempt& attempt, Verdict verdict, std::string reason) {
    attempt.verdict = verdict;
    attempt.reason = std::move(reason);
    attempt.db.reset();
    return false;
}

bool FailWithSqliteError(Attempt& attempt) {
    sqlite3* db = attempt.db.get();
    const int code = sqlite3_extended_errcode(db);
    Fail(attempt, Classify(code), sqlite3_errmsg(db));
    attempt.salvageable = attempt.verdict == Verdict::Damaged;
    return false;
}

/// Runs a query whose rows are one column, collecting them as text. Returns the SQLite code.
int QueryRows(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    SqliteStatement statement = PrepareStatement(db, sql);
    if (!statement) return sqlite3_extended_errcode(db);
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement.get(), 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int64_t& value) {
    SqliteStatement statement = PrepareStatement(db, sql);
    if (!statement) return sqlite3_extended_errcode(db);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_OK : rc;
    value = sqlite3_column_int64(statement.get(), 0);
    return SQLITE_OK;
}

bool CheckIntegrity(Attempt& attempt) {
    std::vector<std::string> rows;
    if (QueryRows(attempt.db.get(), "PRAGMA quick_check", rows) != SQLITE_OK)
        return FailWithSqliteError(attempt);
    if (rows.size() != 1 || rows.front() != "ok") {
        attempt.salvageable = true;
        return Fail(attempt, Verdict::Damaged,
                    "integrity check failed: " + (rows.empty() ? std::string() : rows.front()));
    }
    return true;
}

/// Accepts a database with no tables at all (`empty`) or one of ours at the current version.
bool CheckSchema(Attempt& attempt, bool& empty) {
    sqlite3* db = attempt.db.get();
    int64_t objects = 0, applicationId = 0, version = 0;
    if (QueryInt(db, "SELECT count(*) FROM sqlite_master", objects) != SQLITE_OK ||
        QueryInt(db, "PRAGMA application_id", applicationId) != SQLITE_OK ||
        QueryInt(db, "PRAGMA user_version", version) != SQLITE_OK)
        return FailWithSqliteError(attempt);
    empty = objects == 0;
    if (empty) return true;
    if (applicationId != kApplicationId)
        return Fail(attempt, Verdict::Damaged, "it holds some other data");
    if (version != kSchemaVersion)
        return Fail(attempt, Verdict::Damaged,
                    "its layout version is " + std::to_string(version) + ", this game reads " +
                        std::to_string(kSchemaVersion));
    if (!PrepareStatement(db, "SELECT key, kind, value FROM entries LIMIT 0"))
        return Fail(attempt, Verdict::Damaged,
                    std::string("its table is not usable: ") + sqlite3_errmsg(db));
    return true;
}

// WAL keeps a crash from tearing a write; synchronous=FULL makes each commit reach the disk before
// it returns (in WAL mode NORMAL can lose the last commits on power loss).
bool Configure(Attempt& attempt) {
    sqlite3* db = attempt.db.get();
    if (sqlite3_db_readonly(db, "main") == 1)
        return Fail(attempt, Verdict::Unavailable, "the file cannot be written");
    std::vector<std::string> mode;
    if (QueryRows(db, "PRAGMA journal_mode=WAL", mode) != SQLITE_OK)
        return FailWithSqliteError(attempt);
    if (mode.empty() || mode.front() != "wal")
        Log::Warning("Saved data \"" + std::string(sqlite3_db_filename(db, "main")) +
                     "\" cannot use a write-ahead log here; it keeps a rollback journal instead.");
    std::string error;
    if (!ExecuteSql(db, "PRAGMA synchronous=FULL", error)) return FailWithSqliteError(attempt);
    return true;
}

bool CreateSchema(sqlite3* db, std::string& error) {
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + kStoreTableSql + "; " +
                            "PRAGMA application_id=" + std::to_string(kApplicationId) + "; " +
                            "PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;";
    if (ExecuteSql(db, sql.c_str(), error)) return true;
    std::string ignored;
    ExecuteSql(db, "ROLLBACK", ignored);
    return false;
}

Attempt TryOpen(const fs::path& file) {
    Attempt attempt;
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite hands back a handle even when opening fails; it carries the reason.
    attempt.db.reset(raw);
    if (rc != SQLITE_OK) {
        if (raw)
            FailWithSqliteError(attempt);
        else
            Fail(attempt, Verdict::Unavailable, "out of memory");
        return attempt;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // The checks only read, so nothing is written to a damaged file before it is moved aside.
    bool empty = false;
    if (!CheckIntegrity(attempt) || !CheckSchema(attempt, empty) || !Configure(attempt))
        return attempt;
    std::string error;
    if (empty && !CreateSchema(raw, error)) {
        Fail(attempt, Verdict::Unavailable, error);
        return attempt;
    }
    attempt.verdict = Verdict::Ready;
    return attempt;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(fs::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

}  // namespace

fs::path AsideName(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const fs::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
    fs::path candidate = base;
    for (int n = 1; Exists(candidate) || Exists(WithSuffix(candidate, "-wal")); ++n)
        candidate = WithSuffix(base, "-" + std::to_string(n));
    return candidate;
}

namespace {

// The journal files go with the database: a write-ahead log left behind would be replayed into
// the fresh store.
bool MoveAside(const fs::path& file, const fs::path& aside, std::string& error) {
    std::error_code ec;
    fs::rename(file, aside, ec);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (ec) break;
        const fs::path side = WithSuffix(file, suffix);
        if (Exists(side)) fs::rename(side, WithSuffix(aside, suffix), ec);
    }
    if (ec) error = ec.message();
    return !ec;
}

constexpr const char* kCopySql = "INSERT OR IGNORE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)";

/// Copies rows into `db` in one transaction, through `rows(insert)` which binds and steps the
/// insert statement once per row. False if the copy could not be written.
bool CopyRows(sqlite3* db, const std::function<void(sqlite3_stmt*)>& rows) {
    std::string error;
    SqliteStatement insert = PrepareStatement(db, kCopySql);
    if (!insert || !ExecuteSql(db, "BEGIN IMMEDIATE", error)) return false;
    rows(insert.get());
    if (ExecuteSql(db, "COMMIT", error)) return true;
    ExecuteSql(db, "ROLLBACK", error);
    return false;
}

/// Inserts one row found on a damaged page.
void InsertSalvaged(sqlite3_stmt* insert, const SalvagedRow& row) {
    StatementUse use(insert);
    sqlite3_bind_text(insert, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, row.kind);
    if (row.kind == 0)
        sqlite3_bind_int64(insert, 3, row.integer);
    else if (row.kind == 1 && std::isnan(row.real))
        sqlite3_bind_null(insert, 3);
    else if (row.kind == 1)
        sqlite3_bind_double(insert, 3, row.real);
    else
        sqlite3_bind_text(insert, 3, row.text.data(), static_cast<int>(row.text.size()),
                          SQLITE_STATIC);
    sqlite3_step(insert);
}

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

/// Copies every readable row of the damaged store `aside` into the fresh `db`; says what was
/// kept and what was lost.
std::string Salvage(const fs::path& aside, sqlite3* db) {
    SalvageCount count;
    const bool copied = CopyRows(db, [&](sqlite3_stmt* insert) {
        count = SalvageStoreRows(aside, [&](const SalvagedRow& row) { InsertSalvaged(insert, row); });
    });
    if (!copied) return "; the keys that could still be read from it could not be saved";
    if (count.rows == 0) return "; no key could be read from it";
    std::string lost;
    if (count.unreadableRows > 0) lost = Plural(count.unreadableRows, "unreadable key", "unreadable keys");
    if (count.unreadablePages > 0)
        lost += (lost.empty() ? "" : " and ") +
                Plural(count.unreadablePages, "damaged page", "damaged pages");
    return " with the " + Plural(count.rows, "key", "keys") + " that could still be read (" +
           (lost.empty() ? std::string("nothing lost") : "lost: " + lost) + ")";
}

/// Copies a sound store that cannot be written (a read-only folder or file) into `db`. False when
/// SQLite cannot read it here; the pages are then read directly.
bool CopyReadOnly(const fs::path& file, sqlite3* db) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteDatabase source(raw);
    if (rc != SQLITE_OK) return false;
    SqliteStatement rows = PrepareStatement(raw, "SELECT key, kind, value FROM entries");
    if (!rows) return false;
    bool complete = false;
    const bool copied = CopyRows(db, [&](sqlite3_stmt* insert) {
        int step;
        while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
            StatementUse use(insert);
            for (int i = 0; i < 3; ++i) sqlite3_bind_value(insert, i + 1, sqlite3_column_value(rows.get(), i));
            sqlite3_step(insert);
        }
        complete = step == SQLITE_DONE;
    });
    return copied && complete;
}

/// Fills `db` with what a store that cannot be written holds; false when nothing could be read.
bool LoadReadOnly(const fs::path& file, sqlite3* db) {
    if (CopyReadOnly(file, db)) return true;
    SalvageCount count;
    CopyRows(db, [&](sqlite3_stmt* insert) {
        count = SalvageStoreRows(file, [&](const SalvagedRow& row) { InsertSalvaged(insert, row); });
    });
    return count.rows > 0;
}

std::string Kilobytes(uintmax_t bytes) {
    return std::to_string((bytes + 1023) / 1024) + " KB";
}

}  // namespace

std::string DiskSpaceShortage(const fs::path& file) {
    // Besides the store as it stands: a fresh store's pages, the write-ahead log's first frames
    // and its 32 KB index.
    constexpr uintmax_t kRoomToWork = 64 * 1024;
    std::error_code ec;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const fs::space_info space = fs::space(folder, ec);
    if (ec) return {};
    uintmax_t needed = kRoomToWork;
    for (const char* suffix : {"", "-wal"}) {
        const uintmax_t size = fs::file_size(WithSuffix(file, suffix), ec);
        if (!ec) needed += size;
    }
    if (space.available >= needed) return {};
    return "the disk holding \"" + folder.string() + "\" is full: " + Kilobytes(space.available) +
           " free, the saved data needs at least " + Kilobytes(needed);
}

OpenedDatabase OpenStoreDatabase(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    Attempt attempt = TryOpen(file);
    // SQLite only says it cannot open the file; the folder's own error says why.
    if (ec && attempt.verdict == Verdict::Unavailable)
        attempt.reason = "the folder \"" + file.parent_path().string() + "\" cannot be made: " +
                         ec.message();
    if (attempt.verdict == Verdict::Damaged) {
        const fs::path aside = AsideName(file);
        const bool salvageable = attempt.salvageable;
        const std::string reason = attempt.reason;
        std::string error;
        if (MoveAside(file, aside, error)) {
            attempt = TryOpen(file);
            const std::string kept = attempt.verdict == Verdict::Ready && salvageable
                                         ? Salvage(aside, attempt.db.get())
                                         : std::string();
            Log::Warning("Saved data \"" + file.string() + "\" could not be used (" + reason +
                         "); moved it to \"" + aside.string() + "\" and started a fresh store" +
                         kept + ".");
        } else {
            attempt.reason += "; moving it aside failed: " + error;
        }
    }
    if (attempt.verdict == Verdict::Ready) return {std::move(attempt.db), file, {}};

    if (std::string full = DiskSpaceShortage(file); !full.empty()) attempt.reason = full;
    OpenedDatabase memory{OpenMemoryDatabase(), {}, {}};
    if (Exists(file) && attempt.verdict == Verdict::Unavailable &&
        LoadReadOnly(file, memory.db.get())) {
        memory.notSaved = "\"" + file.string() + "\" cannot be written (" + attempt.reason + ")";
        Log::Warning("Saved data " + memory.notSaved +
                     "; the saved progress is shown, but changes will not be kept.");
        return memory;
    }
    memory.notSaved = "could not open \"" + file.string() + "\" (" + attempt.reason + ")";
    Log::Error("Could not open saved data \"" + file.string() + "\" (" + attempt.reason +
               "); progress will not be saved.");
    return memory;
}

SqliteDatabase OpenMemoryDatabase() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteDatabase db(raw);
    REDLINE_ASSERT(rc == SQLITE_OK, "an in-memory database always opens");
    sqlite3_extended_result_codes(raw, 1);
    std::string error;
    const bool created = CreateSchema(raw, error);
    REDLINE_ASSERT(created, "the store's table is valid SQL");
    return db;
}

}  // namespace redline
