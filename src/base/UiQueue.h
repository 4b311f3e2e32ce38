#pragma once

#include <functional>

namespace pelorane::base {

// Runs tasks later on the user interface thread, in the order they were posted. Post may
// be called from any thread and never blocks for long.
class UiQueue {
public:
    virtual ~UiQueue() = default;
    virtual void Post(std::function<void()> task) = 0;
};

}  // namespace pelorane::base
