/*
 * Checks CPortList::Scan against a fake sysfs tty tree built in a temporary directory. The tree
 * has device links and UART type files, alongside added paths from a list and from a
 * colon-separated string. It also checks the COM names by position, the 1-based lookups and the
 * port provider.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link/PortList.h"

namespace pelorane::link {
namespace {

namespace fs = std::filesystem;

class PortListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name make the directory unique to this run and test.
        // Removing it first clears what a crashed run left behind.
        root =
            fs::temp_directory_path() /
            ("pelorane-sysfs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A tty entry; with a device link when it is backed by hardware.
    void Tty(const std::string& name, bool device, const char* uartType = nullptr) {
        fs::create_directories(root / name);
        // The device link points back at root, which is just a directory that surely exists.
        if (device) fs::create_directory_symlink(root, root / name / "device");
        if (uartType) std::ofstream(root / name / "type") << uartType << "\n";
    }

    fs::path root;
};

// Kernel ports come first in natural order, so ttyS2 precedes ttyS10. ttyS3 (type 0) and tty5 (no
// device link) are left out. Then come the added paths in order, skipping duplicates and the empty
// segment: ttyS2 and the second pts/7 add nothing, which gives seven entries named COM1 to COM7.
TEST_F(PortListTest, KernelPortsInNaturalOrderThenAddedPaths) {
    Tty("ttyS10", true, "4");
    Tty("ttyS2", true, "4");
    Tty("ttyS3", true, "0");  // an 8250 slot without a UART
    Tty("ttyUSB0", true);
    Tty("ttyACM1", true);
    Tty("tty5", false);  // a virtual console
    const CPortList list = CPortList::Scan(root.string(), {"/dev/pts/7", "/dev/ttyS2"},
                                           "/dev/inverter::/dev/pts/7:/dev/pts/9");
    std::vector<std::string> devices;
    for (const PortEntry& entry : list.entries()) devices.push_back(entry.device);
    EXPECT_EQ(devices,
              (std::vector<std::string>{"/dev/ttyACM1", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0",
                                        "/dev/pts/7", "/dev/inverter", "/dev/pts/9"}));
    EXPECT_EQ(list.entries()[0].name, "COM1");
    EXPECT_EQ(list.entries()[6].name, "COM7");
    // Port numbers are 1-based, so 3 is the third entry. 0 and 8 fall outside the seven entries
    // and give an empty result.
    EXPECT_EQ(list.DeviceOf(3), "/dev/ttyS10");
    EXPECT_FALSE(list.DeviceOf(0));
    EXPECT_FALSE(list.DeviceOf(8));
    EXPECT_EQ(list.Describe(5), "COM5 (/dev/pts/7)");
}

TEST_F(PortListTest, MissingSysfsStillTakesAddedPaths) {
    // A root that does not exist yields no kernel ports but still takes the added path.
    const CPortList list = CPortList::Scan((root / "absent").string(), {"/dev/pts/1"}, "");
    ASSERT_EQ(list.entries().size(), 1u);
    EXPECT_EQ(list.entries()[0].name, "COM1");
    // The provider gives a port only for numbers that name an entry; 2 is past the single entry.
    EXPECT_TRUE(list.Provider()(1));
    EXPECT_FALSE(list.Provider()(2));
}

}  // namespace
}  // namespace pelorane::link
