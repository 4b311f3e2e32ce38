#include "launcher/LaunchTarget.h"

#include <gtest/gtest.h>

namespace pelorane::launcher {
namespace {

TEST(LaunchTargetTest, EachChoiceNamesItsBuildInTheLauncherFolder) {
    struct Case {
        int familyIndex;
        const char* target;  // empty: nothing is started
    };
    const Case cases[] = {
        {0, "/opt/pelorane/bin/Pelorane-sp1"}, {1, "/opt/pelorane/bin/Pelorane-sp2"},
        {2, "/opt/pelorane/bin/Pelorane-mp1"}, {3, ""},
        {-1, ""},  // no button checked
        {4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.familyIndex);
        EXPECT_EQ(LaunchTarget("/opt/pelorane/bin", c.familyIndex), c.target);
    }
}

TEST(LaunchTargetTest, AFolderWithATrailingSeparatorGivesTheSamePath) {
    EXPECT_EQ(LaunchTarget("/opt/pelorane/bin/", kThreePhase), "/opt/pelorane/bin/Pelorane-mp1");
}

}  // namespace
}  // namespace pelorane::launcher
