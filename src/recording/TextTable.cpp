/*
 * Interns texts in an open-addressing table with linear probing. Intern hashes the text, walks the
 * slots from its home slot and compares the stored hashes before the texts; Grow rebuilds the slot
 * array from the kept hashes.
 */
#include "recording/TextTable.h"

#include <functional>

namespace pelorane::recording {

uint32_t CTextTable::Intern(std::string_view text) {
    // Grows before inserting, so the new text still leaves the table at most half full. With 1024
    // slots, adding the 513th text (2 × 513 > 1024) doubles it first. The first call, with no
    // slots yet, makes 1024.
    if (2 * (texts_.size() + 1) > slots_.size()) {
        Grow();
    }
    const size_t hash = std::hash<std::string_view>{}(text);
    size_t slot = SlotOf(hash);
    while (slots_[slot] != kEmptySlot) {
        const uint32_t number = slots_[slot] - 1;
        if (hashes_[number] == hash && texts_[number] == text) {
            return number;
        }
        slot = SlotOf(slot + 1);
    }
    const auto number = static_cast<uint32_t>(texts_.size());
    texts_.emplace_back(text);
    hashes_.push_back(hash);
    slots_[slot] = number + 1;
    return number;
}

void CTextTable::Grow() {
    // Rebuilds from hashes_ alone, so no text is hashed again; text numbers stay as they were.
    slots_.assign(slots_.empty() ? 1024 : 2 * slots_.size(), kEmptySlot);
    for (uint32_t number = 0; number < hashes_.size(); ++number) {
        size_t slot = SlotOf(hashes_[number]);
        while (slots_[slot] != kEmptySlot) {
            slot = SlotOf(slot + 1);
        }
        slots_[slot] = number + 1;
    }
}

}  // namespace pelorane::recording
