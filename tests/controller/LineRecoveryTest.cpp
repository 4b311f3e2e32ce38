/*
 * Checks CLineRecovery, which picks the listed port to reopen after the line is lost and decides
 * when an attempt is due. Found records the catalog and the entry that was in use. Begin starts a
 * recovery at a tick, and Candidate and AttemptDue are then asked per attempt until Reopened ends
 * it and counts the reopen.
 */
#include <gtest/gtest.h>

#include "controller/LineRecovery.h"

namespace pelorane::controller {
namespace {

// Names the entries COM1, COM2 and so on in the order given, so each test only lists device paths.
link::PortCatalog Listed(std::vector<std::string> devices) {
    link::PortCatalog catalog;
    for (size_t i = 0; i < devices.size(); ++i) {
        catalog.entries.push_back({"COM" + std::to_string(i + 1), devices[i]});
    }
    return catalog;
}

// Turns a null candidate into "none" so that an empty pick compares as text in the expected lists.
std::string DeviceOf(const link::PortEntry* entry) {
    return entry ? entry->device : "none";
}

TEST(LineRecovery, LooksForTheOwnPathFirstThenForNewcomersInTurn) {
    const link::PortCatalog atStart = Listed({"/dev/ttyS0", "/dev/ttyUSB0"});
    CLineRecovery recovery;
    // The entry in use is /dev/ttyUSB0. /dev/ttyS0 was listed at the start too, and the second
    // case shows it is never offered.
    recovery.Found(atStart, atStart.entries[1]);

    struct Case {
        std::vector<std::string> listedNow;
        std::vector<std::string> tried;
    };
    const Case cases[] = {
        {{"/dev/ttyS0", "/dev/ttyUSB0"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}},  // still there
        {{"/dev/ttyS0"}, {"none", "none"}},  // gone, nothing new: the silent port is not tried
        {{"/dev/ttyS0", "/dev/ttyUSB1", "/dev/ttyACM0"},
         {"/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyUSB1"}},  // back under another name
    };
    for (const Case& c : cases) {
        recovery.Begin(1000);
        std::vector<std::string> tried;
        const link::PortCatalog now = Listed(c.listedNow);
        // Candidate is asked several times against one catalog. In the third case the two
        // newcomers are offered in turn, and after the last one it comes back to the first.
        for (size_t i = 0; i < c.tried.size(); ++i)
            tried.push_back(DeviceOf(recovery.Candidate(now)));
        EXPECT_EQ(tried, c.tried);
    }
}

TEST(LineRecovery, AttemptsAreFiveSecondsApartAcrossTheTickWrap) {
    CLineRecovery recovery;
    // This is 4096 ms before the 32-bit tick wraps, so start + 5000 wraps to 904, below start, yet
    // the attempt must be due.
    const uint32_t start = 0xFFFF'F000u;
    recovery.Begin(start);
    EXPECT_TRUE(recovery.AttemptDue(start));  // the first at once
    EXPECT_FALSE(recovery.AttemptDue(start + 4999));
    EXPECT_TRUE(recovery.AttemptDue(start + 5000));  // past the wrap
    EXPECT_FALSE(recovery.AttemptDue(start + 9999));
    EXPECT_TRUE(recovery.active());
    const link::PortCatalog listed = Listed({"/dev/ttyUSB0"});
    // Reopened ends the recovery (active turns false) and counts one reopen.
    recovery.Reopened(listed.entries[0]);
    EXPECT_FALSE(recovery.active());
    EXPECT_EQ(recovery.reopenCount(), 1);
}

}  // namespace
}  // namespace pelorane::controller
