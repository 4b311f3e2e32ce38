#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pelorane::params {

// Puts together a value that spans several registers, the first word the most significant,
// from the words of a read reply as they come. A value is taken only when every word came
// in order, each just after the one before it: a word missing or out of place drops the
// value rather than mixing words of two readings.
class WordAssembly {
public:
    static constexpr size_t kMostWords = 6;

    // The word at `position` of a value of `count` words; true when it completes the value.
    bool Take(int position, int count, uint16_t word);
    // The next value starts afresh: a first word is needed.
    void Restart() { taken_ = 0; }

    // The words of the value last completed, the first at index 0.
    const std::array<uint16_t, kMostWords>& words() const { return words_; }
    uint16_t word(size_t index) const { return words_[index]; }
    // The value of `count` words: two words as one 32-bit value, else the first word.
    uint32_t Value(int count) const;

private:
    std::array<uint16_t, kMostWords> words_{};
    int taken_ = 0;  // words of the value taken in order; -1 once one was out of place
};

}  // namespace pelorane::params
