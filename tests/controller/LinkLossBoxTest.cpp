// The adapter pulled while monitoring: the port's error box keeps its own first lines and
// says which device went and what to do.
#include <gtest/gtest.h>

#include <algorithm>

#include "ControllerRig.h"
#include "controller/LinkLossText.h"

namespace pelorane::controller::testing {
namespace {

using base::ModelFamily;

// The sentence LinkLossText appends to the port's error text. Both tests look for it word for
// word.
constexpr const char* kAdvice =
    "The device is gone; check the cable or adapter; Pelorane keeps trying.";

TEST(LinkLossBox, AdapterPulledNamesTheDeviceOnce) {
    sim::SimConfig config;
    config.protocolType = 2;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 1; }, 100));
    rig.ports->simLine().HangUp();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.controller->recovering(); }, 30));
    for (int i = 0; i < 50; ++i) rig.Tick();

    const auto advises = [](const std::string& m) { return m.find(kAdvice) != std::string::npos; };
    const auto& messages = rig.ui.messages;
    // Fifty more ticks of recovery follow the hang-up. Counting exactly one message with the
    // advice shows those ticks add no second box.
    ASSERT_EQ(std::count_if(messages.begin(), messages.end(), advises), 1);
    const std::string& box = *std::find_if(messages.begin(), messages.end(), advises);
    // rfind at position 0 tests the prefix, so the box still starts with the port's own first
    // line.
    EXPECT_EQ(box.rfind("Application Error: WARNING:  ", 0), 0u) << box;
    EXPECT_NE(box.find("Failed with the following error: \n"), std::string::npos) << box;
    // The box names port 1 and the device path of the inverter's port, each on a line of its own.
    EXPECT_NE(box.find("\nPort: 1\nDevice: " + rig.ports->DeviceName(PortKind::Inverter) + "\n"),
              std::string::npos)
        << box;
}

TEST(LinkLossBox, TextWithoutAKnownDeviceStillAdvises) {
    // With an empty device name, the text passes through unchanged and only the advice is
    // appended; no Device line is added.
    EXPECT_EQ(LinkLossText("WARNING:  x Failed with the following error: \ne\nPort: 2\n", ""),
              std::string("WARNING:  x Failed with the following error: \ne\nPort: 2\n") + kAdvice);
}

}  // namespace
}  // namespace pelorane::controller::testing
