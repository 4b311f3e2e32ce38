// A three-phase inverter on a single-phase build is told in one box that names the build
// that fits it, and the window goes on monitoring.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "Screenshots.h"
#include "ShellRig.h"

namespace pelorane::shell::testing {
namespace {

TEST(WrongFamilyBox, OneBoxNamesTheThreePhaseBuildAndMonitoringGoesOn) {
    sim::SimConfig config;
    config.protocolType = 1;
    config.modelWord = 100;  // 10 kW: a three-phase model
    ShellRig rig(config, {PortKind::Inverter},
                 base::CVirtualClock::LocalMoment(2026, 6, 15, 11, 0));
    QStringList texts;
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return false;
        texts << box->text();
        SaveScreenshot(*box, QStringLiteral("wrong-family"));
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    rig.Connect();
    rig.Monitor(60'000);

    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.front().contains(QStringLiteral("Start Pelorane-mp1")));
    EXPECT_TRUE(texts.front().contains(QStringLiteral("\"6-20K\"")));
    const size_t samples = rig.controller().store().sampleTicks().size();
    rig.Monitor(10'000);
    EXPECT_GT(rig.controller().store().sampleTicks().size(), samples);
}

}  // namespace
}  // namespace pelorane::shell::testing
