// Help in the program's own viewer: on a desktop without an HTML handler the help command
// showed nothing, and F1 did nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QTextBrowser>
#include <QtTest/QTest>

#include "Screenshots.h"
#include "ShellRig.h"
#include "shell/CommandRouting.h"
#include "shell/HelpViewer.h"

namespace pelorane::shell::testing {
namespace {

const std::time_t kMorning = base::CVirtualClock::LocalMoment(2026, 6, 15, 10, 30);

// F1 opens the viewer; after the viewer is closed, the menu action shows it again, and the frame
// must still own only one viewer.
TEST(HelpViewer, F1AndTheMenuShowTheHelpInOneViewer) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    rig.frame->show();
    // The frame must be the active window before the key click, or F1 does not reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.frame.get()));
    QTest::keyClick(rig.frame.get(), Qt::Key_F1);
    auto* viewer = rig.frame->findChild<CHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->browser().documentTitle(), "Pelorane help");
    EXPECT_TRUE(viewer->browser().toPlainText().contains("Getting started"));
    SaveScreenshot(*viewer, QStringLiteral("help-viewer"));

    viewer->close();
    rig.frame->action(kIdHelpContents)->trigger();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(rig.frame->findChildren<CHelpViewer*>().size(), 1);
}

// An empty path and a file that does not exist both end in a message box naming help/index.html,
// and the viewer stays hidden.
TEST(HelpViewer, AMissingHelpFileIsSaid) {
    QWidget owner;
    CHelpViewer viewer(&owner);
    for (const QString& path : {QString(), QStringLiteral("/nonexistent/help/index.html")}) {
        QString said;
        // The handler is set before ShowPage, because the box is modal and blocks until it is
        // closed.
        OnNextModal([&](QWidget* modal) {
            said = static_cast<QMessageBox*>(modal)->text();
            modal->close();
            return true;
        });
        viewer.ShowPage(path);
        EXPECT_TRUE(said.contains("help/index.html")) << said.toStdString();
        EXPECT_FALSE(viewer.isVisible());
    }
}

// Paths that exist but are not regular files get the exact message with the path and the reason.
TEST(HelpViewer, AHelpFileThatCannotBeAPageIsSaidWithTheReason) {
    QWidget owner;
    CHelpViewer viewer(&owner);
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {QStringLiteral("/dev/zero"), QStringLiteral("it is a device, not a regular file")},
        {QDir::tempPath(), QStringLiteral("it is a directory")},
    };
    for (const auto& c : cases) {
        QString said;
        OnNextModal([&](QWidget* modal) {
            said = static_cast<QMessageBox*>(modal)->text();
            modal->close();
            return true;
        });
        viewer.ShowPage(c.path);
        EXPECT_EQ(said,
                  QStringLiteral("The help file %1 cannot be shown: %2.").arg(c.path, c.reason));
        EXPECT_FALSE(viewer.isVisible());
    }
}

}  // namespace
}  // namespace pelorane::shell::testing
