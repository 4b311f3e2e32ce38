#pragma once

#include <QObject>
#include <memory>
#include <mutex>

#include "base/UiQueue.h"

namespace pelorane::shell {

// Runs posted tasks on the thread that created the queue (the user interface thread),
// through its event loop, in the order they were posted.
class CQtUiQueue final : public base::UiQueue {
public:
    CQtUiQueue();
    void Post(std::function<void()> task) override;
    // Drops the tasks not yet run and every later one (at shutdown).
    void Discard();

private:
    std::mutex lock_;
    std::unique_ptr<QObject> receiver_;  // under lock_; tasks run in its thread
};

}  // namespace pelorane::shell
