// The adapter pulled under the window: one box with the port's error, the device path and
// what to do, while the status bar says "Dis-connected".
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "Screenshots.h"
#include "ShellRig.h"

namespace pelorane::shell::testing {
namespace {

TEST(LinkLossBox, NamesTheDeviceAndSaysWhatToDo) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter},
                 base::CVirtualClock::LocalMoment(2026, 6, 15, 11, 0));
    rig.Connect();
    rig.Monitor(10'000);
    QStringList texts;
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return false;
        texts << box->text();
        SaveScreenshot(*box, QStringLiteral("link-loss"));
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    rig.ports->simLine().HangUp();
    rig.Monitor(10'000);

    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.front().startsWith(QStringLiteral("WARNING:  ")));
    EXPECT_TRUE(texts.front().contains(
        QStringLiteral("Device: %1")
            .arg(QString::fromStdString(rig.ports->DeviceName(PortKind::Inverter)))));
    EXPECT_TRUE(texts.front().endsWith(
        QStringLiteral("The device is gone; check the cable or adapter; Pelorane keeps trying.")));
}

}  // namespace
}  // namespace pelorane::shell::testing
