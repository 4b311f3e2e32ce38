#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace pelorane::publish {

// The state messages waiting for the broker, at most `bound` of them. When it is full the
// oldest goes, so that the newest state is always the one kept; the count of those that
// went is kept too. Any thread may use it; no call waits for more than the lock.
class CStateQueue {
public:
    explicit CStateQueue(size_t bound);

    void Push(std::string payload);
    // A message taken out that could not be sent; dropped when newer ones fill the queue.
    void PutBack(std::string payload);
    std::optional<std::string> Pop();

    struct Counts {
        size_t queued;
        size_t bound;
        size_t highWater;  // the most ever queued at once
        uint64_t dropped;
    };
    Counts counts() const;

private:
    const size_t bound_;
    mutable std::mutex mutex_;
    std::deque<std::string> payloads_;
    size_t highWater_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace pelorane::publish
