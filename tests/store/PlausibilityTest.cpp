#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "store/NotAvailable.h"
#include "store/Plausibility.h"
#include "store/SampleValues.h"
#include "store/TestResult.h"
#include "support/FakeClock.h"

namespace pelorane::store {
namespace {

using base::ModelFamily;
using F = FloatSeries;

constexpr uint32_t kMinute = 60'000;

struct RangeCase {
    const char* name;
    F series;
    float value;
    bool kept;
};

// Each value as a spoiled register gives it, next to the edges of what an inverter can report.
TEST(Plausibility, ValuesOutsideWhatAnInverterCanReportAreNotAvailable) {
    const RangeCase cases[] = {
        {"power at the largest rating and margin", F::Pac, 30000, true},
        {"power above it", F::Pac, 30001, false},
        {"power of a 32-bit 0x8000 pair", F::Pac, 2147516416.0f, false},
        {"small night consumption", F::Pac, -30, true},
        {"large negative power", F::Pac, -5000, false},
        {"frequency 50 Hz", F::Fr, 50.0f, true},
        {"frequency of 0x8000 / 100", F::Fr, 327.68f, false},
        {"frequency 0 Hz: nothing measured", F::Fs, 0.0f, false},
        {"AC voltage 253 V", F::Vac2, 253.0f, true},
        {"AC voltage of 0x8000 / 10", F::Vac2, 3276.8f, false},
        {"DC voltage 950 V", F::Vpv1, 950.0f, true},
        {"temperature -20 C", F::Tr, -20.0f, true},
        {"temperature of 0x8000 / 10", F::Tambt, 3276.8f, false},
        {"power factor -0.95", F::Pfactor, -0.95f, true},
        {"power factor 32.8", F::Pfactor, 32.768f, false},
        {"AC current 28 A", F::Iac1, 28.0f, true},
        {"AC current of 0x8000 / 10", F::Iac1, 3276.8f, false},
        {"energy today 40 kWh", F::Etoday, 40.0f, true},
        {"energy today of 0x8000 / 10", F::Etoday, 3276.8f, false},
        {"energy total of a 0x8000 pair / 10", F::Etotal, 214751648.0f, false},
        {"an infinite quotient", F::Vac1, INFINITY, false},
        {"a value with no sensor range is kept", F::DCIl, 6553.5f, true},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPlausibility plausibility;
        const float checked = plausibility.Check(c.series, c.value, 0);
        EXPECT_EQ(!std::isnan(checked), c.kept);
        EXPECT_EQ(plausibility.refused(), c.kept ? 0u : 1u);
    }
}

struct TotalStep {
    uint32_t tick;
    float kwh;
    bool kept;
};

// The energy total only grows, and no faster than the ceiling power feeds it; a counter
// that really was reset is followed once its readings agree.
TEST(Plausibility, TheEnergyTotalNeitherFallsNorJumps) {
    const struct {
        const char* name;
        std::vector<TotalStep> steps;
    } cases[] = {
        {"growing by what 30 kW give",
         {{0, 1000, true}, {60 * kMinute, 1030, true}, {61 * kMinute, 1030.5f, true}}},
        {"a jump of a spoiled high word",
         {{0, 1000, true}, {kMinute, 7554.6f, false}, {2 * kMinute, 1000.1f, true}}},
        {"a fall", {{0, 1000, true}, {kMinute, 10, false}, {2 * kMinute, 1000, true}}},
        {"a reset followed after three agreeing readings",
         {{0, 1000, true},
          {kMinute, 0, false},
          {2 * kMinute, 0, false},
          {3 * kMinute, 0.1f, true},
          {4 * kMinute, 0.2f, true}}},
        {"two readings that disagree start the count again",
         {{0, 1000, true},
          {kMinute, 0, false},
          {2 * kMinute, 500, false},
          {3 * kMinute, 500, false},
          {4 * kMinute, 500, true}}},
        {"across a wrap of the tick counter",
         {{0xFFFF'FFFFu - kMinute, 1000, true}, {kMinute, 1000.2f, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPlausibility plausibility;
        for (const TotalStep& step : c.steps) {
            SCOPED_TRACE(std::to_string(step.kwh));
            EXPECT_EQ(!std::isnan(plausibility.Check(F::Etotal, step.kwh, step.tick)), step.kept);
        }
    }
}

// A store fed with every word 0x8000, as a broken inverter board sends it: nothing of it
// is a number a user would see, and the sample says so to the model check.
TEST(Plausibility, AStoreFedWithAll8000KeepsNoImpossibleValue) {
    support::FakeClock clock{0};
    CTestResult store(ModelFamily::ThreePhase, clock);
    for (int reg = 30001; reg <= 30037; ++reg) store.StoreNumberedWord(reg, 0x8000, 10);
    EXPECT_TRUE(std::isnan(store.At(F::Pac, 0)));
    EXPECT_TRUE(std::isnan(store.At(F::Etotal, 0)));
    EXPECT_TRUE(std::isnan(store.At(F::Fr, 0)));
    EXPECT_TRUE(std::isnan(store.At(F::Vac1, 0)));
    EXPECT_EQ(store.At(IntegerSeries::Pdc, 0), kNotAvailable);
    EXPECT_TRUE(store.LatestSampleImplausible());
    EXPECT_GT(store.implausibleValues(), 10u);

    store.StoreNumberedWord(30001, 3000, 10);
    store.StoreNumberedWord(30013, 5000, 100);
    EXPECT_FALSE(store.LatestSampleImplausible());
}

// A total read back from the morning's history is where the live totals go on from.
TEST(Plausibility, LiveTotalsGoOnFromTheRestoredOne) {
    support::FakeClock clock{10 * kMinute};
    CTestResult store(ModelFamily::SinglePhase, clock);
    SampleValues morning;
    morning[F::Etotal] = 1200.0f;
    store.AppendSample(9 * kMinute, morning);
    store.StoreIndexedWord(25, 0, 10);
    store.StoreIndexedWord(26, 500, 10);  // 50.0 kWh: far below the morning's total
    EXPECT_TRUE(std::isnan(store.At(F::Etotal, 1)));
}

}  // namespace
}  // namespace pelorane::store
