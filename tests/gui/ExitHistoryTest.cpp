// Closing the window writes the samples taken since the last history write (one every ten
// minutes).
#include <gtest/gtest.h>

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "FreeXlReader.h"
#include "ShellRig.h"

namespace pelorane::shell::testing {
namespace {

const std::time_t kMorning = base::CVirtualClock::LocalMoment(2026, 6, 15, 10, 30);

QStringList HistoryFiles(const ShellRig& rig) {
    return QDir(rig.TempPath("hisdata")).entryList({QStringLiteral("*.xls")}, QDir::Files);
}

TEST(ExitHistory, ClosingTheWindowWritesTheSamplesNotYetInTheFile) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    rig.Connect();
    rig.Monitor(5 * 60'000);
    ASSERT_TRUE(HistoryFiles(rig).isEmpty());  // not yet ten minutes

    OnNextModal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return false;
        box->button(QMessageBox::Ok)->click();  // "Do you confirm to exit the monitor?"
        return true;
    });
    ASSERT_TRUE(rig.frame->close());

    const QStringList files = HistoryFiles(rig);
    ASSERT_EQ(files.size(), 1);
    const auto book = recording::testing::ReadWithFreeXl(
        rig.TempPath(QStringLiteral("hisdata/") + files.front()).toStdString());
    ASSERT_EQ(book.error, "");
    // One row a minute after the serial-number row and the titles: the five minutes are in.
    EXPECT_GE(book.rows, 2u + 5u);
}

}  // namespace
}  // namespace pelorane::shell::testing
