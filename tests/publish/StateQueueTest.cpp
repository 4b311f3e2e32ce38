#include <gtest/gtest.h>

#include "publish/StateQueue.h"

namespace pelorane::publish {
namespace {

// A broker away for longer than the queue holds: the newest states stay, in order.
TEST(StateQueue, KeepsTheNewestWithinItsBound) {
    CStateQueue queue(3);
    for (int i = 1; i <= 5; ++i) queue.Push(std::to_string(i));
    const CStateQueue::Counts counts = queue.counts();
    EXPECT_EQ(counts.queued, 3u);
    EXPECT_EQ(counts.highWater, 3u);
    EXPECT_EQ(counts.dropped, 2u);
    EXPECT_EQ(queue.Pop(), "3");
    // A message that could not be sent goes first again, unless newer ones filled its place.
    queue.PutBack("3");
    EXPECT_EQ(queue.Pop(), "3");
    queue.Push("6");
    queue.PutBack("3");
    EXPECT_EQ(queue.counts().dropped, 3u);
    EXPECT_EQ(queue.Pop(), "4");
    EXPECT_EQ(queue.Pop(), "5");
    EXPECT_EQ(queue.Pop(), "6");
    EXPECT_EQ(queue.Pop(), std::nullopt);
}

TEST(StateQueue, HoldsAtLeastOne) {
    CStateQueue queue(0);
    queue.Push("a");
    queue.Push("b");
    EXPECT_EQ(queue.Pop(), "b");
}

}  // namespace
}  // namespace pelorane::publish
