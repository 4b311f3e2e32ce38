#include <gtest/gtest.h>

#include <cmath>

#include "base/PumpedQueue.h"
#include "console/ConsoleFrontEnd.h"
#include "publish/PublishingDisplays.h"
#include "store/SampleValues.h"
#include "support/FakeClock.h"

namespace pelorane::publish {
namespace {

using base::ModelFamily;

class RecordingPublisher final : public publish::StatePublisher {
public:
    void SetDevice(const publish::DeviceInfo& device) override { devices.push_back(device); }
    void Publish(const publish::CycleState& state) override { states.push_back(state); }
    std::vector<publish::DeviceInfo> devices;
    std::vector<publish::CycleState> states;
};

// The controller's order at the end of a cycle: the report, then the state and faults, the
// phases and, when it changed, the identity; the queue runs afterwards.
class PublishingDisplaysTest : public ::testing::TestWithParam<ModelFamily> {
protected:
    PublishingDisplaysTest()
        : shown_(queue_, out_, out_, stop_),
          store_(GetParam(), clock_),
          displays_(shown_, queue_, publisher_, GetParam()) {}
    ~PublishingDisplaysTest() override { std::fclose(out_); }

    void StoreSample() {
        store::SampleValues values;
        values[store::FloatSeries::Vpv1] = 360.5f;
        values[store::FloatSeries::Vac1] = 230.1f;
        values[store::FloatSeries::Fr] = 50.02f;
        values[store::FloatSeries::Tambt] = 38.0f;
        store_.AppendSample(clock_.TickMs(), values);
    }

    void EndCycle(float watts) {
        displays_.CycleDone({{}, watts, 1.5f, 1200.0f, "Normal"});
        displays_.SetInverterStatus({"Fault", controller::StateTone::Fault, {"Grid fault"}});
        displays_.SetPhaseReadings(
            {{{230.1f, 10.0f, 50.0f}, {231.0f, 10.1f, 50.0f}, {232.0f, 10.2f, 50.0f}}});
        displays_.SetInverterIdentity({"SN42", 5000, 2, "COM2", "/dev/pts/9"});
    }

    std::atomic<bool> stop_{false};
    std::FILE* out_ = std::tmpfile();
    base::CPumpedQueue queue_;
    console::CConsoleFrontEnd shown_;
    support::FakeClock clock_;
    store::CTestResult store_;
    RecordingPublisher publisher_;
    CPublishingDisplays displays_;
};

TEST_P(PublishingDisplaysTest, PublishesTheWholeCycleOnceItsReportsAreIn) {
    displays_.SetStore(store_);
    StoreSample();
    EndCycle(2500.0f);
    EXPECT_TRUE(publisher_.states.empty()) << "published before the cycle's status came";
    ASSERT_EQ(publisher_.devices.size(), 1u);
    EXPECT_EQ(publisher_.devices[0].serialNumber, "SN42");
    EXPECT_EQ(publisher_.devices[0].family, GetParam());
    queue_.WaitAndRun(std::chrono::milliseconds(0));

    ASSERT_EQ(publisher_.states.size(), 1u);
    const publish::CycleState& state = publisher_.states[0];
    EXPECT_EQ(state.powerWatts, 2500.0f);
    EXPECT_EQ(state.totalKwh, 1200.0f);
    EXPECT_EQ(state.stateText, "Fault");
    EXPECT_EQ(state.faultTexts, std::vector<std::string>{"Grid fault"});
    EXPECT_EQ(state.dcVolts[0], 360.5f);
    EXPECT_TRUE(std::isnan(state.dcVolts[1]));
    EXPECT_EQ(state.acVolts, 230.1f);
    EXPECT_EQ(state.hertz, 50.02f);
    EXPECT_EQ(state.celsius, 38.0f);
    EXPECT_EQ(state.phases.has_value(), GetParam() == ModelFamily::ThreePhase);
    if (state.phases) {
        EXPECT_EQ((*state.phases)[2].amps, 10.2f);
    }
}

// Before the program hands over its store, and on an empty one, the store's values are
// missing rather than invented; the report's values still go out.
TEST_P(PublishingDisplaysTest, StoreValuesMissingWithoutASample) {
    EndCycle(10.0f);
    displays_.SetStore(store_);
    EndCycle(20.0f);
    queue_.WaitAndRun(std::chrono::milliseconds(0));
    // Two cycles before the queue ran: only the latest goes out.
    ASSERT_EQ(publisher_.states.size(), 1u);
    EXPECT_EQ(publisher_.states[0].powerWatts, 20.0f);
    EXPECT_TRUE(std::isnan(publisher_.states[0].acVolts));
}

// Subscribers learn of a pause at once, with the last values taken (a pause before any cycle
// carries none), and the next cycle after it says monitoring runs again.
TEST_P(PublishingDisplaysTest, APauseIsPublishedAtOnceAndEndsWithTheNextCycle) {
    displays_.SetStore(store_);
    displays_.ShowMonitoringPaused({"parameter dialog", {}, 0});
    ASSERT_EQ(publisher_.states.size(), 1u);
    EXPECT_TRUE(publisher_.states[0].paused);
    EXPECT_TRUE(std::isnan(publisher_.states[0].powerWatts));
    displays_.ShowMonitoringResumed(0);

    StoreSample();
    EndCycle(2500.0f);
    displays_.ShowMonitoringPaused({"parameter dialog", {}, 0});
    // The cycle ended before the pause goes out first, as running.
    ASSERT_EQ(publisher_.states.size(), 3u);
    EXPECT_FALSE(publisher_.states[1].paused);
    EXPECT_TRUE(publisher_.states[2].paused);
    EXPECT_EQ(publisher_.states[2].powerWatts, 2500.0f);
    EXPECT_EQ(publisher_.states[2].stateText, "Fault");
    queue_.WaitAndRun(std::chrono::milliseconds(0));
    EXPECT_EQ(publisher_.states.size(), 3u);

    displays_.ShowMonitoringResumed(0);
    EndCycle(2600.0f);
    queue_.WaitAndRun(std::chrono::milliseconds(0));
    ASSERT_EQ(publisher_.states.size(), 4u);
    EXPECT_FALSE(publisher_.states[3].paused);
}

INSTANTIATE_TEST_SUITE_P(Families, PublishingDisplaysTest,
                         ::testing::Values(ModelFamily::SinglePhase, ModelFamily::ThreePhase));

TEST(ModelText, NamesFamilyAndPowerOnceKnown) {
    EXPECT_EQ(ModelText(ModelFamily::SinglePhase, 0), "Single-phase inverter");
    EXPECT_EQ(ModelText(ModelFamily::ThreePhase, 10000), "Three-phase inverter, 10000 W");
}

}  // namespace
}  // namespace pelorane::publish
