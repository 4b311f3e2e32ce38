#include "shell/QtUiQueue.h"

#include <QMetaObject>

namespace pelorane::shell {

CQtUiQueue::CQtUiQueue() : receiver_(std::make_unique<QObject>()) {}

void CQtUiQueue::Post(std::function<void()> task) {
    std::lock_guard guard(lock_);
    if (!receiver_) return;
    QMetaObject::invokeMethod(receiver_.get(), std::move(task), Qt::QueuedConnection);
}

void CQtUiQueue::Discard() {
    std::unique_ptr<QObject> receiver;
    {
        std::lock_guard guard(lock_);
        receiver = std::move(receiver_);
    }
    // Deleting the receiver drops the invocations still queued for it.
}

}  // namespace pelorane::shell
