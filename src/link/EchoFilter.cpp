/*
 * Holds back incoming bytes while they repeat the last sent frame: FrameLeft arms the comparison
 * and Filter says, after each arrival, which bytes to pass on. One buffer is reused, so a returned
 * span holds only until the next call.
 */
#include "link/EchoFilter.h"

namespace pelorane::link {
namespace {

// The function code follows a one-byte or a six-byte address; both single writes answer
// with a copy of the request.
bool IsSingleWrite(std::span<const uint8_t> frame) {
    for (std::size_t addressLength : {std::size_t{1}, std::size_t{6}}) {
        // A single write is recognised by a total length of address plus 7 and a function byte of
        // 5 or 6.
        if (frame.size() == addressLength + 7) {
            const uint8_t function = frame[addressLength];
            return function == 5 || function == 6;
        }
    }
    return false;
}

}  // namespace

void CEchoFilter::FrameLeft(std::span<const uint8_t> frame) {
    frame_.assign(frame.begin(), frame.end());
    matched_ = 0;
    // An empty frame arms nothing, so later bytes pass straight through and frame_ is never
    // indexed.
    comparing_ = !frame_.empty();
    copyIsReply_ = IsSingleWrite(frame_);
}

std::span<const uint8_t> CEchoFilter::Filter(uint8_t byte) {
    released_.clear();
    if (!comparing_) {
        released_.push_back(byte);
        return released_;
    }
    if (byte == frame_[matched_]) {
        if (++matched_ < frame_.size()) return {};
        comparing_ = false;
        // For a single write the copy is the reply and is released whole; otherwise it is dropped
        // and only echoSeen records it.
        if (copyIsReply_) {
            released_ = frame_;
        } else {
            echoSeen_ = true;
        }
        return released_;
    }
    // At the first mismatch the matched prefix and the new byte go out in arrival order: sent 01
    // 03, received 01 07 releases 01 07. Comparison stays off until the next FrameLeft.
    comparing_ = false;
    released_.assign(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(matched_));
    released_.push_back(byte);
    return released_;
}

}  // namespace pelorane::link
