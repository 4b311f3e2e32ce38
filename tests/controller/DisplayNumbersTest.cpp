#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "controller/DisplayNumbers.h"

namespace pelorane::controller {
namespace {

using base::ModelFamily;

TEST(DisplayNumbers, GaugeAndChartScales) {
    struct Case {
        ModelFamily family;
        int type;
        int modelWord;
        int gauge;
        int chartTop;
        int fileRating;
    };
    const Case cases[] = {
        {ModelFamily::SinglePhase, 0, 50, 4900, 6000, 5000},
        {ModelFamily::SinglePhase, 1, 30, 2800, 3600, 3000},
        {ModelFamily::SinglePhase, 1, 20, 2000, 2400, 2000},
        {ModelFamily::SinglePhase, 2, 0x4000, 3000, 3600, 3000},  // no correction by code
        {ModelFamily::SinglePhase, 2, 0x8123, 5000, 6000, 5000},
        {ModelFamily::ThreePhase, 2, 0x2000, 15000, 18000, 15000},
        // Three-phase types 0 and 1 report a model code too: the files name its rated power.
        {ModelFamily::ThreePhase, 1, 0x1000, 12000, 14400, 12000},
        {ModelFamily::ThreePhase, 0, 0x4000, 20000, 24000, 20000},
        {ModelFamily::ThreePhase, 1, 0x4000, 20000, 24000, 20000},
        {ModelFamily::ThreePhase, 0, 0, 10000, 12000, 10000},
        {ModelFamily::SinglePhase, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modelWord);
        EXPECT_EQ(GaugeFullScale(c.family, c.type, c.modelWord), c.gauge);
        EXPECT_EQ(ChartPowerTop(c.family, c.type, c.modelWord), c.chartTop);
        EXPECT_EQ(RatedPowerForFiles(c.family, c.type, c.modelWord), c.fileRating);
    }
}

TEST(DisplayNumbers, GaugePercentTruncates) {
    EXPECT_EQ(GaugePercent(2450.0f, 4900), 50);
    EXPECT_EQ(GaugePercent(5880.0f, 4900), 120);
    EXPECT_EQ(GaugePercent(48.99f, 4900), 0);
    EXPECT_EQ(GaugePercent(100.0f, 0), 0);
}

// Model words as 32-bit values (the high word of 40001 included) beyond what hundreds or
// hundred-and-twenties of watts fit in an int.
TEST(DisplayNumbers, ScalesSaturateForWordsOutOfRange) {
    for (int type : {0, 1}) {
        EXPECT_EQ(GaugeFullScale(ModelFamily::SinglePhase, type, INT_MAX), INT_MAX);
        EXPECT_EQ(ChartPowerTop(ModelFamily::SinglePhase, type, INT_MAX), INT_MAX);
        EXPECT_EQ(RatedPowerForFiles(ModelFamily::SinglePhase, type, INT_MAX), INT_MAX);
        EXPECT_EQ(GaugeFullScale(ModelFamily::SinglePhase, type, INT_MIN), INT_MIN);
        EXPECT_EQ(ChartPowerTop(ModelFamily::SinglePhase, type, -30'000'000), INT_MIN);
        EXPECT_EQ(RatedPowerForFiles(ModelFamily::SinglePhase, type, -30'000'000), INT_MIN);
    }
    // 0x7FFF4000 as the three-phase family's 32-bit model word: the class of its low word.
    EXPECT_EQ(RatedPowerForFiles(ModelFamily::ThreePhase, 1, 0x7FFF4000), 20000);
    EXPECT_EQ(GaugeFullScale(ModelFamily::ThreePhase, 1, 0x7FFF4000), 20000);
}

TEST(DisplayNumbers, GaugePercentSaturatesGarbagePower) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(GaugePercent(kNaN, 4900), 0);
    EXPECT_EQ(GaugePercent(-kNaN, 1), 0);
    EXPECT_EQ(GaugePercent(kInf, 1), INT_MAX);
    EXPECT_EQ(GaugePercent(-kInf, 1), INT_MIN);
    EXPECT_EQ(GaugePercent(3e38f, 4900), INT_MAX / 4900);
    EXPECT_EQ(GaugePercent(-3e38f, 4900), INT_MIN / 4900);
    EXPECT_EQ(GaugePercent(1e30f, 1), INT_MAX);
    // INT_MIN / -1 does not fit an int either.
    EXPECT_EQ(GaugePercent(-kInf, -1), INT_MAX);
    EXPECT_EQ(GaugePercent(-3e38f, -100), 21474836);
    // Below the limits nothing changes: truncation toward zero, then integer division.
    EXPECT_EQ(GaugePercent(-2450.0f, 4900), -50);
    EXPECT_EQ(GaugePercent(2e7f, 1), 2'000'000'000);
}

TEST(DisplayNumbers, Texts) {
    EXPECT_EQ(PowerText(1234.56f), "Power  1234.6 W");
    EXPECT_EQ(PowerText(0.0f), "Power  0.0 W");
    EXPECT_EQ(EnergyText(3.25f, 12345.0f), "Today Energy\t3.2kWh\nTotal Energy\t12345.0kWh");
    EXPECT_FLOAT_EQ(Co2Kilograms(1000.0f), 700.0f);
}

}  // namespace
}  // namespace pelorane::controller
