/*
 * Lets the poll thread sleep only one tick at a time. SleepMs on another thread waits for a grant
 * from Step, and Step waits for that sleep, grants it, then waits for the next one.
 */
#include "SteppedClock.h"

namespace pelorane::shell::testing {

void CSteppedClock::SleepMs(uint32_t ms) const {
    if (std::this_thread::get_id() != owner_) {
        std::unique_lock lock(lock_);
        sleeping_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return granted_ > 0 || released_; });
        if (granted_ > 0) --granted_;
        sleeping_ = false;
    }
    // Virtual time advances on every path, released sleeps included.
    time_.Advance(ms);
}

void CSteppedClock::Step() {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [this] { return sleeping_ || released_; });
    ++granted_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return (sleeping_ && granted_ == 0) || released_; });
}

void CSteppedClock::Release() {
    std::lock_guard lock(lock_);
    released_ = true;
    changed_.notify_all();
}

}  // namespace pelorane::shell::testing
