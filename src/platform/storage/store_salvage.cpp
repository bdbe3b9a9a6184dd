/*
 * Recovers store rows straight from the bytes of a database file, without going through SQLite.
 * SalvageStoreRows builds a PageImage from the file and its write-ahead log, sets the free pages
 * apart, then visits the remaining pages by number instead of descending the tree, so a broken
 * parent does not hide its children. Each index cell is cut out with a Cursor and parsed by
 * ReadRow; accepted rows go to the caller's callback in page order, and the rest are only counted.
 */
#include "platform/storage/store_salvage.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace redline {
namespace {

namespace fs = std::filesystem;

// The numbers below are SQLite's documented file format: a 100-byte header on page 1, b-tree
// pages whose first byte gives their kind, and records of varint serial types.
constexpr size_t kFileHeaderSize = 100;
// The store's table is WITHOUT ROWID, so its rows sit in index pages, and interior pages carry
// whole rows just as leaves do.
constexpr uint8_t kInteriorIndexPage = 2, kInteriorTablePage = 5, kLeafIndexPage = 10,
                  kLeafTablePage = 13;
constexpr uint32_t kDefaultPageSize = 4096;

// A file that cannot be opened reads as empty, which later means no pages or no log.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Checks no bounds: the caller must know that `at + width` lies within `bytes`. The bytes 0x10
// 0x00 give 4096.
uint32_t BigEndian(std::string_view bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

/// Reads bytes within one page, refusing any read past its end.
class Cursor {
public:
    Cursor(std::string_view bytes, size_t at) : bytes_(bytes), at_(at) {}
    // Each byte adds seven bits while its high bit says more follow; a ninth byte adds all eight,
    // filling 64. For example 0x81 0x01 gives (1 << 7) | 1 = 129.
    bool Varint(uint64_t& out) {
        out = 0;
        for (int i = 0; i < 9; ++i) {
            if (at_ >= bytes_.size()) return false;
            const auto byte = static_cast<uint8_t>(bytes_[at_++]);
            if (i == 8) {
                out = (out << 8) | byte;
                return true;
            }
            out = (out << 7) | (byte & 0x7F);
            if (!(byte & 0x80)) return true;
        }
        return true;
    }
    bool Take(size_t count, std::string_view& out) {
        // Comparing with what is left avoids overflow for a huge `count`, and the clamp stops the
        // subtraction from wrapping when the cursor started past the end.
        if (count > bytes_.size() - std::min(at_, bytes_.size())) return false;
        out = bytes_.substr(at_, count);
        at_ += count;
        return true;
    }

private:
    std::string_view bytes_;
    size_t at_;
};

/// One column of a record: its serial type and its bytes.
struct Column {
    uint64_t type = 0;
    // A view into the page image, valid only while that image lives.
    std::string_view bytes;
};

// Types 0, 8 and 9 (null and the constants 0 and 1) take no bytes. From 12 up, even types are
// blobs and odd ones text: 23 is text of (23 - 12) / 2 = 5 bytes.
size_t ColumnSize(uint64_t type) {
    static constexpr size_t sizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10) return sizes[type];
    if (type < 12) return std::numeric_limits<size_t>::max();  // reserved: never valid
    return static_cast<size_t>((type - 12) / 2);
}

bool IsInteger(uint64_t type) {
    return (type >= 1 && type <= 6) || type == 8 || type == 9;
}

int64_t IntegerOf(const Column& c) {
    // Types 8 and 9 must be handled first, since they have no byte to take the sign from.
    if (c.type == 8) return 0;
    if (c.type == 9) return 1;
    // Starting from all ones extends the sign of a short negative number: the single byte 0xFE
    // becomes -2.
    uint64_t value = static_cast<uint8_t>(c.bytes[0]) & 0x80 ? ~uint64_t{0} : 0;
    for (char b : c.bytes) value = (value << 8) | static_cast<uint8_t>(b);
    return static_cast<int64_t>(value);
}

double RealOf(const Column& c) {
    uint64_t bits = 0;
    for (char b : c.bytes) bits = (bits << 8) | static_cast<uint8_t>(b);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// Parses a record of exactly (key text, kind, value of that kind) into `row`.
bool ReadRow(std::string_view payload, SalvagedRow& row) {
    Cursor header(payload, 0);
    uint64_t headerSize = 0;
    if (!header.Varint(headerSize) || headerSize > payload.size()) return false;
    // The header size counts its own varint, and this view ends with the header, so reading types
    // cannot stray into the values. A header of 04 17 08 01 means types 23, 8 and 1: a five-byte
    // key, kind 0 and a one-byte integer.
    Cursor types(payload.substr(0, headerSize), 0);
    uint64_t skip;
    types.Varint(skip);
    Column columns[3];
    size_t count = 0;
    for (uint64_t type; count <= 3 && types.Varint(type); ++count) {
        // A fourth column means the record is not a row of the store's table.
        if (count == 3) return false;
        columns[count].type = type;
    }
    if (count != 3) return false;
    Cursor body(payload, headerSize);
    for (Column& c : columns) {
        const size_t size = ColumnSize(c.type);
        if (size == std::numeric_limits<size_t>::max() || !body.Take(size, c.bytes)) return false;
    }
    const auto isText = [](const Column& c) { return c.type >= 13 && c.type % 2 == 1; };
    if (!isText(columns[0]) || !IsInteger(columns[1].type)) return false;
    row.key.assign(columns[0].bytes);
    row.kind = static_cast<int>(IntegerOf(columns[1]));
    const Column& value = columns[2];
    switch (row.kind) {
        case 0:
            if (!IsInteger(value.type)) return false;
            row.integer = IntegerOf(value);
            // Integers are written as 32-bit values, so a wider one is taken as damage. `row` is
            // already partly filled by then; the caller drops it.
            return row.integer >= std::numeric_limits<int32_t>::min() &&
                   row.integer <= std::numeric_limits<int32_t>::max();
        case 1:
            // SQLite stores NaN as NULL, so a null here is a value, not a loss.
            if (value.type == 0)
                row.real = std::numeric_limits<double>::quiet_NaN();
            else if (value.type == 7)
                row.real = RealOf(value);
            else if (IsInteger(value.type))
                row.real = static_cast<double>(IntegerOf(value));
            else
                return false;
            return true;
        case 2:
            if (!isText(value)) return false;
            row.text.assign(value.bytes);
            return true;
        default:
            return false;
    }
}

/// The pages of the database as they stand after the last commit in its write-ahead log.
class PageImage {
public:
    explicit PageImage(const fs::path& file) : main_(ReadFile(file)) {
        pageSize_ = kDefaultPageSize;
        if (main_.size() >= kFileHeaderSize && main_.starts_with("SQLite format 3")) {
            // The two-byte field cannot hold 65536, so 1 stands for it. A size that is not a power
            // of two from 512 to 65536 leaves the default in place.
            const uint32_t size = BigEndian(main_, 16, 2);
            const uint32_t fromHeader = size == 1 ? 65536 : size;
            if (fromHeader >= 512 && fromHeader <= 65536 && (fromHeader & (fromHeader - 1)) == 0)
                pageSize_ = fromHeader;
            reserved_ = static_cast<uint8_t>(main_[20]);
        }
        // Counted from the file's length, dropping a partial last page: 10000 bytes at 4096 make 2
        // pages. A commit in the log replaces this count.
        pageCount_ = static_cast<uint32_t>(main_.size() / pageSize_);
        // Must come after the page size is settled, because the log's frames are measured with it.
        ReadLog(ReadFile(fs::path(file) += "-wal"));
    }

    uint32_t PageCount() const { return pageCount_; }
    uint32_t PageSize() const { return pageSize_; }
    // Never below 512 - 255 = 257, which keeps the payload limit in SalvageStoreRows from
    // wrapping.
    size_t UsableSize() const { return pageSize_ - std::min<size_t>(reserved_, pageSize_ / 2); }
    /// Page `number` (from 1); empty past the end.
    std::string_view Page(uint32_t number) const {
        if (number < 1 || number > pageCount_) return {};
        // The logged copy is newer than the one in the main file, so it wins.
        if (auto it = logged_.find(number); it != logged_.end()) return it->second;
        const size_t at = static_cast<size_t>(number - 1) * pageSize_;
        if (at + pageSize_ > main_.size()) return {};
        return std::string_view(main_).substr(at, pageSize_);
    }

private:
    // Frames after the last commit frame, or of another generation of the log, are not part of
    // the database.
    void ReadLog(const std::string& log) {
        constexpr size_t kLogHeader = 32, kFrameHeader = 24;
        if (log.size() < kLogHeader || BigEndian(log, 8, 4) != pageSize_) return;
        const uint32_t magic = BigEndian(log, 0, 4);
        if (magic != 0x377f0682 && magic != 0x377f0683) return;
        std::map<uint32_t, std::string_view> pending;
        for (size_t at = kLogHeader; at + kFrameHeader + pageSize_ <= log.size();
             at += kFrameHeader + pageSize_) {
            // A log reused from its start can still have old frames behind the new ones; their
            // salts differ from the header's, which ends the scan.
            if (log.compare(at + 8, 8, log, 16, 8) != 0) break;
            const uint32_t page = BigEndian(log, at, 4);
            pending[page] = std::string_view(log).substr(at + kFrameHeader, pageSize_);
            // Only a transaction's last frame carries a nonzero size, the database's page count
            // after it. With frames for pages 2, 5 (commit, 6) and 3, pages 2 and 5 are applied,
            // the count becomes 6, and page 3 stays pending and is dropped.
            if (const uint32_t commitSize = BigEndian(log, at + 4, 4); commitSize != 0) {
                // Copied because `log` is a temporary that dies when the constructor ends.
                for (const auto& [number, bytes] : pending) logged_[number] = std::string(bytes);
                pending.clear();
                pageCount_ = commitSize;
            }
        }
    }

    std::string main_;
    uint32_t pageSize_ = kDefaultPageSize;
    uint8_t reserved_ = 0;
    uint32_t pageCount_ = 0;
    std::map<uint32_t, std::string> logged_;
};

/// The free pages listed from page 1, so stale rows on them are not brought back.
std::set<uint32_t> FreePages(const PageImage& image) {
    std::set<uint32_t> free;
    const std::string_view first = image.Page(1);
    if (first.size() < kFileHeaderSize) return free;
    uint32_t trunk = BigEndian(first, 32, 4);
    // Stopping at a page already in the set ends the walk when damage has linked the list into a
    // loop.
    while (trunk != 0 && trunk <= image.PageCount() && !free.count(trunk)) {
        free.insert(trunk);
        const std::string_view page = image.Page(trunk);
        if (page.size() < 8) break;
        const uint32_t leaves = BigEndian(page, 4, 4);
        // The leaf count may itself be damaged, so the page's end bounds the loop too.
        for (uint32_t i = 0; i < leaves && 8 + 4 * (i + 1) <= page.size(); ++i)
            free.insert(BigEndian(page, 8 + 4 * i, 4));
        trunk = BigEndian(page, 0, 4);
    }
    return free;
}

}  // namespace

SalvageCount SalvageStoreRows(const fs::path& file,
                              const std::function<void(const SalvagedRow&)>& take) {
    SalvageCount count;
    const PageImage image(file);
    const std::set<uint32_t> free = FreePages(image);
    // Cells end where the reserved bytes begin. With 4096 usable bytes the limit below is 4084 *
    // 64 / 255 - 23 = 1002, and a row with a longer payload counts as unreadable.
    const size_t usable = image.UsableSize();
    // The largest payload an index page keeps on the page itself; longer ones spill onto
    // overflow pages, which are not followed.
    const size_t maxLocal = (usable - 12) * 64 / 255 - 23;
    for (uint32_t number = 1; number <= image.PageCount(); ++number) {
        if (free.count(number)) continue;
        const std::string_view page = image.Page(number);
        // On page 1 the b-tree header follows the file header, though cell offsets still count
        // from the start of the page.
        const size_t start = number == 1 ? kFileHeaderSize : 0;
        if (page.size() < start + 12) {
            ++count.unreadablePages;
            continue;
        }
        const auto type = static_cast<uint8_t>(page[start]);
        if (type == kInteriorTablePage || type == kLeafTablePage) continue;  // the schema
        if (type != kInteriorIndexPage && type != kLeafIndexPage) {
            ++count.unreadablePages;
            continue;
        }
        const bool interior = type == kInteriorIndexPage;
        const size_t cells = BigEndian(page, start + 3, 2);
        const size_t pointers = start + (interior ? 12 : 8);
        // Checking the whole pointer array here keeps each offset read in the loop within the
        // page.
        if (pointers + 2 * cells > page.size()) {
            ++count.unreadablePages;
            continue;
        }
        for (size_t i = 0; i < cells; ++i) {
            const size_t at = BigEndian(page, pointers + 2 * i, 2);
            // Interior cells start with the page number of their left child.
            Cursor cell(page.substr(0, usable), at + (interior ? 4 : 0));
            uint64_t payloadSize = 0;
            std::string_view payload;
            SalvagedRow row;
            // An offset below the pointer array would land in the page's own header. One bad cell
            // costs only its own row; the loop goes on with the next.
            if (at < pointers || !cell.Varint(payloadSize) || payloadSize > maxLocal ||
                !cell.Take(static_cast<size_t>(payloadSize), payload) || !ReadRow(payload, row)) {
                ++count.unreadableRows;
                continue;
            }
            // The row lasts only for this iteration, so the callback must use or copy it before
            // returning.
            take(row);
            ++count.rows;
        }
    }
    return count;
}

}  // namespace redline
