/*
 * Exercises CPortMemory, which keeps a serial device and its protocol type in a JSON file. A Save
 * and Load round trip must work across fresh instances. A file that is malformed or out of range
 * must give no port and a problem text naming the file and the reason. A failed save must name the
 * path that blocked it. PreferRemembered must move the remembered device to the front of a port
 * catalog.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../recording/TempFolder.h"
#include "controller/PortMemory.h"

namespace pelorane::controller {
namespace {

using recording::testing::TempFolder;

TEST(PortMemory, KeepsThePortBetweenRunsInAFolderItMakes) {
    TempFolder folder;
    // The pelorane subfolder does not exist yet, so the first Save has to create it. Before that,
    // Load gives no port and an empty problem.
    const CPortMemory memory((folder / "pelorane" / "port.json").string());
    EXPECT_EQ(memory.Load().port, std::nullopt);
    EXPECT_EQ(memory.Load().problem, "");
    ASSERT_EQ(memory.Save({"/dev/ttyUSB0", 2}), "");
    // A separate instance on the same path must read back what the first one saved.
    EXPECT_EQ(CPortMemory((folder / "pelorane" / "port.json").string()).Load().port,
              (RememberedPort{"/dev/ttyUSB0", 2}));
    // A second Save replaces the first, and protocol type 0 counts as a valid value.
    ASSERT_EQ(memory.Save({"/dev/ttyS0", 0}), "");
    EXPECT_EQ(memory.Load().port, (RememberedPort{"/dev/ttyS0", 0}));
}

TEST(PortMemory, AFileItCannotUseIsIgnoredWithALineNamingIt) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "before its JSON is complete"},
        {"not json", "is not JSON"},
        {"[1, 2]", "no JSON object"},
        {R"({"version": 1, "device": "/dev/ttyS0"})", "protocol type"},
        {R"({"version": 1, "device": "/dev/ttyS0", "protocolType": 7})", "protocol type"},
        {R"({"version": 1, "device": "/dev/ttyS0", "protocolType": 1.5})", "protocol type"},
        {R"({"version": 1, "device": "", "protocolType": 1})", "device"},
        {R"({"version": 1, "device": 5, "protocolType": 1})", "device"},
        {R"({"device": "/dev/ttyS0", "protocolType": 1})", "version"},
        // Once an uncaught type error at every start.
        {R"({"version": "1", "device": "/dev/ttyS0", "protocolType": 1})", "version"},
        {R"({"version": 1e300, "device": "/dev/ttyS0", "protocolType": 1})", "version"},
    };
    TempFolder folder;
    const std::string file = (folder / "port.json").string();
    for (const auto& c : cases) {
        // The ofstream temporary is flushed and closed at the end of this statement, so Load sees
        // the complete text. Each case overwrites the previous one.
        std::ofstream(file) << c.text;
        const CPortMemory::Loaded loaded = CPortMemory(file).Load();
        EXPECT_EQ(loaded.port, std::nullopt) << c.text;
        EXPECT_NE(loaded.problem.find(file), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find(c.reason), std::string::npos) << loaded.problem;
    }
}

TEST(PortMemory, ASaveThatFailsSaysWhere) {
    TempFolder folder;
    // A regular file sits where the folder for port.json would have to be, so Save cannot create
    // the parent directory. Its message must name that blocking path.
    std::ofstream(folder / "file") << "x";
    const std::string message =
        CPortMemory((folder / "file" / "port.json").string()).Save({"/dev/ttyS0", 1});
    EXPECT_NE(message.find((folder / "file").string()), std::string::npos) << message;
}

TEST(PortMemory, TheRememberedDeviceGoesFirstWhenItIsListed) {
    const auto catalogOf = [] {
        link::PortCatalog catalog;
        catalog.entries = {
            {"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyUSB0"}, {"COM3", "/dev/ttyUSB1"}};
        return catalog;
    };
    link::PortCatalog listed = catalogOf();
    // /dev/ttyUSB1 is the third entry (COM3), so it moves to the front. COM1 and COM2 keep their
    // order behind it, and the remembered type 2 becomes firstProtocol.
    CPortMemory::PreferRemembered(listed, {"/dev/ttyUSB1", 2});
    ASSERT_EQ(listed.entries.size(), 3u);
    EXPECT_EQ(listed.entries[0].name, "COM3");
    EXPECT_EQ(listed.entries[1].name, "COM1");
    EXPECT_EQ(listed.entries[2].name, "COM2");
    EXPECT_EQ(listed.firstProtocol, 2);

    link::PortCatalog gone = catalogOf();
    // A device missing from the catalog leaves the order as it was and firstProtocol at -1.
    CPortMemory::PreferRemembered(gone, {"/dev/ttyACM0", 2});
    EXPECT_EQ(gone.entries[0].name, "COM1");
    EXPECT_EQ(gone.firstProtocol, -1);
}

}  // namespace
}  // namespace pelorane::controller
