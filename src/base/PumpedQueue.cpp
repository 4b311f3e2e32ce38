/*
 * Keeps a mutex-guarded deque of tasks. Post appends a task and wakes one waiter; the pumping
 * thread drains the deque through RunPending or WaitAndRun.
 */
#include "base/PumpedQueue.h"

namespace pelorane::base {

void CPumpedQueue::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    posted_.notify_one();
}

int CPumpedQueue::RunPending() {
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) return ran;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The task runs outside the lock so that it can Post again. Tasks it posts are run by this
        // same loop before it returns.
        task();
        ++ran;
    }
}

bool CPumpedQueue::WaitAndRun(std::chrono::milliseconds limit) {
    {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wake-ups and tasks posted before the wait began.
        if (!posted_.wait_for(lock, limit, [this] { return !tasks_.empty(); })) return false;
    }
    RunPending();
    return true;
}

void CPumpedQueue::Discard() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
}

}  // namespace pelorane::base
