#include <gtest/gtest.h>

#include <fstream>

#include "../recording/TempFolder.h"
#include "controller/PortMemory.h"

namespace pelorane::controller {
namespace {

using recording::testing::TempFolder;

TEST(PortMemory, KeepsThePortBetweenRunsInAFolderItMakes) {
    TempFolder folder;
    const CPortMemory memory((folder / "pelorane" / "port.json").string());
    EXPECT_EQ(memory.Load(), std::nullopt);
    ASSERT_EQ(memory.Save({"/dev/ttyUSB0", 2}), "");
    EXPECT_EQ(CPortMemory((folder / "pelorane" / "port.json").string()).Load(),
              (RememberedPort{"/dev/ttyUSB0", 2}));
    ASSERT_EQ(memory.Save({"/dev/ttyS0", 0}), "");
    EXPECT_EQ(memory.Load(), (RememberedPort{"/dev/ttyS0", 0}));
}

TEST(PortMemory, AFileItCannotUseIsIgnored) {
    const char* contents[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"version": 1, "device": "/dev/ttyS0"})",
        R"({"version": 1, "device": "/dev/ttyS0", "protocolType": 7})",
        R"({"version": 1, "device": "", "protocolType": 1})",
        R"({"device": "/dev/ttyS0", "protocolType": 1})",
    };
    TempFolder folder;
    for (const char* text : contents) {
        std::ofstream(folder / "port.json") << text;
        EXPECT_EQ(CPortMemory((folder / "port.json").string()).Load(), std::nullopt) << text;
    }
}

TEST(PortMemory, ASaveThatFailsSaysWhere) {
    TempFolder folder;
    std::ofstream(folder / "file") << "x";
    const std::string message = CPortMemory((folder / "file" / "port.json").string()).Save({"/dev/ttyS0", 1});
    EXPECT_NE(message.find((folder / "file").string()), std::string::npos) << message;
}

TEST(PortMemory, TheRememberedDeviceGoesFirstWhenItIsListed) {
    const auto catalogOf = [] {
        PortCatalog catalog;
        catalog.entries = {{"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyUSB0"}, {"COM3", "/dev/ttyUSB1"}};
        return catalog;
    };
    PortCatalog listed = catalogOf();
    CPortMemory::PreferRemembered(listed, {"/dev/ttyUSB1", 2});
    ASSERT_EQ(listed.entries.size(), 3u);
    EXPECT_EQ(listed.entries[0].name, "COM3");
    EXPECT_EQ(listed.entries[1].name, "COM1");
    EXPECT_EQ(listed.entries[2].name, "COM2");
    EXPECT_EQ(listed.firstProtocol, 2);

    PortCatalog gone = catalogOf();
    CPortMemory::PreferRemembered(gone, {"/dev/ttyACM0", 2});
    EXPECT_EQ(gone.entries[0].name, "COM1");
    EXPECT_EQ(gone.firstProtocol, -1);
}

}  // namespace
}  // namespace pelorane::controller
