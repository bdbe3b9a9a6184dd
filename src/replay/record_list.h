#pragma once
// RecordList: an append-only list of small plain records kept in fixed blocks. A race records
// one entry per racer per physics step for as long as it lasts; a vector would double (and copy)
// its storage as it grows, holding up to twice what it needs, while blocks are reserved one at a
// time and never move, so the list stays within one block of its records' size.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/base/assert.h"

namespace redline {

template <class T, size_t BlockSize = 512>
class RecordList {
public:
    static constexpr size_t kBlockSize = BlockSize;

    RecordList() = default;
    RecordList(const RecordList& other) { *this = other; }
    RecordList(RecordList&&) noexcept = default;
    RecordList& operator=(RecordList&&) noexcept = default;
    RecordList& operator=(const RecordList& other) {
        if (this == &other) return *this;
        clear();
        blocks_.reserve(other.blocks_.size());
        for (size_t i = 0; i < other.size(); ++i) push_back(other[i]);
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void push_back(const T& record) {
        if (size_ == blocks_.size() * BlockSize) blocks_.push_back(std::make_unique<Block>());
        (*blocks_[size_ / BlockSize])[size_ % BlockSize] = record;
        ++size_;
    }

    const T& operator[](size_t i) const {
        REDLINE_ASSERT(i < size_, "record index past the end of the list");
        return (*blocks_[i / BlockSize])[i % BlockSize];
    }

    /// Frees every block.
    void clear() {
        blocks_.clear();
        size_ = 0;
    }

    /// Bytes held by the records' blocks and the block table.
    size_t ReservedBytes() const {
        return blocks_.size() * sizeof(Block) + blocks_.capacity() * sizeof(blocks_[0]);
    }

private:
    using Block = std::array<T, BlockSize>;
    std::vector<std::unique_ptr<Block>> blocks_;
    size_t size_ = 0;
};

}  // namespace redline
