// The chart, gauge and text box arithmetic, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "shell/AxisStep.h"
#include "shell/ChartScale.h"
#include "shell/ClockTicks.h"
#include "shell/ColumnPath.h"
#include "shell/CommandRouting.h"
#include "shell/GaugeGeometry.h"
#include "shell/TextBoxLayout.h"

namespace pelorane::shell {
namespace {

struct StepCase {
    double low, high;
    double step;
    const char* format;
};

TEST(NiceStep, PicksOneTwoFiveStepsWithTheirLabelFormat) {
    const StepCase cases[] = {
        {0, 5500, 1000, "%3.1f"},  {0, 20000, 2000, "%3.1f"}, {0, 10, 1, "%2.0f"},
        {0, 0.2, 0.02, "%4.2f"},   {0, 25, 2.5, "%3.1f"},     {0, 1, 0.1, "%3.1f"},
        {0, 6000, 1000, "%3.1f"},  {0, 15, 1.5, "%2.0f"},     {0, 3600, 500, "%3.1f"},
        {0, 12000, 1500, "%3.1f"}, {0, 0.25, 0.025, "%5.3f"},
    };
    for (const auto& c : cases) {
        const AxisStep step = AxisStep::NiceStep(c.low, c.high);
        EXPECT_NEAR(step.step, c.step, c.step * 1e-12) << c.low << ".." << c.high;
        EXPECT_EQ(step.format, c.format) << c.low << ".." << c.high;
    }
}

TEST(NiceStep, LabelsTheInitialPowerRange) {
    const AxisStep step = AxisStep::NiceStep(0, 5500);
    EXPECT_EQ(step.Label(5000), "5000.0");
    EXPECT_EQ(AxisStep::NiceStep(0, 0.2).Label(0.04), "0.04");
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Model word 0 gives the power range 0..0: log10(0) is -infinity, whose conversion to an
// int made the step computation spin for ever. Every range gives a usable step.
TEST(NiceStep, ADegenerateRangeGetsTheStepOfOneUnit) {
    const std::pair<double, double> ranges[] = {{0, 0},    {5000, 5000}, {10, 0},     {-1, -1},
                                                {kNaN, 1}, {0, kNaN},    {kNaN, kNaN}};
    for (const auto& [low, high] : ranges) {
        const AxisStep step = AxisStep::NiceStep(low, high);
        EXPECT_DOUBLE_EQ(step.step, 0.1) << low << ".." << high;
        EXPECT_EQ(step.format, "%3.1f") << low << ".." << high;
    }
}

TEST(NiceStep, ExtremeRangesGiveAFiniteStepAndAShortFormat) {
    const std::pair<double, double> ranges[] = {{0, kInf},
                                                {-kInf, kInf},
                                                {-1e308, 1e308},
                                                {0, 1e308},
                                                {0, 1e-300},
                                                {1, 1 + 1e-15},
                                                {0, std::numeric_limits<double>::denorm_min()},
                                                {-kInf, 0}};
    for (const auto& [low, high] : ranges) {
        const AxisStep step = AxisStep::NiceStep(low, high);
        EXPECT_TRUE(std::isfinite(step.step) && step.step > 0) << low << ".." << high;
        EXPECT_GE(step.decimals, 0) << low << ".." << high;
        EXPECT_LE(step.decimals, 21) << low << ".." << high;
        EXPECT_LE(step.format.size(), 7u) << step.format;
    }
    // The widest range of finite numbers still gets a step of its own size.
    EXPECT_GE(AxisStep::NiceStep(-1e308, 1e308).step, 1e307);
}

// The axis of a day, an hour and a minute, starting at 09:03:41: ticks fall on round clock
// times, never on round distances from the first sample.
TEST(ClockTicks, TicksFallOnRoundClockTimes) {
    constexpr long kStart = 9 * 3600 + 3 * 60 + 41;
    struct Case {
        double end;
        int maxTicks;
        int step;
        const char* first;
    } const cases[] = {
        {600, 12, 3600, "10:00"}, {600, 24, 1800, "09:30"}, {60, 4, 900, "09:15"},
        {60, 7, 600, "09:10"},    {60, 12, 300, "09:05"},   {1, 4, 15, "09:03:45"},
    };
    for (const Case& c : cases) {
        const ClockTicks ticks = ClockTicks::For(0, c.end, kStart, c.maxTicks);
        EXPECT_EQ(ticks.stepSeconds, c.step) << c.end << " " << c.maxTicks;
        ASSERT_FALSE(ticks.minutes.empty());
        EXPECT_EQ(ticks.Label(ticks.minutes.front(), kStart), c.first) << c.end;
        EXPECT_LE(ticks.minutes.size(), static_cast<size_t>(c.maxTicks));
        for (double minute : ticks.minutes) {
            const double clock = kStart + minute * 60;
            EXPECT_NEAR(std::fmod(clock, c.step), 0, 1e-6) << ticks.Label(minute, kStart);
            EXPECT_GE(minute, 0);
            EXPECT_LE(minute, c.end);
        }
    }
}

TEST(ClockTicks, ADegenerateOrHugeWindowHasFewOrNoTicks) {
    EXPECT_TRUE(ClockTicks::For(0, 0, 0, 10).minutes.empty());
    EXPECT_TRUE(ClockTicks::For(0, -60, 0, 10).minutes.empty());  // ends before it starts
    EXPECT_TRUE(ClockTicks::For(kNaN, 10, 0, 10).minutes.empty());
    EXPECT_TRUE(ClockTicks::For(0, kInf, 0, 10).minutes.empty());
    EXPECT_TRUE(ClockTicks::For(0, 1e12, 0, 10).minutes.empty());
    // No room for a label still gives one tick a day.
    EXPECT_EQ(ClockTicks::For(0, 1440, 0, 0).stepSeconds, 86400);
    // A window past midnight reads the next day's clock.
    const ClockTicks late = ClockTicks::For(0, 120, 23 * 3600, 2);
    EXPECT_EQ(late.Label(late.minutes.back(), 23 * 3600), "01:00");
}

class ChartScaleTest : public ::testing::Test {
protected:
    // 600 pixels for 10 minutes: one pixel per second; 100 pixels for 1000 W.
    PlotRect plot{50, 20, 650, 120};
    ChartScale scale{plot, 0, 1000, 0, 10};
};

TEST_F(ChartScaleTest, MapsASampleToItsPixel) {
    EXPECT_EQ(scale.XOf(0), 50);
    EXPECT_EQ(scale.XOf(90'000), 140);
    EXPECT_EQ(scale.YOf(0), 120);
    EXPECT_EQ(scale.YOf(250), 95);
    EXPECT_EQ(scale.YOf(1000), 20);
}

TEST_F(ChartScaleTest, ClampsPowerAndRaisesEarlySamplesToTheLeftEdge) {
    EXPECT_EQ(scale.YOf(1500), 20);
    EXPECT_EQ(scale.YOf(-10), 120);
    const ChartScale shifted(plot, 0, 1000, 2, 10);
    EXPECT_EQ(shifted.XOf(60'000), 50);
    EXPECT_EQ(shifted.XOf(180'000), 50 + 75);
    // Past the right edge is left to the caller (tracking).
    EXPECT_EQ(scale.XOf(660'000), 710);
}

TEST_F(ChartScaleTest, PixelColumnBackToMinutes) {
    EXPECT_DOUBLE_EQ(scale.MinutesAt(50), 0);
    EXPECT_DOUBLE_EQ(scale.MinutesAt(350), 5);
}

TEST(ChartScale, ADegenerateRangeIsOneUnitWide) {
    const PlotRect plot{50, 20, 650, 120};
    // 0..0 W is taken as 0..1 W, a window of 5..5 minutes (or one ending before it starts)
    // as 5..6 minutes.
    for (const ChartScale& scale : {ChartScale(plot, 0, 0, 5, 5), ChartScale(plot, 0, -10, 5, 2),
                                    ChartScale(plot, 0, kNaN, 5, kNaN)}) {
        EXPECT_EQ(scale.YOf(0), 120);
        EXPECT_EQ(scale.YOf(0.5), 70);
        EXPECT_EQ(scale.YOf(100), 20);
        EXPECT_EQ(scale.XOf(5 * 60'000 + 30'000), 350);
        EXPECT_DOUBLE_EQ(scale.MinutesAt(350), 5.5);
    }
}

TEST(ChartScale, GarbageValuesMapInsideTheIntegerRange) {
    const ChartScale scale({50, 20, 650, 120}, 0, 1000, 0, 10);
    EXPECT_EQ(scale.YOf(kNaN), 120);
    EXPECT_EQ(scale.YOf(kInf), 20);
    EXPECT_EQ(scale.YOf(-kInf), 120);
    EXPECT_EQ(scale.YOf(3e38), 20);
    // A window too far out for milliseconds in 64 bits.
    const ChartScale far({50, 20, 650, 120}, 0, 1000, 1e300, 2e300);
    EXPECT_EQ(far.XOf(0), 50);
    // An empty plot (a window too small for its margins) maps to its left edge.
    const ChartScale empty({50, 20, 50, 20}, 0, 1000, 0, 10);
    EXPECT_DOUBLE_EQ(empty.MinutesAt(80), 0);
}

TEST_F(ChartScaleTest, TheReadoutStaysInsideThePlot) {
    struct Case {
        int cursorX, textWidth, left;
    };
    const Case cases[] = {
        {100, 120, 102},                 // room on the right
        {528, 120, 530},                 // ends exactly at the right edge
        {529, 120, 407},                 // one pixel too far: flipped left of the cursor
        {649, 120, 527}, {60, 700, 52},  // wider than the plot: held at its left edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scale.ReadoutLeft(c.cursorX, c.textWidth), c.left)
            << c.cursorX << " " << c.textWidth;
    }
}

TEST(ChartScale, TrackingEndsTheWindowASeventhPastTheSample) {
    EXPECT_DOUBLE_EQ(ChartScale::TrackedEnd(70'000, 0, 1), 70.0 / 60 + 1.0 / 7);
    EXPECT_DOUBLE_EQ(ChartScale::TrackedEnd(600'000, 2, 9), 10 + 1);
}

TEST(ColumnPath, AFinishedColumnKeepsItsEntryItsFarEndAndItsLastWidening) {
    CColumnPath path({10, 50});
    for (const Pixel p : std::vector<Pixel>{{10, 40},  // widens up
                                            {10, 45},  // inside 40..50
                                            {10, 60},  // widens down: entry, top, bottom
                                            {10, 35},  // widens up again: entry, bottom, top
                                            {11, 30},  // a new column starts afresh
                                            {11, 30},
                                            {12, 35},
                                            {12, 37},  // the newest column is kept whole
                                            {12, 33}}) {
        path.Add(p);
    }
    const std::vector<Pixel> expected{{10, 50}, {10, 60}, {10, 35}, {11, 30},
                                      {12, 35}, {12, 37}, {12, 33}};
    EXPECT_EQ(path.vertices(), expected);
    EXPECT_EQ(path.topmost(), 30);
}

TEST(ColumnPath, ADayInANarrowPlotKeepsAtMostThreeVerticesAColumn) {
    CColumnPath path({0, 100});
    for (int i = 1; i < 86400; ++i) {
        path.Add({i * 600 / 86400, 100 - static_cast<int>(50 * std::sin(i / 5000.0)) - i % 3});
    }
    EXPECT_LE(path.vertices().size(), 3u * 600);
}

TEST(ColumnPath, AreaUnderAFlatAndARisingEdge) {
    CColumnPath path({0, 10});
    path.Add({2, 10});
    path.Add({4, 6});
    // Centres at x + 0.5: the flat edge leaves row 10 and below; the rising edge is at
    // 9 and 7 over columns 2 and 3, so rows from 9 and 7 (centres 9.5, 7.5) lie below it.
    const std::vector<ColumnFill> expected{{0, 10}, {1, 10}, {2, 9}, {3, 7}};
    EXPECT_EQ(path.AreaUnder(), expected);
}

TEST(GaugeGeometry, NeedlePointsLeftUpRightAndBelowRight) {
    const GaugeGeometry g = GaugeGeometry::ForPanel(260, 140);
    ASSERT_EQ(g.radius, 100);
    ASSERT_EQ(g.cx, 130);
    ASSERT_EQ(g.cy, 130);
    const struct {
        int percent;
        double x, y;
    } cases[] = {
        {0, 30, 130},
        {50, 130, 30},
        {100, 230, 130},
        // 36 degrees below the right horizontal.
        {120, 130 + 100 * std::cos(36 * M_PI / 180), 130 + 100 * std::sin(36 * M_PI / 180)},
    };
    for (const auto& c : cases) {
        const PointF tip = g.NeedleTip(GaugeGeometry::NeedleAngle(c.percent));
        EXPECT_NEAR(tip.x, c.x, 0.01) << c.percent;
        EXPECT_NEAR(tip.y, c.y, 0.01) << c.percent;
    }
}

TEST(GaugeGeometry, TickGapsAreChordBandsTowardTheCentre) {
    const GaugeGeometry g = GaugeGeometry::ForPanel(260, 140);
    const auto top = g.TickGap(1);  // 88..92 degrees: the horizontal chord at the top
    EXPECT_NEAR(top[0].y, top[1].y, 1e-6);
    EXPECT_DOUBLE_EQ(top[2].y, g.cy);
    EXPECT_DOUBLE_EQ(top[3].y, g.cy);
    const auto left = g.TickGap(0);
    EXPECT_DOUBLE_EQ(left[2].x, g.cx);
    EXPECT_DOUBLE_EQ(left[3].x, g.cx);
    EXPECT_LT(left[0].x, g.cx);
}

// Every character 10 pixels wide, lines 20 pixels high.
int TenEach(const std::string& text) {
    return static_cast<int>(text.size()) * 10;
}

TEST(TextBoxLayout, LabelAndValueSitAnEighthFromTheSides) {
    const auto placed = LayOutTextBox("Today Energy\t12.3kWh", 1, 0, 0, 160, 40, 20, TenEach);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0], (PlacedText{"Today Energy", 20, 10}));
    EXPECT_EQ(placed[1], (PlacedText{"12.3kWh", 160 - 20 - 70, 10}));
}

TEST(TextBoxLayout, ALineWithoutATabIsCentred) {
    const auto placed = LayOutTextBox("Power  500.0 W", 1, 0, 0, 200, 30, 20, TenEach);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], (PlacedText{"Power  500.0 W", 100 - 70, 5}));
}

TEST(TextBoxLayout, MissingLinesStayEmptyButCountForCentring) {
    const auto placed = LayOutTextBox("Only\tone", 2, 0, 0, 160, 60, 20, TenEach);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].y, 10);  // (60 - 2 * 20) / 2
    const auto none = LayOutTextBox("Text", 0, 0, 0, 160, 60, 20, TenEach);
    EXPECT_TRUE(none.empty());
}

// Two pairs share the box: each sits in its half as one pair sits in the whole box, with the
// margin halved; an empty pair (a DC input the inverter lacks) leaves its half empty.
TEST(TextBoxLayout, PairsOfALineTakeColumnsOfTheirOwn) {
    const auto placed = LayOutTextBox("DC 1\t350.0 V\tAC\t230.0 V\n\t\tGrid\t50.00 Hz", 2, 0, 0,
                                      320, 40, 20, TenEach);
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_EQ(placed[0], (PlacedText{"DC 1", 10, 0}));
    EXPECT_EQ(placed[1], (PlacedText{"350.0 V", 160 - 10 - 70, 0}));
    EXPECT_EQ(placed[2], (PlacedText{"AC", 170, 0}));
    EXPECT_EQ(placed[3], (PlacedText{"230.0 V", 320 - 10 - 70, 0}));
    EXPECT_EQ(placed[4], (PlacedText{"Grid", 170, 20}));
    EXPECT_EQ(placed[5], (PlacedText{"50.00 Hz", 320 - 10 - 80, 20}));
}

TEST(TextBoxLayout, TwoEnergyLines) {
    const auto placed =
        LayOutTextBox("Today Energy\t1.0kWh\nTotal Energy\t2.0kWh", 2, 0, 0, 160, 60, 20, TenEach);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[2], (PlacedText{"Total Energy", 20, 30}));
    EXPECT_EQ(placed[3], (PlacedText{"2.0kWh", 80, 30}));
}

TEST(CommandRouting, ViewCommandsFollowThePageAndTheLink) {
    const struct {
        bool powerView, linkOpen, exporting;
        int command;
        bool enabled;
        bool samplesHeld = false;
    } cases[] = {
        {true, false, false, kIdCom, true},
        {false, false, false, kIdCom, false},
        {true, false, false, kIdPar, false},
        {true, true, false, kIdPar, true},
        {false, true, false, kIdPar, false},
        {true, false, false, kIdSaveData, false},
        {true, true, false, kIdSaveData, true},
        {true, true, true, kIdSaveData, false},
        {false, true, false, kIdSaveData, false},
        {false, true, false, kIdXScope, false},
        {false, true, false, kIdPosition, false},
        {false, true, false, kIdTracking, false},
        {false, false, false, kIdAbout, true},
        {false, false, false, kIdHelpContents, true},
        {false, false, false, kIdExit, true},
        {false, false, false, kIdViewToolbar, true},
        // A day already collected is saved after the link has gone, but not during an export.
        {true, false, false, kIdSaveData, true, true},
        {true, false, true, kIdSaveData, false, true},
        {false, false, false, kIdSaveData, false, true},
        {true, false, false, kIdPar, false, true},
    };
    for (const auto& c : cases) {
        CommandContext context;
        context.powerViewSelected = c.powerView;
        context.linkOpen = c.linkOpen;
        context.exportRunning = c.exporting;
        context.samplesHeld = c.samplesHeld;
        EXPECT_EQ(StateOf(c.command, context).enabled, c.enabled)
            << c.command << " view " << c.powerView << " link " << c.linkOpen;
    }
}

TEST(CommandRouting, CheckMarksFollowTheChart) {
    CommandContext context;
    context.positionMode = true;
    context.tracking = false;
    EXPECT_EQ(StateOf(kIdPosition, context), (CommandState{true, true}));
    EXPECT_EQ(StateOf(kIdTracking, context), (CommandState{true, false}));
}

}  // namespace
}  // namespace pelorane::shell
