#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace pelorane::recording {

// Distinct texts numbered in the order of first use. An export adds millions of texts,
// so the lookup is an open-addressing table of text numbers with their hashes kept
// beside the texts: far fewer cache misses than a node-based map.
class CTextTable {
public:
    // The number of `text`, added at the end when it is new.
    uint32_t Intern(std::string_view text);
    const std::deque<std::string>& Texts() const { return texts_; }

private:
    static constexpr uint32_t kEmptySlot = 0;  // slots hold text number + 1

    void Grow();
    size_t SlotOf(size_t hash) const { return hash & (slots_.size() - 1); }

    std::deque<std::string> texts_;
    std::vector<size_t> hashes_;   // hashes_[n] is the hash of texts_[n]
    std::vector<uint32_t> slots_;  // a power of two long, at most half full
};

}  // namespace pelorane::recording
