/*
 * Releases SQLite connections and statements for their owning handles, and wraps compiling,
 * running and rolling back SQL.
 */
#include "platform/storage/sqlite_handles.h"

#include <sqlite3.h>

namespace redline {

void SqliteCloser::operator()(sqlite3* db) const {
    // Accepts a connection that still has unfinalized statements; SQLite then frees it after the
    // last one is finalized.
    sqlite3_close_v2(db);
}

void SqliteFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteStatement PrepareStatement(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return SqliteStatement(raw);
}

bool ExecuteSql(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

void RollBack(sqlite3* db) {
    // Autocommit is off only inside a transaction, and ROLLBACK outside one is an error.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

StatementUse::~StatementUse() {
    // A reset alone would keep the bindings.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

}  // namespace redline
