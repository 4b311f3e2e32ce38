// Where the curve breaks off: the gap rule without a window.
#include <gtest/gtest.h>

#include <vector>

#include "shell/GapRule.h"

namespace pelorane::shell {
namespace {

// The intervals fed in turn, and those the rule must call gaps (by position).
struct GapCase {
    const char* name;
    std::vector<uint32_t> intervals;
    std::vector<size_t> gaps;
};

TEST(GapRule, OnlyASilenceOfMoreThanThreePeriodsIsAGap) {
    const GapCase cases[] = {
        {"steady", {3000, 3000, 3000, 3000}, {}},
        {"three periods are no gap", {3000, 3000, 3000, 9000}, {}},
        {"just over three", {3000, 3000, 3000, 9001}, {3}},
        {"an outage keeps the period", {3000, 3000, 3000, 60000, 9001, 3000}, {3, 4}},
        {"uneven replies", {2500, 3500, 2900, 3100, 9200, 3000}, {}},
        // A lasting slower pace (another protocol type after a reconnect) is taken over.
        {"new pace", {800, 800, 800, 800, 4000, 4000, 4000, 4000, 4000, 4000}, {4, 5, 6, 7}},
        // The first interval is all there is to go by.
        {"first interval", {60000, 3000, 3000, 3000}, {}},
        // Replies closer than one poll tick do not shrink the period below it.
        {"burst", {10, 10, 10, 10, 600, 601}, {5}},
    };
    for (const GapCase& c : cases) {
        CGapRule rule;
        std::vector<size_t> gaps;
        for (size_t i = 0; i < c.intervals.size(); ++i) {
            if (rule.IsGap(c.intervals[i])) gaps.push_back(i);
        }
        EXPECT_EQ(gaps, c.gaps) << c.name;
    }
}

TEST(GapRule, AResetForgetsThePeriod) {
    CGapRule rule;
    for (int i = 0; i < 8; ++i) rule.IsGap(1000);
    EXPECT_TRUE(rule.IsGap(5000));
    rule.Reset();
    EXPECT_FALSE(rule.IsGap(5000));
    EXPECT_FALSE(rule.IsGap(5000));
    EXPECT_TRUE(rule.IsGap(15001));
}

}  // namespace
}  // namespace pelorane::shell
