#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/UiQueue.h"

namespace pelorane::base {

// A UiQueue for a thread that has no event loop of its own (the console and the tests):
// that thread pumps it.
class CPumpedQueue final : public UiQueue {
public:
    void Post(std::function<void()> task) override;

    // Runs what is queued now (and what those tasks post), returns how many ran.
    int RunPending();
    // Waits up to the limit for a task, then runs everything queued. False on time-out.
    bool WaitAndRun(std::chrono::milliseconds limit);
    // Forgets queued tasks without running them (at shutdown).
    void Discard();

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace pelorane::base
