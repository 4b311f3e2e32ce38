/*
 * Runs the controller's port search through ControllerRig against simulated ports. The tests check
 * what the detection dialog shows, when it shows it, and where the link ends up. The parameterised
 * tests repeat the checks for both families and protocol types 0 to 2. The rest cover a remembered
 * port and type tried first, an abort, an empty port list, a repeated failed search and the end of
 * the list. Timings are read from the virtual ticks that FakeUi stamps on each detect line.
 */
#include <gtest/gtest.h>

#include "ControllerRig.h"
#include "link/RegisterMap.h"

namespace pelorane::controller::testing {
namespace {

using base::ModelFamily;

struct DiscoveryCase {
    ModelFamily family;
    int type;
};

class Discovery : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(Discovery, FindsTheInverterBehindAMissingABusyAndASilentPort) {
    sim::SimConfig config;
    config.protocolType = GetParam().type;
    // Address 7 rather than a default, so the found line for types 1 and 2 shows it was learnt
    // from the reply.
    config.slaveAddress = 7;
    ControllerRig rig(GetParam().family, config,
                      {PortKind::Missing, PortKind::Busy, PortKind::Silent, PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Detect();
    auto& controller = *rig.controller;

    // For type 0 the found line names no address.
    const std::string found =
        GetParam().type == 0
            ? "COM4: found protocol type 0"
            : "COM4: found protocol type " + std::to_string(GetParam().type) + ", address 7";
    EXPECT_EQ(rig.ui.detectLines,
              (std::vector<std::string>{
                  "Detecting COM1 (/dev/pelorane-missing)", "COM1: cannot open: no such device",
                  "Detecting COM2 (/dev/ttyUSB1)", "COM2: busy", "Detecting COM3 (/dev/ttyS7)",
                  "COM3: no answer", "Detecting COM4 (/dev/pts/3)", found}));
    // Eight lines, a Detecting line and an outcome for each of four ports, so indexes 0, 2, 4 and
    // 6 are the Detecting lines.
    ASSERT_EQ(rig.ui.detectLineTicks.size(), 8u);
    // A port that does not open is followed on the next tick; the silent one costs three
    // probes of 2 s.
    EXPECT_EQ(rig.ui.detectLineTicks[2] - rig.ui.detectLineTicks[0], 200u);
    EXPECT_EQ(rig.ui.detectLineTicks[4] - rig.ui.detectLineTicks[2], 200u);
    const uint32_t silent = rig.ui.detectLineTicks[6] - rig.ui.detectLineTicks[4];
    // Three probes of 2 s make 6000 ms; the upper bound allows up to 1000 ms more in ticks.
    EXPECT_GE(silent, 6000u);
    EXPECT_LE(silent, 7000u);

    // The found phase closed the dialog through FakeUi::OnLinkPhase, not the tick limit.
    EXPECT_EQ(rig.ui.dialogResult, DetectionDialog::kClosedByAnswer);
    EXPECT_TRUE(controller.linkOpen());
    // COM4, the fourth entry, is port 4.
    EXPECT_EQ(controller.currentPort(), 4u);
    EXPECT_EQ(controller.link().protocolType(), GetParam().type);
    ASSERT_FALSE(rig.ui.statusTexts.empty());
    // Every status text shown must be Connected; the failed ports add none of their own.
    for (const std::string& text : rig.ui.statusTexts) EXPECT_EQ(text, "Connected");

    // Probes go type 1, then 0, then 2, about 2 s apart.
    const uint32_t answeredAfter = rig.Now() - rig.ui.detectLineTicks[6];
    // Probe order 1, 0, 2 puts the answer 0, 2000 or 4000 ms after COM4's Detecting line; type 2,
    // for example, first waits out two unanswered 2 s probes.
    const uint32_t expected = GetParam().type == 1 ? 0 : GetParam().type == 0 ? 2000 : 4000;
    EXPECT_GE(answeredAfter, expected);
    // 600 ms of slack, three ticks past the expected moment.
    EXPECT_LE(answeredAfter, expected + 600);
}

TEST_P(Discovery, IdentifiesTheInverter) {
    sim::SimConfig config;
    config.protocolType = GetParam().type;
    config.slaveAddress = 7;
    config.serialNumber = 210987654321ULL;
    config.firmware = 512;
    ControllerRig rig(GetParam().family, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    // Connect rather than Detect, so the serial number and firmware replies have been taken too.
    rig.Connect();
    auto& link = rig.controller->link();
    EXPECT_FALSE(link.learnAddress());
    EXPECT_EQ(link::SerialText(link.serialNumber()), "210987654321");
    if (GetParam().type == 0) {
        // Firmware 512 reads V5.12 for type 0, and the device address is the serial number itself.
        EXPECT_EQ(link.firmwareText(), "V5.12");
        EXPECT_EQ(link.deviceAddress(), link.serialNumber());
    } else {
        // Types 1 and 2 keep slave address 7 in the first byte and show no firmware text.
        EXPECT_EQ(link.deviceAddress()[0], 7);
        EXPECT_EQ(link.firmwareText(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, Discovery,
                         ::testing::Values(DiscoveryCase{ModelFamily::SinglePhase, 0},
                                           DiscoveryCase{ModelFamily::SinglePhase, 1},
                                           DiscoveryCase{ModelFamily::SinglePhase, 2},
                                           DiscoveryCase{ModelFamily::ThreePhase, 0},
                                           DiscoveryCase{ModelFamily::ThreePhase, 1},
                                           DiscoveryCase{ModelFamily::ThreePhase, 2}),
                         [](const auto& info) {
                             // Names such as ThreePhaseType2 tell the instances apart in test
                             // output.
                             return std::string(info.param.family == ModelFamily::SinglePhase
                                                    ? "SinglePhase"
                                                    : "ThreePhase") +
                                    "Type" + std::to_string(info.param.type);
                         });

TEST(DiscoveryMemory, ThePortAndTypeThatAnsweredLastTimeGoFirst) {
    sim::SimConfig config;
    config.protocolType = 2;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Silent, PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    std::vector<std::pair<std::string, int>> told;
    rig.catalogHook = [&](link::PortCatalog& catalog) {
        // The inverter's port goes first, as a remembered port would, and the search starts at
        // type 2.
        std::swap(catalog.entries[0], catalog.entries[1]);
        catalog.firstProtocol = 2;
        // Records every port and type the controller reports as having answered.
        catalog.answered = [&](const link::PortEntry& entry, int type) {
            told.emplace_back(entry.device, type);
        };
    };
    rig.Connect();
    EXPECT_EQ(rig.ui.detectLines,
              (std::vector<std::string>{"Detecting COM2 (/dev/pts/3)",
                                        "COM2: found protocol type 2, address 1"}));
    // Type 2 answered first, without the 4 s of the type 1 and type 0 probes.
    EXPECT_LT(rig.Now() - rig.ui.detectLineTicks[0], 1000u);
    // The answer is reported exactly once, with the device path and the type that answered.
    EXPECT_EQ(told, (std::vector<std::pair<std::string, int>>{{"/dev/pts/3", 2}}));
}

TEST(DiscoveryAbort, StopsFurtherPorts) {
    sim::SimConfig config;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Silent, PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.ui.whileOpen = [&] {
        rig.Tick();
        // Abort comes after one tick, while silent COM1 is still being probed.
        rig.ui.Close(DetectionDialog::kAbort);  // the user presses "Abort" at once
    };
    rig.StartDetection();
    // Exec has returned and StartDetection ended with it, so the search is no longer running.
    EXPECT_FALSE(rig.controller->detecting());
    for (int i = 0; i < 60; ++i) rig.Tick();  // the first port's probes run out
    // 60 ticks (12 s) outlast COM1's three 2 s probes, yet no later Detecting line appears: COM2
    // is never tried.
    EXPECT_EQ(rig.ui.detectLines, std::vector<std::string>{"Detecting COM1 (/dev/ttyS7)"});
    EXPECT_FALSE(rig.controller->linkOpen());
}

TEST(DiscoveryEnd, NoPortsShowNothing) {
    sim::SimConfig config;
    ControllerRig rig(ModelFamily::SinglePhase, config, {},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    bool shown = false;
    // With no ports the search never reaches probing, so the modal dialog never runs.
    rig.ui.whileOpen = [&] { shown = true; };
    rig.StartDetection();
    EXPECT_FALSE(shown);
    for (int i = 0; i < 20; ++i) rig.Tick();
    EXPECT_FALSE(rig.controller->linkOpen());
}

TEST(DiscoveryEnd, ASearchAfterAFailedOneTriesThePortsAgain) {
    sim::SimConfig config;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Missing},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    // Two searches in a row must give the same four lines, so nothing left from the first search
    // skips the port.
    for (int search = 0; search < 2; ++search) {
        rig.ui.detectLines.clear();
        // 20 ticks are enough here, since a missing port fails on opening.
        rig.Detect(20);
        ASSERT_EQ(rig.ui.detectLines.size(), 4u) << "search " << search;
        EXPECT_EQ(rig.ui.detectLines[0], "Detecting COM1 (/dev/pelorane-missing)");
        EXPECT_EQ(rig.ui.detectLines[1], "COM1: cannot open: no such device");
        // The third line is the advice for a missing device.
        EXPECT_NE(rig.ui.detectLines[2].find("plug in the cable or adapter"), std::string::npos);
        EXPECT_EQ(rig.ui.detectLines[3], "Detecting End");
    }
}

TEST(DiscoveryEnd, ExhaustedListSaysDetectingEnd) {
    sim::SimConfig config;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Missing, PortKind::Silent},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.ui.whileOpen = [&] {
        // 60 ticks (12 s) cover the missing port and the silent one's 6 s of probes.
        for (int i = 0; i < 60; ++i) rig.Tick();
    };
    rig.StartDetection();
    ASSERT_EQ(rig.ui.detectLines.size(), 6u);
    EXPECT_EQ(std::vector(rig.ui.detectLines.begin(), rig.ui.detectLines.begin() + 4),
              (std::vector<std::string>{"Detecting COM1 (/dev/pelorane-missing)",
                                        "COM1: cannot open: no such device",
                                        "Detecting COM2 (/dev/ttyS7)", "COM2: no answer"}));
    // Silence outweighs a missing device: the advice is about the inverter and the cable.
    EXPECT_NE(rig.ui.detectLines[4].find("Check that the inverter is on"), std::string::npos);
    EXPECT_EQ(rig.ui.detectLines[5], "Detecting End");
    // A search that found nothing leaves the parameter command disabled.
    EXPECT_FALSE(rig.controller->ParCommandEnabled());
}

}  // namespace
}  // namespace pelorane::controller::testing
