#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pelorane::recording {

// The sheet's value numbers of values one column has already printed, keyed by the value's
// 32 bits. An export prints millions of cells but a column's values repeat, and printing and
// interning a text costs more than the rest of the export together. Direct-mapped: a value
// whose slot another value took is simply printed again.
class CTextMemo {
public:
    bool Find(uint32_t bits, uint32_t& number) const {
        const Slot& slot = slots_[SlotOf(bits)];
        if (slot.numberPlusOne == 0 || slot.bits != bits) return false;
        number = slot.numberPlusOne - 1;
        return true;
    }
    void Remember(uint32_t bits, uint32_t number) { slots_[SlotOf(bits)] = {bits, number + 1}; }

private:
    // Eight bytes a slot and 2048 slots: the memos of all 51 columns of an export stay
    // within a core's second-level cache.
    struct Slot {
        uint32_t bits = 0;
        uint32_t numberPlusOne = 0;  // 0: a free slot (a sheet never holds 2^32 texts)
    };
    static constexpr int kSlotBits = 11;

    // Multiplicative hashing: floats differ mostly in their low mantissa bits.
    static size_t SlotOf(uint32_t bits) { return (bits * 0x9E3779B1u) >> (32 - kSlotBits); }

    std::array<Slot, size_t{1} << kSlotBits> slots_{};
};

}  // namespace pelorane::recording
