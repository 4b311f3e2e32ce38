// The three-phase grid page over the real link and the simulated three-phase inverter:
// the editors loaded from its settings, and writes that the inverter keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "FakePageView.h"
#include "SimulatedLink.h"
#include "link/RegisterMap.h"
#include "params/GridSettingsTable.h"
#include "params/MInvP2.h"
#include "params/ScheduleTime.h"
#include "params/WriteEnable.h"

namespace pelorane::params {
namespace {

using namespace std::chrono_literals;
using base::ModelFamily;

// Used both in the simulator's config and in SetUp's SetSlaveAddress, so the link and the
// simulated inverter agree on the address.
constexpr uint8_t kSlave = 5;

class GridPageAgainstSim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Open());
        sim_.com().SetSlaveAddress(kSlave);
        // The page is built only after the simulator opens, because its link comes from sim_;
        // nullptr is the workbook and true allows commands.
        page_ = std::make_unique<CMInvP2>(sim_.link(), view_, nullptr, true);
        // The page takes its local clock from the simulator, so the time it shows follows
        // simulated time.
        page_->SetLocalClock(sim_.clock());
        page_->Initialise();
    }

    void TearDown() override {
        sim_.Close();
        // Any error the port recorded during the test fails it here, after Close.
        EXPECT_EQ(sim_.portErrors(), "");
    }

    void Step() {
        // Each step lets the simulator run with the page's tick inside it; replies reach the page
        // through the word callback handed to sim_.
        sim_.Step([this] { page_->OnTick(); });
    }
    bool RunUntilLoaded() {
        // The 30 s wall-clock deadline ends the loop if the page neither finishes its first cycle
        // nor stops; the result is then false.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!page_->firstCycleDone() && !page_->stopped() &&
               std::chrono::steady_clock::now() < deadline)
            Step();
        return page_->firstCycleDone();
    }
    WriteResult RunWrite() {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // A write still Running at the deadline is returned as Running, which fails the caller's
        // check for Done.
        while (page_->result() == WriteResult::Running &&
               std::chrono::steady_clock::now() < deadline)
            Step();
        return page_->result();
    }

    static sim::SimConfig Config() {
        sim::SimConfig config;
        config.family = ModelFamily::ThreePhase;
        config.protocolType = 2;
        config.slaveAddress = kSlave;
        return config;
    }

    // page_ is set only in SetUp, after sim_ is constructed, so this callback must not run before
    // SetUp builds the page.
    testing::SimulatedLink sim_{Config(),
                                [this](const link::ReplyWord& word) { page_->OnWord(word); }};
    testing::FakePageView view_;
    std::unique_ptr<CMInvP2> page_;
};

// Every editor shows its own register's word of the inverter, so no two rows share or
// swap a register and every scale agrees with the inverter's.
TEST_F(GridPageAgainstSim, EveryEditorShowsItsOwnRegister) {
    ASSERT_TRUE(RunUntilLoaded()) << "stopped: " << page_->stopped();
    EXPECT_TRUE(view_.prompts.empty()) << "the inverter's settings pass every range";
    for (const ParameterRow& row : mp2::Rows()) {
        if (row.editor < 0 || !row.field) continue;
        SCOPED_TRACE(row.label);
        // A register the simulator lacks reads as 0.
        const uint16_t word = sim_.inverter().ReadRegister(row.reg.first).value_or(0);
        if (row.show == Show::ScheduleTime) {
            EXPECT_EQ(view_.Text(row.editor), mp2::ScheduleTextOf(word)) << row.reg.first;
        } else if (row.show == Show::Number) {
            // fabs drops any sign the scale carries; the editor shows the raw word divided by the
            // scale, so a word of 2155 at scale 10 shows 215.5.
            const double scale =
                std::fabs(link::ScaleOf(ModelFamily::ThreePhase, 2, row.reg.first));
            EXPECT_NEAR(std::stod(view_.Text(row.editor)), word / scale, 1e-3) << row.reg.first;
        }
    }
}

TEST_F(GridPageAgainstSim, SetAllParsChangesOnlyTheValueTheUserChanged) {
    ASSERT_TRUE(RunUntilLoaded());
    // The settings image before the write is the expectation: afterwards only the registers the
    // user changed and the write-enable word may differ.
    std::map<int, uint16_t> expected = sim_.inverter().Image(sim::ImagePart::Settings);
    ASSERT_TRUE(page_->SetFieldText("VacLow(V)", "215.5"));
    ASSERT_TRUE(page_->SetFieldText("Time 4(hh:mm)", "7:5"));
    ASSERT_EQ(page_->OnClicked(mp2::kSetAllButton), WriteResult::Running) << page_->refusal();
    EXPECT_EQ(RunWrite(), WriteResult::Done);
    // 215.5 V at this register's scale of 10 is 2155, and 7:5 is stored as the hour in the high
    // byte and the minute in the low, 0x0705.
    expected[40202] = 2155;
    expected[40427] = 0x0705;
    // The write leaves kWriteEnableWord in the write-enable register, so that word is part of the
    // expected image too.
    expected[kWriteEnableRegister] = kWriteEnableWord;
    EXPECT_EQ(sim_.inverter().Image(sim::ImagePart::Settings), expected);
}

TEST_F(GridPageAgainstSim, ASwitchReachesTheInverter) {
    ASSERT_TRUE(RunUntilLoaded());
    const bool island = view_.Checked(mp2::kIslandCheck);
    view_.SetChecked(mp2::kIslandCheck, !island);
    ASSERT_EQ(page_->OnClicked(mp2::kIslandCheck), WriteResult::Running);
    EXPECT_EQ(RunWrite(), WriteResult::Done);
    // Flipping the check and clicking it writes the new state: 1 if the switch was off before, 0
    // if it was on.
    EXPECT_EQ(sim_.inverter().ReadRegister(41109), island ? 0 : 1);

    const bool dci = view_.Checked(mp2::kDciProtectCheck);
    view_.SetChecked(mp2::kDciProtectCheck, !dci);
    ASSERT_EQ(page_->OnClicked(mp2::kDciProtectCheck), WriteResult::Running);
    EXPECT_EQ(RunWrite(), WriteResult::Done);
    EXPECT_EQ(sim_.inverter().ReadRegister(40511), dci ? 0 : 1);
}

TEST_F(GridPageAgainstSim, TheClockSetFromThePickersIsTheInvertersClock) {
    ASSERT_TRUE(RunUntilLoaded());
    view_.SetText(mp2::kDatePicker, "2013-10-15");
    view_.SetText(mp2::kTimePicker, "12:34:30");
    ASSERT_EQ(page_->SetClock(), WriteResult::Running) << page_->refusal();
    EXPECT_EQ(RunWrite(), WriteResult::Done);
    EXPECT_EQ(sim_.inverter().ReadRegister(40304), 2013);
    // The month goes in the high byte and the day in the low, so 10 << 8 | 15 is 0x0A0F.
    EXPECT_EQ(sim_.inverter().ReadRegister(40303), 10 << 8 | 15);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The comparison stops at "12:3" so that minutes passing while the page rereads the clock
    // still match.
    while (view_.Text(mp2::kClockBox).find("Tuesday, October 15, 2013 12:3") != 0 &&
           std::chrono::steady_clock::now() < deadline) {
        Step();
    }
    // rfind at position 0 is a prefix test, the same test the loop makes with find.
    EXPECT_EQ(view_.Text(mp2::kClockBox).rfind("Tuesday, October 15, 2013 12:3", 0), 0u)
        << view_.Text(mp2::kClockBox);
}

}  // namespace
}  // namespace pelorane::params
