// The chart, the gauge and the text boxes as drawn, on the offscreen platform.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <cmath>
#include <ctime>
#include <limits>
#include <utility>

#include "Screenshots.h"
#include "shell/Backdrop.h"
#include "shell/FlowPane.h"
#include "shell/MyPanel.h"
#include "shell/MyTextBox.h"

namespace pelorane::shell {
namespace {

using testing::IsColour;

constexpr uint32_t kFirstTick = 5000;

// A chart of 600 x 250 pixels on a plain view, 0..1000 W over the first 10 minutes.
class FlowPaneTest : public ::testing::Test {
protected:
    FlowPaneTest() : chart(backdrop, &view) {
        view.resize(700, 300);
        chart.setGeometry(20, 20, 600, 250);
        chart.SetYRange(0, 1000);
        chart.SetXRange(0, 10);
    }

    QImage Shot() { return chart.grab().toImage(); }
    // Where a sample belongs, worked out from the plot rectangle alone.
    QPoint Expected(uint32_t offsetMs, double watts) const {
        const PlotRect& p = chart.plotRect();
        return {p.left + static_cast<int>(offsetMs * double(p.right - p.left) / 600000),
                p.bottom - static_cast<int>(watts * (p.bottom - p.top) / 1000)};
    }

    CBackdrop backdrop{QImage()};
    QWidget view;
    CFlowPane chart;
};

TEST_F(FlowPaneTest, AKnownSampleLandsOnItsPixel) {
    chart.AddSample(kFirstTick, 0);
    chart.AddSample(kFirstTick + 90'000, 500);
    const QPoint at = Expected(90'000, 500);
    EXPECT_TRUE(IsColour(Shot().pixel(at), 255, 0, 0)) << at.x() << "," << at.y();
    // The full redraw puts it on the same pixel.
    chart.SetYRange(0, 1000);
    EXPECT_TRUE(IsColour(Shot().pixel(at), 255, 0, 0));
    // Above the curve the view shows through, below it is tinted red.
    const QImage shot = Shot();
    const QRgb above = shot.pixel(at.x(), at.y() - 20);
    const QRgb below = shot.pixel(at.x() - 1, at.y() + 20);
    EXPECT_EQ(above, shot.pixel(chart.plotRect().right - 5, chart.plotRect().top + 10));
    EXPECT_GE(qRed(below), qRed(above));
    EXPECT_LT(qGreen(below), qGreen(above));
}

TEST_F(FlowPaneTest, TrackingWidensTheWindowPastTheLatestSample) {
    chart.SetXRange(0, 1);
    chart.AddSample(kFirstTick, 100);
    chart.AddSample(kFirstTick + 30'000, 200);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 1);
    chart.AddSample(kFirstTick + 70'000, 300);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 70.0 / 60 + 1.0 / 7);
    EXPECT_DOUBLE_EQ(chart.xStart(), 0);
    // The new sample is drawn by the redraw, inside the plot.
    const PlotRect& p = chart.plotRect();
    const int x = p.left + static_cast<int>(70'000 * (p.right - p.left) / (chart.xEnd() * 60000));
    const int y = p.bottom - static_cast<int>(300.0 * (p.bottom - p.top) / 1000);
    EXPECT_TRUE(IsColour(Shot().pixel(x, y), 255, 0, 0));
}

TEST_F(FlowPaneTest, WithoutTrackingSamplesPastTheEdgeAreKeptButNotDrawn) {
    chart.SetXRange(0, 1);
    chart.tracking = false;
    chart.AddSample(kFirstTick, 100);
    chart.AddSample(kFirstTick + 70'000, 300);
    EXPECT_EQ(chart.sampleCount(), 2u);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 1);
    chart.tracking = true;
    EXPECT_DOUBLE_EQ(chart.xEnd(), 1);
    chart.AddSample(kFirstTick + 80'000, 300);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 80.0 / 60 + 1.0 / 7);
}

TEST_F(FlowPaneTest, SetXRangeKeepsTheStartInsideTheData) {
    chart.AddSample(kFirstTick, 100);
    chart.AddSample(kFirstTick + 300'000, 100);
    chart.SetXRange(2, 8);
    EXPECT_DOUBLE_EQ(chart.xStart(), 2);
    chart.SetXRange(-3, 8);
    EXPECT_DOUBLE_EQ(chart.xStart(), 0);
    chart.SetXRange(5, 8);  // at the end of the data
    EXPECT_DOUBLE_EQ(chart.xStart(), 0);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 8);
}

// Model word 0 gives the power range 0..0 (issue 12): the chart keeps the range it has, so
// the curve stays where it was and the axes keep their ticks.
TEST_F(FlowPaneTest, ADegeneratePowerRangeKeepsThePreviousRange) {
    chart.AddSample(kFirstTick, 500);
    chart.AddSample(kFirstTick + 60'000, 500);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> ranges[] = {{0, 0}, {100, 50}, {nan, 5}, {0, nan}, {0, inf}};
    for (const auto& [low, high] : ranges) {
        chart.SetYRange(low, high);
        EXPECT_DOUBLE_EQ(chart.yMin(), 0) << low << ".." << high;
        EXPECT_DOUBLE_EQ(chart.yMax(), 1000) << low << ".." << high;
    }
    const QImage shot = Shot();
    const QPoint at = Expected(60'000, 500);
    EXPECT_TRUE(IsColour(shot.pixel(at), 255, 0, 0)) << at.x() << "," << at.y();
    EXPECT_TRUE(IsColour(shot.pixel(chart.plotRect().left - 2, Expected(0, 1000).y()), 0, 0, 0));
}

// The time span dialog turned 08:00..09:00 into -150..-90 minutes for a chart started at
// 10:30, which left no usable time scale. A window that ends at or before the series
// start, or before its own start, is refused.
TEST_F(FlowPaneTest, AWindowEndingBeforeTheSeriesStartIsRefused) {
    chart.AddSample(kFirstTick, 100);
    chart.AddSample(kFirstTick + 300'000, 100);
    chart.SetXRange(2, 8);
    const std::pair<double, double> windows[] = {{-150, -90},
                                                 {-10, 0},
                                                 {3, 3},
                                                 {4, 3},
                                                 {0, std::numeric_limits<double>::quiet_NaN()},
                                                 {0, std::numeric_limits<double>::infinity()}};
    for (const auto& [start, end] : windows) {
        chart.SetXRange(start, end);
        EXPECT_DOUBLE_EQ(chart.xStart(), 2) << start << ".." << end;
        EXPECT_DOUBLE_EQ(chart.xEnd(), 8) << start << ".." << end;
    }
    // A window that starts before the series and ends inside it still starts at 0.
    chart.SetXRange(-10, 4);
    EXPECT_DOUBLE_EQ(chart.xStart(), 0);
    EXPECT_DOUBLE_EQ(chart.xEnd(), 4);
    EXPECT_FALSE(Shot().isNull());
}

TEST_F(FlowPaneTest, AClickOutsideTheSamplesLeavesTheCursor) {
    chart.AddSample(kFirstTick, 100);
    chart.AddSample(kFirstTick + 60'000, 200);
    chart.AddSample(kFirstTick + 240'000, 300);
    // Nearer to the second sample than to the third: the cursor sits on the sample.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(Expected(120'000, 0).x(), 50));
    EXPECT_EQ(chart.cursorSample(), 1);
    const int onSample = Expected(60'000, 0).x();
    EXPECT_EQ(chart.cursorX(), onSample);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(Expected(300'000, 0).x(), 50));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(chart.plotRect().left - 5, 50));
    EXPECT_EQ(chart.cursorSample(), 1);
    chart.SetPositionMode(true);
    // The read-out's yellow line at the cursor.
    EXPECT_TRUE(IsColour(Shot().pixel(onSample, chart.plotRect().bottom - 10), 0, 90, 200));
}

// Samples in the first minute and after the last whole minute could not be picked, and a
// new time span left the cursor at its pixel, on another time or on none.
TEST_F(FlowPaneTest, TheCursorReachesEverySampleAndStaysOnItWhenTheWindowMoves) {
    chart.startTime = 36000;  // the read-out's clock starts here
    const uint32_t offsets[] = {0, 20'000, 40'000, 230'000};
    for (uint32_t offset : offsets) chart.AddSample(kFirstTick + offset, 100 + offset / 1000);
    for (long i = 0; i < 4; ++i) {
        QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(Expected(offsets[i], 0).x(), 50));
        EXPECT_EQ(chart.cursorSample(), i);
    }
    EXPECT_TRUE(chart.ReadoutText().endsWith(" 330.0 W")) << chart.ReadoutText().toStdString();
    std::time_t at = 36000 + 230;
    std::tm local{};
    localtime_r(&at, &local);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    EXPECT_TRUE(chart.ReadoutText().startsWith(clock)) << chart.ReadoutText().toStdString();

    chart.SetPositionMode(true);
    const auto lineAt = [this](int x) {
        return IsColour(Shot().pixel(x, chart.plotRect().bottom - 10), 0, 90, 200);
    };
    chart.SetXRange(2, 6);
    EXPECT_EQ(chart.cursorSample(), 3);
    const PlotRect& p = chart.plotRect();
    const int moved =
        p.left + static_cast<int>((230'000 - 120'000) * double(p.right - p.left) / 240'000);
    EXPECT_EQ(chart.cursorX(), moved);
    EXPECT_TRUE(lineAt(moved));
    testing::SaveScreenshot(chart, QStringLiteral("chart-cursor-newest"));
    // A window that leaves the sample out hides the cursor until the sample is back in view.
    chart.SetXRange(0, 3);
    EXPECT_EQ(chart.cursorX(), -1);
    EXPECT_EQ(chart.cursorSample(), 3);
    chart.SetXRange(0, 10);
    EXPECT_TRUE(lineAt(Expected(230'000, 0).x()));

    // The keys step through the samples, however close they lie.
    struct KeyCase {
        Qt::Key key;
        long sample;
    };
    for (const KeyCase& c :
         {KeyCase{Qt::Key_Left, 2}, KeyCase{Qt::Key_Right, 3}, KeyCase{Qt::Key_Right, 3},
          KeyCase{Qt::Key_Home, 0}, KeyCase{Qt::Key_Left, 0}, KeyCase{Qt::Key_End, 3}}) {
        QTest::keyClick(&chart, c.key);
        EXPECT_EQ(chart.cursorSample(), c.sample) << c.key;
    }

    chart.ClearSamples();
    EXPECT_EQ(chart.cursorSample(), -1);
    EXPECT_TRUE(chart.ReadoutText().isEmpty());
}

// An outage was drawn as steady production: the line and its fill joined the samples on
// either side. Both the drawing of each new sample and the full redraw break off there.
TEST_F(FlowPaneTest, NoLineOrFillAcrossAnOutage) {
    // A sample every 3 s for 2 minutes, nothing for 5 minutes, then again every 3 s.
    for (uint32_t ms = 0; ms <= 120'000; ms += 3000) chart.AddSample(kFirstTick + ms, 600);
    for (uint32_t ms = 420'000; ms <= 540'000; ms += 3000) chart.AddSample(kFirstTick + ms, 600);
    const auto check = [this](const char* drawing) {
        SCOPED_TRACE(drawing);
        const QImage shot = Shot();
        const QPoint before = Expected(60'000, 600);
        const QPoint during = Expected(270'000, 600);
        const QPoint after = Expected(480'000, 600);
        for (const QPoint& drawn : {before, after}) {
            EXPECT_TRUE(IsColour(shot.pixel(drawn), 255, 0, 0));
            EXPECT_LT(qGreen(shot.pixel(drawn.x(), drawn.y() + 30)),
                      qGreen(shot.pixel(during)) - 5);
        }
        const QRgb plain = shot.pixel(during.x(), chart.plotRect().top + 10);
        for (int y = during.y() - 2; y < chart.plotRect().bottom - 1; ++y) {
            ASSERT_EQ(shot.pixel(during.x(), y), plain) << "row " << y;
        }
    };
    check("sample by sample");
    chart.SetYRange(0, 1000);
    check("full redraw");
    testing::SaveScreenshot(chart, QStringLiteral("chart-outage-gap"));
}

TEST_F(FlowPaneTest, AClickAtTheLeftEdgeTakesTheFirstSampleInTheWindow) {
    for (uint32_t offset : {0u, 119'000u, 125'000u, 300'000u})
        chart.AddSample(kFirstTick + offset, 500);
    chart.SetXRange(2, 6);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(chart.plotRect().left, 50));
    EXPECT_EQ(chart.cursorSample(), 2);
    const PlotRect& p = chart.plotRect();
    EXPECT_EQ(chart.cursorX(), p.left + static_cast<int>(5000.0 * (p.right - p.left) / 240'000));
}

// 8180 W at the right edge read "818": the read-out ran past the plot and was cut off.
TEST_F(FlowPaneTest, TheReadoutAtTheRightEdgeTurnsLeftAndCarriesItsUnit) {
    chart.SetYRange(0, 10000);
    chart.startTime = 36000;
    chart.tracking = false;
    chart.AddSample(kFirstTick, 4000);
    chart.AddSample(kFirstTick + 580'000, 8180);
    chart.AddSample(kFirstTick + 660'000, 3000);  // past the edge, not drawn
    const int cursor = Expected(580'000, 0).x();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(cursor, 50));
    chart.SetPositionMode(true);
    EXPECT_TRUE(chart.ReadoutText().endsWith(" 8180.0 W")) << chart.ReadoutText().toStdString();

    const QImage shot = Shot();
    testing::SaveScreenshot(chart, QStringLiteral("chart-readout-right-edge"));
    const PlotRect& p = chart.plotRect();
    const int textBottom = p.top + chart.fontMetrics().height();
    const QRgb plain = shot.pixel(shot.width() - 1, p.top);
    int leftOfCursor = 0;
    for (int y = p.top; y < textBottom; ++y) {
        for (int x = p.right + 1; x < shot.width(); ++x) {
            ASSERT_EQ(shot.pixel(x, y), plain) << "text right of the plot at " << x << "," << y;
        }
        for (int x = p.left + 1; x < cursor; ++x) leftOfCursor += qGray(shot.pixel(x, y)) < 80;
    }
    EXPECT_GT(leftOfCursor, 20);
}

TEST(ChartAxes, PowerLabelsOfTheInitialRange) {
    // 0..5500 W: ticks every 1000 W with one decimal; 6000 is past the top and not drawn.
    QWidget view;
    CBackdrop backdrop{QImage()};
    CFlowPane chart(backdrop, &view);
    chart.setGeometry(0, 0, 600, 250);
    chart.SetYRange(0, 5500);
    const QImage shot = chart.grab().toImage();
    const PlotRect& p = chart.plotRect();
    for (int k = 0; k <= 5; ++k) {
        const int y = p.bottom - static_cast<int>(k * 1000.0 * (p.bottom - p.top) / 5500);
        EXPECT_TRUE(IsColour(shot.pixel(p.left - 2, y), 0, 0, 0)) << "tick " << k;
    }
}

class GaugeTest : public ::testing::TestWithParam<int> {};

TEST_P(GaugeTest, NeedlePointsWhereThePercentSays) {
    QWidget view;
    CBackdrop backdrop{QImage()};
    CMyPanel gauge(backdrop, &view);
    gauge.setGeometry(0, 0, 260, 140);  // dial centre (130, 130), radius 100
    gauge.SetPercent(GetParam());
    const QImage shot = gauge.grab().toImage();
    const double angle = (90.0 - GetParam() * 1.8) * M_PI / 180;
    // Along the needle it is dark grey; at right angles to it, not.
    for (const double r : {9.0, 40.0, 70.0}) {
        const QPoint on(static_cast<int>(std::lround(130 - r * std::sin(angle))),
                        static_cast<int>(std::lround(130 - r * std::cos(angle))));
        if (!shot.rect().contains(on)) continue;
        EXPECT_TRUE(IsColour(shot.pixel(on), 25, 25, 25, 8)) << GetParam() << "% at r " << r;
    }
    const QPoint aside(static_cast<int>(std::lround(130 - 40 * std::sin(angle + M_PI / 2))),
                       static_cast<int>(std::lround(130 - 40 * std::cos(angle + M_PI / 2))));
    if (shot.rect().contains(aside)) {
        EXPECT_FALSE(IsColour(shot.pixel(aside), 25, 25, 25, 8));
    }
    testing::SaveScreenshot(gauge, QStringLiteral("gauge-%1").arg(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Percents, GaugeTest, ::testing::Values(0, 50, 100, 120));

TEST(Gauge, AnUnchangedPercentKeepsTheAngle) {
    QWidget view;
    CBackdrop backdrop{QImage()};
    CMyPanel gauge(backdrop, &view);
    EXPECT_FLOAT_EQ(gauge.needleAngle(), 90);
    gauge.SetPercent(99);
    EXPECT_FLOAT_EQ(gauge.needleAngle(), 90 - 99 * 1.8f);
}

// The first and last columns holding dark (text) pixels.
std::pair<int, int> InkColumns(const QImage& shot) {
    int first = shot.width();
    int last = -1;
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            if (qGray(shot.pixel(x, y)) < 100 && qAlpha(shot.pixel(x, y)) > 200) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST(TextBox, LabelAndValueKeepAnEighthOfTheWidthFromTheSides) {
    QWidget view;
    CBackdrop backdrop{QImage()};
    CMyTextBox box(backdrop, &view);
    box.setGeometry(0, 0, 240, 40);
    box.SetText(QStringLiteral("Today Energy\t12.3kWh"), 1);
    const auto [first, last] = InkColumns(box.grab().toImage());
    EXPECT_NEAR(first, 30, 3);
    EXPECT_NEAR(last, 210, 3);
}

TEST(TextBox, ALineWithoutTabIsCentred) {
    QWidget view;
    CBackdrop backdrop{QImage()};
    CMyTextBox box(backdrop, &view);
    box.setGeometry(0, 0, 240, 40);
    box.SetText(QStringLiteral("Power  500.0 W"), 1);
    const auto [first, last] = InkColumns(box.grab().toImage());
    EXPECT_NEAR(first + last, 240, 4);
}

TEST(TextBox, NothingButTheVeilBeforeTheFirstText) {
    QWidget view;
    CBackdrop backdrop{QImage()};
    CMyTextBox box(backdrop, &view);
    box.setGeometry(0, 0, 240, 40);
    EXPECT_EQ(InkColumns(box.grab().toImage()).second, -1);
}

TEST(Backdrop, EachWidgetPaintsTheSliceUnderIt) {
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(150, 120, qRgb(10, 20, 30));
    CBackdrop backdrop{picture};
    QWidget view;
    CMyTextBox box(backdrop, &view);
    box.setGeometry(100, 100, 100, 50);
    const QImage shot = box.grab().toImage();
    // Under the 47 % white veil the dark dot is lightened, not lost.
    EXPECT_LT(qRed(shot.pixel(50, 20)), 200);
    EXPECT_GT(qRed(shot.pixel(50, 20)), 10);
}

}  // namespace
}  // namespace pelorane::shell
