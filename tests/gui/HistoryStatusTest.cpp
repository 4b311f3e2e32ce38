// A history file that cannot be written (full disk, a folder that is not one) is said in a
// box once and stays in the status bar while it lasts.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "Screenshots.h"
#include "ShellRig.h"

namespace pelorane::shell::testing {
namespace {

const std::time_t kMorning = base::CVirtualClock::LocalMoment(2026, 6, 15, 10, 30);

const QLabel* HistoryStatus(CMainFrame& frame) {
    for (const QLabel* label : frame.statusBar()->findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("History not saved: "))) return label;
    }
    return nullptr;
}

TEST(HistoryStatus, AFailingWriteStaysInTheStatusBarUntilWritingWorksAgain) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    // A plain file where the history folder should be: no history file can be written.
    QFile blocker(rig.TempPath(QStringLiteral("hisdata")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int boxes = 0;
    const auto answerBoxes = [&boxes](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return false;
        ++boxes;
        box->button(QMessageBox::Ok)->click();
        return true;
    };
    OnNextModal(answerBoxes);
    rig.Connect();
    rig.Monitor(21 * 60'000);  // two due writes, both failing

    const QLabel* status = HistoryStatus(*rig.frame);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(boxes, 1);  // said once, not at every due write
    SaveScreenshot(*rig.frame, QStringLiteral("history-not-saved"));

    ASSERT_TRUE(QFile::remove(rig.TempPath(QStringLiteral("hisdata"))));
    rig.Monitor(11 * 60'000);
    EXPECT_FALSE(HistoryStatus(*rig.frame) && HistoryStatus(*rig.frame)->isVisible());
}

}  // namespace
}  // namespace pelorane::shell::testing
