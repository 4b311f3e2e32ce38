#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeExchangeLink.h"
#include "TestPage.h"
#include "base/PumpedQueue.h"
#include "controller/MessageSink.h"
#include "params/MonitorDlg.h"

namespace pelorane::params {
namespace {

using testing::FakeExchangeLink;
using testing::TestPage;

struct Messages final : controller::MessageSink {
    void ShowMessage(const std::string& title, const std::string& text) override {
        shown.push_back(title + "|" + text);
    }
    std::vector<std::string> shown;
};

// A dialog with one page (single-phase) or two pages whose registers start at 0 and 1000.
class MonitorDlgTest : public ::testing::Test {
protected:
    void Open(int pages) {
        dialog_ = std::make_unique<CMonitorDlg>(link_, queue_, messages_);
        for (int i = 0; i < pages; ++i) {
            pages_.push_back(&dialog_->AddPage(std::make_unique<TestPage>(link_, 3, 1000 * i)));
        }
        dialog_->Start();
    }
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            clock_.Advance(CInvComSet::kTickMs);
            dialog_->DialogTick();
        }
    }
    int TickUntilSent() {
        const size_t before = link_.requests.size();
        for (int ticks = 1; ticks <= 100; ++ticks) {
            Tick();
            if (link_.requests.size() > before) return ticks;
        }
        return -1;
    }
    void Route(const std::vector<link::ReplyWord>& words) {
        for (const auto& word : words) dialog_->RouteWord(word);
    }
    int LastRegister() const { return link_.requests.back().reg; }

    support::FakeClock clock_{5000};
    FakeExchangeLink link_{clock_};
    base::CPumpedQueue queue_;
    Messages messages_;
    std::unique_ptr<CMonitorDlg> dialog_;
    std::vector<TestPage*> pages_;
};

TEST_F(MonitorDlgTest, NothingIsTickedBeforeStartOrAfterClose) {
    dialog_ = std::make_unique<CMonitorDlg>(link_, queue_, messages_);
    dialog_->AddPage(std::make_unique<TestPage>(link_, 3));
    EXPECT_EQ(dialog_->Tick(), CInvComSet::kStopped);
    dialog_->Start();
    EXPECT_EQ(TickUntilSent(), 4);
    dialog_->Close();
    Tick(100);
    EXPECT_EQ(link_.requests.size(), 1u);
}

TEST_F(MonitorDlgTest, TimeOutMessageIsPostedNotShownOnThePollThread) {
    Open(1);
    Tick(100);
    EXPECT_TRUE(messages_.shown.empty()) << "never shown from a tick";
    EXPECT_EQ(dialog_->Tick(), CInvComSet::kStopped);
    queue_.RunPending();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0],
              "Pelorane|Time out. Not recieved a respond message from COM serail port during "
              "5000ms!\n maybe connection line released, serial no not correct or machine "
              "reset!");
}

// The live page carries on after a time-out: while the inverter stays silent it times out
// every few seconds, and the user sees one message at a time.
// While the inverter stays silent a recovering page times out every few seconds: one message
// says so, and the next silence after it answered again gets its own.
TEST_F(MonitorDlgTest, ARecoveringPageShowsOneTimeOutMessageUntilTheInverterAnswers) {
    Open(1);
    pages_[0]->Recover();
    Tick(100);
    EXPECT_EQ(dialog_->Tick(), 0) << "a recovering page never stops";
    queue_.RunPending();
    EXPECT_EQ(messages_.shown.size(), 1u) << "several time-outs while the first message was up";
    Tick(100);
    queue_.RunPending();
    EXPECT_EQ(messages_.shown.size(), 1u) << "the same silence told again";
    TickUntilSent();
    Route(link_.CountingReply());
    Tick(100);
    queue_.RunPending();
    EXPECT_EQ(messages_.shown.size(), 2u) << "a new silence after an answer is not told";
}

// The page learns of every time-out, though the user sees one message, and learns of it on
// the user interface thread, where it may tell its view.
TEST_F(MonitorDlgTest, EveryTimeOutReachesItsPageThroughTheQueue) {
    Open(2);
    pages_[0]->Recover();
    Tick(100);
    EXPECT_EQ(pages_[0]->timeOutsTold, 0) << "told on the poll thread";
    queue_.RunPending();
    EXPECT_GE(pages_[0]->timeOutsTold, 2);
    EXPECT_EQ(pages_[1]->timeOutsTold, 0);
    EXPECT_EQ(messages_.shown.size(), 1u);
}

TEST_F(MonitorDlgTest, AMessageStillQueuedWhenTheDialogGoesIsDropped) {
    Open(1);
    Tick(100);
    dialog_->Close();
    dialog_.reset();
    queue_.RunPending();
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(MonitorDlgTest, WordsGoToThePageThatAskedAndOthersAreDropped) {
    Open(2);
    TickUntilSent();
    const auto reply = link_.CountingReply();
    Route({{7, reply[0].sequence + 5, 0, 2}});  // a word of no page's request
    Route(reply);
    EXPECT_EQ(pages_[0]->decoded, (std::vector<int>{100, 101}));
    EXPECT_TRUE(pages_[1]->decoded.empty());
}

TEST_F(MonitorDlgTest, TheSelectedPageTakesTheLinkOnlyAfterTheReplyAndTheIdleWait) {
    Open(2);
    TickUntilSent();
    dialog_->SelectTab(1);
    Tick(3);
    EXPECT_EQ(dialog_->activeTab(), 0) << "a reply is outstanding";
    Route(link_.CountingReply());
    EXPECT_EQ(TickUntilSent(), 4);
    EXPECT_EQ(LastRegister(), 1100);
    EXPECT_EQ(dialog_->activeTab(), 1);
}

TEST_F(MonitorDlgTest, APageThatTakesTheLinkBackWaitsTheIdleTimeAfterTheOtherPagesReply) {
    Open(2);
    TickUntilSent();
    Route(link_.CountingReply());
    Tick(3);  // page 0 has waited 600 ms when it hands the link over
    dialog_->SelectTab(1);
    TickUntilSent();
    ASSERT_EQ(LastRegister(), 1100);
    Route(link_.CountingReply());
    dialog_->SelectTab(0);
    EXPECT_EQ(TickUntilSent(), 4);
    EXPECT_EQ(LastRegister(), 200);
}

TEST_F(MonitorDlgTest, AWritingPageKeepsTheLinkUntilItIsBackToReading) {
    Open(2);
    ASSERT_TRUE(pages_[0]->RequestOperation(kWriteSet, kWriteAll, 2));
    dialog_->SelectTab(1);
    TickUntilSent();
    EXPECT_EQ(LastRegister(), 500);
    Route(link_.CountingReply());
    TickUntilSent();
    EXPECT_EQ(LastRegister(), 501);
    Route(link_.CountingReply());
    EXPECT_EQ(pages_[0]->done, (std::vector<bool>{true}));
    TickUntilSent();
    EXPECT_EQ(LastRegister(), 1100);
}

// The dialog closes between two words of a reply: the rest of that reply is nobody's, and
// the controller learns which request it was so that it does not count it as its own.
TEST_F(MonitorDlgTest, ClosingMidReplyHandsBackTheUnansweredRequest) {
    Open(1);
    TickUntilSent();
    const auto reply = link_.CountingReply();
    dialog_->RouteWord(reply[0]);
    const std::optional<uint32_t> left = dialog_->Close();
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(*left, link_.record().sequence);
    dialog_->RouteWord(reply[1]);
    EXPECT_EQ(pages_[0]->decoded, (std::vector<int>{100}));
    EXPECT_NE(link_.exchangeState(), link::kIdle) << "the page did not finish the exchange";
}

TEST_F(MonitorDlgTest, ClosingAtAnIdlePointLeavesNothingBehind) {
    Open(1);
    TickUntilSent();
    Route(link_.CountingReply());
    EXPECT_FALSE(dialog_->Close().has_value());
}

}  // namespace
}  // namespace pelorane::params
