/*
 * A mutex-guarded deque of state payloads that never grows past bound_. Push drops from the front
 * when full, and PutBack gives up its own payload instead.
 */
#include "publish/StateQueue.h"

#include <algorithm>

namespace pelorane::publish {

// A bound of 0 becomes 1, so a full queue always has an element for Push to drop.
CStateQueue::CStateQueue(size_t bound) : bound_(std::max<size_t>(bound, 1)) {}

void CStateQueue::Push(std::string payload) {
    const std::lock_guard lock(mutex_);
    // With a bound of 2, pushing a, b, c leaves b, c and a dropped count of 1.
    if (payloads_.size() == bound_) {
        payloads_.pop_front();
        ++dropped_;
    }
    payloads_.push_back(std::move(payload));
    highWater_ = std::max(highWater_, payloads_.size());
}

void CStateQueue::PutBack(std::string payload) {
    const std::lock_guard lock(mutex_);
    // When full, the returned message is the one dropped, since the queue holds only newer ones.
    if (payloads_.size() == bound_) {
        ++dropped_;
        return;
    }
    payloads_.push_front(std::move(payload));
}

std::optional<std::string> CStateQueue::Pop() {
    const std::lock_guard lock(mutex_);
    if (payloads_.empty()) return std::nullopt;
    std::string payload = std::move(payloads_.front());
    payloads_.pop_front();
    return payload;
}

CStateQueue::Counts CStateQueue::counts() const {
    const std::lock_guard lock(mutex_);
    return {payloads_.size(), bound_, highWater_, dropped_};
}

}  // namespace pelorane::publish
