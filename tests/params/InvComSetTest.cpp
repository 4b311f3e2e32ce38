/*
 * Drives the CInvComSet engine through TestPage over a fake link and a fake clock, advancing the
 * clock one tick at a time and answering each request with a counting reply. The tests pin the
 * timing: a request on the fourth tick, a repeat every 1600 ms and a time-out 6400 ms after a
 * block's first send. They also check that only words tagged with the outstanding sequence are
 * taken and that blocks are read in turn. A write or command waits for an idle point, and stopped
 * and recovering engines behave as the last tests show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeExchangeLink.h"
#include "TestPage.h"
#include "params/InvComSet.h"

namespace pelorane::params {
namespace {

using testing::FakeExchangeLink;
using testing::TestPage;
using Kind = FakeExchangeLink::Kind;

class InvComSetTest : public ::testing::Test {
protected:
    // blocks sets how many read blocks the test page cycles through; the time-out sink records the
    // clock at each time-out so a test can measure its delay from a send.
    explicit InvComSetTest(int blocks = 3) : page_(link_, blocks) {
        page_.SetTimeOutSink([this] { timeOuts_.push_back(clock_.TickMs()); });
    }

    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            // The clock moves before OnTick, so the n-th tick runs at 1000 + n * kTickMs.
            clock_.Advance(CInvComSet::kTickMs);
            page_.OnTick();
        }
    }
    // Ticks until the next request leaves; the number of ticks it took.
    int TickUntilSent() {
        const size_t before = link_.requests.size();
        for (int ticks = 1; ticks <= 100; ++ticks) {
            Tick();
            if (link_.requests.size() > before) return ticks;
        }
        // Gives -1 if nothing is sent within 100 ticks.
        return -1;
    }
    void Answer() {
        // CountingReply tags each word with the latest request's sequence, so it answers whatever
        // is outstanding now.
        for (const link::ReplyWord& word : link_.CountingReply()) page_.OnWord(word);
    }
    // Blocks (or writes) requested by the next n requests, each answered.
    std::vector<int> RunRequests(int n) {
        std::vector<int> regs;
        for (int i = 0; i < n; ++i) {
            TickUntilSent();
            regs.push_back(link_.requests.back().reg);
            Answer();
        }
        return regs;
    }

    support::FakeClock clock_{1000};
    FakeExchangeLink link_{clock_};
    TestPage page_;
    std::vector<uint32_t> timeOuts_;
};

TEST_F(InvComSetTest, FirstRequestLeavesOnTheFourthTickAndSoDoesEachAfterAReply) {
    EXPECT_EQ(TickUntilSent(), 4);
    Answer();
    EXPECT_EQ(link_.exchangeState(), link::kIdle);
    // Three idle ticks after the reply: the next request leaves 600 to 800 ms after it.
    EXPECT_EQ(TickUntilSent(), 4);
}

TEST_F(InvComSetTest, WithoutReplyFourSendsThenTheMessageAt6400AndSilence) {
    TickUntilSent();
    const uint32_t first = link_.requests.front().tick;
    Tick(600);  // two minutes

    std::vector<uint32_t> sentAt;
    for (const auto& request : link_.requests) {
        EXPECT_EQ(request.reg, 100) << "the same request is repeated";
        sentAt.push_back(request.tick - first);
    }
    // Since 16 ticks are 3200 ms, each tick is 200 ms, and a repeat every 8 ticks gives sends at
    // 0, 1600, 3200 and 4800 ms, then the time-out at 6400 ms and nothing more.
    EXPECT_EQ(sentAt, (std::vector<uint32_t>{0, 1600, 3200, 4800}));
    ASSERT_EQ(timeOuts_.size(), 1u);
    EXPECT_EQ(timeOuts_[0] - first, 6400u);
    EXPECT_TRUE(page_.stopped());
    // Once stopped, OnTick reports kStopped.
    EXPECT_EQ(page_.OnTick(), CInvComSet::kStopped);
}

TEST_F(InvComSetTest, AReplyAfterRepeatsGivesTheNextBlockItsOwnFiveSeconds) {
    TickUntilSent();
    Tick(16);  // two repeats, 3200 ms waited
    ASSERT_EQ(link_.requests.size(), 3u);
    Answer();
    TickUntilSent();
    const uint32_t second = link_.requests.back().tick;
    EXPECT_EQ(link_.requests.back().reg, 200);
    Tick(100);
    ASSERT_EQ(timeOuts_.size(), 1u);
    // The time-out counts from the second block's first send, so repeats of the first block do not
    // shorten it.
    EXPECT_EQ(timeOuts_[0] - second, 6400u);
}

TEST_F(InvComSetTest, AStepTheLinkRefusesEndsInTheMessageNotInSilence) {
    // A refused send leads to the time-out like an unanswered one: the engine stops with one
    // message instead of retrying with no end.
    link_.RefuseSending(true);
    Tick(100);
    EXPECT_EQ(timeOuts_.size(), 1u);
    EXPECT_TRUE(page_.stopped());
}

TEST_F(InvComSetTest, WordsOfOtherRequestsAreNotTaken) {
    TickUntilSent();
    const auto stale = link_.CountingReply();
    // After 8 ticks the request is sent again with a new sequence, so the words captured earlier
    // carry an old sequence and must be dropped.
    Tick(8);  // repeated: a new request, a new sequence
    ASSERT_EQ(link_.requests.size(), 2u);
    for (const auto& word : stale) page_.OnWord(word);
    EXPECT_TRUE(page_.decoded.empty());
    EXPECT_NE(link_.exchangeState(), link::kIdle);

    Answer();
    EXPECT_EQ(page_.decoded, (std::vector<int>{100, 101}));
    // The same reply handed over twice is taken once.
    for (const auto& word : link_.CountingReply()) page_.OnWord(word);
    // The duplicate reply is dropped, and blockIndex has advanced only once, to 1.
    EXPECT_EQ(page_.decoded.size(), 2u);
    EXPECT_EQ(page_.blockIndex(), 1);
}

TEST_F(InvComSetTest, BlocksRunInTurnAndAOneOffBlockReturnsToTheFirst) {
    EXPECT_EQ(RunRequests(5), (std::vector<int>{100, 200, 300, 100, 200}));
    page_.ReadOnce(10);
    // ReadOnce(10) reads block 10, at register 1100, next; the cycle then restarts at block 0
    // instead of going on to block 2.
    EXPECT_EQ(RunRequests(3), (std::vector<int>{1100, 100, 200}));
}

class LongCycleTest : public InvComSetTest {
protected:
    // Fourteen blocks make block 10 part of the ordinary cycle.
    LongCycleTest() : InvComSetTest(14) {}
};

// Block 10 is an ordinary block of a page with 14 blocks: the cycle goes on to 11.
TEST_F(LongCycleTest, BlockTenOfALongCycleIsNotAOneOffRead) {
    const auto regs = RunRequests(15);
    // Block n asks for register 100 * (n + 1), so the tenth request onward reads blocks 9 to 13 at
    // 1000 to 1400 and then wraps to block 0 at 100.
    EXPECT_EQ(std::vector<int>(regs.begin() + 9, regs.end()),
              (std::vector<int>{1000, 1100, 1200, 1300, 1400, 100}));
}

TEST_F(InvComSetTest, AWriteSequenceStartsAtAnIdlePointAndEndsOnceAfterItsLastReply) {
    TickUntilSent();  // block 0 outstanding
    // The write sequence with kWriteIso and a count of 4 is accepted while block 0 is outstanding,
    // but it starts only after that reply.
    ASSERT_TRUE(page_.RequestOperation(kWriteSet, kWriteIso, 4));
    EXPECT_EQ(page_.operation(), kReadCycle) << "a command never interrupts a read";
    Answer();
    EXPECT_EQ(page_.decoded, (std::vector<int>{100, 101}));
    EXPECT_EQ(page_.operation(), kWriteSet);

    // The four writes go to registers 500 to 503, and the first carries the value kWriteIso, as
    // checked below.
    EXPECT_EQ(RunRequests(3), (std::vector<int>{500, 501, 502}));
    EXPECT_TRUE(page_.done.empty());
    EXPECT_FALSE(page_.RequestOperation(kClearEnergy)) << "one operation at a time";
    EXPECT_EQ(RunRequests(1), (std::vector<int>{503}));
    // done gets its single entry, true, only after the reply to the last write.
    EXPECT_EQ(page_.done, (std::vector<bool>{true}));
    EXPECT_EQ(link_.requests[1].values, (std::vector<uint16_t>{kWriteIso}));
    EXPECT_EQ(page_.decoded.size(), 2u) << "write replies are not decoded";
    // Reading resumes where it stopped.
    EXPECT_EQ(RunRequests(2), (std::vector<int>{200, 300}));
}

TEST_F(InvComSetTest, ACommandIsOneExchangeAndReadingFollows) {
    ASSERT_TRUE(page_.RequestOperation(kSelfTest));
    TickUntilSent();
    EXPECT_EQ(link_.requests.back().kind, Kind::SelfTest);
    Answer();
    EXPECT_EQ(page_.done, (std::vector<bool>{true}));
    EXPECT_EQ(page_.operation(), kReadCycle);
    EXPECT_EQ(RunRequests(1), (std::vector<int>{100}));
}

TEST_F(InvComSetTest, StoppedEngineSendsNothingAndTakesNoWord) {
    TickUntilSent();
    // The engine's outstanding sequence equals the link's, so the Answer after Stop would be taken
    // if Stop did not block it.
    ASSERT_EQ(page_.OutstandingSequence(), link_.record().sequence);
    page_.Stop();
    Answer();
    Tick(100);
    EXPECT_TRUE(page_.decoded.empty());
    EXPECT_EQ(link_.requests.size(), 1u);
    EXPECT_TRUE(timeOuts_.empty());
}

// A recovering engine after the time-out: a read goes out again, a command asked for
// during the silent read still goes out at the next idle point, but an unanswered one
// does not.
TEST_F(InvComSetTest, ARecoveringEngineSendsAPendingCommandButNotAnUnansweredOne) {
    page_.Recover();
    TickUntilSent();
    ASSERT_TRUE(page_.RequestOperation(kSelfTest));
    // 32 ticks, 6400 ms, let the read time out; the receiver is reset once, and the pending
    // command survives.
    Tick(32);
    ASSERT_EQ(timeOuts_.size(), 1u);
    EXPECT_EQ(link_.receiverResets, 1);
    EXPECT_EQ(page_.abandoned, 0) << "the read, not the command, went unanswered";
    // OnTick returns 0, not kStopped: a recovering engine keeps running after a time-out.
    EXPECT_EQ(page_.OnTick(), 0);

    TickUntilSent();
    EXPECT_EQ(link_.requests.back().kind, Kind::SelfTest);
    Tick(32);
    EXPECT_EQ(timeOuts_.size(), 2u);
    // The command itself went unanswered, so it is counted as abandoned and the engine goes back
    // to reading.
    EXPECT_EQ(page_.abandoned, 1);
    EXPECT_EQ(page_.operation(), kReadCycle);
    EXPECT_TRUE(page_.done.empty());

    EXPECT_EQ(RunRequests(2), (std::vector<int>{100, 200})) << "block 0 was never answered";
    // The abandoned command's completion is reported, as true, only with the first read reply
    // after it.
    EXPECT_EQ(page_.done, (std::vector<bool>{true})) << "given back with the first reply";
}

}  // namespace
}  // namespace pelorane::params
