#pragma once

#include <functional>
#include <memory>

#include "base/UiQueue.h"

namespace pelorane::base {

// Posts tasks for an owner that may be destroyed while some are still queued: those are
// dropped, not run. The owner is destroyed on the user interface thread, where the tasks run.
class CGuardedPoster {
public:
    explicit CGuardedPoster(UiQueue& queue) : queue_(queue) {}

    void Post(std::function<void()> task) {
        queue_.Post([alive = std::weak_ptr<int>(alive_), task = std::move(task)] {
            if (alive.lock()) task();
        });
    }

private:
    UiQueue& queue_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace pelorane::base
