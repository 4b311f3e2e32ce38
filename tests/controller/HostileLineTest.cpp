#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ControllerRig.h"
#include "store/NotAvailable.h"

namespace pelorane::controller::testing {
namespace {

using base::ModelFamily;
using sim::FaultKind;
using store::FloatSeries;

constexpr int kFaultTicks = 75;  // 15 s of a hostile line
// Once the line is clean: a repeat after the time-out, possibly a reopen of the line after
// three of them, and then two whole cycles.
constexpr int kCleanTicks = 75;

struct Scheme {
    ModelFamily family;
    int type;
};

struct HostileCase {
    Scheme scheme;
    FaultKind fault;
    int count;  // 0: the whole time
    int after;
    bool again = false;  // armed again whenever it has struck: every (after + 1)-th reply
};

std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info) {
    const HostileCase& c = info.param;
    std::string name = c.scheme.family == ModelFamily::SinglePhase ? "SinglePhase" : "ThreePhase";
    name += "Type" + std::to_string(c.scheme.type) + "_";
    for (char ch : sim::FaultName(c.fault)) name += ch == '-' ? '_' : ch;
    if (c.count > 0) name += c.again ? "_every" + std::to_string(c.after + 1) : "_once";
    return name;
}

bool Within(float value, float low, float high) {
    return value > low && value < high;
}

// Every value stored is either one the inverter marked as not available or one that sits
// where its register belongs; a word taken from another register or another reply shows as
// an absurd voltage, frequency or power.
void ExpectNoWrongValue(const store::CTestResult& store, bool markersAllowed, const char* when) {
    // Mid-cycle, the blocks read later in the cycle may still lack the newest sample.
    const size_t samples = store.sampleTicks().size();
    for (auto series :
         {FloatSeries::Pac, FloatSeries::Etoday, FloatSeries::Etotal, FloatSeries::Fr}) {
        EXPECT_LE(store.SeriesLength(series), samples) << when;
        EXPECT_GE(store.SeriesLength(series) + 1, samples) << when;
    }
    const auto check = [&](FloatSeries series, float low, float high) {
        for (float value : store.Series(series)) {
            if (store::IsNotAvailable(value) && markersAllowed) continue;
            EXPECT_TRUE(Within(value, low, high)) << value << " " << when;
        }
    };
    check(FloatSeries::Pac, -1.0f, 30000.0f);
    check(FloatSeries::Fr, 45.0f, 65.0f);
    check(FloatSeries::Vac1, 150.0f, 300.0f);
    check(FloatSeries::Etotal, 0.0f, 1e6f);
}

class HostileLine : public ::testing::TestWithParam<HostileCase> {};

// A line that echoes, reshapes or delays replies (all with a good checksum) never puts a
// wrong value into the store or onto the displays, and monitoring is right again within
// two cycles once the line is clean.
TEST_P(HostileLine, NoWrongValueAndBackWithinTwoCycles) {
    const HostileCase& c = GetParam();
    sim::SimConfig config;
    config.protocolType = c.scheme.type;
    ControllerRig rig(c.scheme.family, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 2; }, 100));

    auto& faults = rig.ports->faults;
    faults.Set(c.fault, c.count, c.after);
    for (int i = 0; i < kFaultTicks; ++i) {
        rig.Tick();
        if (c.again && faults.Upcoming() == FaultKind::None) faults.Set(c.fault, c.count, c.after);
    }
    // 0x8000 is a number in an unsigned register and the marker only in a signed one; as a
    // number it is far outside what an inverter can report, so it is not available either.
    const bool allMarkers = c.fault == FaultKind::AllOnes || c.fault == FaultKind::All8000;
    ExpectNoWrongValue(rig.controller->store(), allMarkers, "during the fault");
    for (const CycleReport& report : rig.ui.cycles) {
        if (!store::IsNotAvailable(report.powerWatts)) {
            EXPECT_LT(report.powerWatts, 30000.0f);
        }
    }
    if (allMarkers) {
        EXPECT_TRUE(store::IsNotAvailable(rig.ui.cycles.back().powerWatts));
        EXPECT_EQ(rig.ui.powerText.find("4294967"), std::string::npos) << rig.ui.powerText;
    }

    faults.Clear();
    const size_t cycles = rig.ui.cycles.size();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= cycles + 2; }, kCleanTicks))
        << "no two cycles after the line was clean";
    const CycleReport& last = rig.ui.cycles.back();
    EXPECT_TRUE(Within(last.powerWatts, -1.0f, 30000.0f)) << last.powerWatts;
    EXPECT_TRUE(Within(last.totalKwh, 0.0f, 1e6f)) << last.totalKwh;
    const auto& store = rig.controller->store();
    EXPECT_TRUE(Within(store.Series(FloatSeries::Fr).back(), 45.0f, 65.0f));
    EXPECT_TRUE(Within(store.Series(FloatSeries::Vac1).back(), 150.0f, 300.0f));
    if (c.fault == FaultKind::Echo) {
        EXPECT_NE(std::find(rig.ui.detectLines.begin(), rig.ui.detectLines.end(),
                            "The line echoes what is sent; the echo is skipped"),
                  rig.ui.detectLines.end());
    }
}

std::vector<HostileCase> AllCases() {
    const Scheme schemes[] = {{ModelFamily::SinglePhase, 0},
                              {ModelFamily::SinglePhase, 1},
                              {ModelFamily::SinglePhase, 2},
                              {ModelFamily::ThreePhase, 2}};
    struct Fault {
        FaultKind kind;
        int count;
        int after;
        bool again;
    };
    const Fault faults[] = {
        {FaultKind::Echo, 0, 0, false},          {FaultKind::Doubled, 0, 0, false},
        {FaultKind::Tripled, 0, 0, false},       {FaultKind::Short, 0, 0, false},
        {FaultKind::Short, 1, 2, false},         {FaultKind::OddCount, 0, 0, false},
        {FaultKind::OtherFunction, 0, 0, false}, {FaultKind::Late, 1, 2, false},
        {FaultKind::Late, 1, 4, true},           {FaultKind::AllOnes, 0, 0, false},
        {FaultKind::All8000, 0, 0, false},       {FaultKind::Exception, 0, 0, false},
        {FaultKind::Garbage, 0, 0, false},
    };
    std::vector<HostileCase> cases;
    for (const Scheme& scheme : schemes) {
        for (const Fault& f : faults) cases.push_back({scheme, f.kind, f.count, f.after, f.again});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileLine, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace pelorane::controller::testing
