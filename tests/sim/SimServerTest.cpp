// The serving thread on the wire: what the program's end of the line receives under the
// faults that change the order or number of frames, and the console that sets them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SimTestSupport.h"
#include "base/SystemClock.h"
#include "sim/MemoryPortPair.h"
#include "sim/SimConsole.h"
#include "sim/SimServer.h"

namespace pelorane::sim {
namespace {

using testing::WithCrc;
using Bytes = std::vector<uint8_t>;

class SimServerTest : public ::testing::Test {
protected:
    SimServerTest() {
        SimConfig config;
        config.protocolType = 2;
        config.slaveAddress = 1;
        sim_ = std::make_unique<CInverterSim>(config, day_);
        server_ = std::make_unique<CSimServer>(*sim_, faults_, wire_, pair_.SimulatorDescriptor());
    }

    void SetUp() override {
        ASSERT_TRUE(port_->Open().ok());
        ASSERT_TRUE(port_->Configure().ok());
        server_->Start();
    }

    void TearDown() override {
        server_->Stop();
        port_->Close();
    }

    Bytes Exchange(const Bytes& frame) { return testing::ExchangeOnLine(*port_, frame); }

    static Bytes Concat(const Bytes& a, const Bytes& b) {
        Bytes out = a;
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }

    // The inverter's day stands still, so a reply can be made again for comparison.
    testing::FakeClock day_ = testing::SimClock();
    base::SystemClock wire_;
    CMemoryPortPair pair_;
    std::unique_ptr<link::CPortBackend> port_ = pair_.MakeBackend();
    CFaultInjector faults_;
    std::unique_ptr<CInverterSim> sim_;
    std::unique_ptr<CSimServer> server_;
};

// Register 40001 and 40002 of slave 1, and the same read for slave 9, who is not there.
const Bytes kRead = WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
const Bytes kReadOther = WithCrc({0x09, 0x03, 0x00, 0x00, 0x00, 0x02});
const Bytes kReadNext = WithCrc({0x01, 0x04, 0x00, 0x00, 0x00, 0x01});

TEST_F(SimServerTest, EchoComesBackForEveryFrameButCountsOnlyRequestsToTheInverter) {
    const Bytes reply = sim_->Handle(kRead);
    faults_.Set(FaultKind::Echo, 1);
    EXPECT_EQ(Exchange(kReadOther), kReadOther);
    EXPECT_EQ(Exchange(kRead), Concat(kRead, reply));
    EXPECT_EQ(Exchange(kRead), reply);
    EXPECT_EQ(Exchange(kReadOther), Bytes{});
}

// The chosen step: the first request is answered, the second not until it is sent again,
// and then its late answer comes right before the answer to the repeat.
TEST_F(SimServerTest, LateStepIsAnsweredAfterTheRepeat) {
    const Bytes first = sim_->Handle(kRead);
    const Bytes second = sim_->Handle(kReadNext);
    faults_.Set(FaultKind::Late, 1, 1);
    EXPECT_EQ(Exchange(kRead), first);
    EXPECT_EQ(Exchange(kReadNext), Bytes{});
    EXPECT_EQ(Exchange(kReadNext), Concat(second, second));
    EXPECT_EQ(Exchange(kRead), first);
}

TEST_F(SimServerTest, ConsoleSetsCountAndStart) {
    CSimConsole console(*sim_, faults_, *server_, wire_);
    const auto N = FaultKind::None;
    struct Case {
        const char* line;
        std::vector<FaultKind> taken;
    };
    const Case cases[] = {
        {"fault late 1 after 2", {N, N, FaultKind::Late, N}},
        {"fault echo 2", {FaultKind::Echo, FaultKind::Echo, N, N}},
        {"fault odd after 1", {N, FaultKind::OddCount, FaultKind::OddCount, FaultKind::OddCount}},
        {"fault all-8000",
         {FaultKind::All8000, FaultKind::All8000, FaultKind::All8000, FaultKind::All8000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(console.Run(c.line).rfind("fault ", 0), 0u);
        std::vector<FaultKind> taken;
        for (size_t i = 0; i < c.taken.size(); ++i) taken.push_back(faults_.TakeForRequest());
        EXPECT_EQ(taken, c.taken);
    }
    faults_.Set(FaultKind::Short);
    for (const char* bad : {"fault", "fault thunder", "fault late 0", "fault late after",
                            "fault late 1 before 2", "fault late 1 after 2 3", "fault late x"}) {
        EXPECT_EQ(console.Run(bad).rfind("usage: fault KIND", 0), 0u) << bad;
    }
    EXPECT_EQ(faults_.current(), FaultKind::Short);
}

}  // namespace
}  // namespace pelorane::sim
