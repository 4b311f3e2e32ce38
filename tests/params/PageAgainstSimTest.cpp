// The single-phase page over the real link and the simulated inverter: one whole read
// cycle in each protocol type, ending with the editors loaded from the inverter.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakePageView.h"
#include "base/PumpedQueue.h"
#include "controller/MessageSink.h"
#include "link/InverterCom.h"
#include "link/SystemClock.h"
#include "params/GridStandards.h"
#include "params/InvParP1.h"
#include "params/InverterComLink.h"
#include "params/MonitorDlg.h"
#include "params/SinglePhaseTable.h"
#include "link/RegisterMap.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/MemoryPortPair.h"
#include "sim/SimServer.h"
#include "support/FakeClock.h"

namespace pelorane::params {
namespace {

using namespace std::chrono_literals;
using link::ModelFamily;

constexpr uint8_t kSlave = 5;

struct Messages final : controller::MessageSink {
    void ShowMessage(const std::string&, const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

class PageAgainstSim : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        sim::SimConfig config;
        config.protocolType = GetParam();
        config.slaveAddress = kSlave;
        sim_ = std::make_unique<sim::CInverterSim>(config, frozen_);
        server_ = std::make_unique<sim::CSimServer>(*sim_, faults_, wall_, pair_.SimulatorDescriptor());
        server_->Start();
        com_ = std::make_unique<link::CInverterCom>(
            ModelFamily::SinglePhase, wall_, pair_.Provider(1),
            [this](const std::string& title, const std::string& text) { portErrors_ += title + ": " + text; },
            [this](const link::ReplyWord& word) {
                queue_.Post([this, word] { dialog_->RouteWord(word); });
            });
        ASSERT_EQ(com_->OpenPort(1), 1);
        ASSERT_TRUE(com_->StartIoThread());
        com_->SetProtocolType(GetParam());
        com_->SetFirmwareText("V5.12");
        if (GetParam() == 0) {
            com_->SetDeviceAddress({0x12, 0x34, 0x56, 0x78, 0x90, 0x12});
        } else {
            com_->SetSlaveAddress(kSlave);
        }
        link_ = std::make_unique<CInverterComLink>(*com_);
        dialog_ = std::make_unique<CMonitorDlg>(*link_, queue_, messages_);
        page_ = &dialog_->AddPage(std::make_unique<CInvParP1>(
            *link_, view_, nullptr, true));
        page_->Initialise();
        dialog_->Start();
    }

    void TearDown() override {
        dialog_->Close();
        com_->ClosePort();
        server_->Stop();
        queue_.Discard();
        EXPECT_EQ(portErrors_, "");
    }

    // The poll thread's part: a tick whenever the link is idle; while a reply is
    // outstanding, the user interface thread's part: the words it posts.
    int Reg(int index, int reg) const { return GetParam() == 2 ? reg : index; }

    bool RunUntilLoaded(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!page_->editorsLoaded() && !page_->stopped() &&
               std::chrono::steady_clock::now() < deadline) {
            if (link_->exchangeState() == link::kIdle) {
                dialog_->DialogTick();
            } else {
                queue_.WaitAndRun(20ms);
            }
        }
        return page_->editorsLoaded();
    }

    support::FakeClock frozen_{5000};
    link::SystemClock wall_;
    sim::CFaultInjector faults_;
    sim::CMemoryPortPair pair_;
    std::unique_ptr<sim::CInverterSim> sim_;
    std::unique_ptr<sim::CSimServer> server_;
    std::unique_ptr<link::CInverterCom> com_;
    std::unique_ptr<CInverterComLink> link_;
    base::CPumpedQueue queue_;
    Messages messages_;
    testing::FakePageView view_;
    std::unique_ptr<CMonitorDlg> dialog_;
    CInvParP1* page_ = nullptr;
    std::string portErrors_;
};

TEST_P(PageAgainstSim, AWholeCycleLoadsTheEditorsFromTheInverter) {
    ASSERT_TRUE(RunUntilLoaded(30s)) << "stopped: " << page_->stopped();
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(view_.Text(1099), "123456789012");
    EXPECT_EQ(view_.Text(1111), "123456789012");

    std::string name;
    for (int i = 0; i < 6; ++i) {
        const uint16_t word = sim_->ReadRegister(Reg(68, 41101) + i).value_or(0);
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
        const uint16_t raw = sim_->ReadRegister(reg).value_or(0);
        const double word = row.type == FieldType::SignedReal ? static_cast<int16_t>(raw) : raw;
        const double scale = std::fabs(link::ScaleOf(ModelFamily::SinglePhase, type, reg));
        EXPECT_NEAR(std::stod(view_.Text(row.editor)), word / scale, 1e-3) << reg;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, PageAgainstSim, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

}  // namespace
}  // namespace pelorane::params
