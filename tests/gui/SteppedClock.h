#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/Clock.h"
#include "base/VirtualClock.h"

namespace pelorane::shell::testing {

// Virtual time for a program that runs its own poll thread, as the console program does:
// the poll thread's sleep between two ticks ends only when the test steps, and Step returns
// once the tick is done and the thread sleeps again. So the thread ticks in step with the
// test as a tick called by hand would. Sleeps on the thread that made the clock pass at once.
class CSteppedClock final : public base::Clock {
public:
    explicit CSteppedClock(base::CVirtualClock& time) : time_(time) {}

    uint32_t TickMs() const override { return time_.TickMs(); }
    std::tm LocalTime() const override { return time_.LocalTime(); }
    void SleepMs(uint32_t ms) const override;

    // One sleep of the poll thread ends; returns when its tick is done.
    void Step();
    // Sleeps end at once from now on: the poll thread can be stopped.
    void Release();

private:
    base::CVirtualClock& time_;
    const std::thread::id owner_ = std::this_thread::get_id();
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    mutable int granted_ = 0;
    mutable bool sleeping_ = false;
    bool released_ = false;
};

}  // namespace pelorane::shell::testing
