// The single-phase page over the real link and the simulated inverter: one whole read
// cycle in each protocol type, ending with the editors loaded from the inverter.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakePageView.h"
#include "SimulatedLink.h"
#include "controller/MessageSink.h"
#include "link/RegisterMap.h"
#include "params/InvParP1.h"
#include "params/MonitorDlg.h"
#include "params/SinglePhaseTable.h"
#include "params/StandardNameCodec.h"
#include "params/WriteEnable.h"
#include "workbook/GridStandards.h"

namespace pelorane::params {
namespace {

using namespace std::chrono_literals;
using base::ModelFamily;

constexpr uint8_t kSlave = 5;

struct Messages final : controller::MessageSink {
    void ShowMessage(const std::string&, const std::string& text) override {
        shown.push_back(text);
    }
    std::vector<std::string> shown;
};

class PageAgainstSim : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Open());
        sim_.com().SetFirmwareText("V5.12");
        if (GetParam() == 0) {
            sim_.com().SetDeviceAddress({0x12, 0x34, 0x56, 0x78, 0x90, 0x12});
        } else {
            sim_.com().SetSlaveAddress(kSlave);
        }
        dialog_ = std::make_unique<CMonitorDlg>(sim_.link(), sim_.queue(), messages_);
        page_ = &dialog_->AddPage(std::make_unique<CInvParP1>(sim_.link(), view_, nullptr, true));
        page_->Initialise();
        dialog_->Start();
    }

    void TearDown() override {
        dialog_->Close();
        sim_.Close();
        EXPECT_EQ(sim_.portErrors(), "");
    }

    int Reg(int index, int reg) const { return GetParam() == 2 ? reg : index; }

    bool RunUntilLoaded(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!page_->editorsLoaded() && !page_->stopped() &&
               std::chrono::steady_clock::now() < deadline) {
            sim_.Step([this] { dialog_->DialogTick(); });
        }
        return page_->editorsLoaded();
    }

    static sim::SimConfig Config() {
        sim::SimConfig config;
        config.protocolType = GetParam();
        config.slaveAddress = kSlave;
        return config;
    }

    testing::SimulatedLink sim_{Config(),
                                [this](const link::ReplyWord& word) { dialog_->RouteWord(word); }};
    Messages messages_;
    testing::FakePageView view_;
    std::unique_ptr<CMonitorDlg> dialog_;
    CInvParP1* page_ = nullptr;
};

TEST_P(PageAgainstSim, AWholeCycleLoadsTheEditorsFromTheInverter) {
    ASSERT_TRUE(RunUntilLoaded(30s)) << "stopped: " << page_->stopped();
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(view_.Text(1099), "123456789012");
    EXPECT_EQ(view_.Text(1111), "123456789012");

    std::string name;
    for (int i = 0; i < 6; ++i) {
        const uint16_t word = sim_.inverter().ReadRegister(Reg(68, 41101) + i).value_or(0);
        name += static_cast<char>(word >> 8);
        name += static_cast<char>(word & 0xFF);
    }
    EXPECT_EQ(view_.Text(1098), name);
    // The combo shows the list entry the name begins with ("VDE" names go by the code).
    const int selected = view_.ComboSelection(1096);
    ASSERT_GE(selected, 0);
    const std::string& entry = view_.comboItems[1096][static_cast<size_t>(selected)];
    if (name.rfind("VDE", 0) != 0) {
        EXPECT_EQ(name.substr(0, entry.size()), entry);
    }
    EXPECT_TRUE(view_.Enabled(1000));
}

// Every editor whose register the cycle reads shows that register's word of the image, so
// no two rows share or swap a register; the others keep their defaults.
TEST_P(PageAgainstSim, EveryEditorShowsItsOwnRegister) {
    ASSERT_TRUE(RunUntilLoaded(30s));
    const int type = GetParam();
    std::set<int> read;
    for (int block = 0; block < p1::BlockCount(type); ++block) {
        const p1::ReadBlock b = p1::ReadBlockOf(type, block, "V5.12", false);
        for (int reg = b.first; reg < b.first + b.count; ++reg) read.insert(reg);
    }
    for (const ParameterRow& row : p1::Rows()) {
        const bool numeric = row.type == FieldType::Real || row.type == FieldType::SignedReal ||
                             row.type == FieldType::Unsigned || row.type == FieldType::Int;
        if (row.editor < 0 || !numeric) continue;
        SCOPED_TRACE(row.label);
        const int reg = type == 2 ? row.reg.first : row.index.first;
        if (reg < 0 || !read.contains(reg)) {
            EXPECT_EQ(view_.Text(row.editor), row.defaultText ? row.defaultText : "");
            continue;
        }
        const uint16_t raw = sim_.inverter().ReadRegister(reg).value_or(0);
        const double word = row.type == FieldType::SignedReal ? static_cast<int16_t>(raw) : raw;
        const double scale = std::fabs(link::ScaleOf(ModelFamily::SinglePhase, type, reg));
        EXPECT_NEAR(std::stod(view_.Text(row.editor)), word / scale, 1e-3) << reg;
    }
}

// Writing: the page as the user drives it, the simulated inverter as the judge.
class PageWritesToSim : public PageAgainstSim {
protected:
    // Drives the page until its write or command has ended; `during` runs before each tick.
    WriteResult RunWrite(std::chrono::seconds limit, const std::function<void()>& during = {}) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (page_->result() == WriteResult::Running &&
               std::chrono::steady_clock::now() < deadline) {
            if (during) during();
            dialog_->DialogTick();
            sim_.queue().WaitAndRun(50ms);
        }
        return page_->result();
    }
    // Reads on until a whole cycle has passed since now.
    void ReadACycle() {
        const int blocks = p1::BlockCount(GetParam());
        int seen = 0;
        int last = page_->blockIndex();
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (seen <= blocks && !page_->stopped() && std::chrono::steady_clock::now() < deadline) {
            sim_.Step([this] { dialog_->DialogTick(); });
            if (page_->blockIndex() != last) {
                last = page_->blockIndex();
                ++seen;
            }
        }
    }
    // Registers a "Set all pars" writes whatever the editors hold: the protocol type word
    // with index numbering; with register numbering the word beside the serial number and
    // the write-enable word.
    std::map<int, uint16_t> Written(std::map<int, uint16_t> image) const {
        if (GetParam() == 2) {
            image[40010] = 0;
            image[kWriteEnableRegister] = kWriteEnableWord;
        } else {
            image[140] = static_cast<uint16_t>(GetParam());
        }
        return image;
    }
    int VacLowRegister() const { return GetParam() == 2 ? 40202 : 94; }
};

TEST_P(PageWritesToSim, SetAllParsChangesOnlyTheValueTheUserChanged) {
    ASSERT_TRUE(RunUntilLoaded(30s));
    const std::map<int, uint16_t> before = sim_.inverter().Image(sim::ImagePart::Settings);
    ASSERT_TRUE(page_->SetFieldText("vacLow", "215.5"));
    ASSERT_EQ(page_->OnClicked(p1::kSetAllButton), WriteResult::Running) << page_->refusal();
    EXPECT_EQ(RunWrite(30s), WriteResult::Done);
    std::map<int, uint16_t> expected = Written(before);
    expected[VacLowRegister()] = 2155;
    EXPECT_EQ(sim_.inverter().Image(sim::ImagePart::Settings), expected);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_P(PageWritesToSim, AStandardIsWrittenByItsRegisterNameAndTheCodeLastRead) {
    ASSERT_TRUE(RunUntilLoaded(30s));
    const int codeRegister = Reg(139, 40201);
    const uint16_t code = sim_.inverter().ReadRegister(codeRegister).value_or(0);
    ASSERT_TRUE(page_->ChooseStandard("VDE-NEW"));
    ASSERT_EQ(page_->OnClicked(p1::kSetAllButton), WriteResult::Running) << page_->refusal();
    EXPECT_EQ(RunWrite(30s), WriteResult::Done);
    const StandardNameWords name = NameToWords("VDE         ");
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sim_.inverter().ReadRegister(Reg(68, 41101) + i), name[static_cast<size_t>(i)])
            << i;
    }
    EXPECT_EQ(sim_.inverter().ReadRegister(codeRegister), code);
}

// The inverter refuses protected writes without the write-enable word: a switch that takes
// effect, and calibration that does, show it went first.
TEST_P(PageWritesToSim, SwitchesAndCalibrationReachTheInverter) {
    ASSERT_TRUE(RunUntilLoaded(30s));
    const bool gfci = view_.Checked(p1::kGfciCheck);
    view_.SetChecked(p1::kGfciCheck, !gfci);
    ASSERT_EQ(page_->OnClicked(p1::kGfciCheck), WriteResult::Running);
    EXPECT_EQ(RunWrite(30s), WriteResult::Done);
    EXPECT_EQ(sim_.inverter().ReadRegister(Reg(74, 41107)), gfci ? 0 : 1);

    view_.SetChecked(p1::kIslandCheck, true);
    ASSERT_EQ(page_->OnClicked(p1::kIslandCheck), WriteResult::Running);
    EXPECT_EQ(RunWrite(30s), WriteResult::Done);
    // Index numbering stores the island switch inverted.
    EXPECT_EQ(sim_.inverter().ReadRegister(Reg(138, 41109)), GetParam() == 2 ? 1 : 0);

    ASSERT_TRUE(page_->SetFieldText("kpvGain1", "101.3"));
    ASSERT_EQ(page_->OnClicked(p1::kSetAllButton), WriteResult::Running);
    EXPECT_EQ(RunWrite(30s), WriteResult::Done);
    const int gain = Reg(123, 41007);
    const double scale = std::fabs(link::ScaleOf(ModelFamily::SinglePhase, GetParam(), gain));
    EXPECT_EQ(sim_.inverter().ReadRegister(gain),
              static_cast<uint16_t>(std::lround(101.3 * scale)));
}

TEST_P(PageWritesToSim, TheLinkFollowsTheInverterToItsNewAddress) {
    if (GetParam() == 0) GTEST_SKIP() << "addressed by serial number";
    ASSERT_TRUE(RunUntilLoaded(30s));
    ASSERT_TRUE(page_->SetFieldText("modbusAddress", "9"));
    ASSERT_EQ(page_->OnClicked(p1::kSetAllButton), WriteResult::Running);
    EXPECT_EQ(RunWrite(30s), WriteResult::Done);
    EXPECT_EQ(sim_.inverter().ReadRegister(Reg(142, 40012)), 9);
    ReadACycle();
    EXPECT_FALSE(page_->stopped());
    EXPECT_EQ(view_.Text(1182), "9");
}

// An inverter that stops answering halfway through: the page stops with the time-out
// message, the rest is not sent, and the write does not end as done.
TEST_P(PageWritesToSim, APartlyAnsweredWriteEndsInTheTimeOut) {
    ASSERT_TRUE(RunUntilLoaded(30s));
    const int type = GetParam();
    ASSERT_TRUE(page_->SetFieldText("vacLow", "215.5"));
    ASSERT_TRUE(page_->SetFieldText("kpvGain1", "101.3"));
    const int gain = Reg(123, 41007);
    const auto gainBefore = sim_.inverter().ReadRegister(gain);
    ASSERT_EQ(page_->OnClicked(p1::kSetAllButton), WriteResult::Running);
    // Index numbering: request 1 (name) and on; register numbering: request 5 (calibration) and on.
    const int answered = type == 2 ? 5 : 1;
    const int ignoreFrom = type == 2 ? 41001 : 115;
    bool ignoring = false;
    const WriteResult result = RunWrite(60s, [&] {
        if (!ignoring && page_->operation() == kWriteSet && page_->writeIndex() >= answered) {
            sim_.faults().IgnoreFrom(ignoreFrom);
            ignoring = true;
        }
    });
    EXPECT_TRUE(ignoring);
    EXPECT_EQ(result, WriteResult::TimedOut);
    EXPECT_TRUE(page_->stopped());
    sim_.queue().WaitAndRun(200ms);
    EXPECT_EQ(messages_.shown, std::vector<std::string>{CMonitorDlg::kTimeOutText});
    EXPECT_EQ(sim_.inverter().ReadRegister(VacLowRegister()), 2155)
        << "written before the inverter fell silent";
    EXPECT_EQ(sim_.inverter().ReadRegister(gain), gainBefore);
}

INSTANTIATE_TEST_SUITE_P(Types, PageWritesToSim, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Types, PageAgainstSim, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

}  // namespace
}  // namespace pelorane::params
