#include "platform/storage/store_database.h"

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/assert.h"
#include "platform/base/log.h"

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
    return Fail(attempt, Classify(sqlite3_extended_errcode(db)), sqlite3_errmsg(db));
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
    if (rows.size() != 1 || rows.front() != "ok")
        return Fail(attempt, Verdict::Damaged,
                    "integrity check failed: " + (rows.empty() ? std::string() : rows.front()));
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

/// `<file>.corrupt-<YYYYMMDD-HHMMSS>` in local time, with a counter if that name is taken.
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

}  // namespace

OpenedDatabase OpenStoreDatabase(const fs::path& file) {
    std::error_code ec;
    // A folder that cannot be made shows up below as the database failing to open.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    Attempt attempt = TryOpen(file);
    if (attempt.verdict == Verdict::Damaged) {
        const fs::path aside = AsideName(file);
        std::string error;
        if (MoveAside(file, aside, error)) {
            Log::Warning("Saved data \"" + file.string() + "\" could not be used (" +
                         attempt.reason + "); moved it to \"" + aside.string() +
                         "\" and started a fresh store.");
            attempt = TryOpen(file);
        } else {
            attempt.reason += "; moving it aside failed: " + error;
        }
    }
    if (attempt.verdict == Verdict::Ready) return {std::move(attempt.db), file};

    Log::Error("Could not open saved data \"" + file.string() + "\" (" + attempt.reason +
               "); progress will not be saved.");
    return {OpenMemoryDatabase(), {}};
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
