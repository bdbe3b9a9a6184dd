/*
 * Keeps typed values in one SQLite table through four statements that are prepared once and
 * reused. Each operation on them first takes a StatementUse, then binds, steps and copies out what
 * it needs before that use ends. Reads go through FindRow and Set calls through BindSet and
 * RunWrite. Failures from both meet in ReportFailure, but only a failed write also changes the
 * reason given for data not being kept.
 */
#include "platform/storage/key_value_store.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/base/assert.h"
#include "platform/base/log.h"
#include "platform/storage/store_database.h"

namespace redline {
namespace {

constexpr const char* kFindSql = "SELECT kind, value FROM entries WHERE key = ?1";
// `excluded` is the row that could not be inserted, so setting a float over a text key replaces
// both kind and value in place.
constexpr const char* kSetSql =
    "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteAllSql = "DELETE FROM entries";
constexpr const char* kKeysSql = "SELECT key FROM entries ORDER BY key";

SqliteStatement MustPrepare(sqlite3* db, const char* sql) {
    SqliteStatement statement = PrepareStatement(db, sql);
    REDLINE_ASSERT(statement != nullptr, "the store's statements match its table");
    return statement;
}

// Binds without copying: every use resets the statement and clears its bindings before `text`
// can go away. A null pointer would bind SQL NULL, so an empty view binds "".
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A size above INT_MAX could turn negative in the cast below, and SQLite takes a negative
    // length to mean "read up to the first zero byte".
    REDLINE_ASSERT(text.size() <= static_cast<size_t>(INT_MAX), "text fits an SQLite value");
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(),
                      static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
    OpenedDatabase opened = OpenStoreDatabase(file);
    return std::unique_ptr<KeyValueStore>(
        new KeyValueStore(std::move(opened.db), std::move(opened.path), std::move(opened.notSaved)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    return std::unique_ptr<KeyValueStore>(
        new KeyValueStore(OpenMemoryDatabase(), {}, "the saved data lives in memory only"));
}

// Members are initialised in declaration order, so `db_` already owns the connection when the
// statements are prepared from it.
KeyValueStore::KeyValueStore(SqliteDatabase db, std::filesystem::path path, std::string notSaved)
    : db_(std::move(db)),
      path_(std::move(path)),
      find_(MustPrepare(db_.get(), kFindSql)),
      set_(MustPrepare(db_.get(), kSetSql)),
      deleteAll_(MustPrepare(db_.get(), kDeleteAllSql)),
      keys_(MustPrepare(db_.get(), kKeysSql)),
      notSaved_(std::move(notSaved)) {}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::HasKey(std::string_view key) const {
    StatementUse use(find_.get());
    return FindRow(key);
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    StatementUse use(find_.get());
    if (!FindRowOfKind(key, Kind::Int)) return defaultValue;
    // The column is read before `use` is destroyed; resetting the statement would discard the row.
    return sqlite3_column_int(find_.get(), 1);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    StatementUse use(find_.get());
    if (!FindRowOfKind(key, Kind::Float)) return defaultValue;
    // SQLite keeps no NaN: it stores one as NULL.
    if (sqlite3_column_type(find_.get(), 1) == SQLITE_NULL)
        return std::numeric_limits<float>::quiet_NaN();
    // Exact: the value was stored as the double that this float widened to.
    return static_cast<float>(sqlite3_column_double(find_.get(), 1));
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    StatementUse use(find_.get());
    if (!FindRowOfKind(key, Kind::Text)) return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(find_.get(), 1));
    // Asked for after sqlite3_column_text, which may convert the value and so change its size.
    // Building the string from this count keeps zero bytes inside the text.
    const int bytes = sqlite3_column_bytes(find_.get(), 1);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    StatementUse use(set_.get());
    BindSet(key, Kind::Int);
    sqlite3_bind_int(set_.get(), 3, value);
    RunWrite(set_.get(), "save " + Quoted(key));
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    StatementUse use(set_.get());
    BindSet(key, Kind::Float);
    // The row still gets kind Float, which is how GetFloat tells a stored NaN from a missing key.
    if (std::isnan(value))
        sqlite3_bind_null(set_.get(), 3);
    else
        sqlite3_bind_double(set_.get(), 3, static_cast<double>(value));
    RunWrite(set_.get(), "save " + Quoted(key));
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    StatementUse use(set_.get());
    BindSet(key, Kind::Text);
    // `value` is bound without a copy, so it must stay alive until `use` ends; the caller's
    // argument does.
    BindText(set_.get(), 3, value);
    RunWrite(set_.get(), "save " + Quoted(key));
}

void KeyValueStore::DeleteAll() {
    StatementUse use(deleteAll_.get());
    RunWrite(deleteAll_.get(), "delete every key");
}

std::vector<std::string> KeyValueStore::Keys() const {
    StatementUse use(keys_.get());
    std::vector<std::string> keys;
    int rc;
    while ((rc = sqlite3_step(keys_.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(keys_.get(), 0));
        keys.emplace_back(text, static_cast<size_t>(sqlite3_column_bytes(keys_.get(), 0)));
    }
    // The loop also stops on an error. That is logged, and the keys gathered so far are still
    // returned.
    if (rc != SQLITE_DONE) ReportFailure(rc, "list the keys");
    return keys;
}

KeyValueStore::Durability KeyValueStore::ReadDurability() const {
    Durability d;
    if (SqliteStatement mode = PrepareStatement(db_.get(), "PRAGMA journal_mode")) {
        if (sqlite3_step(mode.get()) == SQLITE_ROW)
            d.journalMode = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    }
    if (SqliteStatement sync = PrepareStatement(db_.get(), "PRAGMA synchronous")) {
        if (sqlite3_step(sync.get()) == SQLITE_ROW) d.synchronous = sqlite3_column_int(sync.get(), 0);
    }
    return d;
}

bool KeyValueStore::FindRow(std::string_view key) const {
    BindText(find_.get(), 1, key);
    // Keys are unique, so one step settles it: a row means found, and SQLITE_DONE means absent and
    // is not logged. Any other result is logged and then reads as absent, so getters fall back to
    // their default.
    const int rc = sqlite3_step(find_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) ReportFailure(rc, "read " + Quoted(key));
    return false;
}

bool KeyValueStore::FindRowOfKind(std::string_view key, Kind kind) const {
    // The order matters, as columns can be read only while the statement stands on a row. A key
    // saved by SetInt has kind 0, so GetFloat, asking for 1, gets false and returns its default.
    return FindRow(key) && sqlite3_column_int(find_.get(), 0) == static_cast<int>(kind);
}

void KeyValueStore::BindSet(std::string_view key, Kind kind) {
    BindText(set_.get(), 1, key);
    sqlite3_bind_int(set_.get(), 2, static_cast<int>(kind));
}

void KeyValueStore::RunWrite(sqlite3_stmt* statement, const std::string& action) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return;
    // The failure is described before the rollback below, because sqlite3_errmsg reports on the
    // connection's latest call.
    ReportFailure(rc, action);
    // Only the first reason is kept, and a later successful write does not clear it. For a key
    // named volume it starts: could not save "volume".
    if (notSaved_.empty()) notSaved_ = "could not " + action + ": " + FailureText(rc);
    // A failed statement normally ends its own transaction; make sure none is left open to
    // swallow the writes that follow.
    if (!sqlite3_get_autocommit(db_.get())) {
        std::string ignored;
        ExecuteSql(db_.get(), "ROLLBACK", ignored);
    }
}

void KeyValueStore::ReportFailure(int code, const std::string& action) const {
    // The set is keyed by result code alone, so a read and a write failing with the same code
    // share one log line.
    if (!reportedFailures_.insert(code).second) return;
    const std::string where = path_.empty() ? "in memory" : Quoted(path_.string());
    Log::Error("Could not " + action + " in saved data " + where + ": " + FailureText(code) +
               " (later failures of this kind are not logged).");
}

std::string KeyValueStore::FailureText(int code) const {
    // Extended codes carry the primary code in their low byte: SQLITE_IOERR_WRITE is 778, and 778
    // & 0xFF is 10, SQLITE_IOERR. If no shortage of space is found, SQLite's own message is used.
    const int primary = code & 0xFF;
    if (!path_.empty() && (primary == SQLITE_FULL || primary == SQLITE_IOERR))
        if (std::string full = DiskSpaceShortage(path_); !full.empty()) return full;
    return sqlite3_errmsg(db_.get());
}

}  // namespace redline
