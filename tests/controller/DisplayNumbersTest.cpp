#include "controller/DisplayNumbers.h"

#include <gtest/gtest.h>

namespace pelorane::controller {
namespace {

using link::ModelFamily;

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
        {ModelFamily::ThreePhase, 1, 0x1000, 12000, 14400, 0x1000 * 100},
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

TEST(DisplayNumbers, Texts) {
    EXPECT_EQ(PowerText(1234.56f), "Power  1234.6 W");
    EXPECT_EQ(PowerText(0.0f), "Power  0.0 W");
    EXPECT_EQ(EnergyText(3.25f, 12345.0f), "Today Energy\t3.2kWh\nTotal Energy\t12345.0kWh");
    EXPECT_FLOAT_EQ(Co2Kilograms(1000.0f), 700.0f);
}

}  // namespace
}  // namespace pelorane::controller
