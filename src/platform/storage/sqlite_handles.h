#pragma once
// Owning handles for SQLite connections and prepared statements, so each is released in one place.

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace redline {

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};

using SqliteDatabase = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

/// Compiles `sql` for repeated use; null if it does not compile (the reason is in sqlite3_errmsg).
SqliteStatement PrepareStatement(sqlite3* db, const char* sql);

/// Runs constant SQL (no values from outside); false with `error` set if it fails.
[[nodiscard]] bool ExecuteSql(sqlite3* db, const char* sql, std::string& error);
/// Rolls back the open transaction, if any. Best effort: it runs after a failure that has
/// already been reported, and a failed rollback leaves nothing more to undo.
void RollBack(sqlite3* db);

/// Resets a statement and drops its bindings when it goes out of scope, so no statement is left
/// holding a read transaction open or pointing at a caller's buffer.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace redline
