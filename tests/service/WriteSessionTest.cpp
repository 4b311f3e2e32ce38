// The write session on the three-phase settings page over a fake inverter that keeps what
// is written to it (but for the registers a test makes it keep): plans on words, the
// journal's intent, progress and outcome, and the verdicts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "TempFolder.h"
#include "base/VirtualClock.h"
#include "params/ClockWords.h"
#include "params/GridPageRig.h"
#include "service/WriteSession.h"

namespace pelorane::service {
namespace {

using params::WriteResult;
using params::testing::FakeExchangeLink;
using params::testing::GridPageRig;

class WriteSessionOnGridPage : public GridPageRig {
protected:
    // The inverter takes every word written, but for those of `kept_`.
    void AnswerKeeping() {
        if (!link_.requests.empty()) {
            const FakeExchangeLink::Request& last = link_.requests.back();
            for (size_t i = 0; last.kind == FakeExchangeLink::Kind::Write && i < last.values.size();
                 ++i) {
                const int reg = last.reg + static_cast<int>(i);
                if (!kept_.contains(reg)) image_[reg] = last.values[i];
            }
        }
        AnswerAndWait();
    }
    // Moves the session on as the inverter answers, until its verdict.
    WriteVerdict Finish() {
        for (int i = 0; i < 80; ++i) {
            if (std::optional<WriteVerdict> verdict = session_.Advance()) return *verdict;
            AnswerKeeping();
        }
        ADD_FAILURE() << "no verdict; " << session_.progress();
        return {};
    }
    params::WritePlan Plan(int control) {
        const params::PlanResult planned = page_->Prepare(control);
        EXPECT_TRUE(planned.plan) << planned.refusal;
        return planned.plan.value_or(params::WritePlan{});
    }
    WriteStart Begin(const params::WritePlan& plan) {
        return session_.Begin(
            *page_, plan,
            {"Par. Set", {"123456789012", "10K", {}, 2, base::ModelFamily::ThreePhase}});
    }
    // The page with its pickers on the PC's clock.
    void OpenWithClock(const base::Clock& pc) {
        page_.reset();
        view_ = std::make_unique<params::testing::FakePageView>();
        page_ = std::make_unique<params::CMInvP2>(link_, *view_, nullptr, true);
        page_->SetLocalClock(pc);
        page_->Initialise();
        Tick(4);
    }
    std::vector<std::string> JournalLines() const {
        std::ifstream in(session_.journal().file());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    testing::TempFolder folder_;
    std::set<int> kept_;
    CWriteSession session_{folder_.path(), clock_};
};

TEST_F(WriteSessionOnGridPage, ATypedValueIsPlannedWrittenAndCheckedOnWords) {
    Load();
    session_.SettingsRead(CSettingsSnapshot::Capture(*page_, *view_, {}, "2026-12-16 09:00:00"));
    Type("VacHigh(V)", "260");
    const params::WritePlan plan = Plan(params::mp2::kSetAllButton);
    EXPECT_EQ(plan.changes, (std::vector<params::SettingChange>{{"VacHigh(V)", "270.0", "260.0"}}));
    ASSERT_EQ(plan.requests.size(), 9u);
    ASSERT_TRUE(Begin(plan).started());
    EXPECT_EQ(session_.progress(), "Writing 1 of 9");
    const WriteVerdict verdict = Finish();
    EXPECT_EQ(verdict.outcome, WriteOutcome::Verified);
    EXPECT_EQ(verdict.headline, "Written and checked");
    EXPECT_EQ(image_[40206], 2600);
    const JournalReading journal = session_.journal().Read();
    ASSERT_EQ(journal.records.size(), 1u);
    EXPECT_EQ(journal.records[0].outcome, WriteOutcome::Verified);
    EXPECT_EQ(journal.records[0].requestsSent.size(), 9u);
    EXPECT_EQ(journal.records[0].changes.at(0).after, "260.0");
    EXPECT_NE(journal.records[0].note.find("backup"), std::string::npos) << "no backup named";
}

// A time typed without leading zeros is the word the inverter reports back as "07:05".
TEST_F(WriteSessionOnGridPage, ScheduleTimesCheckOnTheirWordsNotTheirTexts) {
    Load();
    Type("Time 1(hh:mm)", "7:05");
    Type("Time 2(hh:mm)", "6:0");
    const params::WritePlan plan = Plan(params::mp2::kSetAllButton);
    ASSERT_TRUE(Begin(plan).started());
    const WriteVerdict verdict = Finish();
    EXPECT_EQ(verdict.headline, "Written and checked")
        << (verdict.lines.empty() ? "" : verdict.lines[0]);
    EXPECT_EQ(image_[40421], 0x0705);
    EXPECT_EQ(image_[40423], 0x0600);
}

TEST_F(WriteSessionOnGridPage, AValueTheInverterKeepsIsNamedByItsLabel) {
    Load();
    kept_ = {40206};
    Type("VacHigh(V)", "260");
    ASSERT_TRUE(Begin(Plan(params::mp2::kSetAllButton)).started());
    const WriteVerdict verdict = Finish();
    EXPECT_EQ(verdict.outcome, WriteOutcome::Mismatch);
    EXPECT_EQ(verdict.headline, "1 setting did not take");
    EXPECT_EQ(verdict.lines, std::vector<std::string>{"VacHigh(V): sent 260.0, reads 270.0"});
    EXPECT_EQ(session_.journal().Read().records.at(0).mismatches, verdict.lines);
}

// Choosing a standard is planned like any edit: the words it changes are in the plan and
// in the check, so an inverter that keeps one of them fails the write.
TEST_F(WriteSessionOnGridPage, TheStandardIsPlannedAndCheckedLikeEveryOtherWord) {
    Load();
    kept_ = {41101};
    ASSERT_TRUE(page_->ChooseStandard("VDE-0126"));
    const params::WritePlan plan = Plan(params::mp2::kSetAllButton);
    ASSERT_EQ(plan.changes.size(), 1u);
    EXPECT_EQ(plan.changes[0].label, "STD");
    ASSERT_TRUE(Begin(plan).started());
    const WriteVerdict verdict = Finish();
    EXPECT_EQ(verdict.outcome, WriteOutcome::Mismatch);
    ASSERT_EQ(verdict.lines.size(), 1u);
    EXPECT_EQ(verdict.lines[0].rfind("STD: sent VDE", 0), 0u) << verdict.lines[0];
}

TEST_F(WriteSessionOnGridPage, NothingChangedPlansNothingToSend) {
    Load();
    const params::WritePlan plan = Plan(params::mp2::kSetAllButton);
    EXPECT_FALSE(plan.sendsSomething());
    page_->Discard();
    EXPECT_FALSE(page_->prepared());
}

// "Set All Pars" answered twice, then the inverter falls silent: the verdict and the journal
// name the two requests that went through, the one left unanswered and the six never sent.
TEST_F(WriteSessionOnGridPage, AWriteStoppedBySilenceNamesItsRequests) {
    Load();
    Type("VacHigh(V)", "260");
    ASSERT_TRUE(Begin(Plan(params::mp2::kSetAllButton)).started());
    for (int i = 0; i < 3 && page_->writeIndex() < 2; ++i) AnswerKeeping();
    ASSERT_EQ(page_->writeIndex(), 2);
    EXPECT_FALSE(session_.Advance());
    EXPECT_EQ(session_.progress(), "Writing 3 of 9");
    Tick(40);
    const std::optional<WriteVerdict> verdict = session_.Advance();
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->headline, "Stopped after request 3 of 9");
    ASSERT_EQ(verdict->lines.size(), 9u);
    EXPECT_EQ(verdict->lines[0], "Sent: registers 40101-40108");
    EXPECT_EQ(verdict->lines[2], "No answer: register 40011");
    EXPECT_EQ(verdict->lines[8], "Not sent: registers 40506-40520");
    const JournalRecord record = session_.journal().Read().records.at(0);
    EXPECT_EQ(record.OutcomeText(), "stopped after request 3 of 9");
    EXPECT_EQ(record.requestsSent.back(), "register 40011 (no answer)");
}

// The inverter answers the second request with "illegal data value": the write ends there,
// named as refused with the settings that request carried, and nothing after it goes out.
TEST_F(WriteSessionOnGridPage, ARequestTheInverterRefusesEndsTheWriteNamingItsSettings) {
    Load();
    Type("VacHigh(V)", "260");
    ASSERT_TRUE(Begin(Plan(params::mp2::kSetAllButton)).started());
    for (int i = 0; i < 3 && page_->writeIndex() < 1; ++i) AnswerKeeping();
    ASSERT_EQ(page_->writeIndex(), 1);
    Tick(4);
    const size_t sent = link_.requests.size();
    page_->OnWord({3, link_.requests.back().sequence, 0, 1, true});
    const std::optional<WriteVerdict> verdict = session_.Advance();
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->outcome, WriteOutcome::Refused);
    EXPECT_EQ(verdict->headline, "Refused by the inverter at request 2 of 9");
    ASSERT_GE(verdict->lines.size(), 2u);
    EXPECT_EQ(verdict->lines[0], "registers 40201-40218: illegal data value (exception 3)");
    EXPECT_EQ(verdict->lines[1], "Not taken: VacHigh(V)");
    Tick(20);
    for (size_t i = sent; i < link_.requests.size(); ++i) {
        EXPECT_EQ(link_.requests[i].kind, FakeExchangeLink::Kind::Read)
            << "request " << i << " after the refusal";
    }
    EXPECT_EQ(page_->result(), WriteResult::Rejected);
    const JournalRecord record = session_.journal().Read().records.at(0);
    EXPECT_EQ(record.OutcomeText(),
              "refused by the inverter: registers 40201-40218: illegal data value (exception 3)");
    EXPECT_EQ(record.requestsSent.back(), "registers 40201-40218 (refused)");
}

// A program killed in the middle leaves the intent and the answers so far: read back, the
// write is interrupted, naming what went out; a record before it is untouched.
TEST_F(WriteSessionOnGridPage, AWriteCutOffAfterItsIntentReadsAsInterrupted) {
    Load();
    ASSERT_TRUE(session_.Saved(folder_.path() / "before.json", {"Par. Set", {}}).ok());
    Type("VacHigh(V)", "260");
    ASSERT_TRUE(Begin(Plan(params::mp2::kSetAllButton)).started());
    for (int i = 0; i < 6 && page_->writeIndex() < 4; ++i) {
        AnswerKeeping();
        session_.Advance();
    }
    // What a SIGKILL leaves: no outcome record.
    const std::vector<std::string> lines = JournalLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[1].find("\"outcome\":\"intent\""), std::string::npos) << lines[1];
    const CServiceJournal copy(folder_.path() / "killed.jsonl");
    {
        std::ofstream out(copy.file());
        for (const std::string& line : lines) out << line << "\n";
    }
    const JournalReading reading = copy.Read();
    ASSERT_EQ(reading.records.size(), 2u);
    EXPECT_EQ(reading.records[0].outcome, WriteOutcome::Saved);
    const JournalRecord& cut = reading.records[1];
    EXPECT_EQ(cut.outcome, WriteOutcome::Interrupted);
    EXPECT_EQ(cut.OutcomeText(), "interrupted after request 4 of 9");
    EXPECT_EQ(cut.requestsSent.size(), 4u);
    EXPECT_NE(cut.note.find("registers 41101-41106 may have gone out without its answer"),
              std::string::npos)
        << cut.note;

    // A signal instead: the session writes the outcome itself.
    const WriteVerdict interrupted = session_.Interrupt("the program was stopped by a signal");
    EXPECT_EQ(interrupted.headline, "Interrupted after request 4 of 9");
    EXPECT_EQ(session_.journal().Read().records.back().outcome, WriteOutcome::Interrupted);
}

TEST_F(WriteSessionOnGridPage, AJournalThatCannotBeWrittenStopsTheWriteBeforeAnythingIsSent) {
    Load();
    std::filesystem::create_directories(session_.journal().file());  // a folder where the file goes
    Type("VacHigh(V)", "260");
    const params::WritePlan plan = Plan(params::mp2::kSetAllButton);
    const size_t before = link_.requests.size();
    const WriteStart refused = Begin(plan);
    EXPECT_EQ(refused.obstacle, WriteObstacle::Journal);
    EXPECT_NE(refused.message.find("service journal"), std::string::npos) << refused.message;
    Tick(10);
    EXPECT_TRUE(link_.SentSince(before).empty());
    EXPECT_FALSE(session_.running());

    const WriteStart accepted = session_.Begin(*page_, plan, {"Par. Set", {}}, {false, true});
    ASSERT_TRUE(accepted.started()) << accepted.message;
    EXPECT_EQ(Finish().outcome, WriteOutcome::Verified);
}

// The clock "Set" after the dialog has been open for minutes sends the time of the click,
// not the time the pickers were filled at, and the read-back accepts it.
TEST_F(WriteSessionOnGridPage, TheClockSetsTheTimeOfTheClick) {
    base::CVirtualClock pc(base::CVirtualClock::LocalMoment(2026, 12, 16, 9, 0));
    OpenWithClock(pc);
    for (int i = 0; i < 20 && !page_->editorsLoaded(); ++i) AnswerAndWait();
    pc.Advance(3 * 60 * 1000);
    page_->FollowClock();
    const params::WritePlan plan = Plan(params::mp2::kClockSetButton);
    const std::tm now = pc.LocalTime();
    ASSERT_EQ(plan.requests.size(), 1u);
    EXPECT_EQ(plan.requests[0].words.at(1).word, now.tm_hour << 8 | now.tm_min);
    ASSERT_TRUE(Begin(plan).started());
    EXPECT_EQ(Finish().headline, "Written and checked");

    // An inverter that keeps its old time fails the check.
    kept_ = {40301, 40302, 40303, 40304};
    pc.Advance(60 * 60 * 1000);
    ASSERT_TRUE(Begin(Plan(params::mp2::kClockSetButton)).started());
    const WriteVerdict kept = Finish();
    EXPECT_EQ(kept.outcome, WriteOutcome::Mismatch);
    ASSERT_EQ(kept.lines.size(), 1u);
    EXPECT_EQ(kept.lines[0].rfind("Real time: sent ", 0), 0u) << kept.lines[0];
}

// Typed pickers are the user's: they stop following the PC clock.
TEST_F(WriteSessionOnGridPage, EditedPickersStopFollowingTheClock) {
    base::CVirtualClock pc(base::CVirtualClock::LocalMoment(2026, 12, 16, 9, 0));
    OpenWithClock(pc);
    pc.Advance(61 * 1000);
    page_->FollowClock();
    EXPECT_EQ(view_->Text(params::mp2::kTimePicker), "09:01:01");
    view_->SetText(params::mp2::kTimePicker, "10:00:00");
    pc.Advance(5000);
    page_->FollowClock();
    EXPECT_EQ(view_->Text(params::mp2::kTimePicker), "10:00:00");
}

}  // namespace
}  // namespace pelorane::service
