// The window against an inverter that reports a wrong or unusual model word (issue 12):
// model word 0 gives no rated power, which must not freeze the chart, and the three-phase
// family names its rated power in the history files with every protocol type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "Screenshots.h"
#include "ShellRig.h"
#include "shell/FlowPane.h"

namespace pelorane::shell::testing {
namespace {

const std::time_t kNoon = base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0);

// Ends the test program when a test runs longer than it may: a frozen window would
// otherwise hold the test until the test command's own time-out.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "watchdog: the test did not finish within %llds\n",
                               static_cast<long long>(limit.count()));
                  std::_Exit(3);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// Pixels of the curve's own red inside the plot area.
int CurvePixels(const QImage& shot, const PlotRect& p) {
    int count = 0;
    for (int y = p.top + 3; y < p.bottom; ++y) {
        for (int x = p.left + 1; x < p.right; ++x) count += IsColour(shot.pixel(x, y), 255, 0, 0);
    }
    return count;
}

struct ModelWordCase {
    base::ModelFamily family;
    int type;
    int ratedPower;  // what the simulated inverter produces at, whatever its word says
    const char* name;
};

class ModelWordZero : public ::testing::TestWithParam<ModelWordCase> {};

TEST_P(ModelWordZero, TheChartStillDrawsTheCurve) {
    const Watchdog watchdog(std::chrono::seconds(120));
    sim::SimConfig config;
    config.family = GetParam().family;
    config.protocolType = GetParam().type;
    config.ratedPower = GetParam().ratedPower;
    config.modelWord = 0;
    ShellRig rig(config, {PortKind::Inverter}, kNoon);
    rig.Connect();
    ASSERT_TRUE(rig.view().linkOpen());
    rig.Monitor(3 * 60'000);

    CFlowPane& chart = rig.view().chart();
    ASSERT_GT(chart.sampleCount(), 10u);
    EXPECT_TRUE(std::isfinite(chart.yMin()) && std::isfinite(chart.yMax()));
    EXPECT_LT(chart.yMin(), chart.yMax());
    EXPECT_LT(chart.xStart(), chart.xEnd());
    const QImage shot = chart.grab().toImage();
    EXPECT_GT(CurvePixels(shot, chart.plotRect()), 20);
    // The power axis carries its tick marks: black pixels left of the axis line.
    int ticks = 0;
    for (int y = chart.plotRect().top; y <= chart.plotRect().bottom; ++y) {
        ticks += IsColour(shot.pixel(chart.plotRect().left - 2, y), 0, 0, 0);
    }
    EXPECT_GE(ticks, 2);
    SaveScreenshot(*rig.frame, QStringLiteral("power-view-model-word-0-%1").arg(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    EveryProtocolType, ModelWordZero,
    // Word 0 is no rated power with the single-phase family's types 0 and 1 (the power range
    // 0..0 that froze the window), and the model code of the smallest class otherwise: an
    // inverter of that class keeps its curve inside the chart.
    ::testing::Values(ModelWordCase{base::ModelFamily::SinglePhase, 0, 3000, "single-type0"},
                      ModelWordCase{base::ModelFamily::SinglePhase, 1, 3000, "single-type1"},
                      ModelWordCase{base::ModelFamily::SinglePhase, 2, 1500, "single-type2"},
                      ModelWordCase{base::ModelFamily::ThreePhase, 1, 10000, "three-type1"},
                      ModelWordCase{base::ModelFamily::ThreePhase, 2, 10000, "three-type2"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) c = c == '-' ? '_' : c;
        return name;
    });

// Cell A1 of the first sheet, read by Python's xlrd (a reader that shares no code with ours).
QString FirstCellByXlrd(const QString& path) {
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, xlrd; "
                  "print(xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).cell_value(0, 0))",
                  path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) return {};
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST(HistoryFiles, AThreePhaseInverterOfTypeOneIsNamedByItsRatedPower) {
    const Watchdog watchdog(std::chrono::seconds(240));
    sim::SimConfig config;
    config.family = base::ModelFamily::ThreePhase;
    config.protocolType = 1;
    config.ratedPower = 20000;  // model code 0x4000, which is not hundreds of watts
    ShellRig rig(config, {PortKind::Inverter}, kNoon);
    rig.Connect();
    ASSERT_TRUE(rig.view().linkOpen());
    // The first history write comes ten minutes after the first sample.
    const QDir folder(rig.TempPath("hisdata"));
    const auto written = [&] { return !folder.entryList(QDir::Files).isEmpty(); };
    rig.TickUntil(written, 12 * 60 * 5);
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    EXPECT_TRUE(files[0].startsWith("123456789012,20000,")) << files[0].toStdString();
    EXPECT_EQ(FirstCellByXlrd(folder.filePath(files[0])).toStdString(),
              "SN: 123456789012,Model: 20000");
}

}  // namespace
}  // namespace pelorane::shell::testing
