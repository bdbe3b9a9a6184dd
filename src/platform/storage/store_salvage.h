#pragma once
// Reading what is left of a damaged store file straight from its pages, without SQLite, so that a
// page SQLite cannot read costs only the keys on that page.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace redline {

/// One row of the store's table as found on a page: the value's kind (0 integer, 1 float, 2 text)
/// and the value in the member of that kind.
struct SalvagedRow {
    std::string key;
    int kind = 0;
    int64_t integer = 0;
    /// NaN when a float row holds SQL NULL (how the store keeps a NaN).
    double real = 0;
    std::string text;
};

struct SalvageCount {
    /// Rows found whole and handed on.
    int rows = 0;
    /// Cells on table pages that could not be read as a row of the store.
    int unreadableRows = 0;
    /// Pages that are neither a readable page of a table nor free.
    int unreadablePages = 0;
};

/// Reads every row of the store's table that can still be read from the database `file` and its
/// write-ahead log (`file`-wal, when there is one), page by page, and hands each to `take`. Only
/// reads; the files are left as they are.
SalvageCount SalvageStoreRows(const std::filesystem::path& file,
                              const std::function<void(const SalvagedRow&)>& take);

}  // namespace redline
