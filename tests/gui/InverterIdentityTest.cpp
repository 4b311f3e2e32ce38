// Which inverter a window shows: serial number, rated power, protocol type and line in the
// status bar, and enough of it in the title to tell two windows apart.
#include <gtest/gtest.h>

#include "Screenshots.h"
#include "ShellRig.h"
#include "shell/StatusBarTexts.h"

namespace pelorane::shell::testing {
namespace {

const std::time_t kMorning = base::CVirtualClock::LocalMoment(2026, 6, 15, 10, 30);

// The first rig's ports put a missing port ahead of the inverter, which is why its texts name COM2
// while the second's name COM1.
TEST(InverterIdentity, TwoWindowsOnTwoInvertersCarryTheirOwnTitles) {
    sim::SimConfig single;
    single.serialNumber = 201512345678ULL;
    sim::SimConfig three;
    three.family = base::ModelFamily::ThreePhase;
    three.protocolType = 1;
    three.serialNumber = 201698765432ULL;
    three.ratedPower = 20000;
    ShellRig first(single, {PortKind::Missing, PortKind::Inverter}, kMorning);
    ShellRig second(three, {PortKind::Inverter}, kMorning);
    for (ShellRig* rig : {&first, &second}) {
        // Before a connection the title is the program name alone.
        EXPECT_EQ(rig->frame->windowTitle(), "Pelorane");
        rig->Connect();
        // Monitoring lets the controller read the identity that the title and status bar show.
        rig->Monitor(10'000);
    }
    // The title carries serial number, rated power and port; the status text adds protocol type
    // and device path.
    EXPECT_EQ(first.frame->windowTitle(), "Pelorane - SN 201512345678, 3000 W, COM2");
    EXPECT_EQ(first.frame->identityText(),
              "SN 201512345678 | 3000 W | protocol type 2 | COM2 /dev/pts/3");
    EXPECT_EQ(second.frame->windowTitle(), "Pelorane - SN 201698765432, 20000 W, COM1");
    EXPECT_EQ(second.frame->identityText(),
              "SN 201698765432 | 20000 W | protocol type 1 | COM1 /dev/pts/3");
    SaveScreenshot(*first.frame, QStringLiteral("f-identity-sp"));
    SaveScreenshot(*second.frame, QStringLiteral("f-identity-mp"));
}

// A rated power of 0 is left out of both texts rather than shown as "0 W".
TEST(InverterIdentity, ARatedPowerNotYetReadIsLeftOut) {
    const controller::InverterIdentity identity{"123456789012", 0, 0, "COM3", "/dev/ttyUSB0"};
    EXPECT_EQ(IdentityText(identity), "SN 123456789012 | protocol type 0 | COM3 /dev/ttyUSB0");
    EXPECT_EQ(WindowTitle(identity), "Pelorane - SN 123456789012, COM3");
}

}  // namespace
}  // namespace pelorane::shell::testing
