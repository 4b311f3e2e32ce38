// Where the curve breaks off: the gap rule without a window.
#include <gtest/gtest.h>

#include <vector>

#include "shell/GapRule.h"

namespace pelorane::shell {
namespace {

// The run's start, the intervals fed in turn, and those the rule must call gaps (by
// position).
struct GapCase {
    const char* name;
    uint32_t startPeriod;
    bool known;
    std::vector<uint32_t> intervals;
    std::vector<size_t> gaps;
};

TEST(GapRule, OnlyASilenceLongerThanTheRunsPeriodAllowsIsAGap) {
    const GapCase cases[] = {
        {"steady", 0, false, {3000, 3000, 3000, 3000}, {}},
        {"three periods are no gap", 0, false, {3000, 3000, 3000, 9000}, {}},
        {"just over three", 0, false, {3000, 3000, 3000, 9001}, {3}},
        {"an outage keeps the period", 0, false, {3000, 3000, 3000, 60000, 9001, 3000}, {3, 4}},
        {"uneven replies", 0, false, {2500, 3500, 2900, 3100, 9200, 3000}, {}},
        // A lasting slower pace (another protocol type after a reconnect) is taken over.
        {"new pace",
         0,
         false,
         {800, 800, 800, 800, 4000, 4000, 4000, 4000, 4000, 4000},
         {4, 5, 6, 7}},
        // Without a guess the first interval is all there is to go by.
        {"first interval unguessed", 0, false, {60000, 3000, 3000, 3000}, {}},
        // With one, the first interval counts like any other.
        {"first interval guessed", 2000, false, {60000, 3000, 3000, 3000}, {0}},
        {"the guess gives way to the pace", 2000, false, {3000, 7000, 7000, 7000, 7000, 20000}, {}},
        // Replies closer than one poll tick do not shrink the period below it.
        {"burst", 0, false, {10, 10, 10, 10, 600, 601}, {5}},
        // History rows a minute apart: a row missing is a gap, lateness of a cycle is not.
        {"rows", 60000, true, {60000, 64000, 90000, 90001, 120000, 60000}, {3, 4}},
        {"a pause of four minutes between rows", 60000, true, {60000, 240000, 60000}, {1}},
    };
    for (const GapCase& c : cases) {
        CGapRule rule;
        rule.Start(c.startPeriod, c.known);
        std::vector<size_t> gaps;
        for (size_t i = 0; i < c.intervals.size(); ++i) {
            if (rule.IsGap(c.intervals[i])) gaps.push_back(i);
        }
        EXPECT_EQ(gaps, c.gaps) << c.name;
    }
}

TEST(GapRule, ANewRunForgetsThePeriod) {
    CGapRule rule;
    for (int i = 0; i < 8; ++i) rule.IsGap(1000);
    EXPECT_TRUE(rule.IsGap(5000));
    rule.Start(0, false);
    EXPECT_FALSE(rule.IsGap(5000));
    EXPECT_FALSE(rule.IsGap(5000));
    EXPECT_TRUE(rule.IsGap(15001));
}

}  // namespace
}  // namespace pelorane::shell
