/*
 * Builds multi-word values from read replies word by word; Take counts the words that came in
 * order, and Value combines the finished words.
 */
#include "params/WordAssembly.h"

namespace pelorane::params {

bool WordAssembly::Take(int position, int count, uint16_t word) {
    if (position == 0) taken_ = 0;
    // Example with count 2: Take(0) stores the high word and returns false, then Take(1) completes
    // the value. A skipped position, or position 6 or above, sets taken_ to -1 until a new
    // position 0 arrives.
    if (position != taken_ || position >= static_cast<int>(kMostWords)) {
        taken_ = -1;
        return false;
    }
    words_[static_cast<size_t>(position)] = word;
    ++taken_;
    return taken_ == count;
}

uint32_t WordAssembly::Value(int count) const {
    return count == 2 ? uint32_t{words_[0]} << 16 | words_[1] : words_[0];
}

}  // namespace pelorane::params
